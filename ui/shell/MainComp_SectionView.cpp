// The main component's side of the enlarged section view and of the sequencer page: building both,
// placing the sequencer page, carrying out what the editor page, the view and the sequencer page ask for
// in their change messages, and keeping both in step with the model. How a section opens and closes and
// how a track expands is the view's and the page's own work; this file only calls it.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "model/ProgramRecord.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/EditorActionCode.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/FlashPanel.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/shell/StateEventRules.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsCont.h"

void MainComp::buildSectionViews()
{
    seqPanel = std::make_unique<SeqPanel> (processor);
    addChildComponent (*seqPanel);
    seqPanel->addChangeListener (this);

    // PROGRAM goes straight to the view switch, by its id.
    seqPanel->programButton->addCommandListener (this);

    flashPanel = std::make_unique<FlashPanel> (processor, editorPanel.get());
    addChildComponent (*flashPanel);
    flashPanel->addChangeListener (this);
}

bool MainComp::isSequencerExpanded() const noexcept
{
    return seqPanel != nullptr && seqPanel->expanded;
}

void MainComp::layoutSequencerPage (juce::Rectangle<int> bounds, bool show, bool hide, float scale)
{
    if (seqPanel == nullptr)
        return;

    if (hide)
        seqPanel->setVisible (false);

    if (!show)
        return;

    seqPanel->setBounds (bounds);

    if (seqPanel->expanded)
        seqPanel->setUiScaleExpanded (scale);
    else
        seqPanel->setUiScale (scale);

    seqPanel->setVisible (true);
}

bool MainComp::handleSectionViewChange (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return false;

    if (seqPanel != nullptr && source == seqPanel.get())
    {
        if (seqPanel->actionCode == EditorActionCode::sequencerNormalLayout)
        {
            // The page has put its normal layout back; the window lays itself out and the editor page
            // returns as the thumbnail.
            layoutChildren();

            if (editorPanel != nullptr)
                editorPanel->setVisible (true);
        }
        else if (seqPanel->actionCode == EditorActionCode::sequencerExpandTrack)
        {
            expandSequencerTrack (seqPanel->reportedTrack);
        }

        return true;
    }

    if (editorPanel != nullptr && source == editorPanel.get())
    {
        const auto section = editorPanel->actionCode - EditorActionCode::sectionBase;

        if (flashPanel != nullptr && section >= 0)
            flashPanel->openSection (section);

        return true;
    }

    if (flashPanel != nullptr && source == flashPanel.get())
    {
        flashPanel->close();
        return true;
    }

    return false;
}

void MainComp::expandSequencerTrack (int track)
{
    if (seqPanel == nullptr || !juce::isPositiveAndBelow (track, (int)seqPanel->tracks.size()))
        return;

    // The thumbnail would cover the large track: out of the way, at its present size, and hidden.
    if (editorPanel != nullptr)
    {
        editorPanel->setTopLeftPosition (-2000, MainCompLayout::titleBarHeight);
        editorPanel->setVisible (false);
    }

    seqPanel->layoutExpanded (track);
}

//==============================================================================
void MainComp::showParameterOnSectionViews (int parameter, int value)
{
    if (parameter >= 0 && parameter < numPageControls)
    {
        // Whether the view is open or not, so that it is current whenever it opens.
        if (flashPanel != nullptr && flashPanel->isShown (parameter))
            flashPanel->setControlValue (flashPanel->getControl (parameter), value);

        if (seqPanel != nullptr && editorPanel != nullptr && parameter >= 95)
            seqPanel->setControlValue (editorPanel->getControl (parameter), value);

        return;
    }

    const auto step = StateEventRules::sequencerStepFor (parameter);

    if (seqPanel != nullptr && juce::isPositiveAndBelow (step.track, (int)seqPanel->tracks.size()))
        seqPanel->tracks[(size_t)step.track]->showStepValue (step.step, value);
}

void MainComp::refreshSectionViews (const ProgramRecord& record)
{
    const auto byteAt = [&record] (int index)
    { return juce::isPositiveAndBelow (index, (int)record.bytes.size()) ? (int)record.bytes[(size_t)index] : 0; };

    if (flashPanel != nullptr && flashPanelFollows)
    {
        for (auto slot : flashPanel->shownControls)
        {
            if (auto* control = flashPanel->getControl (slot))
            {
                control->value = -1;
                flashPanel->setControlValue (control, byteAt (slot));
            }
        }
    }

    if (seqPanel == nullptr)
        return;

    for (auto* control : seqPanel->controls)
    {
        control->value = -1;
        seqPanel->setControlValue (control, byteAt (control->parameterIndex));
    }

    for (size_t t = 0; t < seqPanel->tracks.size(); ++t)
    {
        const auto first = (size_t)SeqClass::firstStepParameter + SeqClass::stepsPerTrack * t;
        seqPanel->tracks[t]->showAllSteps (record.bytes.data() + first,
                                           juce::jmin ((size_t)SeqClass::stepsPerTrack, record.bytes.size() - first));
    }
}
