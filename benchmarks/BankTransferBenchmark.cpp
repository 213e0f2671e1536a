// What a whole bank transfer costs on our side, started from an open editor as the program-list page's MIDI
// menu starts it, against the simulated synthesizer:
//   - receive: the synthesizer answers each request only after a 300-byte dump's time on the wire (96 ms at
//     31,250 baud), so the transfer takes as long as it would on a cable; the chain runs on the MIDI input
//     thread while the benchmark waits without spinning, then the editor handles the progress and end events
//     (counted as well);
//   - send: the 128 program dumps of one bank, the editor's clock stepped by the pacing interval, so nothing
//     waits and the time is our own.
// The counters put the process's CPU time (our side and the simulated synthesizer's, an upper bound of ours)
// beside the wire time of the same dumps: cpu_share_of_wire must stay a small fraction. For the receive, the
// same process idling with its editor open for a while gives the share that is no transfer's at all
// (idle_share_of_wire): timers, device threads and the simulated synthesizer's own loop.

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "processor/TesselAudioProcessorEditor.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"
#include "support/TempHome.h"
#include "ui/shell/BankTransmitPacer.h"
#include "ui/shell/MainComp.h"

#include <ctime>

namespace
{
constexpr int programsPerBank = 128;
constexpr double wireMsPerDump = 300.0 * 10.0 * 1000.0 / 31250.0;

ProcessorHostFacts transferHostFacts()
{
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };
    return facts;
}

/** A processor with the simulated synthesizer behind its ports and its editor open. */
struct EditorWithSynth
{
    EditorWithSynth()
    {
        processor->midiState.millisecondCounter = [this] { return clockMs.load(); };
        openPort (false, synth.outputName());
        openPort (true, synth.inputName());
        processor->prepareToPlay (48000.0, 512);
        editor.reset (dynamic_cast<TesselAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        tessel::test::runMessageLoopFor (20);
    }

    ~EditorWithSynth()
    {
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        processor.reset();
    }

    void openPort (bool isInput, const juce::String& name)
    {
        auto& ports = *processor->midiState.portHandler;
        ports.updateDeviceList (isInput);
        processor->midiState.openDevice (isInput, ports.getAvailableNames (isInput).indexOf (name));
    }

    MainComp& mainComp() { return *editor->mainComp; }

    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use{midi};
    tessel::test::SimulatedDirad synth{midi};
    std::atomic<juce::uint32> clockMs{1000};
    std::unique_ptr<TesselAudioProcessor> processor{std::make_unique<TesselAudioProcessor> (transferHostFacts())};
    std::unique_ptr<TesselAudioProcessorEditor> editor;
};

/** Wakes the benchmark when a receive has ended (StateEvent 25). */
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

double processCpuMs()
{
    return 1000.0 * (double)std::clock() / (double)CLOCKS_PER_SEC;
}

void reportShare (benchmark::State& run, double cpuMs, int dumps)
{
    const auto wireMs = wireMsPerDump * dumps;
    run.counters["cpu_ms_per_program"] = cpuMs / dumps;
    run.counters["wire_ms_per_program"] = wireMsPerDump;
    run.counters["cpu_share_of_wire"] = cpuMs / wireMs;
}
} // namespace

static void BM_BankReceiveAtWireSpeed (benchmark::State& run)
{
    EditorWithSynth held;
    held.synth.setAnswerDelayMs ((int)wireMsPerDump);
    TransferEndListener listener;
    auto& state = held.processor->midiState;
    state.addMidiCntrStateListener (&listener);
    double cpuMs = 0.0;
    int dumps = 0;

    for (auto _ : run)
    {
        listener.finished.reset();
        const auto cpuBefore = processCpuMs();
        held.mainComp().startTransfer (0, 1);

        if (!listener.finished.wait ((int)(wireMsPerDump * programsPerBank * 3)) ||
            !tessel::test::runMessageLoopUntil ([&] { return held.mainComp().progressOverlay == nullptr; }, 5000))
        {
            run.SkipWithError ("the receive did not finish");
            break;
        }

        cpuMs += processCpuMs() - cpuBefore;
        dumps += programsPerBank;
    }

    state.removeMidiCntrStateListener (&listener);

    if (dumps > 0)
    {
        reportShare (run, cpuMs, dumps);

        // The process with nothing to transfer, over a few seconds of the same waiting.
        constexpr int idleMs = 3000;
        const auto idleBefore = processCpuMs();
        juce::Thread::sleep (idleMs);
        run.counters["idle_share_of_wire"] = (processCpuMs() - idleBefore) / idleMs;
    }
}
BENCHMARK (BM_BankReceiveAtWireSpeed)->Iterations (1)->UseRealTime()->Unit (benchmark::kSecond);

static void BM_BankSend (benchmark::State& run)
{
    EditorWithSynth held;
    held.synth.setSilent (true);
    double cpuMs = 0.0;
    int dumps = 0;

    for (auto _ : run)
    {
        const auto cpuBefore = processCpuMs();
        auto& comp = held.mainComp();
        comp.startTransfer (100, 2);

        while (comp.progressOverlay != nullptr)
        {
            held.clockMs += (juce::uint32)BankTransmitPacer::dumpIntervalMs;
            comp.advanceTransmit();
        }

        // Until the synthesizer has taken every dump: its side of the wire is counted as well.
        if (!held.synth.waitForReceived (programsPerBank, 10000))
        {
            run.SkipWithError ("the send did not arrive");
            break;
        }

        cpuMs += processCpuMs() - cpuBefore;
        dumps += programsPerBank;

        run.PauseTiming();
        held.synth.clearReceived();
        run.ResumeTiming();
    }

    if (dumps > 0)
        reportShare (run, cpuMs, dumps);
}
BENCHMARK (BM_BankSend)->UseRealTime()->Unit (benchmark::kMillisecond);
