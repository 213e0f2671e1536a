#pragma once

#include "midi/MustNotWait.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MainComp;
class TesselAudioProcessor;

/**
    The window the host opens: a black window that holds the main component, which draws everything the
    user sees, a resize corner and, while the mouse is over it, a tooltip window. It remembers its size in the processor, so the next
    editor of the same instance opens at the last size. Closing it destroys the main component with all it
    built; the processor lives on.

    The size limits (452 to 1429 pixels wide, 150 to 1046 high) hold for the resize corner and for a host
    that resizes the window itself.

    Threads: message thread only.
*/
class TesselAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener
{
public:
    /** Builds the main component, then takes the processor's remembered size. The tooltip window comes
        when the mouse enters. */
    explicit TesselAudioProcessorEditor (TesselAudioProcessor& processorToUse);

    /** Deletes the children, last added first (the resize corner, then the main component), then the
        tooltip window if the mouse is over the window. */
    ~TesselAudioProcessorEditor() override;

    /** Opaque black. */
    void paint (juce::Graphics& g) override;

    /** The main component takes the whole window (at most the largest size: a host's frame may be larger),
        the corner the window's bottom-right 16 by 16 pixels, and the processor remembers the main
        component's size. */
    void resized() override;

    /** Does nothing. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Put in the host's window (or taken out): the host shows the editor on the message thread, which the
        framework may just have moved here, so the must-not-wait mark takes it from now on. */
    void parentHierarchyChanged() override;

    /** The mouse over the window or any of its children: the tooltip window is made when there is none. */
    void mouseEnter (const juce::MouseEvent& e) override;

    /** The mouse leaving the window (not only one of its children): the tooltip window goes. */
    void mouseExit (const juce::MouseEvent& e) override;

    static constexpr int minimumWidth = 452;
    static constexpr int maximumWidth = 1429;
    static constexpr int minimumHeight = 150;
    static constexpr int maximumHeight = 1046;
    static constexpr int cornerSize = 16;
    static constexpr int tooltipDelayMs = 700;

    /** The main component; owned through the child list. */
    MainComp* mainComp = nullptr;

    /** The resize corner; owned through the child list. */
    juce::ResizableCornerComponent* resizeCorner = nullptr;

    /** The size limits, used by the corner and by the host. */
    juce::ComponentBoundsConstrainer constrainer;

    /** Shows the tooltips of every widget of the window: without a parent, 700 ms delay. It exists only while
        the mouse is over the window: the framework's tooltip window polls the mouse eight times a second and
        makes the desktop watch it ten times a second, for as long as it exists, so a window left alone
        would never be idle. */
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

private:
    TesselAudioProcessor& owner;

    /** The message thread may move while editors come and go: the must-not-wait mark forgets it meanwhile. */
    MustNotWait::ForEditor messageThreadFollow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessorEditor)
};
