// What the synthesizer sends, through the input callback: dumps into the edit buffer, a bank slot or the
// global block, program changes, controllers, NRPNs for the three ranges, and notes for the host.

#include "MidiInputOutputFixture.h"

#include "midi/settings/EditorSettingsFile.h"
#include "model/DiradSysex.h"

namespace tessel::test
{
namespace
{
Bytes programDump (int bank, int program, const ProgramRecord& record)
{
    const auto dump = DiradSysex::buildProgramDump (bank, program, record.bytes.data(), ProgramRecord::size);
    return { dump.begin(), dump.end() };
}

Bytes editBufferDump (const ProgramRecord& record)
{
    const auto dump = DiradSysex::buildEditBufferDump (record.bytes.data(), ProgramRecord::size);
    return { dump.begin(), dump.end() };
}

/** A record with bytes above 127, which only survive when the packed top bits are applied. */
ProgramRecord highRecord (int seed)
{
    auto record = SimulatedDirad::initialProgram (seed % 4, seed % 128);

    for (int i = 0; i < ProgramRecord::size; i += 3)
        record.bytes[(size_t) i] = (juce::uint8) (128 + (i + seed) % 128);

    return record;
}
} // namespace

using MidiInput = SynthRoad;

TEST_F (MidiInput, EditBufferRequestIsAnsweredIntoTheEditBuffer)
{
    const auto theirs = highRecord (7);
    synth.setEditBuffer (theirs);
    collectEvents();
    events.clear();

    state->requestProgramDump (6, 0, 0);

    ASSERT_TRUE (waitForEvents (editBufferReplacedEvent));
    EXPECT_EQ (editBuffer(), theirs);
    EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { editBufferReplacedEvent });

    // The length decides the layout: command 02 with 298 bytes is an edit-buffer dump as well.
    auto dump = editBufferDump (highRecord (9));
    dump[3] = 0x02;
    fromSynth (dump);
    EXPECT_EQ (editBuffer(), highRecord (9));
}

TEST_F (MidiInput, GlobalDumpFillsTheBlock)
{
    for (int i = 0; i < 19; ++i)
        synth.setGlobal (i, (juce::uint8) (200 - i));

    collectEvents();
    events.clear();
    state->requestGlobalDump();

    ASSERT_TRUE (waitForEvents (globalDumpReceivedEvent));
    EXPECT_TRUE (state->globalsReceived.load());
    EXPECT_EQ (eventTypes(), (std::vector<juce::uint32> { globalDumpRequestedEvent, globalDumpReceivedEvent }));

    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (globalByte (i), 200 - i) << "offset " << i;

    EXPECT_EQ (globalByte (19), 0);

    // Outside the connection check the editor settings keep their attempt counts.
    EXPECT_EQ (state->getEditorSetting (1), "-1");

    // A dump with more values than the block holds fills the 100 bytes and no more.
    synth.setGlobalValueCount (120);
    synth.setGlobal (99, 77);
    state->requestGlobalDump();
    ASSERT_TRUE (waitForEvents (globalDumpReceivedEvent, 2));
    EXPECT_EQ (globalByte (99), 77);
    EXPECT_EQ (state->globalParameters.getSize(), 100u);
}

TEST_F (MidiInput, GlobalDumpDuringTheConnectionCheckKeepsTheAttemptCounts)
{
    state->connectionCheckActive = true;
    state->connectionRetryOuter = 2;
    state->connectionRetryInner = 5;

    state->requestGlobalDump();
    ASSERT_TRUE (waitForEvents (globalDumpReceivedEvent));

    EXPECT_EQ (state->getEditorSetting (1), "2");
    EXPECT_EQ (state->getEditorSetting (2), "5");

    // And the file holds them, for the next start.
    juce::StringArray fromFile;
    EditorSettingsFile::read (fromFile);
    EXPECT_EQ (fromFile[1], "2");
    EXPECT_EQ (fromFile[2], "5");
}

