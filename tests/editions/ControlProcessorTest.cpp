// The control edition's processor against the simulated synthesizer: NRPN changes leave at once with the
// running record, host parameter writes with their scales, and an audio callback that passes audio, drops
// the host's MIDI and spreads the synthesizer's notes over the block.

#include <gtest/gtest.h>

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "processor/ProcessorFixture.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/AudioThread.h"
#include "support/SimulatedDirad.h"
#include "support/TempHome.h"

#include <optional>

namespace
{
using tessel::test::InProcessMidi;
using tessel::test::SimulatedDirad;

using Bytes = std::vector<juce::uint8>;
using ByteList = std::vector<Bytes>;

/** The four controllers of a full NRPN send on channel 1. */
ByteList fullNrpn (int number, int value, juce::uint8 status = 0xb0)
{
    // Each value goes out as four controllers: 99 takes the number's upper seven bits and 98 the
    // lower seven, then 6 takes value / 128 and 38 takes value % 128. For example, number 130
    // gives 99 = 1 and 98 = 2, and value 200 gives 6 = 1 and 38 = 72.
    return { { status, 99, (juce::uint8) ((number >> 7) & 127) },
             { status, 98, (juce::uint8) (number & 127) },
             { status, 6, (juce::uint8) ((value / 128) & 127) },
             { status, 38, (juce::uint8) (value % 128) } };
}

/**
    The control edition's processor with the simulated synthesizer behind in-process ports. Its
    millisecond counter reads the fixture's clockMs, so the synthesizer's notes arrive at chosen times.
*/
class ControlProcessor : public testing::Test
{
protected:
    // The counter hook goes in before the ports open and the processor is prepared. Then the
    // synthesizer's record is cleared, so nothing sent during start-up shows up in a test's first
    // receivedFrom.
    void SetUp() override
    {
        processor = std::make_unique<TesselAudioProcessor> (tessel::test::hostFactsWithDisplayWidth (1440));

        state().millisecondCounter = [this] { return clockMs.load(); };

        openPort (true);
        openPort (false);
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        synth.clearReceived();
    }

    // The processor is released while the simulated synthesizer and the in-process MIDI it opened
    // ports on are still alive.
    void TearDown() override { processor.reset(); }

    MidiCntrState& state() { return processor->midiState; }

    // This refreshes the device list and finds the synthesizer's port by its name. If the name is
    // missing, the ASSERT leaves only this helper, so the calling test goes on with the port
    // closed. A test also calls this to reopen the output.
    void openPort (bool isInput)
    {
        const auto name = isInput ? synth.inputName() : synth.outputName();
        auto& ports = *state().portHandler;
        ports.updateDeviceList (isInput);
        const auto index = ports.getAvailableNames (isInput).indexOf (name);
        ASSERT_GE (index, 0);
        state().openDevice (isInput, index);
        ASSERT_TRUE (isInput ? ports.inputOpen.load() : ports.outputOpen.load());
    }

    /** What the synthesizer received from what the action sent, once it has all arrived. */
    ByteList receivedFrom (const std::function<void()>& action)
    {
        action();
        // The marker is a note-on for note 1 at velocity 127 on channel 1, sent after the action.
        // Whatever the synthesizer recorded before it belongs to the action.
        return synth.receivedBeforeMarker ([this] { state().sendNoteOn (1, 0x7f, 1); });
    }

    /** A program-parameter change as host automation and as the editor send it. */
    void sendProgramChange (unsigned number, int value)
    {
        // This is the same timed path for every change. The latency passed here is 0 in this
        // edition, as the first test checks.
        state().sendTimedNrpn (number, value, processor->midiLatencyMs(), state().sampleRate);
    }

    /** Has the synthesizer send a note into our input at the given millisecond-counter time. */
    void noteFromSynth (juce::uint32 atMs, int note)
    {
        // The clock is set before the send, so the processor reads atMs when the note comes in.
        // waitUntilIdle returns only once the note has been delivered to our input.
        clockMs = atMs;
        synth.send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
        ASSERT_TRUE (synth.waitUntilIdle());
    }

