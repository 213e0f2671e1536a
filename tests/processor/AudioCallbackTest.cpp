#include <gtest/gtest.h>

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "processor/MidiClockState.h"
#include "processor/ProcessorFixture.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"
#include "support/StateReads.h"

#include <array>
#include <optional>
#include <thread>

namespace
{
using tessel::test::InProcessMidi;
using tessel::test::MidiCapture;
using tessel::test::SimulatedDirad;
using tessel::test::editBufferOf;
using tessel::test::ourProgramOf;

using Bytes = std::vector<juce::uint8>;
using ByteList = std::vector<Bytes>;

/** A play head that reports whatever the test sets, or nothing. */
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set (double ppq, bool playing, double bpm = 120.0)
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        position = info;
    }

    juce::Optional<PositionInfo> position;
};

/** One host event: its bytes and its sample position in the block. */
struct HostEvent
{
    Bytes bytes;
    int sample = 0;
};

/**
    The instrument edition's processor connected to the simulated synthesizer through the in-process MIDI
    service, prepared at 48 kHz with 512-sample blocks. The controller state's millisecond counter and the
    port handler's clock read the fixture's clockMs, which stands still until receivedBySynth lets it run,
    so that what leaves late by the latency leaves at a time that can be checked.
*/
class AudioCallback : public testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<TesselAudioProcessor> (tessel::test::hostFactsWithDisplayWidth (1440));

        // Until the set-up fills the eight banks, the factory banks stand in.
        if (state().banks.isEmpty())
        {
            const juce::ScopedLock sl (state().lock);

            for (int b = 0; b < MidiCntrState::numBanks; ++b)
                state().banks.add (new Bank_Program ("Program Bank"))->loadFactoryBank (b % 4 == 3 ? 0 : b % 4);
        }

        state().millisecondCounter = [this] { return (juce::uint32) clockMs.load(); };
        state().portHandler->clock = [this] { return clockMs.load(); };

        openPort (true);
        openPort (false);

        prepare (48000.0);
        state().thruHostToOut = true;
        state().clockOn = false;
        processor->refreshClockSetting();
        processor->setPlayHead (&playHead);
    }

    void TearDown() override
    {
        // The processor's ports close before the synthesizer's go.
        processor.reset();
    }

    MidiCntrState& state() { return processor->midiState; }

    void openPort (bool isInput)
    {
        const auto name = isInput ? synth.inputName() : synth.outputName();
        auto& ports = *state().portHandler;
        const auto index = ports.getAvailableNames (isInput).indexOf (name);
        ASSERT_GE (index, 0);
        ports.updateDeviceList (isInput);
        state().openDevice (isInput, index);
        ASSERT_TRUE (isInput ? ports.inputOpen.load() : ports.outputOpen.load());
    }

    void prepare (double rate)
    {
        processor->setRateAndBufferSizeDetails (rate, 512);
        processor->prepareToPlay (rate, 512);
    }

    /** Runs one block through the callback and returns what it put into the host's MIDI output. */
    juce::MidiBuffer runBlock (const std::vector<HostEvent>& hostEvents = {}, int numSamples = 512)
    {
        juce::AudioBuffer<float> audio (2, numSamples);
        audio.clear();
        juce::MidiBuffer midi;

        for (const auto& e : hostEvents)
            midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);

        processor->processBlock (audio, midi);
        return midi;
    }

    /** Lets the clock run from where it stands, a quarter of a millisecond at a time, until everything sent
        so far has been written. Returns what the synthesizer received, and forgets it. */
    std::vector<MidiCapture::Entry> receivedBySynth()
    {
        auto& ports = *state().portHandler;

        for (int step = 0; ! ports.waitUntilWritten (0); ++step)
        {
            if (step == 4000)
            {
                ADD_FAILURE() << "still waiting a second later";
                break;
            }

            clockMs = clockMs.load() + stepMs;
        }

        auto received = synth.getReceived();
        synth.clearReceived();
        return received;
    }

    /** A message left when it was due: not before, and within the step by which the clock runs. */
    static void expectSentAt (const MidiCapture::Entry& entry, double dueMs)
    {
        EXPECT_GE (entry.sentMs, dueMs);
        EXPECT_LT (entry.sentMs, dueMs + 2 * stepMs);
    }

    static constexpr double stepMs = 0.25;

    ByteList receivedBytes()
    {
        ByteList result;

        for (const auto& e : receivedBySynth())
        {
            const auto* raw = e.message.getRawData();
            result.emplace_back (raw, raw + e.message.getRawDataSize());
        }

        return result;
    }

    std::vector<juce::uint64> takeEvents()
    {
        juce::Array<juce::uint64> words;
        state().takeStateEvents (words);
        return { words.begin(), words.end() };
    }

    ProgramRecord editBuffer() { return editBufferOf (state()); }

    ProgramRecord ourProgram (int bank, int program) { return ourProgramOf (state(), bank, program); }

    /** Has the synthesizer send a note into our input at the given millisecond-counter time. */
    void noteFromSynth (juce::uint32 atMs, int note)
    {
        clockMs = atMs;
        synth.send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
        ASSERT_TRUE (synth.waitUntilIdle());
    }

    InProcessMidi midi;
    InProcessMidi::Installed use { midi };
    SimulatedDirad synth { midi };
    std::atomic<double> clockMs { 1000.0 };
    ScriptedPlayHead playHead;
    std::unique_ptr<TesselAudioProcessor> processor;
};

