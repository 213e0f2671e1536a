#include "processor/TesselAudioProcessorEditor.h"

#include "processor/TesselAudioProcessor.h"
#include "ui/shell/MainComp.h"

juce::AudioProcessorEditor* TesselAudioProcessor::createEditor()
{
    return new TesselAudioProcessorEditor (*this);
}

TesselAudioProcessorEditor::TesselAudioProcessorEditor (TesselAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (&processorToUse)
    , owner (processorToUse)
{
    mainComp = new MainComp (&owner);
    addAndMakeVisible (mainComp);
    mainComp->setBounds (0, 0, 10, 10);

    resizeCorner = new juce::ResizableCornerComponent (this, &constrainer);
    addAndMakeVisible (resizeCorner);

    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // The host is told that the window can be resized, and within which limits, so a host that resizes it
    // itself keeps to the same limits as the corner.
    setResizable (true, false);
    setConstrainer (&constrainer);

    setSize (owner.editorWidth, owner.editorHeight);

    // The mouse over any child counts as over the window, for the tooltip window.
    addMouseListener (this, true);
}

TesselAudioProcessorEditor::~TesselAudioProcessorEditor()
{
    removeMouseListener (this);
    setConstrainer (nullptr);
    resizeCorner = nullptr;
    mainComp = nullptr;
    deleteAllChildren();
}

void TesselAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void TesselAudioProcessorEditor::resized()
{
    // A host's frame may be dragged past the largest size: the main component keeps to the limits and the
    // rest of the window stays black, so nothing shows that is laid out to lie off-screen. That size is
    // also the one the next editor opens at.
    const auto width = juce::jmin (getWidth(), maximumWidth);
    const auto height = juce::jmin (getHeight(), maximumHeight);

    if (mainComp != nullptr)
        mainComp->setBounds (0, 0, width, height);

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);

    owner.editorWidth = width;
    owner.editorHeight = height;
}

void TesselAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*) {}

void TesselAudioProcessorEditor::parentHierarchyChanged()
{
    MustNotWait::refresh();
}

void TesselAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
}

void TesselAudioProcessorEditor::mouseExit (const juce::MouseEvent& e)
{
    // Moving from one child to another leaves one of them only; the window is left when the mouse is
    // outside its bounds.
    if (! getLocalBounds().toFloat().contains (e.getEventRelativeTo (this).position))
        tooltipWindow.reset();
}
