#include "processor/HostCallOrder.h"

#include "model/DiradSysex.h"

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

        choosePair();
    }

    void TearDown() override
    {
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

    std::array<int, 2> params {};
    AudioThread worker;
    std::unique_ptr<TesselAudioProcessor> second;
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

void Steps::secondInstanceOpens()
{
    test.second = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    auto& ports = *test.second->midiState.portHandler;
    ports.updateDeviceList (false);
    test.second->midiState.openDevice (false, ports.getAvailableNames (false).indexOf (test.synth.outputName()));
    ASSERT_TRUE (ports.outputOpen.load());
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

    auto expected = sequence.program.has_value() ? synth.getProgram (sequence.program->first, sequence.program->second)
                                                 : start;

    for (const auto p : { X, Y })
    {
        const auto wanted = p == X ? sequence.x : sequence.y;

        if (wanted >= 0)
            expected.bytes[(size_t) params[p]] = (juce::uint8) wanted;
    }

    const auto held = synth.getEditBuffer();

    for (int i = 0; i < HostParameterTable::numProgramParameters; ++i)
        EXPECT_EQ ((int) held.bytes[(size_t) i], (int) expected.bytes[(size_t) i])
            << "parameter " << i << (i == params[X] ? " (X)" : i == params[Y] ? " (Y)" : "");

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
