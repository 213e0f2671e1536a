#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MidiCntrState;

/**
    The connection check: asks the synthesizer for its global parameters again and again, in cycles of a
    few requests separated by a silent step, until a global dump arrives or the cycles run out.

    - No answer: the panel shows "NOT CONNECTED!" with what to check and a link to our help page.
    - An answer whose MIDI global settings differ from what this system needs: it lists the settings to
      change ("WARNING!").
    - A suitable answer: it sends a change message, on which the main component closes it.
    A click anywhere on the panel also ends the check through a change message. While the check runs the
    panel draws nothing.

    Time: a periodic tick looks at the injected millisecond clock and takes the next step once a step
    interval has passed since the last one; the answer is looked for at every tick.

    Threads: message thread only. The globals-received flag and the two retry counters are shared with the
    MIDI input thread, which sets the flag and reads the counters when a global dump arrives; the counters
    are written and the global bytes read under the controller state's lock, which the decoder holds while
    it stores a dump.
*/
class MIDI_scan : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    /** A panel for the state (not owned) that reads time from the given millisecond clock. */
    MIDI_scan (MidiCntrState* state, std::function<juce::uint32()> millisecondClock);
    ~MIDI_scan() override;

    /** Starts the periodic tick; the first request goes out at the first tick. */
    void startCheck();

    /** One tick: ends the check when a global dump has arrived, otherwise takes the next step once the
        step interval has passed. Called by the timer; tests call it after moving the clock on. */
    void timerCallback() override;

    /** True while the tick runs. */
    bool isChecking() const { return isTimerRunning(); }

    /** The lines for a global block's MIDI settings, in their fixed order: controller setting (byte 6
        must be 1), parameter send (byte 4 must be 0), parameter receive (byte 5 must be 0), out select
        (byte 8 must not be 1, "MIDI THRU"). */
    static juce::StringArray linesForGlobals (const juce::uint8* block, int size);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    MidiCntrState* midiState = nullptr;
    bool failed = false;
    bool controllerSettingWrong = false;
    bool parameterSendWrong = false;
    bool parameterReceiveWrong = false;
    bool outSelectWrong = false;
    juce::StringArray lines;
    int cycleLimit = defaultCycleLimit;
    int triesPerCycle = defaultTriesPerCycle;
    int cycleCount = 0;
    int tryCount = 0;
    int panelX = defaultX, panelY = defaultY, panelWidth = defaultWidth, panelHeight = defaultHeight;
    std::unique_ptr<juce::HyperlinkButton> link;

    /** Requests per cycle, cycles, and the time between two steps. */
    static constexpr int defaultTriesPerCycle = 3;
    static constexpr int defaultCycleLimit = 3;
    static constexpr juce::uint32 stepIntervalMs = 400;

    /** How often the tick looks at the clock and the answer. */
    static constexpr int tickIntervalMs = 50;

    /** The panel's place in the main component, below the title bar. */
    static constexpr int defaultX = 300, defaultY = 60, defaultWidth = 590, defaultHeight = 90;

    /** Our help page on connecting the synthesizer; opened only by the user's click on the link. */
    static constexpr const char* helpAddress = "https://quellhaven.example/tessel/help/connecting";

    /** The texts the panel shows. */
    static constexpr const char* notConnectedText = "NOT CONNECTED!";
    static constexpr const char* controllerLine = "- MIDI Controller Send/Receive = ON";
    static constexpr const char* parameterSendLine = "- Parameter send = NRPN";
    static constexpr const char* parameterReceiveLine = "- Parameter Receive = ALL";
    static constexpr const char* outSelectLine = "- MIDI Out select = OUT.";

private:
    void step();
    void finishWithAnswer();
    void giveUp();

    std::function<juce::uint32()> clock;
    juce::uint32 lastStepMs = 0;
    bool stepTaken = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_scan)
};