    // takeStateEvents drains the posted events. A call made only to empty the queue therefore sets
    // up the next check. The words are copied into a vector so EXPECT_EQ can compare them.
    std::vector<juce::uint64> takeEvents()
    {
        juce::Array<juce::uint64> words;
        state().takeStateEvents (words);
        return { words.begin(), words.end() };
    }

    /** Runs one block of the given size with the given host MIDI and returns the MIDI the host gets. */
    juce::MidiBuffer runBlock (int numSamples, const ByteList& hostMidi = {})
    {
        // The audio starts silent in two channels, and every host MIDI event sits at sample 0.
        juce::AudioBuffer<float> audio (2, numSamples);
        audio.clear();
        juce::MidiBuffer midi;

        for (const auto& m : hostMidi)
            midi.addEvent (m.data(), (int) m.size(), 0);

        // processBlock rewrites the MIDI buffer in place, so what comes back is what the host
        // would receive.
        processor->processBlock (audio, midi);
        return midi;
    }

    // The order of these members matters: the synthesizer and the installed ports need the MIDI
    // object built before them, and they are destroyed after the processor.
    InProcessMidi midi;
    InProcessMidi::Installed use { midi };
    SimulatedDirad synth { midi };
    // The counter starts at 1000, the first arrival time used by the note tests.
    std::atomic<juce::uint32> clockMs { 1000 };
    std::unique_ptr<TesselAudioProcessor> processor;
};
} // namespace

// Each step's expectation depends on the record left by the step before it, so the steps must run
// in this order.
TEST_F (ControlProcessor, NrpnChangesCarryOnlyWhatTheRunningRecordDoesNotAlreadyHold)
{
    EXPECT_EQ (processor->midiLatencyMs(), 0);

    const struct
    {
        const char* what;
        unsigned number;
        int value;
        // In "same number, new MSB", 200 splits into MSB 1 and LSB 72. The record already holds
        // number 20, so only controllers 6 and 38 leave. Sending 200 again then matches the whole
        // record, so nothing is sent.
        ByteList expected;
    } steps[] = {
        { "first change after start-up", 20, 60, fullNrpn (20, 60) },
        { "same number, same MSB", 20, 61, { { 0xb0, 38, 61 } } },
        { "same number, new MSB", 20, 200, { { 0xb0, 6, 1 }, { 0xb0, 38, 72 } } },
        { "all equal", 20, 200, {} },
        { "new number, same value", 21, 200, fullNrpn (21, 200) },
        { "number above 127", 130, 0, fullNrpn (130, 0) },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        EXPECT_EQ (receivedFrom ([&] { sendProgramChange (s.number, s.value); }), s.expected);
    }
}

// Channels 0 and 17 are expected to give the statuses of channels 1 and 16. Forgetting the number
// before each case makes every case send the full four controllers.
TEST_F (ControlProcessor, TheChannelSettingChoosesTheStatusByte)
{
    const struct
    {
        int channel;
        juce::uint8 status;
    } cases[] = { { 1, 0xb0 }, { 16, 0xbf }, { 0, 0xb0 }, { 17, 0xbf } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channel);
        state().midiChannel = c.channel;
        state().portHandler->forgetNrpnNumber();
        EXPECT_EQ (receivedFrom ([&] { sendProgramChange (40, 5); }), fullNrpn (40, 5, c.status));
    }
}

