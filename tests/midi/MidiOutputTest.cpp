// What the system sends to the synthesizer: NRPN changes with running state, notes, requests, and the
// program selection that loads the edit buffer and tells the synthesizer.

#include "MidiInputOutputFixture.h"

#include "midi/settings/SettingsFolder.h"
#include "model/DiradSysex.h"
#include "support/ChildTest.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::test
{
namespace
{
struct NrpnStep
{
    bool plain;     // sendNrpn instead of sendTimedNrpn
    int number;
    int value;
    ByteList expected;
};

void runNrpnSteps (MidiCntrState& state, const std::vector<NrpnStep>& steps, ByteList& expectedAll)
{
    for (const auto& step : steps)
    {
        if (step.plain)
            state.sendNrpn (step.number, step.value);
        else
            state.sendTimedNrpn ((unsigned int) step.number, step.value, 0, 44100.0);

        expectedAll.insert (expectedAll.end(), step.expected.begin(), step.expected.end());
    }
}
} // namespace

using MidiOutput = SynthRoad;

TEST_F (MidiOutput, TimedNrpnLeavesOutWhatTheSynthesizerAlreadyHas)
{
    const std::vector<NrpnStep> steps {
        { false, 20, 148, { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 1 }, { 0xb0, 38, 20 } } },
        { false, 20, 150, { { 0xb0, 38, 22 } } },                                  // only the LSB changed
        { false, 20, 150, {} },                                                    // nothing changed
        { false, 20, 20, { { 0xb0, 6, 0 }, { 0xb0, 38, 20 } } },                   // the MSB changed
        { false, 21, 20, { { 0xb0, 99, 0 }, { 0xb0, 98, 21 }, { 0xb0, 6, 0 }, { 0xb0, 38, 20 } } },
        { false, 130, 20, { { 0xb0, 99, 1 }, { 0xb0, 98, 2 }, { 0xb0, 6, 0 }, { 0xb0, 38, 20 } } },
        // A value past 14 bits loses its high bits in the controllers, and the part the synthesizer
        // already holds is left out as for any other value.
        { false, 130, 16384 + 5, { { 0xb0, 38, 5 } } },
    };

    ByteList expected;
    runNrpnSteps (*state, steps, expected);
    EXPECT_EQ (receivedBeforeMarker(), expected);
}

TEST_F (MidiOutput, PlainNrpnSendsInFullAndRecordsWhatItSent)
{
    const std::vector<NrpnStep> steps {
        { true, 400, 3, { { 0xb0, 99, 3 }, { 0xb0, 98, 16 }, { 0xb0, 6, 0 }, { 0xb0, 38, 3 } } },
        { false, 400, 3, {} },
        { true, 400, 3, { { 0xb0, 99, 3 }, { 0xb0, 98, 16 }, { 0xb0, 6, 0 }, { 0xb0, 38, 3 } } },
        { false, 20, 5, { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 5 } } },
        { false, 20, 6, { { 0xb0, 38, 6 } } },
        // A global setting in between selects another number on the synthesizer.
        { true, 404, 1, { { 0xb0, 99, 3 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 1 } } },
        { false, 20, 6, { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 6 } } },
    };

    ByteList expected;
    runNrpnSteps (*state, steps, expected);
    EXPECT_EQ (receivedBeforeMarker(), expected);

    // The synthesizer applied the global setting and the parameter change.
    EXPECT_EQ (synth.getGlobal (GlobalNrpnOffsetTable::offsetFor (404)), 1);
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t) state->parameterTables.parameterForNrpn (20)], 6);
}

TEST_F (MidiOutput, NrpnOnChannelSixteen)
{
    state->midiChannel = 16;
    state->sendTimedNrpn (20, 60, 0, 44100.0);
    state->sendNrpn (384, 2);

    const ByteList expected { { 0xbf, 99, 0 }, { 0xbf, 98, 20 }, { 0xbf, 6, 0 }, { 0xbf, 38, 60 },
                              { 0xbf, 99, 3 }, { 0xbf, 98, 0 }, { 0xbf, 6, 0 }, { 0xbf, 38, 2 } };
    EXPECT_EQ (receivedBeforeMarker(), expected);
}

TEST_F (MidiOutput, ClosedOutputSendsNothingAndRecordsNothing)
{
    state->sendTimedNrpn (20, 60, 0, 44100.0);
    ASSERT_EQ (receivedBeforeMarker().size(), 4u);

    closeOutput();
    state->sendTimedNrpn (20, 61, 0, 44100.0);
    state->sendTimedNrpn (21, 1, 0, 44100.0);
    state->sendNrpn (400, 3);

    const auto record = state->portHandler->getNrpnRecord();
    EXPECT_EQ (record.number, 20);
    EXPECT_EQ (record.valueMsb, 0);
    EXPECT_EQ (record.valueLsb, 60);

    // Another synthesizer may sit behind a newly opened output: the first change goes out in full.
    openPort (false);
    state->sendTimedNrpn (20, 60, 0, 44100.0);

    const ByteList expected { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 60 } };
    EXPECT_EQ (receivedBeforeMarker(), expected);
    EXPECT_EQ (synth.getReceivedBytes().size(), 0u);
}

