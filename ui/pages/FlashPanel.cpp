#include "ui/pages/FlashPanel.h"

#include "ui/pages/EditorControlTable.h"
#include "ui/pages/EditorPanel.h"
#include "ui/toolkit/Envel.h"
#include "ui/toolkit/QhsCont.h"
#include "ui/toolkit/TesselFonts.h"

#include <cmath>

namespace
{
const juce::Colour shadeColour (0x77000000);
const juce::Colour boxColour (0xff303030);
const juce::Colour boxFrameColour (0xffaaaaaa);
const juce::Colour controlBackground (0xff303030);

/** The section whose table title is empty on the page but is named in the view. */
const juce::String sequencerTitle ("SEQUENCER");

/** How much larger each section's box is than its frame on the page, before the enlargement. */
constexpr int boxMargin = 5;

/** Where a control sits in its section's box, relative to its place on the page (at scale 1). */
constexpr float offsetX = 4.0f, offsetY = 18.0f;

/** The envelope graph's place in its section's box at scale 1, and its size. */
constexpr float graphX = 330.0f, graphY = 4.0f, graphWidth = 226.0f, graphHeight = 82.0f;

/** Title: left inset and baseline in the box at scale 1, and its height. */
constexpr float titleX = 8.0f, titleBaseline = 18.0f, titleHeight = 14.0f;

int truncated (float v) noexcept
{
    return (int)v;
}
} // namespace

FlashPanel::FlashPanel (TesselAudioProcessor* processorToUse, EditorPanel* page)
    : processor (processorToUse)
    , editorPage (page)
{
    for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
        addChildComponent (controls.add (new QhsCont (processor)));

    // The same controls as the page's; the view does not listen to their pop-up clicks.
    EditorControlTable::setupControls (controls);

    for (int id = 0; id < 3; ++id)
    {
        envelopes[(size_t)id] = std::make_unique<Envel>();
        auto& graph = *envelopes[(size_t)id];
        graph.envelopeId = id;
        graph.setBounds (EditorPanel::envelopeBoundsFor (id, 1.0f));
        addAndMakeVisible (graph);
        graph.addChangeListener (this);
    }

    for (const auto& section : EditorSection::all())
    {
        sectionX[(size_t)section.index] = section.x;
        sectionY[(size_t)section.index] = section.y;
        sectionWidth[(size_t)section.index] = section.width;
        sectionHeight[(size_t)section.index] = section.height;
        sectionTitles.add (section.index == EditorSection::sequencerSwitches ? sequencerTitle
                                                                             : juce::String (section.title));
    }

    sectionCount = EditorSection::count;
    scale = enlargement;
    shownSection = 0;
    shownControls.clear();
    boxLeft = 10;
    boxTop = 10;

    for (int i = 0; i < sectionCount; ++i)
    {
        sectionWidth[(size_t)i] += boxMargin;
        sectionHeight[(size_t)i] += boxMargin;
    }

    // Each control keeps its position relative to its section's box as its design corner.
    for (int slot = 0; slot < controls.size(); ++slot)
    {
        auto& control = *controls.getUnchecked (slot);
        control.setVisible (false);

        const bool inSection = juce::isPositiveAndBelow (control.groupId, sectionCount);
        const auto sx = inSection ? (float)sectionX[(size_t)control.groupId] : 0.0f;
        const auto sy = inSection ? (float)sectionY[(size_t)control.groupId] : 0.0f;

        control.designLeft = std::floor (control.designLeft - sx + offsetX);
        control.designTop = std::floor (control.designTop - sy + offsetY) - 16.0f;
        control.applyScale (scale);

        if (control.groupId == shownSection)
            shownControls.add (slot);
    }

    for (auto* control : controls)
        control->setBackgroundFill (true, controlBackground);

    setSize (viewWidth, viewHeight);
    setRepaintEnabled (false);
}

FlashPanel::~FlashPanel()
{
    // The controls first, the last slot first; the graphs follow as members, the last first.
    controls.clear (true);
}

//==============================================================================
QhsCont* FlashPanel::getControl (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, controls.size()) ? controls.getUnchecked (slot) : nullptr;
}

Envel* FlashPanel::getEnvelope (int envelopeId) const noexcept
{
    return juce::isPositiveAndBelow (envelopeId, 3) ? envelopes[(size_t)envelopeId].get() : nullptr;
}

EditorControlValues::Graphs FlashPanel::graphs() const noexcept
{
    return {envelopes[0].get(), envelopes[1].get(), envelopes[2].get()};
}

