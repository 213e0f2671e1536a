// What a host pays on its audio thread for the instrument edition's callback, at 48 kHz with 64- and
// 512-sample blocks, beside a plain copy of the same audio block:
//   - idle: an output to the synthesizer open, the clock setting on, the transport stopped, no MIDI;
//   - clock running: the transport playing, so clock ticks (and the start's continue) go out;
//   - forwarding: 32 host MIDI events per block (16 notes on and off) forwarded to the synthesizer;
//   - the same events with forwarding off (state events only);
//   - the same two with the clock running, and the forwarding budget: both kinds of block in one run, with
//     the share of a 64-sample block's 1.33 ms and the ratio of the two as counters;
//   - the host's program changes and bank selects in its MIDI, answered from our own banks;
//   - host writes of every kind of parameter, made on the audio thread between blocks.
// Each reports allocs_per_call: heap allocations made by the audio thread per call (counted where glibc's
// malloc can be wrapped; the aim is none), dropped: messages the port handler's queue refused, and where
// MIDI goes out, msgs_per_call: what reached the synthesizer's port per call.
//
// Only the audio thread's work is timed. Between two calls the benchmark waits, untimed, until the port
// handler's sender thread has handed the queued MIDI to the output, as it does between two blocks in a host,
// so that every call finds the queue as a host's block would and none measures the cost of dropping. The synthesizer's output is an in-process port
// without a listener: it queues each block it is handed, as the framework's MIDI output does, and drops the
// messages at their time.

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"

#include "processor/HostParameterTable.h"

#include <atomic>
#include <chrono>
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
/** Counts the calling thread's allocations from construction to finish(), except while paused. */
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

    void pause()
    {
#if TESSEL_COUNTS_ALLOCATIONS
        countingAllocations = false;
#endif
    }

    void resume()
    {
#if TESSEL_COUNTS_ALLOCATIONS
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
        outputId = midi.addOutput (outputName);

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

    /** Runs a few blocks, so that the transport's first messages have gone and this thread is the audio
        thread. */
    void warmUp()
    {
        for (int k = 0; k < 4; ++k)
            run();

        handOver();
    }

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

    /** Lets the sender thread hand the queued MIDI to the output, as it does between two blocks. */
    void handOver() { processor->midiState.portHandler->waitUntilHandedOver(); }

    juce::int64 dropped() const { return processor->midiState.portHandler->getDroppedMessageCount(); }

    int delivered() const { return midi.getDeliveredCount (outputId); }

    static constexpr const char* outputName = "BENCH DIRAD IN";

    const int blockSize;
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    juce::String outputId;
    BenchPlayHead playHead;
    std::unique_ptr<TesselAudioProcessor> processor;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer hostMidi;
};

using BenchClock = std::chrono::steady_clock;

double secondsBetween (BenchClock::time_point start, BenchClock::time_point end)
{
    return std::chrono::duration<double> (end - start).count();
}

/** Runs the benchmark loop: prepare (untimed, uncounted), then the audio thread's call (timed, its
    allocations counted), then the hand-over to the output (untimed). Reports the counters. */
template <typename Prepare, typename Call>
void runAudioThreadCalls (benchmark::State& state, CallbackRig& rig, Prepare&& prepare, Call&& call)
{
    if (! rig.outputIsOpen())
        state.SkipWithError ("the output to the synthesizer did not open");

    rig.warmUp();
    const auto deliveredBefore = rig.delivered();
    const auto droppedBefore = rig.dropped();

    AllocationScope allocations;
    allocations.pause();

    for (auto _ : state)
    {
        prepare();

        allocations.resume();
        const auto start = BenchClock::now();
        call();
        const auto end = BenchClock::now();
        allocations.pause();

        state.SetIterationTime (secondsBetween (start, end));
        rig.handOver();
    }

    reportAllocations (state, allocations.finish());

    rig.midi.waitUntilIdle (rig.outputId, 10000);
    state.counters["dropped"] = (double) (rig.dropped() - droppedBefore);
    state.counters["msgs_per_call"] = benchmark::Counter ((double) (rig.delivered() - deliveredBefore),
                                                          benchmark::Counter::kAvgIterations);
}

void runBlocks (benchmark::State& state, CallbackRig& rig, bool withHostNotes)
{
    runAudioThreadCalls (
        state, rig, [&] { if (withHostNotes) rig.addHostNotes(); }, [&] { rig.run(); });
}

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
    // The first blocks send the stopped transport's stop and song position; after that there is nothing.
    CallbackRig rig ((int) state.range (0));
    runBlocks (state, rig, false);
}

void BM_ProcessBlockClockRunning (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    rig.playHead.playing = true;
    runBlocks (state, rig, false);
}

void BM_ProcessBlockForwarding32 (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    runBlocks (state, rig, true); // the host hands over 32 events with every block
}

/** The same 32 host events with forwarding switched off: only their state events are posted, which shows
    what the hand-over to the output costs in the case above. */
void BM_ProcessBlockHostMidi32ThruOff (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    rig.processor->midiState.thruHostToOut = false;
    runBlocks (state, rig, true);
}

void BM_ProcessBlockClockForwarding32 (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    rig.playHead.playing = true;
    runBlocks (state, rig, true);
}

