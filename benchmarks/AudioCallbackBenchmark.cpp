// What a host pays per audio block for the instrument edition's callback, at 48 kHz with 64- and 512-sample
// blocks, beside a plain copy of the same audio block:
//   - idle: an output to the synthesizer open, the clock setting on, the transport stopped, no MIDI;
//   - clock running: the transport playing, so clock ticks (and the start's continue) go out;
//   - forwarding: 32 host MIDI events per block (16 notes on and off) forwarded to the synthesizer;
//   - the same events with forwarding off (state events only).
// Each also reports allocs_per_call: heap allocations made by the calling thread per processBlock
// (counted where glibc's malloc can be wrapped; the aim is none when there is nothing to send).
//
// The synthesizer's output is an in-process port without a listener: it queues each block it is handed,
// as the framework's MIDI output does, and drops the messages at their time.

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"

#include <atomic>
#include <cmath>
#include <pthread.h>

//==============================================================================
// Allocation counting: malloc, calloc and realloc (operator new and JUCE's heap blocks end up there) are
// wrapped for the whole executable and count only the thread that asked, while it asks.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define TESSEL_COUNTS_ALLOCATIONS 1

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

namespace
{
std::atomic<bool> countingAllocations { false };
std::atomic<pthread_t> countedThread {};
std::atomic<long long> allocationCount { 0 };

inline void noteAllocation() noexcept
{
    if (countingAllocations.load (std::memory_order_relaxed)
        && pthread_equal (pthread_self(), countedThread.load (std::memory_order_relaxed)))
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

extern "C" void* malloc (size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (block, size);
}
#endif

namespace
{
/** Counts the calling thread's allocations from construction to finish(). */
class AllocationScope
{
public:
    AllocationScope()
    {
#if TESSEL_COUNTS_ALLOCATIONS
        allocationCount = 0;
        countedThread = pthread_self();
        countingAllocations = true;
#endif
    }

    /** Stops counting and returns the count (-1 where allocations cannot be counted). */
    long long finish()
    {
#if TESSEL_COUNTS_ALLOCATIONS
        countingAllocations = false;
        return allocationCount.load();
#else
        return -1;
#endif
    }
};

void reportAllocations (benchmark::State& state, long long allocations)
{
    state.counters["allocs_per_call"] = benchmark::Counter ((double) allocations, benchmark::Counter::kAvgIterations);
}

/** A transport that stands still, or plays on by one block at every look. */
class BenchPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);

        if (playing)
            ppq += blockSize / 24000.0; // quarter notes per block at 120 bpm and 48 kHz

        return info;
    }

    bool playing = false;
    int blockSize = 512;
    mutable double ppq = 0.0;
};

/** The processor prepared at 48 kHz with its output to the synthesizer open. */
class CallbackRig
{
public:
    explicit CallbackRig (int numSamples) : blockSize (numSamples)
    {
        midi.addOutput (outputName);

        ProcessorHostFacts facts;
        facts.mainDisplayUsableWidth = [] { return 1440; };
        facts.hostIsLogic = [] { return false; };
        processor = std::make_unique<TesselAudioProcessor> (facts);

        auto& state = processor->midiState;
        auto& ports = *state.portHandler;
        ports.updateDeviceList (false);
        state.openDevice (false, ports.getAvailableNames (false).indexOf (outputName));

        processor->setRateAndBufferSizeDetails (48000.0, blockSize);
        processor->prepareToPlay (48000.0, blockSize);
        state.thruHostToOut = true;
        state.clockOn = true;
        processor->refreshClockSetting();

        playHead.blockSize = blockSize;
        processor->setPlayHead (&playHead);

        audio.setSize (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (ch, i, std::sin ((float) i * 0.01f + (float) ch));

        hostMidi.ensureSize (4096);
    }

    ~CallbackRig() { processor.reset(); }

    bool outputIsOpen() const { return processor->midiState.portHandler->outputOpen; }

    void run() { processor->processBlock (audio, hostMidi); }

    /** Fills the host's MIDI with 16 notes, each on and off, spread over the block. */
    void addHostNotes()
    {
        for (int k = 0; k < 16; ++k)
        {
            const auto on = (k * blockSize) / 16;
            const juce::uint8 noteOn[] = { 0x90, (juce::uint8) (48 + k), 100 };
            const juce::uint8 noteOff[] = { 0x80, (juce::uint8) (48 + k), 0 };
            hostMidi.addEvent (noteOn, 3, on);
            hostMidi.addEvent (noteOff, 3, juce::jmin (blockSize - 1, on + blockSize / 32));
        }
    }

    static constexpr const char* outputName = "BENCH DIRAD IN";

    const int blockSize;
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    BenchPlayHead playHead;
    std::unique_ptr<TesselAudioProcessor> processor;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer hostMidi;
};

//==============================================================================
void BM_PlainAudioCopy (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    juce::AudioBuffer<float> in (2, n), out (2, n);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            in.setSample (ch, i, std::sin ((float) i * 0.01f + (float) ch));

    AllocationScope allocations;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, 0, in, ch, 0, n);

        benchmark::DoNotOptimize (out.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    reportAllocations (state, allocations.finish());
}

void BM_ProcessBlockIdle (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));

    if (! rig.outputIsOpen())
        state.SkipWithError ("the output to the synthesizer did not open");

    // The first blocks send the stopped transport's stop and song position; after that there is nothing.
    for (int k = 0; k < 4; ++k)
        rig.run();

    AllocationScope allocations;

    for (auto _ : state)
        rig.run();

    reportAllocations (state, allocations.finish());
}

void BM_ProcessBlockClockRunning (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    rig.playHead.playing = true;

    for (int k = 0; k < 4; ++k)
        rig.run();

    AllocationScope allocations;

    for (auto _ : state)
        rig.run();

    reportAllocations (state, allocations.finish());
}

void BM_ProcessBlockForwarding32 (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));

    for (int k = 0; k < 4; ++k)
        rig.run();

    AllocationScope allocations;

    for (auto _ : state)
    {
        rig.addHostNotes(); // what the host hands over with every block
        rig.run();
    }

    reportAllocations (state, allocations.finish());
}

/** The same 32 host events with forwarding switched off: only their state events are posted, which shows
    what the hand-over to the output costs in the case above. */
void BM_ProcessBlockHostMidi32ThruOff (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    rig.processor->midiState.thruHostToOut = false;

    for (int k = 0; k < 4; ++k)
        rig.run();

    AllocationScope allocations;

    for (auto _ : state)
    {
        rig.addHostNotes();
        rig.run();
    }

    reportAllocations (state, allocations.finish());
}
} // namespace

BENCHMARK (BM_PlainAudioCopy)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessBlockIdle)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessBlockClockRunning)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessBlockForwarding32)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessBlockHostMidi32ThruOff)->Arg (64)->Arg (512);