TEST_F (MidiInput, UnsolicitedProgramDumpGoesIntoItsSlotAndTheEditBuffer)
{
    const auto theirs = highRecord (3);
    const auto neighbour = ourProgram (2, 18);
    collectEvents();
    events.clear();

    fromSynth (programDump (2, 17, theirs));

    EXPECT_EQ (ourProgram (2, 17), theirs);
    EXPECT_EQ (ourProgram (2, 18), neighbour);
    EXPECT_EQ (editBuffer(), theirs);
    EXPECT_EQ (state->currentBank.load(), 2);
    EXPECT_EQ (state->currentProgram.load(), 17);
    EXPECT_EQ (eventTypes(), (std::vector<juce::uint32> { programStoredEvent, editBufferReplacedEvent }));

    // The synthesizer's own dump, sent on its own.
    synth.sendProgramDump (1, 100);
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (ourProgram (1, 100), synth.getProgram (1, 100));
}

TEST_F (MidiInput, SysExForAnotherDeviceOrBankIsIgnored)
{
    const auto before = editBuffer();
    const auto slot = ourProgram (0, 1);
    collectEvents();
    events.clear();

    auto otherMaker = editBufferDump (highRecord (1));
    otherMaker[1] = 0x02;
    auto otherDevice = editBufferDump (highRecord (1));
    otherDevice[2] = 0x28;
    auto shortDump = editBufferDump (highRecord (1));
    shortDump.erase (shortDump.begin() + 100);
    auto otherCommand = programDump (0, 1, highRecord (1));
    otherCommand[3] = 0x04;
    auto identityReply = Bytes { 0xf0, 0x7e, 0x10, 0x06, 0x02, 0x01, 0x29, 0xf7 };

    for (const auto& bytes : { otherMaker, otherDevice, shortDump, otherCommand, identityReply,
                               programDump (8, 1, highRecord (1)), programDump (127, 1, highRecord (1)) })
        fromSynth (bytes);

    EXPECT_EQ (editBuffer(), before);
    EXPECT_EQ (ourProgram (0, 1), slot);
    EXPECT_EQ (state->currentBank.load(), 0);
    EXPECT_TRUE (eventTypes().empty());
}

TEST_F (MidiInput, SysExSplitAcrossMessagesIsGathered)
{
    const auto dump = editBufferDump (highRecord (11));
    collectEvents();
    events.clear();

    // The start, then the rest as a message of its own that begins with a data byte.
    fromSynth (Bytes (dump.begin(), dump.begin() + 120));
    EXPECT_TRUE (eventTypes().empty());
    fromSynth (Bytes (dump.begin() + 120, dump.end()));
    EXPECT_EQ (editBuffer(), highRecord (11));
    EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { editBufferReplacedEvent });

    // An unterminated start that runs past any message of the synthesizer is dropped; a fresh dump is
    // taken as usual afterwards.
    fromSynth (Bytes { 0xf0, 0x01, 0x29, 0x03 });
    const Bytes filler (1000, 0x11);

    for (int i = 0; i < 5; ++i)
        fromSynth (filler);

    fromSynth (Bytes { 0xf7 });
    EXPECT_EQ (editBuffer(), highRecord (11));

    fromSynth (editBufferDump (highRecord (12)));
    EXPECT_EQ (editBuffer(), highRecord (12));
}