TEST_F (MidiOutput, ImmediateAndTimedStamps)
{
    const auto before = juce::Time::getMillisecondCounterHiRes();
    state->sendTimedNrpn (20, 60, 0, 44100.0);
    state->sendTimedNrpn (21, 61, 40, 48000.0);
    const auto after = juce::Time::getMillisecondCounterHiRes();

    ASSERT_TRUE (synth.waitForReceived (8));
    const auto received = synth.getReceived();

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE (received[(size_t) i].sentMs, std::floor (before) - 1.0);
        EXPECT_LE (received[(size_t) i].sentMs, after + 1.0);
    }

    // The timed change leaves 40 ms later (not before, and within a moment), all four controllers together.
    for (int i = 4; i < 8; ++i)
    {
        EXPECT_GE (received[(size_t) i].sentMs, before + 40.0);
        EXPECT_LE (received[(size_t) i].sentMs, after + 40.0 + 100.0);
        EXPECT_GE (received[(size_t) i].arrivalMs, before + 39.0);
        EXPECT_EQ (received[(size_t) i].sentMs, received[4].sentMs);
    }
}

TEST_F (MidiOutput, NotesAndChannelRules)
{
    struct Case
    {
        bool on;
        int channel, note, velocity;
        Bytes expected;   // empty: nothing is sent
    };

    const Case cases[] {
        { true, 0, 60, 300, { 0x90, 60, 44 } },     // channel 0 is channel 1; 300 keeps its low eight bits
        { true, 1, 60, 200, { 0x90, 60, 127 } },    // limited to 127
        { true, 16, 60, 100, { 0x9f, 60, 100 } },
        { true, 5, 60, 100, { 0x94, 60, 100 } },
        { true, 1, 128, 100, {} },
        { true, 17, 60, 100, {} },
        { true, -1, 60, 100, {} },
        { false, 3, 61, 0, { 0x82, 61, 0 } },
        { false, 16, 61, 0, { 0x8f, 61, 0 } },
        { false, 1, 128, 0, {} },
        { false, 17, 61, 0, {} },
    };

    ByteList expected;

    for (const auto& c : cases)
    {
        if (c.on)
            state->sendNoteOn (c.channel, c.note, c.velocity);
        else
            state->sendNoteOff (c.channel, c.note);

        if (! c.expected.empty())
            expected.push_back (c.expected);
    }

    state->portHandler->sendPitchBend (1, 8192);
    expected.push_back ({ 0xe0, 0x00, 0x40 });

    EXPECT_EQ (receivedBeforeMarker(), expected);
}

TEST_F (MidiOutput, Requests)
{
    state->requestProgramDump (5, 2, 127);
    state->requestProgramDump (6, 3, 4);
    state->requestProgramDump (7, 0, 0);   // no such request

    synth.setSilent (true);
    state->globalsReceived = true;
    state->requestGlobalDump();
    EXPECT_FALSE (state->globalsReceived.load());

    const ByteList expected { { 0xf0, 0x01, 0x29, 0x05, 0x02, 0x7f, 0xf7 },
                              { 0xf0, 0x01, 0x29, 0x06, 0xf7 },
                              { 0xf0, 0x01, 0x29, 0x0e, 0xf7 } };
    EXPECT_EQ (receivedBeforeMarker(), expected);

    // Closed output: nothing goes out, but the flag and the off-line event happen all the same.
    closeOutput();
    state->globalsReceived = true;
    collectEvents();
    events.clear();
    state->requestGlobalDump();
    EXPECT_FALSE (state->globalsReceived.load());
    EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { globalDumpRequestedEvent });
}

TEST_F (MidiOutput, SelectProgramLoadsNotifiesAndSends)
{
    collectEvents();
    events.clear();
    takeQueued();

    state->selectProgram (4, 3, true, true);

    EXPECT_EQ (editBuffer(), ourProgram (4, 3));
    EXPECT_EQ (state->currentBank.load(), 4);
    EXPECT_EQ (state->currentProgram.load(), 3);
    EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { editBufferReplacedEvent });
    EXPECT_EQ (takeQueued(), (std::vector<std::pair<int, int>> { { 217, 4 }, { 184, 3 } }));

    // Without sending or notifying only the edit buffer and its event change.
    state->selectProgram (1, 7, false, false);
    EXPECT_EQ (editBuffer(), ourProgram (1, 7));
    EXPECT_TRUE (takeQueued().empty());

    state->midiChannel = 16;
    state->selectProgram (2, 127, true, false);

    const ByteList expected { { 0xb0, 32, 4 }, { 0xc0, 3 }, { 0xbf, 32, 2 }, { 0xcf, 127 } };
    EXPECT_EQ (receivedBeforeMarker(), expected);
}

