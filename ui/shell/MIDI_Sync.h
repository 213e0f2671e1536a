#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class QhsLabel;
class RateSlider;

/**
    The latency panel of the instrument edition's GLOBALS window: how late host MIDI, the host's parameter
    changes and the MIDI clock go to the synthesizer, so that it sounds in step with the audio the host
    plays out.

    In most hosts the delay is one user value per sample rate, and the slider edits the one for the rate
    the host runs at now. In Logic the delay follows a latency mode: USER (one user value for every rate,
    the seventh) or SMALL, MEDIUM or LARGE (fixed values per rate), chosen from the mode label's menu.

    The panel keeps its own copy of the mode and the user values; after each change it sends a change
    message and the main component copies them back into the controller state and the editor settings.

    Threads: message thread only.
*/
class MIDI_Sync : public juce::Component, public juce::ChangeListener, public juce::ChangeBroadcaster
{
public:
    /** The latency modes. */
    enum LatencyMode
    {
        noMode = 0,
        userMode = 400,
        smallMode = 401,
        mediumMode = 402,
        largeMode = 403
    };

    /** Builds the panel from the state's host type, latency mode, sample-rate index and user values. */
    explicit MIDI_Sync (MidiCntrState* state);

    /** Deletes every child. */
    ~MIDI_Sync() override;

    /** The rate label's text for a sample-rate index 0 to 5; the empty text for any other. */
    static juce::String rateText (int rateIndex);

    /** The mode label's text for a latency mode; the empty text for any other. */
    static juce::String modeText (int mode);

    /** The user value at an index, or 0 where the list has none. */
    int getUserValue (int index) const noexcept;

    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    std::unique_ptr<QhsLabel> modeLabel;
    std::unique_ptr<QhsLabel> rateLabel;
    std::unique_ptr<RateSlider> delaySlider;
    std::unique_ptr<juce::Label> delayCaption;
    int hostIsLogic = 0;
    int mode = noMode;
    int valueIndex = 0;
    juce::Array<int> userValues;

    /** The largest delay the slider offers, in milliseconds. */
    static constexpr int maximumDelayMs = 1000;

private:
    void showModeMenu();
    void setUserValue (int index, int value);
    void showSliderFor (bool visible);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Sync)
};