TEST_F (MidiInput, ProgramChangeLoadsFromOurCopyOfTheCurrentBank)
{
    // Our copy differs from the synthesizer's, so the edit buffer shows where it came from.
    const auto ours = highRecord (5);
    state->storeProgram (true, 1, 5, ours.bytes.data(), ProgramRecord::size);
    takeQueued();
    collectEvents();
    events.clear();
    synth.clearReceived();

    fromSynth (juce::MidiMessage::controllerEvent (1, 32, 1));
    fromSynth (juce::MidiMessage::programChange (1, 5));

    EXPECT_EQ (state->currentBank.load(), 1);
    EXPECT_EQ (state->currentProgram.load(), 5);
    EXPECT_EQ (editBuffer(), ours);
    EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { editBufferReplacedEvent });
    EXPECT_EQ (takeQueued(), (std::vector<std::pair<int, int>> { { 217, 1 }, { 184, 5 } }));

    // Nothing was requested from the synthesizer and nothing was sent back.
    EXPECT_TRUE (receivedBeforeMarker().empty());

    // A bank number without a bank reaches the host but selects nothing.
    fromSynth (juce::MidiMessage::controllerEvent (1, 32, 9));
    EXPECT_EQ (state->currentBank.load(), 1);
    EXPECT_EQ (takeQueued(), (std::vector<std::pair<int, int>> { { 217, 9 } }));

    fromSynth (juce::MidiMessage::programChange (1, 5));
    EXPECT_EQ (editBuffer(), ours);
}

TEST_F (MidiInput, ChannelMessagesBecomeEventsAndHostParameters)
{
    collectEvents();
    events.clear();
    takeQueued();

    fromSynth (juce::MidiMessage::controllerEvent (3, 1, 90));          // modulation wheel
    fromSynth (juce::MidiMessage::controllerEvent (3, 7, 90));          // other controllers are ignored
    fromSynth (juce::MidiMessage::controllerEvent (3, 0, 2));           // so is bank select MSB
    fromSynth (juce::MidiMessage::pitchWheel (16, 0x1234));
    fromSynth (juce::MidiMessage::aftertouchChange (2, 60, 33));
    fromSynth (juce::MidiMessage::channelPressureChange (2, 44));

    const auto words = collectEvents();
    ASSERT_EQ (words.size(), 2u);
    EXPECT_EQ (words[0], StateEvent::make (controllerEvent, 3, 1, 90));
    EXPECT_EQ (words[1], StateEvent::make (pitchBendEvent, 16, 0, 0x1234 >> 7));

    EXPECT_EQ (takeQueued(), (std::vector<std::pair<int, int>> { { 186, 90 }, { 441, 0x1234 }, { 373, 33 }, { 442, 44 } }));
}

TEST_F (MidiInput, IncomingNrpnsForTheThreeRanges)
{
    struct Case
    {
        int number, value;
        std::vector<std::pair<int, int>> queued;   // parameter changes for the processor
        int globalOffset;                          // -1: no global byte changes
    };

    const auto& tables = state->parameterTables;
    const Case cases[] {
        { 20, 148, { { tables.mapEntry (20), 148 } }, -1 },
        { 94, 3, { { 105, 3 } }, -1 },                     // shared number: the higher parameter
        { 114, 77, { { 5, 77 } }, -1 },
        { 205, 9, { { 200 + tables.mapEntry (5), 9 } }, -1 },   // second range: 200 + map[5]
        { 379, 1, { { 200 + tables.mapEntry (179), 1 } }, -1 },
        { 380, 1, {}, -1 },
        { 384, 133, {}, 0 },
        { 414, 12, {}, 18 },
        { 398, 300, {}, 17 },                               // low eight bits of the value
        { 392, 5, {}, -1 }, { 393, 5, {}, -1 }, { 401, 5, {}, -1 }, { 405, 5, {}, -1 },
        { 407, 5, {}, -1 }, { 413, 5, {}, -1 }, { 415, 5, {}, -1 }, { 1000, 5, {}, -1 },
    };

    for (const auto& c : cases)
    {
        collectEvents();
        events.clear();
        takeQueued();

        juce::uint8 blockBefore[100];
        for (int i = 0; i < 100; ++i)
            blockBefore[i] = globalByte (i);

        synth.sendNrpn (c.number, c.value);
        ASSERT_TRUE (synth.waitUntilIdle());

        EXPECT_EQ (takeQueued(), c.queued) << "NRPN " << c.number;

        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (globalByte (i), i == c.globalOffset ? (c.value & 0xff) : blockBefore[i])
                << "NRPN " << c.number << ", offset " << i;

        if (c.globalOffset >= 0)
            EXPECT_EQ (collectEvents(), std::vector<juce::uint64> { StateEvent::make (globalParameterEvent, 0, 0, (juce::uint32) c.globalOffset) });
        else
            EXPECT_TRUE (collectEvents().empty()) << "NRPN " << c.number;
    }

    // The number stays: a further controller 38 alone completes another change of it.
    synth.sendNrpn (384, 133);
    fromSynth (juce::MidiMessage::controllerEvent (1, 38, 6));
    EXPECT_EQ (globalByte (0), 134);
}