TEST_F (MidiOutput, SelectProgramOutsideTheBanks)
{
    state->selectProgram (2, 9, false, false);
    events.clear();
    collectEvents();
    events.clear();

    // A bank that does not exist changes nothing and sends nothing.
    const auto before = editBuffer();
    state->selectProgram (8, 1, true, true);
    state->selectProgram (-1, 1, true, true);
    EXPECT_EQ (editBuffer(), before);
    EXPECT_EQ (state->currentBank.load(), 2);
    EXPECT_TRUE (eventTypes().empty());
    EXPECT_TRUE (takeQueued().empty());

    // A program past the bank reads as zeros; bank select goes out, a program change does not.
    state->selectProgram (1, 128, true, false);
    EXPECT_EQ (editBuffer(), ProgramRecord {});

    // A negative program reads from the bank's start.
    state->selectProgram (1, -5, true, false);
    EXPECT_EQ (editBuffer(), ourProgram (1, 0));

    const ByteList expected { { 0xb0, 32, 1 }, { 0xb0, 32, 1 } };
    EXPECT_EQ (receivedBeforeMarker(), expected);
}

TEST_F (MidiOutput, ReloadAndStore)
{
    auto record = SimulatedDirad::initialProgram (3, 33);
    record.bytes[20] = 148;

    state->workingBank->setProgramData (0, record.bytes.data(), ProgramRecord::size);
    state->hostProgram = -1;
    collectEvents();
    events.clear();

    state->reloadEditBuffer();
    EXPECT_EQ (state->hostProgram.load(), 0);
    EXPECT_EQ (editBuffer(), record);
    EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { editBufferReplacedEvent });
    events.clear();

    // Into a bank slot: the slot changes, the edit buffer does not; 39 then 33.
    auto stored = SimulatedDirad::initialProgram (0, 1);
    const auto nextSlot = ourProgram (0, 6);
    std::vector<juce::uint8> longer (stored.bytes.begin(), stored.bytes.end());
    longer.resize (300, 0x55);

    state->storeProgram (true, 0, 5, longer.data(), (int) longer.size());
    EXPECT_EQ (ourProgram (0, 5), stored);
    EXPECT_EQ (ourProgram (0, 6), nextSlot);   // never more than one record
    EXPECT_EQ (editBuffer(), record);
    EXPECT_EQ (eventTypes(), (std::vector<juce::uint32> { programStoredEvent, editBufferReplacedEvent }));
    events.clear();

    // Into the edit buffer: a shorter input is padded with zeros; only 33.
    state->storeProgram (false, 0, 0, stored.bytes.data(), 10);
    auto expected = ProgramRecord::fromBytes (stored.bytes.data(), 10);
    EXPECT_EQ (editBuffer(), expected);
    EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { editBufferReplacedEvent });
    events.clear();

    // No bank 8, no program 128: nothing at all.
    state->storeProgram (true, 8, 5, stored.bytes.data(), 256);
    state->storeProgram (true, 0, 128, stored.bytes.data(), 256);
    EXPECT_TRUE (eventTypes().empty());
    EXPECT_EQ (state->banks[0]->bank.size(), 128 * 256);

    // Single edit-buffer bytes keep their low eight bits; other indices do nothing.
    state->setEditBufferByte (20, 300);
    state->setEditBufferByte (256, 1);
    state->setEditBufferByte (-1, 1);
    expected.bytes[20] = 300 & 0xff;
    EXPECT_EQ (editBuffer(), expected);

    // Nothing of this reached the synthesizer.
    EXPECT_TRUE (receivedBeforeMarker().empty());
}
namespace
{
/** The change of NRPN 20 to value as the synthesizer receives it whole, and shortened to its value's low part. */
ByteList wholeChange (int value) { return { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 1 }, { 0xb0, 38, (juce::uint8) (value - 128) } }; }
ByteList shortChange (int value) { return { { 0xb0, 38, (juce::uint8) (value - 128) } }; }

ByteList operator+ (ByteList first, const ByteList& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

/** The file through which every sender of this user tells the others that it has an output open. */
juce::File sharingFile() { return SettingsFolder::getFile (".tessel-outputs"); }
} // namespace

