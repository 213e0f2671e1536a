#include "processor/HostCallOrder.h"

/*
    The host's changes land in the host's order, whichever of its calls found the controller state busy: the
    calls run on a host worker the way the framework's VST3 wrapper makes them (parameter changes, then the
    block), some while the message thread holds the state's lock, and each sequence ends as the host expects.
    The same sequence with the state free all along is the reference: what the synthesizer receives (its
    messages and their order) and the whole edit buffer must come out the same, busy or free.
    A host call on a worker that never ran a block returns at once while the lock is held.
*/
namespace
{
using namespace tessel::test;

/** What a sequence ends on: a program as the base, with the parameter's byte replaced when given. */
struct Outcome
{
    enum class Base
    {
        startingEditBuffer, ///< the edit buffer before the sequence
        bankProgram,        ///< program `program` of bank `bank`
        workingProgram      ///< program `program` of the working bank
    };

    Base base = Base::startingEditBuffer;
    int bank = 0;
    int program = 0;
    std::optional<int> parameterByte;
};

struct Sequence
{
    const char* name;
    std::vector<HostProcessCall> (*calls) (int parameter, int max);
    Outcome outcome;
};

HostProcessCall::Change write (int parameter, int max, int value)
{
    return { parameter, (float) value / (float) max };
}

HostProcessCall::Change programParameter (int program)
{
    return { HostParameterTable::programIndex, (float) program / 127.0f };
}

HostProcessCall::Change bankParameter (int bank)
{
    return { HostParameterTable::bankIndex, (float) bank / 7.0f };
}

const Bytes noteOn60 { 0x90, 60, 100 };

const Sequence sequences[] = {
    { "WriteThenWrite",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, {}, true },
                                                                   { { write (p, max, 119) }, {}, {}, false } }; },
      { Outcome::Base::startingEditBuffer, 0, 0, 119 } },

    { "ProgramParameterThenWrite",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { programParameter (5) }, {}, {}, true },
                                                                   { { write (p, max, 119) }, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 5, 119 } },

    { "WriteThenProgramParameter",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, {}, true },
                                                                   { { programParameter (5) }, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 5, {} } },

    { "MidiProgramChangeThenProgramParameterBothBusy",
      [] (int, int) { return std::vector<HostProcessCall> { { {}, {}, { { 0xc0, 9 } }, true },
                                                             { { programParameter (12) }, {}, {}, true },
                                                             { {}, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 12, {} } },

    { "MidiProgramChangeThenProgramParameter",
      [] (int, int) { return std::vector<HostProcessCall> { { {}, {}, { { 0xc0, 9 } }, true },
                                                             { { programParameter (12) }, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 12, {} } },

    { "WriteBeforeAMidiSelectionInOneBusyCall",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, { { 0xb0, 32, 1 }, { 0xc0, 5 } }, true },
                                                                   { {}, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 1, 5, {} } },

    { "MidiBankAndProgramThenWrite",
      [] (int p, int max) { return std::vector<HostProcessCall> { { {}, {}, { { 0xb0, 32, 1 }, { 0xc0, 5 } }, true },
                                                                   { { write (p, max, 119) }, {}, {}, true },
                                                                   { {}, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 1, 5, 119 } },

    { "RepeatedValueAfterASelection",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, {}, false },
                                                                   { {}, 7, {}, false },
                                                                   { { write (p, max, 120) }, {}, {}, true },
                                                                   { {}, {}, {}, false } }; },
      { Outcome::Base::workingProgram, 0, 7, 120 } },

    { "WriteThenProgramParameterBothBusy",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, {}, true },
                                                                   { { programParameter (5) }, {}, {}, true },
                                                                   { {}, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 5, {} } },

    { "WriteThenNoteInOneBusyBlock",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, { noteOn60 }, true },
                                                                   { {}, {}, {}, false } }; },
      { Outcome::Base::startingEditBuffer, 0, 0, 120 } },

    // A program change and the note after it in one block: the note plays the new program.
    { "MidiProgramChangeThenNoteInOneBusyBlock",
      [] (int, int) { return std::vector<HostProcessCall> { { {}, {}, { { 0xc0, 5 }, noteOn60 }, true },
                                                             { {}, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 5, {} } },

    // A later selection of the host's own program leaves the synthesizer's program change in place.
    { "ProgramParameterThenHostProgramBothBusy",
      [] (int, int) { return std::vector<HostProcessCall> { { { programParameter (5) }, {}, {}, true },
                                                             { {}, 7, {}, true },
                                                             { {}, {}, {}, false } }; },
      { Outcome::Base::workingProgram, 0, 7, {} } },

    { "MidiProgramChangeThenHostProgramBothBusy",
      [] (int, int) { return std::vector<HostProcessCall> { { {}, {}, { { 0xc0, 5 } }, true },
                                                             { {}, 7, {}, true },
                                                             { {}, {}, {}, false } }; },
      { Outcome::Base::workingProgram, 0, 7, {} } },

    // A bank set after a selection is for later selections: the waiting one loads from bank 0.
    { "MidiProgramChangeThenBankBothBusy",
      [] (int, int) { return std::vector<HostProcessCall> { { {}, {}, { { 0xc0, 5 } }, true },
                                                             { { bankParameter (1) }, {}, {}, true },
                                                             { {}, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 5, {} } },

    { "ProgramParameterThenBankBothBusy",
      [] (int, int) { return std::vector<HostProcessCall> { { { programParameter (5) }, {}, {}, true },
                                                             { { bankParameter (1) }, {}, {}, true },
                                                             { {}, {}, {}, false } }; },
      { Outcome::Base::bankProgram, 0, 5, {} } },

    // The wrapper skips a write that getParameter already answers: while a selection waits it answers the
    // selected program's byte, so the repeated value is written.
    { "RepeatedValueWhileASelectionWaits",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, {}, false },
                                                                   { {}, 7, {}, true },
                                                                   { { write (p, max, 120) }, {}, {}, true },
                                                                   { {}, {}, {}, false } }; },
      { Outcome::Base::workingProgram, 0, 7, 120 } },

    { "RepeatedValueAfterAWaitingSelectionThatRan",
      [] (int p, int max) { return std::vector<HostProcessCall> { { { write (p, max, 120) }, {}, {}, false },
                                                                   { {}, 7, {}, true },
                                                                   { {}, {}, {}, false },
                                                                   { { write (p, max, 120) }, {}, {}, true },
                                                                   { {}, {}, {}, false } }; },
      { Outcome::Base::workingProgram, 0, 7, 120 } },
};

