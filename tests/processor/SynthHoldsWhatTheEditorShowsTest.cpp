#include "processor/HostCallOrder.h"

#include "midi/settings/SettingsFolder.h"

#include "model/DiradSysex.h"

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

/*
    Shortened NRPN changes only where the synthesizer holds what the record says. The simulated synthesizer
    applies each value to the number it has selected when controller 38 arrives, listens on one channel and
    loads its own program on a program change; host writes go out late by the "small" latency (62 ms at
    48 kHz) while the editor's changes go at once. Each sequence (with every host call in it made once with
    the state free and once busy) must leave the synthesizer holding what the editor shows for the two
    parameters it touches, and every other parameter as the synthesizer had it.
*/
namespace
{
using namespace tessel::test;

class SynthWithLatency;

/** The two parameters a sequence changes. */
enum Param
{
    X,
    Y
};

/** What a step of a sequence can do; busy: the host's calls find the controller state held. */
struct Steps
{
    SynthWithLatency& test;
    bool busy;

    void editorSets (Param p, int value);
    void hostWrites (Param p, int value);
    void hostMidi (const Bytes& message);
    void hostProgramParameter (int program);
    void editorSelectsProgram (int program);
    void editorSendsEditBufferDump (int bank, int program);
    void channel (int channel);
    void secondInstanceOpens();
    void secondInstanceSets (Param p, int value);
    void secondInstanceCloses();

    // The road to the wire and its clock.
    void later (double ms);
    void editorPlaysNote (int note);
    void hostController (int controller, int value);
    void secondInstanceSetsAtOnce (Param p, int value);
    void sharingFileRemoved();
    void sharingFileReplacedByACopy();
    void hostMidiAt (const Bytes& message, int position);

    // Senders that meet on one output.
    void firstInstanceStopsInAShortenedWrite (Param p, int value);
    void stoppedWriterGoesOn();
    void moreInstancesOpen (int count);
    void sharingFileMadeWritableByTheGroup();
    void sharingFileGivenASecondName();
    void sharingFileMadeASymbolicLink();
    void aMomentPasses();
    void secondInstanceClosesItsOutputWhileTheStoppedWriterGoesOn();
    void secondInstanceReopensItsOutputWhileTheStoppedWriterGoesOn();

