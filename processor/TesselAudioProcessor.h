#pragma once

#include "midi/MidiCntrState.h"
#include "processor/HostParameterTable.h"
#include "processor/ProcessorHostFacts.h"
#include "processor/WaitingHostWork.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/**
    The object the host talks to. It owns the whole synthesizer model (midiState) and is the one object that
    every page, widget and dialog points to; they reach the synthesizer's state, the banks and the MIDI ports
    through it and never own it.

    It declares 443 host parameters through the framework's legacy index-based operations (no parameter
    objects of its own), keeps the working bank "Program Bank" as its 128 programs, and saves and restores
    its state as the two chunks of PluginBankChunk and PluginSettingsChunk.

    Threads:
    - construction and destruction: the thread on which the host creates and releases the component;
    - identity, program, parameter-read and state operations: any host thread;
    - setParameter: the audio thread while the host plays, the host's user-interface thread otherwise;
    - prepareToPlay and releaseResources: a host thread, never during an audio block;
    - processBlock: the audio thread;
    - setParameterFromEditor, changeListenerCallback (the drain of midiState's parameter queue) and the
      gesture timer: the message thread. gestureOpen and pendingGestureEnds are touched there only, apart
      from the destructor.
    The working bank and its edit buffer are shared with the audio callback and the MIDI input thread and
    are touched under midiState's lock. A host call on any thread but the message thread (MustNotWait: the
    audio thread, a host's workers, its parameter threads) only tries that lock (withControllerState). What
    the synthesizer hears of a host call (NRPN changes, bank select and program change) is sent at the call,
    in the host's order, lock or no lock; only the edit buffer's share waits in waitingHostWork, in the
    host's order, for the next holder of the lock, and the edit buffer's lock-free copy shows it meanwhile (shown
    before it is noted, so that the copy ends as the edit buffer at whatever moment a host thread is stopped).
    getParameter reads that copy and hostParameterValues.
*/
class TesselAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeListener,
                             private juce::Timer,
                             public juce::ChangeBroadcaster
{
public:
    /** Builds the processor with the facts of the system it runs on. */
    TesselAudioProcessor();

    /** Builds the processor with the given host facts (display area, host type). */
    explicit TesselAudioProcessor (const ProcessorHostFacts& hostFacts);

    /** Ends every host change gesture still open, then releases the clock, the parameter state and midiState
        (which writes the settings files and closes the MIDI ports). */
    ~TesselAudioProcessor() override;

    //==============================================================================
    /** "Dirad VST". */
    const juce::String getName() const override;

    /** Stores the sample rate (whole hertz) and its index in midiState, reports no latency, refreshes the
        clock's copy of the clock setting and empties the note buffer for the host. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    /** Refreshes the clock's copy of the clock setting and empties the note buffer for the host. */
    void releaseResources() override;

    /** The audio callback (processor/TesselAudioProcessor_Audio.cpp). */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    /** Accepts stereo in and stereo out. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** 0: the plug-in makes no sound of its own. */
    double getTailLengthSeconds() const override { return 0.0; }

    /** True: the host's MIDI is forwarded to the synthesizer and answered. */
    bool acceptsMidi() const override { return true; }

    /** True: the synthesizer's notes go to the host's MIDI output. */
    bool producesMidi() const override { return true; }

    /** False: audio passes through. */
    bool isMidiEffect() const override { return false; }

    //==============================================================================
    /** True: the plug-in has its own editor window. */
    bool hasEditor() const override { return true; }

    /** A new TesselAudioProcessorEditor; the framework owns and deletes it (TesselAudioProcessorEditor.cpp). */
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    /** 128: the programs of the working bank. */
    int getNumPrograms() override { return numPrograms; }

    /** The current program index; a negative one is stored as 0 and 0 is returned. */
    int getCurrentProgram() override;

    /** Makes the program (0-127) current, loads it into the edit buffer (event 33) and posts event 32.
        Nothing is sent to the synthesizer. Other indices are ignored. While the state is busy on a thread
        that must not wait, the load waits for the next holder of the lock and getParameter answers the
        program's bytes meanwhile. */
    void setCurrentProgram (int index) override;

    /** The 16-character name of a program of the working bank, trailing blanks included. */
    const juce::String getProgramName (int index) override;

    /** Renames a program of the working bank (cut to 16 characters), makes it current and reloads the edit
        buffer (event 33). Other indices than 0-127 are ignored. */
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    /** Appends a PluginBankChunk: the 128 programs, the current-program block and the current index. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Reads a PluginBankChunk: its 128 programs replace those of the working bank. A chunk too short to
        hold them changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Stores the edit buffer as the current program of the working bank and appends a PluginSettingsChunk
        with it. */
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;

    /** Reads a PluginSettingsChunk: its program becomes the current program of the working bank and the
        edit buffer (event 33). Nothing is sent. A chunk shorter than 285 bytes changes nothing. */
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    /** "DiradPluginBank" followed by "Version100" (25 characters). */
    static juce::String buildBankHeader();

    /** "DiradPluginSettings" followed by "Version100" (29 characters). */
    static juce::String buildSettingsHeader();

    /** Appends the text's characters to the block, one byte each (the low eight bits of the code), without
        a terminator. */
    static void appendStringToBlock (const juce::String& text, juce::MemoryBlock& block);

    //==============================================================================
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    /** 443. */
    int getNumParameters() override { return HostParameterTable::numParameters; }

    /** The name of host parameter index (HostParameterTable). */
    const juce::String getParameterName (int index) override;

    /** The normalised value of host parameter index: its integer value over its scale, within 0 to 1. */
    float getParameter (int index) override;

    /** The text of host parameter index for its current value. */
    const juce::String getParameterText (int index) override;

    /** The host's write of a normalised value: a program parameter goes to the edit buffer and to the
        synthesizer as an NRPN change late by the MIDI latency; the others send their controller, aftertouch,
        pitch-bend or program message at once. A value that rounds to the one held does nothing. What the
        synthesizer hears is sent at the call, lock or no lock; only the edit buffer may catch up later. */
    void setParameter (int index, float newValue) override;

    /** What a host's reset gives: a program parameter's value in the built-in default program, the other
        parameters' starting values (the volume 100, the rest 0), each over its scale. */
    float getParameterDefaultValue (int index) override;

    /** Scale + 1: every parameter holds the whole numbers from 0 to its scale. */
    int getParameterNumSteps (int index) override;

    /** True for every parameter with a positive scale: each holds whole numbers only. */
    bool isParameterDiscrete (int index) const override;

    /** False for the program-parameter slots that stand for nothing on the synthesizer. */
    bool isParameterAutomatable (int index) const override;

    /** "1", "2", ...: the channel number counted from 1. */
    const juce::String getInputChannelName (int channelIndex) const override;

    /** "1", "2", ...: the channel number counted from 1. */
    const juce::String getOutputChannelName (int channelIndex) const override;

    /** True for every channel. */
    bool isInputChannelStereoPair (int index) const override;

    /** True for every channel. */
    bool isOutputChannelStereoPair (int index) const override;

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    //==============================================================================
    /** The editor's entry for a program parameter (0-183): stores the value in the edit buffer, tells the
        host inside a change gesture, sends it to the synthesizer at once when asked and posts event 23. With
        endGestureNow the gesture ends at once, otherwise 200 ms after the last such change. Message thread. */
    void setParameterFromEditor (int index, int value, bool endGestureNow, bool send);

    /** Drains midiState's parameter queue: each value the synthesizer reported is shown to the host inside
        a change gesture; nothing goes back to the synthesizer. Message thread. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Ends every waiting gesture whose index has not changed for gestureTimeoutMs by midiState's millisecond
        counter. The gesture tick calls it every gestureTickMs while gestures wait. Message thread. */
    void endQuietGestures();

    //==============================================================================
    /** The milliseconds by which MIDI that follows the host's timeline goes out late, from midiState's
        latency mode, sample-rate index and user values. */
    int midiLatencyMs() const;

    /** The latency lookup as a plain function: mode 400 takes user value 6, 401 to 403 their tables by the
        rate index, other modes above 99 give 0, modes 0 to 99 take user value number rateIndex; a missing
        user value or table column gives 0. */
    static int midiLatencyMsFor (int latencyMode, int rateIndex, const int* userValues, int numUserValues) noexcept;

    /** The index of a sample rate in whole hertz for the latency tables: 48000 → 1, 88200 → 2, 96000 → 3,
        176400 → 4, 192000 → 5, any other → 0. */
    static int sampleRateIndexFor (int wholeHertz) noexcept;

    /** The first editor size for a main display of the given usable width: 1012 × 595 below 1191 pixels,
        else 1191 × 700. */
    static juce::Point<int> firstEditorSizeFor (int usableWidth) noexcept;

    //==============================================================================
    /** The synthesizer model: ports, banks, tables, event channels. */
    MidiCntrState midiState;

    /** The size at which the next editor window opens. */
    int editorWidth = 0;
    int editorHeight = 0;

    /** The integer values of host parameters 184-442 (the rest unused); entry 192 (volume) starts at 100.
        Read on any host thread without a lock. */
    std::array<std::atomic<int>, 1000> hostParameterValues {};

    /** One flag per host parameter index, set while a change gesture is open. Message thread. */
    std::array<bool, 1000> gestureOpen {};

    /** Host parameter indices whose gestures end once they have been quiet for gestureTimeoutMs. Message
        thread. */
    juce::Array<juce::uint16> pendingGestureEnds;

    /** How long after an index's last change its gesture ends. */
    static constexpr int gestureTimeoutMs = 200;

    /** The period of the tick that looks for quiet gestures while any wait. */
    static constexpr int gestureTickMs = 10;

    /** The programs of the working bank. */
    static constexpr int numPrograms = 128;

    //==============================================================================
    // Audio callback and MIDI clock (processor/TesselAudioProcessor_Audio.cpp)
    // -- begin audio callback section --
    /** The host's transport as its play head reported it at the end of the last audio block (until then,
        and whenever the host reports none: 120 bpm, 4/4, stopped at 0, no loop). The next block's clock runs
        from it. Audio thread only. */
    juce::AudioPlayHead::CurrentPositionInfo hostPosition;

    /** Deletes the clock state where its type is complete (TesselAudioProcessor_Audio.cpp). */
    struct ClockStateDeleter
    {
        void operator() (class MidiClockState* state) const noexcept;
    };

    /** A new clock state: not running, nothing pending, its copy of the clock setting on. */
    static MidiClockState* createClockState();

    /** The MIDI clock generator (clock, song position, continue, stop). Audio thread, under clockLock. */
    std::unique_ptr<MidiClockState, ClockStateDeleter> clockState { createClockState() };

    /** An empty MIDI buffer with the given number of bytes of storage already reserved. */
    static juce::MidiBuffer reservedMidiBuffer (int numBytes);

    /** One block's clock messages, positions in samples; reused, its storage reserved at construction. */
    juce::MidiBuffer clockBuffer { reservedMidiBuffer (2048) };

    /** Guards the clock generation; never held together with midiState's lock. */
    juce::CriticalSection clockLock;

    /** Refreshes the clock's copy of the clock setting from midiState; prepareToPlay and releaseResources
        call it, outside audio blocks. */
    void refreshClockSetting();
    // -- end audio callback section --

    //==============================================================================
    // Host work that a thread which must not wait could not do at once (processor/TesselAudioProcessor.cpp)
    /** What host calls on threads that must not wait (MustNotWait) were asked to do while another thread
        held midiState's lock: they never wait for it (the message thread may hold it across MIDI output or
        a page refresh), they note the work here, in the host's order, and the next holder of the lock does
        it before anything else. */
    WaitingHostWork waitingHostWork;

    /** The host's MIDI bank select (isBankSelect) or program change, on the host's thread: a bank of the
        eight or a program that differs from the current one becomes current, bank select and program change
        go to the synthesizer at once, and that program of the current bank is loaded into the edit buffer
        (when the state is busy, by the next holder of the lock); anything else does nothing. */
    void answerHostSelection (bool isBankSelect, int value);

    /** Does what waitingHostWork holds, in the host's order, then its held-note flags. Under midiState's lock
        (midiState calls it first whenever it changes the edit buffer or selects a program). */
    void runWaitingHostWork();

    /** The one road of a host call to midiState: with the lock held (a thread that must not wait only tries
        it), does the waiting host work first and then work (nullptr); when such a thread finds the lock busy,
        calls work (&waitingHostWork) at once instead, so that it notes what it cannot do now. */
    template <typename Work>
    void withControllerState (Work&& work)
    {
        if (! MustNotWait::onThisThread())
        {
            const juce::ScopedLock sl (midiState.lock);
            runWaitingHostWork();
            work ((WaitingHostWork*) nullptr);
            return;
        }

        const juce::ScopedTryLock sl (midiState.lock);

        if (! sl.isLocked())
        {
            work (&waitingHostWork);
            return;
        }

        runWaitingHostWork();
        work ((WaitingHostWork*) nullptr);
    }

private:
    void timerCallback() override;

    /** The current program index; a negative one is stored as 0 first. */
    int currentProgramIndex();

    /** The edit buffer's byte of a program parameter (0 past its end), from its lock-free copy. */
    int editBufferByte (int index) const;

    /** A host write of a program parameter, on the host's thread: the NRPN change late by the latency is
        sent at once, the edit buffer and its state event follow now or with the next holder of the lock. */
    void writeProgramParameter (int index, int value);

    /** A write's share of the edit buffer: the byte and its state event. Under midiState's lock. */
    void applyProgramWrite (int index, int value);

    /** A host's selection of program (0-127) of bank (0-7, or WaitingHostWork::workingBank), on the host's
        thread: bank select and program change go to the synthesizer at once when send is set, and the
        program is loaded into the edit buffer now or with the next holder of the lock. */
    void selectForHost (int bank, int program, bool send);

    /** A selection's share of the edit buffer: the program loaded, event 33 (and 32 for the working bank).
        Under midiState's lock. */
    void loadSelection (int bank, int program);

    /** The must-not-wait mark's part in the processor's life: its copy of the message thread is taken here
        when the processor is made on the message thread. */
    MustNotWait::ForProcessor messageThreadFollow;

    /** Set while runWaitingHostWork runs, so that what it calls does not start it again; under the lock. */
    bool runningWaitingHostWork = false;

    /** The largest value of a program parameter (0 without a table entry). */
    int programParameterMax (int index) const;

    /** Sends one short message at once on midiState's channel, when the channel setting is one of 0-16. */
    void sendChannelMessage (int statusHighNibble, int data1, int data2);

    /** Sets a host parameter from the editor side: begins a gesture unless one is open and tells the host. */
    void notifyHostInGesture (int index, float normalisedValue);

    /** Notes the time of the index's change and lets the gesture tick end its gesture once it has been quiet
        for gestureTimeoutMs. */
    void endGestureLater (int index);

    /** The scale of a parameter as the host sees it: the largest value of a program parameter, the table's
        scale of the others, 0 outside 0-442. */
    int hostScaleOf (int index) const;

    /** The millisecond counter's time of each index's last change while its gesture waits to end. Message
        thread. */
    std::array<juce::uint32, 1000> lastChangeMs {};

    /** Each parameter's default as a host sees it, filled once the tables are built. */
    std::array<float, HostParameterTable::numParameters> defaultValues {};

    /** Ends the index's gesture now if it is open. */
    void endGestureNowIfOpen (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselAudioProcessor)
};
