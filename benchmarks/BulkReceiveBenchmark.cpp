// What a bank receive costs on our side, per program, against the simulated synthesizer answering at once
// (no wire delay):
//   - one bank: the whole chain of 128 requests and dumps, from the first request to the end event, through
//     the in-process MIDI devices and the synthesizer's threads; per_program is the wall time per program;
//   - dump decoding: the input callback alone taking one 300-byte dump of a running receive (decode, store
//     into the bank, post the progress event, send the next request), without any thread hand-over.
// The difference between the two is what the devices and thread hand-overs add; the wire adds about
// 300 × 10 bits at 31,250 bit/s ≈ 96 ms per program on top of either.

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/DiradSysex.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"

namespace
{
constexpr int programsPerBank = 128;

/** Wakes the benchmark when the receive has ended (StateEvent 25). */
class TransferEndListener : public MidiCntrStateListener
{
public:
    void midiCntrStateChanged (MidiCntrState* source) override
    {
        // Called with the state's lock held, so the list's last word is the one just posted.
        if (StateEvent::getType (source->eventList.getLast()) == bulkTransferFinishedEvent)
            finished.signal();
    }

    juce::WaitableEvent finished;
};

/** A controller state with a working bank and its banks in place. */
std::unique_ptr<MidiCntrState> makeState (MidiDeviceLayer& layer)
{
    auto state = std::make_unique<MidiCntrState> (layer);
    state->initialiseState (false);

    state->workingBank = std::make_unique<Bank_Program> ("Program Bank");
    state->workingBank->initWithDefaultProgram();
    return state;
}

void openPort (MidiCntrState& state, bool isInput, const juce::String& name)
{
    const auto index = state.portHandler->getAvailableNames (isInput).indexOf (name);
    state.portHandler->updateDeviceList (isInput);
    state.openDevice (isInput, index);
}

void startReceive (MidiCntrState& state, int bank)
{
    state.transferActive = true;
    state.transferKind = 0;
    state.bulkReceive = true;
    state.awaitedReceiveSlot = MidiCntrState::receiveSlotOf (bank, 0);
    state.requestProgramDump (DiradSysex::programDumpRequestCommand, bank, 0);
}
} // namespace

static void BM_BulkReceiveOneBank (benchmark::State& run)
{
    tessel::test::InProcessMidi midi;
    tessel::test::SimulatedDirad synth (midi);
    auto state = makeState (midi);
    openPort (*state, true, synth.inputName());
    openPort (*state, false, synth.outputName());

    TransferEndListener listener;
    state->addMidiCntrStateListener (&listener);
    juce::Array<juce::uint64> events;

    for (auto _ : run)
    {
        listener.finished.reset();
        startReceive (*state, 1);

        if (! listener.finished.wait (30000))
        {
            run.SkipWithError ("the receive did not finish");
            break;
        }

        run.PauseTiming();
        events.clearQuick();
        state->takeStateEvents (events);
        synth.clearReceived();
        run.ResumeTiming();
    }

    state->removeMidiCntrStateListener (&listener);
    state.reset();

    const auto programs = (double) run.iterations() * programsPerBank;
    run.SetItemsProcessed ((int64_t) programs);
    run.counters["per_program"] = benchmark::Counter (programs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_BulkReceiveOneBank)->UseRealTime()->Unit (benchmark::kMillisecond);

static void BM_BulkReceiveDumpDecoding (benchmark::State& run)
{
    // The requests go to an output without a listener, as to a synthesizer that is slow to answer.
    tessel::test::InProcessMidi midi;
    midi.addOutput ("BENCH SINK");
    auto state = makeState (midi);
    openPort (*state, false, "BENCH SINK");

    std::vector<juce::MidiMessage> dumps;

    for (int p = 0; p < programsPerBank; ++p)
    {
        const auto record = tessel::test::SimulatedDirad::initialProgram (1, p);
        const auto dump = DiradSysex::buildProgramDump (1, p, record.bytes.data(), ProgramRecord::size);
        dumps.emplace_back (dump.data(), (int) dump.size());
    }

    juce::Array<juce::uint64> events;
    int next = 0;
    state->transferActive = true;
    state->transferKind = 0;
    state->bulkReceive = true;
    state->awaitedReceiveSlot = MidiCntrState::receiveSlotOf (1, 0);

    for (auto _ : run)
    {
        state->handleIncomingMidiMessage (nullptr, dumps[(size_t) next]);
        next = (next + 1) % programsPerBank;

        if (next == 0)
        {
            run.PauseTiming();
            events.clearQuick();
            state->takeStateEvents (events);
            state->awaitedReceiveSlot = MidiCntrState::receiveSlotOf (1, 0);
            run.ResumeTiming();
        }
    }

    state.reset();
    run.SetItemsProcessed (run.iterations());
}
BENCHMARK (BM_BulkReceiveDumpDecoding)->Unit (benchmark::kMicrosecond);
