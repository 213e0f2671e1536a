#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    Turns the host's transport into MIDI real-time messages for the synthesizer: timing clock (24 per
    quarter note) while the host plays, and song position, continue and stop when it starts, stops, jumps
    or loops.

    One call per audio block. The caller gives the transport that the previous block recorded, the sample
    rate and the block length; the messages are collected in a buffer at their sample positions within the
    block and handed to a Port, which sends them late by the MIDI latency. Plain code: nothing here touches
    a device, a lock or a clock of its own, so a test can drive it with explicit positions and read what it
    produced.

    Threads: the audio thread, under the processor's clock lock. setClockEnabled is also called by
    prepareToPlay and releaseResources on a host thread outside audio blocks.
*/
class MidiClockState
{
public:
    /** Where a block's messages go: the synthesizer's MIDI output as the processor sees it. */
    class Port
    {
    public:
        virtual ~Port() = default;

        /** True while a MIDI output to the synthesizer is open. */
        virtual bool isOutputOpen() = 0;

        /** The user's clock setting as it stands now. */
        virtual bool getClockSetting() = 0;

        /** Hands one block of messages (positions in samples from the block's start) to the open output. */
        virtual void sendClockBlock (const juce::MidiBuffer& messages, int sampleRate) = 0;
    };

    /** Builds the state as a fresh processor has it: not running, nothing pending, clock on. */
    MidiClockState();

    /** Runs the clock for one block: does nothing at all while the port's output is closed; otherwise
        collects the block's messages in clockBuffer, hands them to the port when the clock setting allows
        and leaves clockBuffer empty. sampleRate is in whole hertz. */
    void processBlock (const juce::AudioPlayHead::CurrentPositionInfo& host, int sampleRate, int numSamples,
                       juce::MidiBuffer& clockBuffer, Port& port);

    /** Adds one block's messages to out at their sample positions and advances the state; sends nothing
        and reads no setting. A tempo or sample rate that is not positive, or a position that is not a
        usable number, leaves the state as it was and adds nothing. */
    void generateBlock (const juce::AudioPlayHead::CurrentPositionInfo& host, int sampleRate, int numSamples,
                        juce::MidiBuffer& out);

    /** Replaces the copy of the clock setting that decides whether clock ticks are generated. */
    void setClockEnabled (bool enabled) noexcept { clockEnabled = enabled; }

    /** The copy of the clock setting. */
    bool isClockEnabled() const noexcept { return clockEnabled; }

    /** True when the previous processed block was playing. */
    bool isRunning() const noexcept { return running; }

    /** The position in quarter notes that the next block is expected to start near. */
    double getExpectedPosition() const noexcept { return expectedPosition; }

    /** The sixteenth-note position at which a pending continue goes out. */
    double getNextBoundary() const noexcept { return nextBoundary; }

    /** Bit 1: a continue is pending; bit 0: the stop before the loop end has gone out. */
    juce::uint8 getPendingFlags() const noexcept { return pendingFlags; }

    /** The song position (in sixteenths) sent for a position in quarter notes: the first sixteenth at or
        after it, kept within 0 to 16383 (hosts report negative positions during a count-in). */
    static int songPositionFor (double quarterNotes) noexcept;

    /** Samples per clock tick, rounded to the nearest whole number (halfway to even). */
    static double samplesPerClock (double bpm, int sampleRate) noexcept;

    static constexpr juce::uint8 continuePending = 2;
    static constexpr juce::uint8 loopStopSent = 1;

private:
    void addSongPosition (juce::MidiBuffer& out, int sixteenths, int samplePosition);

    bool clockEnabled = true;
    bool running = false;
    double expectedPosition = -999.0;
    double tolerance = 0.001; // seconds of music: a larger difference counts as a jump
    double nextBoundary = 0.0;
    juce::uint8 pendingFlags = 0;

    // The prepared messages; the song position's two data bytes are rewritten before each use.
    juce::uint8 clockMessage[1] { 0xf8 };
    juce::uint8 continueMessage[1] { 0xfb };
    juce::uint8 stopMessage[1] { 0xfc };
    juce::uint8 songPositionMessage[3] { 0xf2, 0x00, 0x00 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiClockState)
};