void BM_ProcessBlockClockHostMidi32ThruOff (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    rig.playHead.playing = true;
    rig.processor->midiState.thruHostToOut = false;
    runBlocks (state, rig, true);
}

/** The goals for a 64-sample block with the clock running and 32 host events, from one run: blocks with
    forwarding on and off alternate, and the counters give the forwarding block's mean cost, its share of
    the block's 1.33 ms at 48 kHz, and its ratio to the block with forwarding off. */
void BM_ForwardingBudget (benchmark::State& state)
{
    CallbackRig rig (64);
    rig.playHead.playing = true;
    auto& thru = rig.processor->midiState.thruHostToOut;

    if (! rig.outputIsOpen())
        state.SkipWithError ("the output to the synthesizer did not open");

    rig.warmUp();

    double forwardingSeconds = 0.0, thruOffSeconds = 0.0;
    juce::int64 pairs = 0;
    AllocationScope allocations;
    allocations.pause();

    for (auto _ : state)
    {
        double seconds[2] {};

        for (const auto forwarding : { true, false })
        {
            thru = forwarding;
            rig.addHostNotes();

            allocations.resume();
            const auto start = BenchClock::now();
            rig.run();
            const auto end = BenchClock::now();
            allocations.pause();

            seconds[forwarding ? 0 : 1] = secondsBetween (start, end);
            rig.handOver();
        }

        forwardingSeconds += seconds[0];
        thruOffSeconds += seconds[1];
        ++pairs;
        state.SetIterationTime (seconds[0] + seconds[1]);
    }

    reportAllocations (state, allocations.finish());

    const auto forwardingMean = pairs > 0 ? forwardingSeconds / (double) pairs : 0.0;
    const auto thruOffMean = pairs > 0 ? thruOffSeconds / (double) pairs : 0.0;
    state.counters["forwarding_us"] = forwardingMean * 1.0e6;
    state.counters["thru_off_us"] = thruOffMean * 1.0e6;
    state.counters["budget_percent"] = 100.0 * forwardingMean / (64.0 / 48000.0);
    state.counters["ratio_to_thru_off"] = thruOffMean > 0.0 ? forwardingMean / thruOffMean : 0.0;
    state.counters["dropped"] = (double) rig.dropped();
}

/** The host's own program changes and bank selects, alternating between two of each: every block loads a
    program from our banks and sends bank select and program change at once. */
void BM_ProcessBlockHostProgramSelect (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0));
    int k = 0;

    runAudioThreadCalls (
        state, rig,
        [&]
        {
            const juce::uint8 bankSelect[] = { 0xb0, 32, (juce::uint8) (k % 2) };
            const juce::uint8 programChange[] = { 0xc0, (juce::uint8) (k % 3) };
            rig.hostMidi.addEvent (bankSelect, 3, 0);
            rig.hostMidi.addEvent (programChange, 2, 1);
            ++k;
        },
        [&] { rig.run(); });
}

/** One host parameter of each kind and two values that differ, so every write goes through. */
struct HostWriteKind
{
    const char* name;
    int index;
    float first, second;
};

const HostWriteKind hostWriteKinds[] = {
    { "program parameter (NRPN, late by the latency)", -1, 0.0f, 1.0f },
    { "program (bank select and program change)", HostParameterTable::programIndex, 0.0f, 1.0f },
    { "bank (nothing sent)", HostParameterTable::bankIndex, 0.0f, 1.0f },
    { "controller", HostParameterTable::volumeIndex, 0.0f, 1.0f },
    { "mod wheel (controller and event)", HostParameterTable::modWheelIndex, 0.0f, 1.0f },
    { "aftertouch", HostParameterTable::firstAftertouchIndex + 60, 0.0f, 1.0f },
    { "pitch bend (and event)", HostParameterTable::pitchBendIndex, 0.0f, 1.0f },
    { "channel pressure", HostParameterTable::channelPressureIndex, 0.0f, 1.0f },
};

/** A host write made on the audio thread between two blocks, as hosts deliver automation. */
void BM_HostWrite (benchmark::State& state)
{
    const auto& kind = hostWriteKinds[state.range (0)];
    state.SetLabel (kind.name);

    CallbackRig rig (64);
    rig.processor->midiState.latencyMode = 402;
    auto index = kind.index;

    // The first program parameter with a range, so that its two values differ.
    for (int i = 0; index < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (rig.processor->midiState.parameterTables.maxValue (i) > 1)
            index = i;

    bool second = false;

    runAudioThreadCalls (
        state, rig, [] {},
        [&]
        {
            rig.processor->setParameter (index, second ? kind.second : kind.first);
            second = ! second;
        });
}
} // namespace

BENCHMARK (BM_PlainAudioCopy)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessBlockIdle)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_ProcessBlockClockRunning)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_ProcessBlockForwarding32)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_ProcessBlockHostMidi32ThruOff)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_ProcessBlockClockForwarding32)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_ProcessBlockClockHostMidi32ThruOff)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_ForwardingBudget)->UseManualTime();
BENCHMARK (BM_ProcessBlockHostProgramSelect)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_HostWrite)->DenseRange (0, (int) std::size (hostWriteKinds) - 1)->UseManualTime();