class HostOrder : public ProcessorWithSynth,
                  public testing::WithParamInterface<Sequence>
{
protected:
    /** A program parameter that holds 119 and 120 and whose byte is neither in any program a sequence
        selects, so that every outcome shows which change landed last. */
    int chooseParameter()
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        auto& state = processor->midiState;

        for (int i = 0; i < HostParameterTable::numProgramParameters; ++i)
        {
            if (state.parameterTables.maxValue (i) < 120)
                continue;

            auto usable = true;
            const auto check = [&] (const ProgramRecord& r) { usable = usable && r.bytes[(size_t) i] < 119; };

            check (state.workingBank->getEditBufferRecord());
            check (state.workingBank->programAt (7));

            for (int bank : { 0, 1 })
                for (int program : { 5, 9, 12 })
                    check (state.banks[bank]->programAt (program));

            if (usable)
                return i;
        }

        return -1;
    }

    ProgramRecord expectedFor (const Outcome& outcome, const ProgramRecord& startingEditBuffer, int parameter)
    {
        auto record = startingEditBuffer;

        if (outcome.base == Outcome::Base::bankProgram)
            record = ourProgram (outcome.bank, outcome.program);
        else if (outcome.base == Outcome::Base::workingProgram)
        {
            const juce::ScopedLock sl (processor->midiState.lock);
            record = processor->midiState.workingBank->programAt (outcome.program);
        }

        if (outcome.parameterByte.has_value())
            record.bytes[(size_t) parameter] = (juce::uint8) *outcome.parameterByte;

        return record;
    }

    /** What a run of a sequence leaves: the messages the synthesizer received, in order, and the edit
        buffer. */
    struct Run
    {
        std::vector<Bytes> received;
        ProgramRecord editBuffer;
    };

    /** Runs the calls on the worker (every one with the state free when allFree) with forwarding on, then
        waits until everything sent has reached the synthesizer. */
    Run runSequence (const std::vector<HostProcessCall>& calls, bool allFree)
    {
        auto& state = processor->midiState;
        state.thruHostToOut = true;
        state.latencyMode = 100; // no latency: what is forwarded is due at once, as everything else sent
        synth.clearReceived();

        for (auto call : calls)
        {
            call.stateBusy = call.stateBusy && ! allFree;
            EXPECT_TRUE (runHostProcessCall (*processor, worker, call)) << "a host call waited";
        }

        // A note sent from here goes out after whatever the worker's calls queued.
        const auto received = synth.receivedBeforeMarker ([&state] { state.sendNoteOn (1, 0x7f, 1); });
        return { received, editBuffer() };
    }

    /** A new processor in place of the fixture's, set up as the fixture sets one up. */
    void restartProcessor()
    {
        processor->removeListener (&host);
        processor.reset();
        ProcessorWithSynth::SetUp();
    }

    AudioThread worker;
};
} // namespace

