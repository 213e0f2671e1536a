#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainComp;
class TesselAudioProcessor;

/**
    The window the host opens: a black window that holds the main component, which draws everything the
    user sees, a resize corner and a tooltip window. It remembers its size in the processor, so the next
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
    /** Builds the tooltip window and the main component, then takes the processor's remembered size. */
    explicit TesselAudioProcessorEditor (TesselAudioProcessor& processorToUse);

    /** Deletes the children, last added first (the resize corner, then the main component), then the
        tooltip window. */
    ~TesselAudioProcessorEditor() override;

    /** Opaque black. */
    void paint (juce::Graphics& g) override;

    /** The main component takes the whole window (at most the largest size: a host's frame may be larger),
        the corner the window's bottom-right 16 by 16 pixels, and the processor remembers the main
        component's size. */
    void resized() override;

    /** Does nothing. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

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

    /** Shows the tooltips of every widget of the window. */
    juce::TooltipWindow tooltipWindow { nullptr, tooltipDelayMs };

private:
    TesselAudioProcessor& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessorEditor)
};