// Index 185 + n is the host parameter for controller n, as these cases use it. Each event that
// could move the synthesizer's selected NRPN must make the next change resend 99 and 98.
TEST_F (ControlProcessor, EverythingThatMayChangeTheSelectedNrpnMakesTheNextChangeCarryItsNumber)
{
    const struct
    {
        const char* what;
        std::function<void()> event;
    } cases[] = {
        { "a global setting sent", [this] { state().sendNrpn (400, 3); } },
        { "host controller 6", [this] { processor->setParameter (185 + 6, 0.5f); } },
        { "host controller 38", [this] { processor->setParameter (185 + 38, 0.5f); } },
        { "host controller 98", [this] { processor->setParameter (185 + 98, 0.5f); } },
        { "host controller 99", [this] { processor->setParameter (185 + 99, 0.5f); } },
        { "the output reopened", [this] { openPort (false); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Priming with 60 first makes 61 a same-number change. Without the event, it would leave
        // as controller 38 alone.
        receivedFrom ([&] { sendProgramChange (20, 60); });
        receivedFrom (c.event);
        EXPECT_EQ (receivedFrom ([&] { sendProgramChange (20, 61); }), fullNrpn (20, 61));
    }

    // A controller that has nothing to do with NRPNs leaves the record alone.
    receivedFrom ([&] { sendProgramChange (20, 60); });
    // Controller 7 does not touch 6, 38, 98 or 99, so the record survives and only the LSB
    // follows.
    receivedFrom ([&] { processor->setParameter (185 + 7, 0.25f); });
    EXPECT_EQ (receivedFrom ([&] { sendProgramChange (20, 61); }), (ByteList { { 0xb0, 38, 61 } }));
}

// A report from the synthesizer for the recorded number must drop the record. Otherwise, sending
// 60 again would look unchanged and be skipped.
TEST_F (ControlProcessor, AValueTheSynthesizerSetItselfDoesNotHideTheNextEditOfThatNumber)
{
    receivedFrom ([&] { sendProgramChange (20, 60); });

    // A knob turned on the synthesizer: it reports number 20 at 90.
    for (const auto& m : fullNrpn (20, 90))
        synth.send (juce::MidiMessage (m.data(), (int) m.size()));
    ASSERT_TRUE (synth.waitUntilIdle());

    // Back to 60 from the editor: the synthesizer must hear it, with its number.
    EXPECT_EQ (receivedFrom ([&] { sendProgramChange (20, 60); }), fullNrpn (20, 60));

    // A report of another number leaves the record alone.
    for (const auto& m : fullNrpn (21, 5))
        synth.send (juce::MidiMessage (m.data(), (int) m.size()));
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (receivedFrom ([&] { sendProgramChange (20, 61); }), (ByteList { { 0xb0, 38, 61 } }));
}

// While the flag says the output is closed, three sends of 21 leave the record at 20 and 60.
// Reopening then delivers nothing, because nothing was queued in the meantime.
TEST_F (ControlProcessor, WithNoOutputOpenNothingIsSentAndTheRecordKeepsItsValues)
{
    receivedFrom ([&] { sendProgramChange (20, 60); });
    state().portHandler->outputOpen = false;

    for (int i = 0; i < 3; ++i)
        sendProgramChange (21, 7);

    EXPECT_EQ (state().portHandler->getNrpnRecord().number, 20);
    EXPECT_EQ (state().portHandler->getNrpnRecord().valueLsb, 60);
    state().portHandler->outputOpen = true;
    EXPECT_EQ (receivedFrom ([] {}), ByteList {});
}

// Half of max lands on x.5. A max of 5 gives 2.5, which rounds to 2 = (max − 1) / 2. A max of 7
// gives 3.5, which rounds to 4 = (max + 1) / 2. A max of 1 is left out of the search.
TEST_F (ControlProcessor, HostWritesOfProgramParametersSendAtOnceAndSkipUnchangedValues)
{
    // Half a parameter's range lands on a half; it rounds to the even neighbour.
    std::optional<int> roundsDown, roundsUp;

    // The search covers indexes below 184, the index this file uses for program selection.
    for (int index = 0; index < 184; ++index)
    {
        const auto max = state().parameterTables.maxValue (index);

        if (max > 1 && max % 4 == 1 && ! roundsDown)
            roundsDown = index;
        else if (max % 4 == 3 && ! roundsUp)
            roundsUp = index;
    }

    ASSERT_TRUE (roundsDown && roundsUp);

    // A latency set up for the instrument edition has no effect here.
    state().userLatencyMs[(size_t) state().rateIndex.load()] = 500;
    state().latencyMode = 0;

    for (const auto index : { *roundsDown, *roundsUp })
    {
        const auto max = state().parameterTables.maxValue (index);
        const auto expected = max % 4 == 1 ? (max - 1) / 2 : (max + 1) / 2;
        const auto nrpn = state().parameterTables.nrpnNumber (index);
        SCOPED_TRACE (juce::String (index) + " max " + juce::String (max));

        // Setting the byte to max makes the half-range write a real change. Forgetting the number
        // forces the full NRPN, and the drain leaves only this write's event.
        state().setEditBufferByte (index, max);
        state().portHandler->forgetNrpnNumber();
        takeEvents();

        EXPECT_EQ (receivedFrom ([&] { processor->setParameter (index, 0.5f); }), fullNrpn (nrpn, expected));

        const auto events = takeEvents();
        // One write posts exactly one program-parameter event, carrying the parameter's index and
        // the rounded byte.
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (StateEvent::getType (events[0]), (juce::uint32) programParameterEvent);
        EXPECT_EQ (StateEvent::getIndex (events[0]), (juce::uint32) index);
        EXPECT_EQ (StateEvent::getValue (events[0]), (juce::uint32) expected);

        // The same value again: nothing sent, nothing posted.
        EXPECT_EQ (receivedFrom ([&] { processor->setParameter (index, 0.5f); }), ByteList {});
        EXPECT_TRUE (takeEvents().empty());
    }
}

TEST_F (ControlProcessor, HostWritesOfTheOtherParametersUseTheirScales)
{
    const struct
    {
        const char* what;
        int index;
        float value;
        ByteList expected;
    } cases[] = {
        { "pitch bend at full scale is 16363", 441, 1.0f, { { 0xe0, 107, 127 } } },
        { "controller 7 at a half rounds to even", 185 + 7, 0.5f, { { 0xb0, 7, 64 } } },
        { "aftertouch on key 60", 313 + 60, 1.0f, { { 0xa0, 60, 127 } } },
        { "channel pressure", 442, 0.25f, { { 0xd0, 32 } } },
        { "the bank sends nothing", 217, 1.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (receivedFrom ([&] { processor->setParameter (c.index, c.value); }), c.expected);
    }

    // The bank's scale is 7: a half lands on 3.5 and rounds to 4.
    processor->setParameter (217, 0.5f);
    // Both bank writes change currentBank without sending anything.
    EXPECT_EQ (state().currentBank.load(), 4);
    processor->setParameter (217, 1.0f);
    EXPECT_EQ (state().currentBank.load(), 7);

    // The next program selection uses bank 7.
    const auto sent = receivedFrom ([&] { processor->setParameter (184, 3.0f / 127.0f); });
    // The selection may send more than these two messages, so each is searched for rather than
    // matched by position.
    EXPECT_NE (std::find (sent.begin(), sent.end(), Bytes { 0xc0, 3 }), sent.end());
    EXPECT_NE (std::find (sent.begin(), sent.end(), Bytes { 0xb0, 32, 7 }), sent.end());

    // Pitch bend's event carries the value over 128.
    takeEvents();
    // Writing 0.0 first makes the 1.0 write a change. Its event is expected to carry 16363 / 128 =
    // 127, rounded down.
    processor->setParameter (441, 0.0f);
    processor->setParameter (441, 1.0f);
    const auto events = takeEvents();
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (StateEvent::getType (events.back()), (juce::uint32) pitchBendEvent);
    EXPECT_EQ (StateEvent::getValue (events.back()), 127u);
}

// The expected positions follow offset × block size ÷ (last − first + 1), rounded and held below
// the block size. For example, 250 × 512 ÷ 400 = 320, and 199 × 64 ÷ 200 = 63.68, which is kept at
// 63. Notes that share a millisecond share a position.
TEST_F (ControlProcessor, TheSynthesizersNotesAreSpreadOverTheBlockAndTheHostsMidiIsDropped)
{
    const struct
    {
        const char* what;
        std::vector<juce::uint32> arrivals;
        int blockSize;
        std::vector<int> expectedSamples;
    } cases[] = {
        { "one note", { 1000 }, 512, { 0 } },
        { "two notes 1 ms apart", { 1000, 1001 }, 512, { 0, 256 } },
        { "two notes in the same millisecond", { 1000, 1000 }, 512, { 0, 0 } },
        { "63.68 rounds to 64, kept inside the block", { 1000, 1199 }, 64, { 0, 63 } },
        { "400 ms in one block", { 1000, 1100, 1250, 1399 }, 512, { 0, 128, 320, 511 } },
    };

    // Even with the forwarding switch set, nothing of the host's MIDI goes anywhere.
    state().thruHostToOut = true;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Notes are numbered upward in arrival order, so a sorted result shows the processor kept
        // their order.
        auto note = 40;

        for (const auto at : c.arrivals)
            noteFromSynth (at, note++);

        ByteList sent;
        juce::MidiBuffer out;
        // The host's MIDI mixes a note, a controller and a clock byte. None of it may reach the
        // synthesizer or come back out.
        sent = receivedFrom ([&] { out = runBlock (c.blockSize, { { 0x90, 30, 100 }, { 0xb0, 7, 1 }, { 0xf8 } }); });

        std::vector<int> samples, notes;
        for (const auto meta : out)
        {
            samples.push_back (meta.samplePosition);
            notes.push_back (meta.getMessage().getNoteNumber());
        }

        EXPECT_EQ (samples, c.expectedSamples);
        EXPECT_EQ (notes.front(), 40);
        EXPECT_TRUE (std::is_sorted (notes.begin(), notes.end()));
        EXPECT_EQ (sent, ByteList {}) << "nothing reaches the synthesizer from the audio callback";
        // A second block with no new arrivals must be empty.
        EXPECT_TRUE (runBlock (c.blockSize).isEmpty()) << "the waiting notes are moved, not copied";
    }
}

TEST_F (ControlProcessor, NoClockOrTransportMessageWhateverTheHostsTransportDoes)
{
    // A host transport that a test steers: stopped, playing, jumping back, looping, stopped again.
    struct Transport : juce::AudioPlayHead
    {
        // This reports only tempo, position, playing and looping, taken from the fields a step
        // sets.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            info.setIsLooping (looping);
            return info;
        }

        double bpm = 120.0, ppq = 0.0;
        bool playing = false, looping = false;
    } transport;

    // With the clock switch on, the steps still expect no message at all.
    state().clockOn = true;
    processor->setPlayHead (&transport);

    const auto sent = receivedFrom ([&] {
        const struct
        {
            bool playing;
            double ppq;
            double bpm;
            bool looping;
        } steps[] = { { false, 0.0, 120.0, false }, { true, 0.0, 120.0, false }, { true, 0.5, 300.0, false },
                      { true, 8.25, 300.0, false }, { true, 1.0, 60.0, true },   { true, 0.0, 60.0, true },
                      { false, 3.0, 60.0, false },  { true, 3.0, 999.0, false } };

        for (const auto& step : steps)
        {
            transport.playing = step.playing;
            transport.ppq = step.ppq;
            transport.bpm = step.bpm;
            transport.looping = step.looping;

            // Eight blocks of 512 give each step 4096 samples to send in.
            for (int i = 0; i < 8; ++i)
                runBlock (512);
        }
    });

    // The play head is a local of this test, so the processor must stop pointing at it before it
    // goes away.
    processor->setPlayHead (nullptr);
    EXPECT_EQ (sent, ByteList {}) << "no clock, song position, start, continue or stop";
}

TEST_F (ControlProcessor, ABlockOfNoSamplesKeepsTheNotesForTheNextBlock)
{
    noteFromSynth (1000, 60);
    noteFromSynth (1005, 62);

    // A zero-sample block returns nothing, neither the host's note nor the waiting ones. Both
    // synthesizer notes must then fit inside the next 16 samples.
    EXPECT_TRUE (runBlock (0, { { 0x90, 30, 100 } }).isEmpty());

    const auto next = runBlock (16);
    ASSERT_EQ (next.getNumEvents(), 2);
    for (const auto meta : next)
        EXPECT_TRUE (juce::isPositiveAndBelow (meta.samplePosition, 16));
}

TEST_F (ControlProcessor, NotesThatCameWhileNoAudioRanAreGoneAfterPreparation)
{
    noteFromSynth (1000, 60);
    // Preparation discards a note that came in before it. Releasing resources does the same for
    // the second note.
    processor->prepareToPlay (44100.0, 256);
    EXPECT_TRUE (runBlock (256).isEmpty());

    noteFromSynth (2000, 61);
    processor->releaseResources();
    EXPECT_TRUE (runBlock (256).isEmpty());
}

TEST_F (ControlProcessor, AudioPassesUnchangedAndOutputsWithoutAnInputAreSilent)
{
    noteFromSynth (1000, 60);

    // Mono in, stereo out: the second output channel has no input.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout may be refused. The returned flag sets how many input channels the check below
    // expects.
    const auto monoIn = processor->setBusesLayout (layout);

    juce::AudioBuffer<float> audio (2, 128);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            audio.setSample (ch, i, std::sin ((float) (i + 50 * ch) * 0.03f) + 0.5f);

    const juce::AudioBuffer<float> original (audio);
    juce::MidiBuffer midiBuffer;
    midiBuffer.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), 0);
    processor->processBlock (audio, midiBuffer);

    const auto inputs = processor->getTotalNumInputChannels();
    EXPECT_EQ (inputs, monoIn ? 1 : 2);

    // Channels that have an input come out sample for sample as they went in. The others come out
    // as 0.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (audio.getSample (ch, i), ch < inputs ? original.getSample (ch, i) : 0.0f) << ch << " " << i;

    // Only the synthesizer's note 60 reaches the host. The host's own note 40 is dropped.
    ASSERT_EQ (midiBuffer.getNumEvents(), 1);
    EXPECT_EQ ((*midiBuffer.begin()).getMessage().getNoteNumber(), 60);
}