TEST_P (HostOrder, EndsAsTheHostExpects)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    const auto& sequence = GetParam();
    const auto parameter = chooseParameter();
    ASSERT_GE (parameter, 0);
    const auto max = processor->midiState.parameterTables.maxValue (parameter);
    const auto startingEditBuffer = editBuffer();
    const auto expected = expectedFor (sequence.outcome, startingEditBuffer, parameter);

    // The reference: the state free at every call, on a processor of its own.
    const auto free = runSequence (sequence.calls (parameter, max), true);
    EXPECT_EQ (free.editBuffer.bytes, expected.bytes) << "free";
    restartProcessor();

    const auto busy = runSequence (sequence.calls (parameter, max), false);
    EXPECT_EQ (busy.received, free.received) << "the synthesizer heard otherwise than with the state free";
    EXPECT_EQ (busy.editBuffer.bytes, free.editBuffer.bytes);
    EXPECT_EQ (editBuffer().bytes, expected.bytes);

    // What the host reads back follows the edit buffer.
    EXPECT_EQ (processor->getParameter (parameter),
               HostParameterTable::normalisedFor (expected.bytes[(size_t) parameter], max));
    EXPECT_FALSE (processor->waitingHostWork.hasWaiting());

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

INSTANTIATE_TEST_SUITE_P (Sequences, HostOrder, testing::ValuesIn (sequences),
                          [] (const testing::TestParamInfo<Sequence>& info) { return std::string (info.param.name); });