juce::Rectangle<float> FlashPanel::getBox() const noexcept
{
    const auto k = (size_t)juce::jlimit (0, EditorSection::count - 1, shownSection);
    return {(float)boxLeft, (float)boxTop, (float)sectionWidth[k] * scale, (float)sectionHeight[k] * scale};
}

//==============================================================================
void FlashPanel::openSection (int section)
{
    if (!juce::isPositiveAndBelow (section, sectionCount))
        return;

    if (editorPage != nullptr)
        editorPage->setRepaintEnabled (false);

    setRepaintEnabled (true);

    setVisible (false);
    shownSection = section;

    const auto parentWidth = getParentComponent() != nullptr ? getParentWidth() : getWidth();
    const auto box = getBox();
    boxLeft = truncated (((float)parentWidth - box.getWidth()) * 0.5f);
    boxTop = boxTopEdge;

    for (auto slot : shownControls)
        if (auto* control = getControl (slot))
            control->setVisible (false);

    for (auto& graph : envelopes)
        graph->setVisible (false);

    shownControls.clear();

    for (int slot = 0; slot < controls.size(); ++slot)
    {
        auto& control = *controls.getUnchecked (slot);

        if (control.groupId != section)
            continue;

        shownControls.add (slot);
        control.setTopLeftPosition (truncated ((float)boxLeft + control.designLeft * scale),
                                    truncated ((float)boxTop + control.designTop * scale));
        control.setVisible (true);
    }

    if (auto* graph = getEnvelope (section))
    {
        graph->zoom = scale;
        graph->setBounds (truncated (graphX * scale + (float)boxLeft), truncated (graphY * scale + (float)boxTop),
                          truncated (graphWidth * scale), truncated (graphHeight * scale));
        graph->rebuildEnvelopePath();
        graph->setVisible (true);
    }

    // The values the page shows now, so that whatever changed while the view was closed is current.
    if (editorPage != nullptr)
    {
        const auto& pageControls = editorPage->getControls();

        for (int slot = 0; slot < pageControls.size(); ++slot)
        {
            const auto* pageControl = pageControls.getUnchecked (slot);
            auto* control = getControl (slot);

            if (pageControl->groupId != section || control == nullptr)
                continue;

            control->value = -1;

            if (isShown (slot))
                setControlValue (control, pageControl->value);
        }
    }

    // In front of every other child of the main component.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);
    repaint();
}

void FlashPanel::close()
{
    setVisible (false);
    setRepaintEnabled (false);

    if (editorPage != nullptr)
        editorPage->setRepaintEnabled (true);
}

void FlashPanel::setControlValue (QhsCont* control, int value)
{
    EditorControlValues::show (control, value, graphs());
}

void FlashPanel::setRepaintEnabled (bool enabled)
{
    EditorControlValues::setRepaintEnabled (controls, graphs(), enabled);
}

//==============================================================================
void FlashPanel::controlAction (int, int, int) {}

void FlashPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto& graph : envelopes)
    {
        if (source == graph.get())
        {
            envelopeChanged (graph.get());
            return;
        }
    }
}

void FlashPanel::envelopeChanged (Envel* envelope)
{
    // A pop-up click on the graph (100) opens nothing here.
    if (envelope == nullptr || envelope->actionCode != 1)
        return;

    EditorControlValues::sendEnvelopeDrag (processor, controls, *envelope, *this);
}

//==============================================================================
void FlashPanel::mouseDown (const juce::MouseEvent& e)
{
    // Any button: a press outside the box asks for the view to close; the edges belong to the box.
    const auto box = getBox();
    const auto px = (float)e.x;
    const auto py = (float)e.y;

    if (px < box.getX() || px > box.getRight() || py < box.getY() || py > box.getBottom())
        sendChangeMessage();
}

void FlashPanel::paint (juce::Graphics& g)
{
    g.fillAll (shadeColour);

    const auto box = getBox();
    const auto corner = 2.0f * scale;

    g.setColour (boxColour);
    g.fillRoundedRectangle (box, corner);
    g.setColour (boxFrameColour);
    g.drawRoundedRectangle (box, corner, scale);

    g.setColour (juce::Colours::white);
    g.setFont (TesselFonts::arial (titleHeight * scale, juce::Font::bold));
    g.drawSingleLineText (sectionTitles[juce::jlimit (0, sectionCount - 1, shownSection)],
                          boxLeft + (int)(titleX * scale), boxTop + (int)(titleBaseline * scale));
}