    /** Another instance with the synthesizer's output open. */
    std::unique_ptr<TesselAudioProcessor> openedInstance();
};

struct Sequence
{
    const char* name;
    void (*run) (Steps&);
    int synthChannel;            ///< the one channel the synthesizer listens on
    bool hasHostCall;            ///< run busy as well as free
    std::optional<std::pair<int, int>> program; ///< the synthesizer ends on this bank and program (else its starting edit buffer)
    int x, y;                    ///< what the synthesizer must hold of X and Y (-1: its program's own value)
};

const Sequence sequences[] = {
    { "EditorChangeWithinTheLatencyOfAHostWrite",
      [] (Steps& s) { s.editorSets (Y, 50); s.hostWrites (X, 100); s.editorSets (X, 110); },
      1, true, {}, 110, 50 },

    { "HostWritesBetweenEditorChangesOfTheSameNumber",
      [] (Steps& s) { s.editorSets (X, 40); s.hostWrites (Y, 100); s.hostWrites (X, 101); s.editorSets (X, 41); },
      1, true, {}, 41, 100 },

    { "ChannelChangedAndBack",
      [] (Steps& s) { s.channel (2); s.editorSets (X, 40); s.editorSets (Y, 50);
                      s.channel (1); s.editorSets (X, 60);
                      s.channel (2); s.editorSets (X, 70); },
      2, false, {}, 70, 50 },

    { "HostMidiProgramChange",
      [] (Steps& s) { s.editorSets (X, 120); s.hostMidi ({ 0xc0, 5 }); s.editorSets (X, 120); },
      1, true, std::pair (0, 5), 120, -1 },

    { "HostMidiBankSelect",
      [] (Steps& s) { s.hostMidi ({ 0xc0, 5 }); s.editorSets (X, 120); s.hostMidi ({ 0xb0, 32, 1 }); s.editorSets (X, 120); },
      1, true, std::pair (1, 5), 120, -1 },

    { "ProgramHostParameter",
      [] (Steps& s) { s.editorSets (X, 120); s.hostProgramParameter (5); s.editorSets (X, 120); },
      1, true, std::pair (0, 5), 120, -1 },

    { "HostWriteThenProgramHostParameterThenEditor",
      [] (Steps& s) { s.hostWrites (X, 100); s.hostProgramParameter (5); s.editorSets (X, 110); },
      1, true, std::pair (0, 5), 110, -1 },

    { "EditorProgramSelection",
      [] (Steps& s) { s.editorSets (X, 120); s.editorSelectsProgram (5); s.editorSets (X, 120); },
      1, false, std::pair (0, 5), 120, -1 },

    { "HostWriteThenEditorProgramSelection",
      [] (Steps& s) { s.hostWrites (X, 100); s.editorSelectsProgram (5); },
      1, true, std::pair (0, 5), -1, -1 },

    { "EditBufferDumpSent",
      [] (Steps& s) { s.editorSets (X, 120); s.editorSendsEditBufferDump (0, 5); s.editorSets (X, 120); },
      1, false, std::pair (0, 5), 120, -1 },

    { "TwoInstancesOnOneOutput",
      [] (Steps& s) { s.secondInstanceOpens(); s.editorSets (X, 40); s.secondInstanceSets (Y, 50); s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    { "ASecondInstanceCameAndWent",
      [] (Steps& s) { s.editorSets (X, 40); s.secondInstanceOpens(); s.secondInstanceSets (Y, 50);
                      s.secondInstanceCloses(); s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    { "TheInstanceLeftAfterTheOtherClosedSendsWholeFirst",
      [] (Steps& s) { s.secondInstanceOpens(); s.editorSets (X, 40); s.secondInstanceSets (Y, 50);
                      s.secondInstanceCloses(); s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    // Another opens while the first is stopped in the middle of a shortened change (a process stopped, a
    // thread the system set aside) for longer than anyone waits: it is seen all the same.
    { "AnInstanceOpensWhileAnotherIsStoppedInAShortenedWrite",
      [] (Steps& s) { s.editorSets (X, 20); s.firstInstanceStopsInAShortenedWrite (X, 30); s.secondInstanceOpens();
                      s.stoppedWriterGoesOn(); s.editorSets (X, 40); s.secondInstanceSets (Y, 50); s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    // One that has just opened holds its change back until the other's shortened change is written.
    { "AnInstanceChangesWhileAnotherIsStoppedInAShortenedWrite",
      [] (Steps& s) { s.editorSets (X, 20); s.firstInstanceStopsInAShortenedWrite (X, 30); s.secondInstanceOpens();
                      s.secondInstanceSetsAtOnce (Y, 50); s.stoppedWriterGoesOn(); s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    // A host loading a project opens many at once.
    { "SixteenInstancesOpenWhileAnotherIsStoppedInAShortenedWrite",
      [] (Steps& s) { s.editorSets (X, 20); s.firstInstanceStopsInAShortenedWrite (X, 30); s.moreInstancesOpen (15);
                      s.secondInstanceOpens(); s.stoppedWriterGoesOn(); s.editorSets (X, 40); s.secondInstanceSets (Y, 50);
                      s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    // The sharing file stops being one to trust while an instance has it open.
    { "TheSharingFileMadeWritableByTheGroupWhileOpen",
      [] (Steps& s) { s.editorSets (X, 40); s.editorSets (X, 41); s.sharingFileMadeWritableByTheGroup();
                      s.secondInstanceOpens(); s.secondInstanceSets (Y, 50); s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    { "TheSharingFileGivenASecondNameWhileOpen",
      [] (Steps& s) { s.editorSets (X, 40); s.editorSets (X, 41); s.sharingFileGivenASecondName();
                      s.secondInstanceOpens(); s.secondInstanceSets (Y, 50); s.editorSets (X, 70); },
      1, false, {}, 70, 50 },

    // A change held back for a writer stopped in a shortened write waits for it whatever becomes of the
    // sharing file or of the holder's own output meanwhile: the stopped writer's 38 lands on its own number.
#define HELD_BACK_WHILE(name, step) \
    { "AChangeHeldBackWhile" name, \
      [] (Steps& s) { s.editorSets (X, 20); s.firstInstanceStopsInAShortenedWrite (X, 30); s.secondInstanceOpens(); \
                      s.secondInstanceSetsAtOnce (Y, 50); s.step(); s.aMomentPasses(); s.stoppedWriterGoesOn(); \
                      s.editorSets (X, 70); }, \
      1, false, {}, 70, 50 }

    HELD_BACK_WHILE ("TheSharingFileIsMadeWritableByTheGroup", sharingFileMadeWritableByTheGroup),
    HELD_BACK_WHILE ("TheSharingFileIsGivenASecondName", sharingFileGivenASecondName),
    HELD_BACK_WHILE ("TheSharingFileIsRemoved", sharingFileRemoved),
    HELD_BACK_WHILE ("TheSharingFileIsReplacedByACopy", sharingFileReplacedByACopy),
    HELD_BACK_WHILE ("TheSharingFileIsMadeASymbolicLink", sharingFileMadeASymbolicLink),
    HELD_BACK_WHILE ("TheNewcomerClosesItsOutput", secondInstanceClosesItsOutputWhileTheStoppedWriterGoesOn),
    HELD_BACK_WHILE ("TheNewcomerReopensItsOutput", secondInstanceReopensItsOutputWhileTheStoppedWriterGoesOn),
#undef HELD_BACK_WHILE
};

/** Every value a sequence sets. */
constexpr int setValues[] = { 40, 41, 50, 60, 70, 100, 101, 110, 120 };

struct Case
{
    Sequence sequence;
    bool busy;
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.sequence.name << (c.busy ? " busy" : " free");
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;

    for (const auto& s : sequences)
    {
        cases.push_back ({ s, false });

        if (s.hasHostCall)
            cases.push_back ({ s, true });
    }

    return cases;
}

/** The processor with the "small" latency at 48 kHz, forwarding on, and two parameters X and Y to change. */
class SynthWithLatency : public ProcessorWithSynth
{
    friend struct Steps;

public:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        processor->setRateAndBufferSizeDetails (48000.0, 512);

        auto& state = processor->midiState;
        state.latencyMode = 401; // "small"
        state.thruHostToOut = true;
        runBlock (false); // takes the sample rate in
        ASSERT_EQ (state.rateIndex.load(), 1);
        useShiftedClock (*processor);

        choosePair();
    }

    /** Has an instance's port handler read the real clock shifted by clockShiftMs (a long uptime, the
        32-bit counter's wrap, time passing at once). */
    void useShiftedClock (TesselAudioProcessor& p)
    {
        p.midiState.portHandler->clock = [this] { return juce::Time::getMillisecondCounterHiRes() + clockShiftMs.load(); };
    }

    /** Moves the shifted clock so that it reads ms now. */
    void setClockTo (double ms) { clockShiftMs = ms - juce::Time::getMillisecondCounterHiRes(); }

    double now() const { return processor->midiState.portHandler->now(); }

    void TearDown() override
    {
        midi.holdOutput (synth.outputIdentifier(), false);
        crowd.clear();
        second.reset();
        ProcessorWithSynth::TearDown();
    }

    /** Two program parameters the synthesizer maps back from their own NRPN numbers, that hold 127 and in
        which neither our programs nor the synthesizer's hold any value a sequence sets. */
    void choosePair()
    {
        const auto& tables = processor->midiState.parameterTables;
        std::vector<int> found;

        for (int i = 0; i < HostParameterTable::numProgramParameters && found.size() < 2; ++i)
        {
            const auto nrpn = tables.nrpnNumber (i);

            if (tables.maxValue (i) < 127 || tables.mapEntry (nrpn) != i
                || (! found.empty() && tables.nrpnNumber (found[0]) == nrpn))
                continue;

            auto usable = true;
            const auto check = [&] (const ProgramRecord& r)
            {
                for (const auto value : setValues)
                    usable = usable && r.bytes[(size_t) i] != value;
            };

            check (editBuffer());
            check (ourProgram (0, 5));
            check (ourProgram (1, 5));
            check (synth.getProgram (1, 5));
            check (synth.getEditBuffer());
            check (synth.getProgram (0, 5));

            if (usable)
                found.push_back (i);
        }

        ASSERT_EQ (found.size(), 2u);
        params = { found[0], found[1] };
    }

    void runBlock (bool busy, const std::vector<Bytes>& midi = {})
    {
        EXPECT_TRUE (runHostProcessCall (*processor, worker, { {}, {}, midi, busy })) << "a host call waited";
    }

    float normalised (Param p, int value)
    {
        return (float) value / (float) processor->midiState.parameterTables.maxValue (params[p]);
    }

    /** Waits until everything sent so far has left both instances and reached the synthesizer. */
    void waitUntilDelivered()
    {
        for (auto* p : { processor.get(), second.get() })
            if (p != nullptr)
                EXPECT_TRUE (p->midiState.portHandler->waitUntilWritten());

        EXPECT_TRUE (midi.waitUntilIdle (synth.outputIdentifier()));
    }

    /** The synthesizer holds the given program (else what it started with), with X and Y as given where they
        are not -1, and every other program parameter untouched. */
    void expectSynthHolds (const ProgramRecord& start, std::optional<std::pair<int, int>> program, int x, int y)
    {
        auto expected = program.has_value() ? synth.getProgram (program->first, program->second) : start;

        for (const auto p : { X, Y })
        {
            const auto wanted = p == X ? x : y;

            if (wanted >= 0)
                expected.bytes[(size_t) params[p]] = (juce::uint8) wanted;
        }

        const auto held = synth.getEditBuffer();

        for (int i = 0; i < HostParameterTable::numProgramParameters; ++i)
            EXPECT_EQ ((int) held.bytes[(size_t) i], (int) expected.bytes[(size_t) i])
                << "parameter " << i << (i == params[X] ? " (X)" : i == params[Y] ? " (Y)" : "");
    }

    std::array<int, 2> params {};
    AudioThread worker;
    std::unique_ptr<TesselAudioProcessor> second;
    std::vector<std::unique_ptr<TesselAudioProcessor>> crowd; // instances that only open the output
    std::atomic<double> clockShiftMs { 0.0 };
};

class SynthHoldsWhatTheEditorShows : public SynthWithLatency,
                                     public testing::WithParamInterface<Case>
{
};

void Steps::editorSets (Param p, int value)
{
    test.processor->setParameterFromEditor (test.params[p], value, true, true);
}

void Steps::hostWrites (Param p, int value)
{
    EXPECT_TRUE (runHostProcessCall (*test.processor, test.worker,
                                     { { { test.params[p], test.normalised (p, value) } }, {}, {}, busy }))
        << "a host call waited";
}

void Steps::hostMidi (const Bytes& message)
{
    test.runBlock (busy, { message });
}

void Steps::hostProgramParameter (int program)
{
    EXPECT_TRUE (runHostProcessCall (*test.processor, test.worker,
                                     { { { HostParameterTable::programIndex, (float) program / 127.0f } }, {}, {}, busy }))
        << "a host call waited";
}

void Steps::editorSelectsProgram (int program)
{
    test.processor->midiState.selectProgram (0, program, true, true);
}

void Steps::editorSendsEditBufferDump (int bank, int program)
{
    // The synthesizer's own program goes to its edit buffer and ours, as a program loaded and sent does.
    const auto record = test.synth.getProgram (bank, program);
    const auto dump = DiradSysex::buildEditBufferDump (record.bytes.data(), ProgramRecord::size);
    auto& state = test.processor->midiState;
    state.storeProgram (false, 0, 0, record.bytes.data(), ProgramRecord::size);
    state.portHandler->sendSysEx (dump.data(), (int) dump.size());
}

void Steps::channel (int channel)
{
    test.processor->midiState.midiChannel = channel;
}

std::unique_ptr<TesselAudioProcessor> Steps::openedInstance()
{
    auto instance = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    test.useShiftedClock (*instance);
    auto& ports = *instance->midiState.portHandler;
    ports.updateDeviceList (false);
    instance->midiState.openDevice (false, ports.getAvailableNames (false).indexOf (test.synth.outputName()));
    EXPECT_TRUE (ports.outputOpen.load());
    return instance;
}

void Steps::secondInstanceOpens()
{
    test.second = openedInstance();
}

void Steps::moreInstancesOpen (int count)
{
    for (int i = 0; i < count; ++i)
        test.crowd.push_back (openedInstance());
}

void Steps::firstInstanceStopsInAShortenedWrite (Param p, int value)
{
    // The host's write goes out on the first instance's sender thread, which stops inside the output as it
    // writes the shortened change (the value's low part alone), with the output's writer byte in its hand.
    ASSERT_LT (value, 128);
    test.waitUntilDelivered();
    test.midi.holdOutput (test.synth.outputIdentifier(), true, { 0xb0, 38, (juce::uint8) value });
    hostWrites (p, value);
    ASSERT_TRUE (test.midi.waitUntilHandOverIsHeld (test.synth.outputIdentifier()));
}

void Steps::stoppedWriterGoesOn()
{
    test.midi.holdOutput (test.synth.outputIdentifier(), false);
    test.waitUntilDelivered();
}

void Steps::sharingFileMadeWritableByTheGroup()
{
    ASSERT_EQ (::chmod (SettingsFolder::getFile (".tessel-outputs").getFullPathName().toRawUTF8(), 0660), 0);
}

void Steps::sharingFileGivenASecondName()
{
    // As a copy of the settings folder made of links ("cp -al") gives it.
    const auto file = SettingsFolder::getFile (".tessel-outputs");
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(),
                       file.getSiblingFile ("outputs-linked").getFullPathName().toRawUTF8()), 0);
}

void Steps::aMomentPasses()
{
    // Real time, well within the time a held change waits: the held change is looked at again meanwhile.
    juce::Thread::sleep (20);
}

void Steps::sharingFileMadeASymbolicLink()
{
    // The file moved aside and a link to it put under its name.
    const auto file = SettingsFolder::getFile (".tessel-outputs");
    const auto target = file.getSiblingFile ("outputs-target");
    ASSERT_TRUE (file.moveFileTo (target));
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
}

namespace
{
/** Does what the second instance does with its output on this (the message) thread, while the stopped writer
    goes on a moment later, well within the time a held change waits for it. */
void whileTheStoppedWriterGoesOn (InProcessMidi& midi, const juce::String& output, const std::function<void()>& doIt)
{
    std::thread writerGoesOn ([&]
    {
        juce::Thread::sleep (50);
        midi.holdOutput (output, false);
    });

    doIt();
    writerGoesOn.join();
}
} // namespace

void Steps::secondInstanceClosesItsOutputWhileTheStoppedWriterGoesOn()
{
    ASSERT_NE (test.second, nullptr);
    auto& ports = *test.second->midiState.portHandler;
    whileTheStoppedWriterGoesOn (test.midi, test.synth.outputIdentifier(),
                                 [&] { ports.closeDevice (false, ports.openOutputIndex.load()); });
}

void Steps::secondInstanceReopensItsOutputWhileTheStoppedWriterGoesOn()
{
    ASSERT_NE (test.second, nullptr);
    auto& ports = *test.second->midiState.portHandler;
    whileTheStoppedWriterGoesOn (test.midi, test.synth.outputIdentifier(),
                                 [&] { ASSERT_TRUE (ports.openDevice (false, ports.openOutputIndex.load(), nullptr)); });
}

void Steps::hostMidiAt (const Bytes& message, int position)
{
    EXPECT_TRUE (test.worker.run ([&]
    {
        juce::AudioBuffer<float> audio (2, 512);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (message.data(), (int) message.size(), position);
        test.processor->processBlock (audio, midi);
    }));
}

void Steps::secondInstanceSets (Param p, int value)
{
    ASSERT_NE (test.second, nullptr);

    // Each instance's output has a sending thread of its own: the change comes a moment after the other
    // instance's, as a user's would.
    test.waitUntilDelivered();
    test.second->setParameterFromEditor (test.params[p], value, true, true);
    test.waitUntilDelivered();
}

void Steps::secondInstanceCloses()
{
    test.waitUntilDelivered();
    test.second.reset();
}

void Steps::later (double ms)
{
    // Time passes at once: everything due by then has been written when the next step comes.
    test.clockShiftMs = test.clockShiftMs.load() + ms;
    test.waitUntilDelivered();
}

void Steps::editorPlaysNote (int note)
{
    test.processor->midiState.sendNoteOn (test.processor->midiState.midiChannel.load(), note, 100);
}

void Steps::hostController (int controller, int value)
{
    EXPECT_TRUE (runHostProcessCall (*test.processor, test.worker,
                                     { { { HostParameterTable::firstControllerIndex + controller, (float) value / 127.0f } },
                                       {}, {}, busy }))
        << "a host call waited";
}

void Steps::secondInstanceSetsAtOnce (Param p, int value)
{
    ASSERT_NE (test.second, nullptr);
    test.second->setParameterFromEditor (test.params[p], value, true, true);
}

void Steps::sharingFileRemoved()
{
    ASSERT_TRUE (SettingsFolder::getFile (".tessel-outputs").deleteFile());
}

void Steps::sharingFileReplacedByACopy()
{
    // As a synchronising tool writes a file: a copy under another name, renamed over the original.
    const auto file = SettingsFolder::getFile (".tessel-outputs");
    const auto copy = file.getSiblingFile (".tessel-outputs.sync");
    ASSERT_TRUE (file.copyFileTo (copy));
    ASSERT_TRUE (copy.moveFileTo (file));
}
} // namespace

TEST_P (SynthHoldsWhatTheEditorShows, AndNothingElseChanges)
{
    const auto& [sequence, busy] = GetParam();
    auto& state = processor->midiState;
    state.midiChannel = sequence.synthChannel;
    synth.setReceiveChannel (sequence.synthChannel);

    // Where the synthesizer starts: its edit buffer, with the record of our last change already in step.
    const auto start = synth.getEditBuffer();
    Steps steps { *this, busy };
    sequence.run (steps);
    runBlock (false); // the waiting host work, if any, is done
    waitUntilDelivered();

    expectSynthHolds (start, sequence.program, sequence.x, sequence.y);

    // The editor shows what the synthesizer holds of what the sequence changed last.
    if (sequence.x >= 0 && second == nullptr)
        EXPECT_EQ ((int) editBuffer().bytes[(size_t) params[X]], sequence.x);

    EXPECT_EQ (state.portHandler->getDroppedMessageCount(), 0);
}

INSTANTIATE_TEST_SUITE_P (Sequences, SynthHoldsWhatTheEditorShows, testing::ValuesIn (allCases()),
                          [] (const testing::TestParamInfo<Case>& info)
                          { return std::string (info.param.sequence.name) + (info.param.busy ? "Busy" : "Free"); });

TEST_F (SynthWithLatency, WhatTheHostSendsInOneCallLeavesInItsOrder)
{
    // A write, then a program change answered at once, then a note forwarded late by the latency: the
    // program change goes after the write it overrides, and the note plays the new program.
    synth.clearReceived();
    const HostProcessCall call { { { params[X], normalised (X, 100) } }, {}, { { 0xc0, 5 }, { 0x90, 60, 100 } }, false };
    ASSERT_TRUE (runHostProcessCall (*processor, worker, call));
    waitUntilDelivered();

    const auto received = synth.getReceivedBytes();
    const auto nrpn = processor->midiState.parameterTables.nrpnNumber (params[X]);
    EXPECT_EQ (received, (std::vector<Bytes> { { 0xb0, 99, (juce::uint8) (nrpn >> 7) },
                                               { 0xb0, 98, (juce::uint8) (nrpn & 127) },
                                               { 0xb0, 6, 0 },
                                               { 0xb0, 38, 100 },
                                               { 0xb0, 32, 0 },
                                               { 0xc0, 5 },
                                               { 0x90, 60, 100 } }));
    EXPECT_EQ (synth.getEditBuffer().bytes, synth.getProgram (0, 5).bytes);
}

namespace
{
/** A sequence on the road to the wire: where the port handler's clock stands when it starts, the latency, and
    what the synthesizer must end with; inOrder lists messages that must reach it in that order. */
struct WireSequence
{
    const char* name;
    double clockStartMs;
    int latencyMode;
    void (*run) (Steps&);
    std::optional<std::pair<int, int>> program;
    int x, y;
    std::vector<Bytes> inOrder;
};

constexpr double twoTo32 = 4294967296.0;
constexpr double fiftyDays = 50.0 * 24 * 3600 * 1000;

void PrintTo (const WireSequence& s, std::ostream* os) { *os << s.name; }

const WireSequence wireSequences[] = {
    // A machine up for 50 days: its high-resolution clock runs past 2^32 ms.
    { "AfterFiftyDaysOfUptimeEverythingStillLeaves", fiftyDays, 401,
      [] (Steps& s) { s.hostWrites (X, 100); s.later (500); s.editorSets (Y, 50); s.editorSelectsProgram (5);
                      s.hostMidi ({ 0x90, 60, 100 }); s.editorSets (X, 110); },
      std::pair (0, 5), 110, -1, { { 0xc0, 5 }, { 0x90, 60, 100 } } },

    // A change due just after the 32-bit counter wraps holds nothing after it back.
    { "AChangeDueAcrossTheWrapOfThe32BitCounter", twoTo32 - 30.0, 401,
      [] (Steps& s) { s.hostWrites (X, 100); s.editorSets (Y, 50); s.later (100); s.hostMidi ({ 0x90, 61, 100 });
                      s.editorSets (X, 110); },
      std::nullopt, 110, 50, { { 0x90, 61, 100 } } },

    // The editor's note follows the editor's changes made before it, whatever waits for the host's latency.
    { "TheEditorsNoteFollowsItsProgramSelectionBehindAHostWrite", fiftyDays, 401,
      [] (Steps& s) { s.hostWrites (X, 100); s.editorSelectsProgram (5); s.editorPlaysNote (62); },
      std::pair (0, 5), -1, -1, { { 0xc0, 5 }, { 0x90, 62, 100 } } },

    { "TheEditorsNoteFollowsItsChangeBehindAHostWrite", 1000.0, 401,
      [] (Steps& s) { s.hostWrites (X, 100); s.editorSets (Y, 51); s.editorPlaysNote (63); },
      std::nullopt, 100, 51, { { 0xb0, 38, 51 }, { 0x90, 63, 100 } } },

    // Alone when the host's write was handed over, not when it leaves: another instance came meanwhile.
    { "AnotherInstanceOpensWhileAHostWriteWaitsForTheLatency", 1000.0, 403,
      [] (Steps& s) { s.editorSets (X, 30); s.hostWrites (X, 40); s.secondInstanceOpens(); s.secondInstanceSetsAtOnce (Y, 50); },
      std::nullopt, 40, 50, {} },

    // Another instance that has the output open since this one last asked, and sent in between.
    { "AnotherInstanceThereSinceTheLastAsk", 1000.0, 401,
      [] (Steps& s) { s.secondInstanceOpens(); s.editorSets (X, 40); s.editorSets (X, 41); s.secondInstanceSets (Y, 50);
                      s.editorSets (X, 70); },
      std::nullopt, 70, 50, {} },

    // The sharing file taken away under an instance that has it open.
    { "TheSharingFileRemovedWhileOpen", 1000.0, 401,
      [] (Steps& s) { s.editorSets (X, 30); s.sharingFileRemoved(); s.secondInstanceOpens(); s.secondInstanceSets (Y, 50);
                      s.editorSets (X, 70); },
      std::nullopt, 70, 50, {} },

    { "TheSharingFileReplacedByACopyWhileOpen", 1000.0, 401,
      [] (Steps& s) { s.editorSets (X, 30); s.sharingFileReplacedByACopy(); s.secondInstanceOpens(); s.secondInstanceSets (Y, 50);
                      s.editorSets (X, 70); },
      std::nullopt, 70, 50, {} },

    // A registered parameter selected between two changes of one number: the second must name its number.
    { "AForwardedRpnSelectForgetsTheRecord", 1000.0, 401,
      [] (Steps& s) { s.editorSets (X, 40); s.hostMidi ({ 0xb0, 101, 0 }); s.hostMidi ({ 0xb0, 100, 0 }); s.later (100);
                      s.editorSets (X, 41); },
      std::nullopt, 41, -1, {} },

    { "AnRpnSelectByHostParameterForgetsTheRecord", 1000.0, 401,
      [] (Steps& s) { s.editorSets (X, 40); s.hostController (101, 1); s.hostController (100, 1); s.later (100);
                      s.editorSets (X, 41); },
      std::nullopt, 41, -1, {} },

    // A change held back for a writer already at the output, while the clock crosses the 32-bit wrap.
    { "AChangeHeldBackForAStoppedWriterAcrossTheWrapOfThe32BitCounter", twoTo32 - 100.0, 401,
      [] (Steps& s) { s.editorSets (X, 20); s.firstInstanceStopsInAShortenedWrite (X, 30); s.secondInstanceOpens();
                      s.secondInstanceSetsAtOnce (Y, 50); s.stoppedWriterGoesOn(); s.editorSets (X, 70); },
      std::nullopt, 70, 50, {} },

    // A host's event placed far beyond its block (ten million samples into 512) is taken at the block's end:
    // it holds back nothing after it for minutes.
    { "AForwardedEventFarBeyondItsBlock", 1000.0, 401,
      [] (Steps& s) { s.hostMidiAt ({ 0xb0, 0, 0 }, 10000000); s.editorSets (X, 110); },
      std::nullopt, 110, -1, { { 0xb0, 0, 0 }, { 0xb0, 38, 110 } } },
};

class OneRoadToTheWire : public SynthWithLatency,
                         public testing::WithParamInterface<WireSequence>
{
};

/** True when wanted stands in all, in its order (not necessarily back to back). */
bool inOrder (const std::vector<Bytes>& all, const std::vector<Bytes>& wanted)
{
    size_t next = 0;

    for (const auto& b : all)
        if (next < wanted.size() && b == wanted[next])
            ++next;

    return next == wanted.size();
}
} // namespace

TEST_P (OneRoadToTheWire, EverythingLeavesInOrderOnTimeAndTheSynthesizerHoldsWhatTheEditorShows)
{
    const auto& sequence = GetParam();
    auto& state = processor->midiState;
    state.latencyMode = sequence.latencyMode;
    runBlock (false);
    const auto latencyMs = (double) processor->midiLatencyMs();
    setClockTo (sequence.clockStartMs);
    waitUntilDelivered();
    synth.clearReceived();

    const auto start = synth.getEditBuffer();
    const auto startMs = now();
    Steps steps { *this, false };
    sequence.run (steps);
    const auto handedOverMs = now();
    waitUntilDelivered();

    // On time: nothing left before the sequence began, nothing later than the latency and a moment after
    // the last hand-over, whatever the clock read.
    const auto received = synth.getReceived();
    ASSERT_FALSE (received.empty());

    for (const auto& entry : received)
    {
        EXPECT_GE (entry.sentMs, startMs);
        EXPECT_LE (entry.sentMs, handedOverMs + latencyMs + 100.0);
    }

    EXPECT_TRUE (inOrder (synth.getReceivedBytes(), sequence.inOrder)) << "not in the order handed over";

    // What the synthesizer holds.
    expectSynthHolds (start, sequence.program, sequence.x, sequence.y);

    // Nothing dropped, by either instance.
    EXPECT_EQ (state.portHandler->getDroppedMessageCount(), 0);

    if (second != nullptr)
        EXPECT_EQ (second->midiState.portHandler->getDroppedMessageCount(), 0);
}

INSTANTIATE_TEST_SUITE_P (Sequences, OneRoadToTheWire, testing::ValuesIn (wireSequences),
                          [] (const testing::TestParamInfo<WireSequence>& info) { return std::string (info.param.name); });