TEST_F (ProcessorWithSynth, HostCallsOnAFreshWorkerReturnAtOnceWhileTheMessageThreadHoldsTheState)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    struct CallThreads : MidiCntrStateListener
    {
        void midiCntrStateChanged (MidiCntrState*) override { threads.push_back (juce::Thread::getCurrentThreadId()); }
        std::vector<juce::Thread::ThreadID> threads; // called under the state's lock
    } listener;

    auto& state = processor->midiState;
    state.addMidiCntrStateListener (&listener);
    const auto before = editBuffer();
    const auto max = state.parameterTables.maxValue (0);
    const auto written = before.bytes[0] != max ? max : 0;
    synth.clearReceived();

    {
        const juce::ScopedLock sl (state.lock);

        // A worker of the host's that has never run a block: its calls are the host's first anywhere.
        AudioThread worker;
        float answered = -1.0f;

        ASSERT_TRUE (worker.run ([&]
        {
            answered = processor->getParameter (0);
            processor->setParameter (0, (float) written / (float) max);
            processor->setParameter (HostParameterTable::programIndex, 5.0f / 127.0f);
            processor->setParameter (HostParameterTable::pitchBendIndex, 1.0f);
            processor->setCurrentProgram (3);
            (void) processor->getParameterText (HostParameterTable::programIndex);
        }, 500)) << "a host call on a worker waited for the message thread";

        EXPECT_EQ (answered, HostParameterTable::normalisedFor (before.bytes[0], max));
        EXPECT_TRUE (processor->waitingHostWork.hasWaiting());
        EXPECT_EQ (state.workingBank->getEditBufferRecord().bytes, before.bytes);
    }

    // No listener ran on the worker: its pitch-bend event took the lock-free road.
    EXPECT_TRUE (listener.threads.empty());

    // The next path that takes the lock, here an edit in the editor, does the waiting work first: the write,
    // then the latest selection (the host's program 3), then the edit itself.
    processor->setParameterFromEditor (1, 2, true, false);

    auto expected = [&] { const juce::ScopedLock sl (state.lock); return state.workingBank->programAt (3); }();
    expected.bytes[1] = 2;
    EXPECT_EQ (editBuffer().bytes, expected.bytes);
    EXPECT_FALSE (processor->waitingHostWork.hasWaiting());

    // What the synthesizer hears went out at the worker's calls, through the port handler's queue, in
    // their order: the write's NRPN change, the "PROGRAM" selection and the pitch bend.
    const auto nrpn = state.parameterTables.nrpnNumber (0);
    EXPECT_EQ (received (7), (std::vector<Bytes> { { 0xb0, 99, (juce::uint8) ((nrpn >> 7) & 127) },
                                                   { 0xb0, 98, (juce::uint8) (nrpn & 127) },
                                                   { 0xb0, 6, (juce::uint8) ((written >> 7) & 127) },
                                                   { 0xb0, 38, (juce::uint8) (written & 127) },
                                                   { 0xb0, 32, 0 },
                                                   { 0xc0, 5 },
                                                   { 0xe0, 0x6b, 0x7f } }));

    state.removeMidiCntrStateListener (&listener);

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST_F (ProcessorWithSynth, WorkStillWaitingWhenTheProcessorGoesIsDoneBeforeIt)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    // What the edit buffer holds each time the state tells its listeners, to the very end.
    struct EditBufferWatch : MidiCntrStateListener
    {
        void midiCntrStateChanged (MidiCntrState* state) override
        {
            if (state->workingBank != nullptr)
                last = state->workingBank->getEditBufferRecord();
        }

        ProgramRecord last;
    } watch;

    auto& state = processor->midiState;
    const auto max = state.parameterTables.maxValue (0);
    auto expected = [&] { const juce::ScopedLock sl (state.lock); return state.workingBank->programAt (7); }();
    const auto written = expected.bytes[0] != max ? max : 0;
    expected.bytes[0] = (juce::uint8) written;

    {
        const juce::ScopedLock sl (state.lock);
        state.addMidiCntrStateListener (&watch);
        AudioThread worker;

        ASSERT_TRUE (worker.run ([&]
        {
            processor->setCurrentProgram (7);
            processor->setParameter (0, (float) written / (float) max);
        }, 500));

        ASSERT_TRUE (processor->waitingHostWork.hasWaiting());
    }

    // The host deletes the plug-in before any other call takes the lock.
    synth.clearReceived();
    processor->removeListener (&host);
    processor.reset();

    EXPECT_EQ (watch.last.bytes, expected.bytes) << "the edit buffer did not end as the host's last change left it";

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