TEST_F (MidiInput, DataEntryBeforeAnyNumberCompletesNrpnZero)
{
    takeQueued();
    fromSynth (juce::MidiMessage::controllerEvent (1, 38, 5));
    EXPECT_EQ (takeQueued(), (std::vector<std::pair<int, int>> { { state->parameterTables.mapEntry (0), 5 } }));

    // After the editor opened, the number selects nothing until a new one arrives.
    {
        const juce::ScopedLock sl (state->lock);
        state->incomingNrpnNumberLsb = 0xff;
        state->incomingNrpnNumberMsb = 0xff;
    }

    fromSynth (juce::MidiMessage::controllerEvent (1, 38, 6));
    EXPECT_TRUE (takeQueued().empty());
    EXPECT_EQ (countEvents (globalParameterEvent), 0);
}

TEST_F (MidiInput, NotesReachTheHostBufferAndAgeOut)
{
    collectEvents();
    events.clear();

    const auto noteBufferPositions = [this]
    {
        const juce::ScopedLock sl (state->lock);
        std::vector<std::pair<int, int>> notes;   // (position, note)

        for (const auto metadata : state->hostNoteBuffer)
            notes.emplace_back (metadata.samplePosition, metadata.getMessage().getNoteNumber());

        return notes;
    };

    clockMs = 1000;
    fromSynth (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100));
    clockMs = 1100;
    fromSynth (juce::MidiMessage (0x91, 61, 0));   // note on with velocity 0: a note off

    // Without new notes nothing is dropped, however late it gets.
    clockMs = 5000;
    fromSynth (juce::MidiMessage::controllerEvent (1, 1, 3));
    EXPECT_EQ (noteBufferPositions(), (std::vector<std::pair<int, int>> { { 1000, 60 }, { 1100, 61 } }));

    // A note at 1,600 drops the note of 1,000 and keeps the one of 1,100.
    clockMs = 1600;
    fromSynth (juce::MidiMessage::noteOff (2, 62));
    EXPECT_EQ (noteBufferPositions(), (std::vector<std::pair<int, int>> { { 1100, 61 }, { 1600, 62 } }));

    const auto words = collectEvents();
    ASSERT_EQ (words.size(), 4u);
    EXPECT_EQ (words[0], StateEvent::make (noteOnEvent, 2, 60, 100));
    EXPECT_EQ (words[1], StateEvent::make (noteOffEvent, 2, 61, 0));
    EXPECT_EQ (words[3], StateEvent::make (noteOffEvent, 2, 62, 0));

    // Across the counter's wrap into negative positions, age still decides.
    clockMs = 0x7fffff00u;
    fromSynth (juce::MidiMessage::noteOn (1, 63, (juce::uint8) 1));
    clockMs = 0x80000010u;
    fromSynth (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 1));
    clockMs = 0x80000100u;
    fromSynth (juce::MidiMessage::noteOn (1, 65, (juce::uint8) 1));
    EXPECT_EQ (noteBufferPositions(), (std::vector<std::pair<int, int>> { { (int) 0x80000010u, 64 }, { (int) 0x80000100u, 65 } }));
}
} // namespace tessel::test