TEST_F (ControlProcessor, ABlockThatFindsTheStateBusyFinishesAndTheNextBlockDoesWhatWaited)
{
    tessel::test::AudioThread audio;
    juce::MidiBuffer out;
    // The run returns false if the block does not finish within 1000 ms. numSamples and after are
    // captured by value, because the run may outlive this call's arguments.
    const auto onAudioThread = [&] (int numSamples, std::function<void()> after)
    {
        return audio.run ([&, numSamples, after]
        {
            out = runBlock (numSamples);

            if (after)
                after();
        }, 1000);
    };

    // This takes the first program parameter whose range has more than two values, so a different
    // value always exists.
    auto parameter = -1;
    for (int i = 0; parameter < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (state().parameterTables.maxValue (i) > 1)
            parameter = i;

    ASSERT_GE (parameter, 0);
    const auto max = state().parameterTables.maxValue (parameter);
    int before = 0;
    {
        const juce::ScopedLock sl (state().lock);
        before = state().workingBank->getEditBufferRecord().bytes[(size_t) parameter];
    }
    // The value written always differs from the current byte: max, or max − 1 when the byte
    // already holds max.
    const auto value = before != max ? max : max - 1;

    // This block runs before the note arrives, so the note can only wait for a later block.
    ASSERT_TRUE (onAudioThread (64, {}));
    noteFromSynth (1000, 60);
    takeEvents();

    {
        // The message thread holds the lock as a page refresh would: the block and the host's write on the
        // audio thread finish without it.
        const juce::ScopedLock sl (state().lock);
        // The lock is a critical section, so this thread can read the edit buffer below while it
        // holds it. The write must wait, and the byte keeps its old value.
        ASSERT_TRUE (onAudioThread (64, [&] { processor->setParameter (parameter, (float) value / (float) max); }))
            << "the audio thread waited for the lock";
        EXPECT_TRUE (out.isEmpty()) << "the synthesizer's note waits";
        EXPECT_EQ ((int) state().workingBank->getEditBufferRecord().bytes[(size_t) parameter], before);
    }

    const auto nrpn = state().parameterTables.nrpnNumber (parameter);
    // Once the lock is free, the next block sends the waiting NRPN, passes on the held note, and
    // posts the one event for the write.
    const auto sent = receivedFrom ([&] { ASSERT_TRUE (onAudioThread (64, {})); });

    EXPECT_EQ (sent, fullNrpn (nrpn, value));
    ASSERT_EQ (out.getNumEvents(), 1);
    EXPECT_TRUE ((*out.begin()).getMessage().isNoteOn());
    EXPECT_EQ (takeEvents(), (std::vector<juce::uint64> { StateEvent::make (programParameterEvent, 0, (juce::uint32) parameter,
                                                                             (juce::uint32) value) }));
}