struct ForwardCase
{
    const char* what;
    Bytes bytes;
    bool forwarded;
    std::optional<std::array<juce::uint32, 4>> event; // type, channel, index, value
};
} // namespace

TEST_F (AudioCallback, ForwardsAllButBankSelectTheNrpnControllersAndProgramChangesAndPostsEvents)
{
    const ForwardCase cases[] = {
        { "note on", { 0x90, 60, 100 }, true, { { 16, 1, 60, 100 } } },
        { "note on with velocity 0, channel 2", { 0x91, 60, 0 }, true, { { 17, 2, 60, 0 } } },
        { "note off", { 0x80, 61, 64 }, true, { { 17, 1, 61, 0 } } },
        { "volume", { 0xb0, 7, 100 }, true, { { 18, 1, 7, 100 } } },
        { "modulation wheel, channel 16", { 0xbf, 1, 5 }, true, { { 18, 16, 1, 5 } } },
        { "data entry", { 0xb0, 6, 1 }, false, { { 18, 1, 6, 1 } } },
        { "data entry LSB", { 0xb0, 38, 2 }, false, { { 18, 1, 38, 2 } } },
        { "NRPN number LSB", { 0xb0, 98, 3 }, false, { { 18, 1, 98, 3 } } },
        { "NRPN number MSB", { 0xb0, 99, 4 }, false, { { 18, 1, 99, 4 } } },
        { "bank select MSB", { 0xb0, 0, 1 }, true, std::nullopt },
        { "pitch bend", { 0xe0, 0x11, 0x40 }, true, { { 19, 1, 0, 64 } } },
        { "polyphonic aftertouch", { 0xa0, 60, 10 }, true, std::nullopt },
        { "channel pressure", { 0xd0, 20 }, true, std::nullopt },
        { "system exclusive", { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 }, true, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        takeEvents();

        const auto out = runBlock ({ { c.bytes, 100 } });
        EXPECT_TRUE (out.isEmpty()) << "the host's own MIDI never comes back out";

        EXPECT_EQ (receivedBytes(), c.forwarded ? ByteList { c.bytes } : ByteList {});

        const auto events = takeEvents();

        if (c.event)
        {
            const auto& e = *c.event;
            EXPECT_EQ (events, (std::vector<juce::uint64> { StateEvent::make (e[0], e[1], e[2], e[3]) }));
        }
        else
        {
            EXPECT_TRUE (events.empty());
        }
    }
}

TEST_F (AudioCallback, WithThruOffNothingIsForwardedButEventsAndProgramAnswersStillHappen)
{
    state().thruHostToOut = false;
    state().currentProgram = 0;
    takeEvents();

    runBlock ({ { { 0x90, 60, 100 }, 0 }, { { 0xb0, 7, 90 }, 10 }, { { 0xc0, 5 }, 20 } });

    EXPECT_EQ (receivedBytes(), (ByteList { { 0xb0, 32, (juce::uint8) state().currentBank.load() }, { 0xc0, 5 } }));

    std::vector<juce::uint32> types;
    for (auto word : takeEvents())
        types.push_back (StateEvent::getType (word));

    EXPECT_EQ (types, (std::vector<juce::uint32> { 16, 18, 33 }));
}

TEST_F (AudioCallback, AProgramChangeLoadsFromOurBankAndTellsTheSynthAtOnceUnlessItIsCurrent)
{
    state().currentBank = 1;
    state().currentProgram = 7;
    takeEvents();
    const auto before = editBuffer();

    // The current program: nothing at all.
    runBlock ({ { { 0xc0, 7 }, 0 } });
    EXPECT_TRUE (receivedBytes().empty());
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_EQ (editBuffer().bytes, before.bytes);

    // Another one: loaded from our copy of bank 1, announced, and sent without the latency.
    state().latencyMode = 403;
    const auto blockMs = clockMs.load();
    runBlock ({ { { 0xc0, 9 }, 300 } });
    EXPECT_EQ (state().currentProgram.load(), 9);
    EXPECT_EQ (editBuffer().bytes, ourProgram (1, 9).bytes);
    EXPECT_NE (editBuffer().bytes, before.bytes);

    const auto received = receivedBySynth();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_TRUE (received[0].message.isControllerOfType (32));
    EXPECT_EQ (received[0].message.getControllerValue(), 1);
    EXPECT_TRUE (received[1].message.isProgramChange());
    EXPECT_EQ (received[1].message.getProgramChangeNumber(), 9);
    for (const auto& e : received)
        EXPECT_LT (e.sentMs, blockMs + 1.0) << "sent at once, not late by the latency";

    EXPECT_EQ (takeEvents(), (std::vector<juce::uint64> { StateEvent::make (33, 0, 0, 0) }));
}

TEST_F (AudioCallback, ABankSelectOfOneOfTheEightBanksLoadsThatBanksProgram)
{
    state().currentBank = 0;
    state().currentProgram = 12;
    takeEvents();

    runBlock ({ { { 0xb0, 32, 2 }, 0 } });
    EXPECT_EQ (state().currentBank.load(), 2);
    EXPECT_EQ (editBuffer().bytes, ourProgram (2, 12).bytes);
    EXPECT_EQ (receivedBytes(), (ByteList { { 0xb0, 32, 2 }, { 0xc0, 12 } }));
    EXPECT_EQ (takeEvents(), (std::vector<juce::uint64> { StateEvent::make (33, 0, 0, 0) }));

    // The same bank again, and numbers that name no bank: nothing.
    const auto loaded = editBuffer();
    for (const juce::uint8 value : { 2, 8, 127 })
    {
        SCOPED_TRACE ((int) value);
        runBlock ({ { { 0xb0, 32, value }, 0 } });
        EXPECT_EQ (state().currentBank.load(), 2);
        EXPECT_EQ (editBuffer().bytes, loaded.bytes);
        EXPECT_TRUE (receivedBytes().empty());
        EXPECT_TRUE (takeEvents().empty());
    }
}

TEST_F (AudioCallback, ForwardedEventsLeaveLateByTheLatencyOfTheCurrentSampleRate)
{
    state().latencyMode = 403; // LARGE: 138 ms at 44.1 kHz, 128 at 48 kHz, 64 at 96 kHz

    runBlock ({ { { 0x90, 60, 100 }, 0 }, { { 0x80, 60, 0 }, 480 } });
    auto received = receivedBySynth();
    ASSERT_EQ (received.size(), 2u);
    expectSentAt (received[0], 1000.0 + 128.0);
    expectSentAt (received[1], 1000.0 + 128.0 + 10.0); // 480 samples at 48 kHz

    prepare (44100.0);
    clockMs = 2000.0;
    runBlock ({ { { 0x90, 62, 100 }, 441 } });
    received = receivedBySynth();
    ASSERT_EQ (received.size(), 1u);
    expectSentAt (received[0], 2000.0 + 138.0 + 10.0);

    // The host changes the rate between two blocks without preparing again: the second block already
    // takes the 96 kHz column.
    processor->setRateAndBufferSizeDetails (96000.0, 512);
    clockMs = 3000.0;
    runBlock ({ { { 0x90, 64, 100 }, 0 } });
    EXPECT_EQ (state().rateIndex.load(), 3);
    EXPECT_EQ (state().sampleRate.load(), 96000.0);
    received = receivedBySynth();
    ASSERT_EQ (received.size(), 1u);
    expectSentAt (received[0], 3000.0 + 64.0);
}

TEST_F (AudioCallback, ForwardedNotesKeepTheHeldNoteFlags)
{
    runBlock ({ { { 0x90, 60, 100 }, 0 }, { { 0x90, 64, 100 }, 1 } });
    runBlock ({ { { 0x80, 60, 0 }, 0 } });

    {
        const juce::ScopedLock sl (state().lock);
        ASSERT_EQ (state().heldNoteFlags.size(), 128);
        EXPECT_EQ (state().heldNoteFlags[60], 0);
        EXPECT_EQ (state().heldNoteFlags[64], 1);
    }

    // Not forwarded, not held.
    state().thruHostToOut = false;
    runBlock ({ { { 0x90, 67, 100 }, 0 } });
    const juce::ScopedLock sl (state().lock);
    EXPECT_EQ (state().heldNoteFlags[67], 0);
}

TEST_F (AudioCallback, SynthNotesAreSpreadOverTheBlockByTheirArrivalTimes)
{
    const struct
    {
        int blockSize;
        std::vector<int> expectedSamples;
    } cases[] = { { 512, { 0, 244, 488 } }, { 64, { 0, 30, 61 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        noteFromSynth (1000, 60);
        noteFromSynth (1010, 62);
        noteFromSynth (1020, 64);

        // The host's own note never reaches the host's output.
        const auto out = runBlock ({ { { 0x90, 30, 100 }, 5 } }, c.blockSize);

        std::vector<int> samples, notes;
        for (const auto meta : out)
        {
            samples.push_back (meta.samplePosition);
            notes.push_back (meta.getMessage().getNoteNumber());
        }

        EXPECT_EQ (samples, c.expectedSamples);
        EXPECT_EQ (notes, (std::vector<int> { 60, 62, 64 }));
        EXPECT_TRUE (runBlock ({}, c.blockSize).isEmpty()) << "moved, not copied";
    }

    noteFromSynth (5000, 70);
    const auto single = runBlock();
    ASSERT_EQ (single.getNumEvents(), 1);
    EXPECT_EQ ((*single.begin()).samplePosition, 0);
}

TEST_F (AudioCallback, ABlockOfNoSamplesKeepsTheSynthNotesForTheNextBlock)
{
    noteFromSynth (1000, 60);
    noteFromSynth (1005, 62);

    // No sample to place them at: a host may well drop the MIDI of such a block, so the notes wait.
    EXPECT_TRUE (runBlock ({}, 0).isEmpty());

    const auto next = runBlock ({}, 16);
    ASSERT_EQ (next.getNumEvents(), 2);
    for (const auto meta : next)
        EXPECT_TRUE (juce::isPositiveAndBelow (meta.samplePosition, 16));
}

TEST_F (AudioCallback, AudioPassesUnchangedWhileMidiFlows)
{
    noteFromSynth (1000, 60);

    juce::AudioBuffer<float> audio (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            audio.setSample (ch, i, std::sin ((float) (i + 100 * ch) * 0.01f));

    const juce::AudioBuffer<float> original (audio);
    juce::MidiBuffer midiBuffer;
    midiBuffer.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), 0);
    processor->processBlock (audio, midiBuffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (audio.getSample (ch, i), original.getSample (ch, i));

    EXPECT_EQ (midiBuffer.getNumEvents(), 1);
}

TEST_F (AudioCallback, TheClockFollowsThePreviousBlocksTransportLateByTheLatency)
{
    state().clockOn = true;
    state().latencyMode = 402; // MEDIUM: 64 ms at 48 kHz
    processor->refreshClockSetting();
    playHead.set (0.0, true);

    // Block 1 runs on the transport recorded before any block (stopped at 0): stop and song position.
    runBlock();
    // Block 2 runs on the transport block 1 read: playing from 0.
    playHead.set (512 / 24000.0, true);
    runBlock();

    const auto received = receivedBySynth();
    ByteList bytes;
    for (const auto& e : received)
    {
        const auto* raw = e.message.getRawData();
        bytes.emplace_back (raw, raw + e.message.getRawDataSize());
        expectSentAt (e, 1000.0 + 64.0);
    }

    EXPECT_EQ (bytes, (ByteList { { 0xfc }, { 0xf2, 0, 0 }, { 0xfb }, { 0xf8 } }));

    // The next tick lies 1000 samples after the first, 488 samples into block 3.
    playHead.set (1024 / 24000.0, true);
    clockMs = 2000.0;
    runBlock();
    const auto third = receivedBySynth();
    ASSERT_EQ (third.size(), 1u);
    EXPECT_TRUE (third[0].message.isMidiClock());
    expectSentAt (third[0], 2000.0 + 64.0 + 488 * 1000.0 / 48000.0);
}

TEST_F (AudioCallback, WithTheClockSettingOffOrTheOutputClosedNoClockIsSent)
{
    playHead.set (0.0, true);
    runBlock();
    runBlock();
    EXPECT_TRUE (receivedBySynth().empty());

    // Closed output: the clock stands still, however the transport moves.
    state().clockOn = true;
    processor->refreshClockSetting();
    state().portHandler->closeDevice (false, state().portHandler->openOutputIndex.load());
    const auto frozenAt = processor->clockState->getExpectedPosition();

    for (int k = 0; k < 4; ++k)
    {
        playHead.set (8.0 + k, k % 2 == 0);
        runBlock();
    }

    EXPECT_EQ (processor->clockState->getExpectedPosition(), frozenAt);
    EXPECT_TRUE (synth.getReceived().empty());
}

TEST_F (AudioCallback, TheTransportIsTakenFromThePlayHeadOrDefaults)
{
    ScriptedPlayHead::PositionInfo info;
    info.setBpm (90.0);
    info.setPpqPosition (3.5);
    info.setIsPlaying (true);
    info.setIsLooping (true);
    info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 2.0, 6.0 });
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 8 });
    playHead.position = info;
    runBlock();

    EXPECT_EQ (processor->hostPosition.bpm, 90.0);
    EXPECT_EQ (processor->hostPosition.ppqPosition, 3.5);
    EXPECT_TRUE (processor->hostPosition.isPlaying);
    EXPECT_TRUE (processor->hostPosition.isLooping);
    EXPECT_EQ (processor->hostPosition.ppqLoopStart, 2.0);
    EXPECT_EQ (processor->hostPosition.ppqLoopEnd, 6.0);
    EXPECT_EQ (processor->hostPosition.timeSigNumerator, 3);

    const juce::AudioPlayHead::CurrentPositionInfo defaults;

    playHead.position = {};
    runBlock();
    EXPECT_EQ (processor->hostPosition, defaults);

    playHead.set (8.0, true);
    runBlock();
    processor->setPlayHead (nullptr);
    runBlock();
    EXPECT_EQ (processor->hostPosition, defaults);
}