/** The road to the synthesizer, with other senders on its output. */
class OutputSharing : public SynthRoad
{
protected:
    /** Sends two changes of NRPN 20 and returns what the synthesizer received of them. */
    ByteList sendTwoChanges (int first, int second)
    {
        state->sendTimedNrpn (20, first, 0, 44100.0);
        state->sendTimedNrpn (20, second, 0, 44100.0);
        return receivedBeforeMarker();
    }
};

// Another sender on the synthesizer's output in a process of its own (another host, or the other edition,
// which keeps none of this library's state): it opens the output named in its environment and holds it until
// it is killed. Run only as the child of OutputSharing.ASenderInAnotherProcessMakesChangesGoWholeWhileThereAndOnceAfter.
TEST (OtherSender, DISABLED_Child)
{
    const auto* home = std::getenv ("TESSEL_SENDER_HOME");
    const auto* output = std::getenv ("TESSEL_SENDER_OUTPUT");
    const auto* ready = std::getenv ("TESSEL_SENDER_READY");
    ASSERT_TRUE (home != nullptr && output != nullptr && ready != nullptr);
    ::setenv ("HOME", home, 1);

    struct Nowhere : MidiSink
    {
        void receive (const juce::MidiMessage&, double, double) override {}
    } nowhere;

    InProcessMidi midi;
    InProcessMidi::Installed use { midi };
    midi.addOutput (SimulatedDirad::defaultOutputName, &nowhere, output);
    MIDI_PORTS_Control ports (midi);
    ports.updateDeviceList (false);
    ASSERT_TRUE (ports.openDevice (false, ports.getAvailableNames (false).indexOf (SimulatedDirad::defaultOutputName), nullptr));
    ASSERT_TRUE (juce::File (ready).create().wasOk());

    for (;;)
        ::pause();
}

TEST_F (OutputSharing, ASenderInAnotherProcessMakesChangesGoWholeWhileThereAndOnceAfter)
{
    ASSERT_EQ (sendTwoChanges (150, 151), wholeChange (150) + shortChange (151));

    const auto ready = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("sender-ready");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString();
    const auto child = startChildTest ("OtherSender.DISABLED_Child",
                                       { { "TESSEL_SENDER_HOME", home },
                                         { "TESSEL_SENDER_OUTPUT", synth.outputIdentifier().toStdString() },
                                         { "TESSEL_SENDER_READY", ready.getFullPathName().toStdString() } });
    ASSERT_GT (child, 0);

    while (! ready.exists())
    {
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, WNOHANG), 0) << "the other sender ended with " << status;
        juce::Thread::sleep (5);
    }

    // While it is there, it may have selected another number on the synthesizer between any two changes.
    EXPECT_EQ (sendTwoChanges (152, 153), wholeChange (152) + wholeChange (153));

    // Killed, it said nothing as it went: the next change is still whole, the one after it short again.
    ::kill (child, SIGKILL);
    ::waitpid (child, nullptr, 0);
    EXPECT_EQ (sendTwoChanges (154, 155), wholeChange (154) + shortChange (155));
}

TEST_F (OutputSharing, EveryChangeGoesWholeWhereTheSharingFileCannotBeTrusted)
{
    const struct
    {
        const char* what;
        std::function<void()> spoil;
    } cases[] {
        { "writable by others", [] { ::chmod (sharingFile().getFullPathName().toRawUTF8(), 0666); } },
        { "another user's", [] { ASSERT_EQ (::chown (sharingFile().getFullPathName().toRawUTF8(), 65534, 65534), 0); } },
        { "another name of a file", []
          {
              const auto other = sharingFile().getSiblingFile ("elsewhere");
              ASSERT_TRUE (other.create().wasOk());
              ASSERT_TRUE (sharingFile().deleteFile());
              ASSERT_EQ (::link (other.getFullPathName().toRawUTF8(), sharingFile().getFullPathName().toRawUTF8()), 0);
          } },
        { "a link", []
          {
              const auto target = sharingFile().getSiblingFile ("elsewhere");
              ASSERT_TRUE (sharingFile().moveFileTo (target));
              ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), sharingFile().getFullPathName().toRawUTF8()), 0);
          } },
    };

    for (const auto& c : cases)
    {
        // Only the administrator can give a file to another user.
        if (juce::String (c.what) == "another user's" && ::geteuid() != 0)
            continue;

        SCOPED_TRACE (c.what);
        ASSERT_TRUE (sharingFile().existsAsFile());
        closeOutput();
        c.spoil();
        openPort (false);

        EXPECT_EQ (sendTwoChanges (150, 151), wholeChange (150) + wholeChange (151));

        // Put right again for the next case.
        closeOutput();
        sharingFile().deleteFile();
        sharingFile().getSiblingFile ("elsewhere").deleteFile();
        openPort (false);
    }
}
} // namespace tessel::test
