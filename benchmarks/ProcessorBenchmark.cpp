// What a host pays for the processor outside the audio callback:
//   - loading the plug-in: building a processor (the controller state's set-up with its settings files, the
//     eight banks and the shared images, then the working bank) and releasing it again (which writes the
//     editor settings and the user banks back);
//   - saving the project: the full state chunk of 33,050 bytes, and restoring it;
//   - a preset: the settings chunk of one program, saved and restored;
//   - host automation of a program parameter and of a controller (the value changes on every call, so each
//     call goes through to the synthesizer's open output).
//
// The machine has no MIDI devices: an in-process MIDI service stands in, with one output whose messages go
// nowhere (for the automation cases).

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"

namespace
{
ProcessorHostFacts benchmarkHostFacts()
{
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };
    return facts;
}

/** A processor as a host holds it between blocks, with its output to the synthesizer open. */
struct HeldProcessor
{
    HeldProcessor()
    {
        midi.addOutput ("BENCH SINK");
        auto& ports = *processor->midiState.portHandler;
        ports.updateDeviceList (false);
        processor->midiState.openDevice (false, ports.getAvailableNames (false).indexOf ("BENCH SINK"));
        processor->prepareToPlay (48000.0, 512);
    }

    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    std::unique_ptr<TesselAudioProcessor> processor { std::make_unique<TesselAudioProcessor> (benchmarkHostFacts()) };
};
} // namespace

static void ProcessorCreateAndDestroy (benchmark::State& state)
{
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use (midi);

    for (auto _ : state)
    {
        auto processor = std::make_unique<TesselAudioProcessor> (benchmarkHostFacts());
        benchmark::DoNotOptimize (processor.get());
        processor.reset();
    }
}
BENCHMARK (ProcessorCreateAndDestroy)->Unit (benchmark::kMillisecond);

static void ProcessorSaveState (benchmark::State& state)
{
    HeldProcessor held;
    held.processor->setCurrentProgram (3);

    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        held.processor->getStateInformation (chunk);
        benchmark::DoNotOptimize (chunk.getData());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * 33050);
}
BENCHMARK (ProcessorSaveState)->Unit (benchmark::kMicrosecond);

static void ProcessorRestoreState (benchmark::State& state)
{
    HeldProcessor held;
    juce::MemoryBlock chunk;
    held.processor->getStateInformation (chunk);

    for (auto _ : state)
        held.processor->setStateInformation (chunk.getData(), (int) chunk.getSize());

    state.SetBytesProcessed ((int64_t) state.iterations() * 33050);
}
BENCHMARK (ProcessorRestoreState)->Unit (benchmark::kMicrosecond);

static void ProcessorSaveAndRestorePreset (benchmark::State& state)
{
    HeldProcessor held;
    held.processor->setCurrentProgram (7);
    juce::Array<juce::uint64> events;

    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        held.processor->getCurrentProgramStateInformation (chunk);
        held.processor->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());

        // The editor would drain the event each reload posts.
        held.processor->midiState.takeStateEvents (events);
        events.clearQuick();
    }
}
BENCHMARK (ProcessorSaveAndRestorePreset)->Unit (benchmark::kMicrosecond);

static void ProcessorHostAutomation (benchmark::State& state)
{
    HeldProcessor held;
    const auto index = (int) state.range (0);
    int step = 0;
    juce::Array<juce::uint64> events;
    events.ensureStorageAllocated (64);

    for (auto _ : state)
    {
        // Alternates between two values, so every write reaches the synthesizer.
        held.processor->setParameter (index, (step++ & 1) != 0 ? 0.25f : 0.75f);

        if ((step & 31) == 0)
        {
            state.PauseTiming();
            held.processor->midiState.takeStateEvents (events);
            events.clearQuick();
            state.ResumeTiming();
        }
    }
}
BENCHMARK (ProcessorHostAutomation)->Arg (20)->Arg (192)->Arg (441)->Unit (benchmark::kMicrosecond);
