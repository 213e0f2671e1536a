// What a host pays on its audio thread for the instrument edition's callback, at 48 kHz with 64- and
// 512-sample blocks, beside a plain copy of the same audio block:
//   - idle: an output to the synthesizer open, the clock setting on, the transport stopped, no MIDI;
//   - clock running: the transport playing, so clock ticks (and the start's continue) go out;
//   - forwarding: 32 host MIDI events per block (16 notes on and off) forwarded to the synthesizer;
//   - the same events with forwarding off (state events only);
//   - the same two with the clock running, and the forwarding budget: both kinds of block in one run, with
//     the share of a 64-sample block's 1.33 ms and the ratio of the two as counters;
//   - the host's program changes and bank selects in its MIDI, answered from our own banks;
//   - host writes of every kind of parameter, made on the audio thread between blocks;
//   - the editor open: clock running, 32 forwarded host events per block, the synthesizer streaming an NRPN
//     change every 3.84 ms and an edit-buffer dump every 100 changes into our input, the message thread
//     draining the events and refreshing the pages between blocks;
//   - the real-time-paced run (BM_RealtimePacedRun): 100,000 64-sample blocks on a real-time thread at the
//     pace of 48 kHz, as above, first without an editor, then with one, then with the editor open on a host's
//     pool of two workers that take turns (each block on the other thread than the one before, a host write
//     of a program parameter before each block, as the framework's wrapper hands it over), each with a
//     second producer beside the blocks: a host parameter thread that writes the pitch bend in the middle of
//     every block, pushing into the same queue of the port handler and the same ring of state events while
//     the block does; it reports the
//     median, p99.9 and worst block time of each, the blocks over 1 ms, the allocations per block and the
//     ratio of the p99.9 figures with and without the editor. It takes about seven minutes;
//     TESSEL_PACED_BLOCKS sets another number of blocks (the test command's single run of every benchmark
//     plays 2,000).
// Each reports allocs_per_call (or allocs_per_block): heap allocations made by the audio thread per call
// (counted where glibc's malloc can be wrapped; the aim is none), dropped: messages the port handler's queue
// refused, and where MIDI goes out, msgs_per_call: what reached the synthesizer's port per call.
//
// The blocks and host writes run on an audio thread of their own, never the message thread, as in a host.
// Only that thread's work is timed. Between two calls the benchmark waits, untimed, until the port
// handler's sender thread has handed the queued MIDI to the output, as it does between two blocks in a host,
// so that every call finds the queue as a host's block would and none measures the cost of dropping. The synthesizer's output is an in-process port
// without a listener: it queues each block it is handed, as the framework's MIDI output does, and drops the
// messages at their time.

#include <benchmark/benchmark.h>

#include "CallbackRig.h"
#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "processor/TesselAudioProcessorEditor.h"
#include "support/AudioThread.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"

#include "processor/HostParameterTable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <vector>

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

/** Set by a thread for the stretch of its own work that is counted besides countedThread's (the workers of
    a host's pool, which take turns). */
thread_local bool countedHere = false;

inline void noteAllocation() noexcept
{
    if (countingAllocations.load (std::memory_order_relaxed)
        && (countedHere || pthread_equal (pthread_self(), countedThread.load (std::memory_order_relaxed))))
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
/** Counts the allocations of one thread (the calling one unless given) from construction to finish(),
    except while paused. */
class AllocationScope
{
public:
    explicit AllocationScope (pthread_t thread = pthread_self())
    {
#if TESSEL_COUNTS_ALLOCATIONS
        allocationCount = 0;
        countedThread = thread;
        countingAllocations = true;
#else
        juce::ignoreUnused (thread);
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

using tessel::bench::BenchPlayHead;
using tessel::bench::CallbackRig;

using BenchClock = std::chrono::steady_clock;

double secondsBetween (BenchClock::time_point start, BenchClock::time_point end)
{
    return std::chrono::duration<double> (end - start).count();
}

/** Runs the benchmark loop: prepare (untimed, uncounted) and the call (timed, its allocations counted)
    on the audio thread, then the hand-over to the output and between (untimed) on this thread. Reports the
    counters. */
template <typename Prepare, typename Call, typename Between>
void runAudioThreadCalls (benchmark::State& state, CallbackRig& rig, Prepare&& prepare, Call&& call,
                          Between&& between)
{
    if (! rig.outputIsOpen())
        state.SkipWithError ("the output to the synthesizer did not open");

    rig.warmUp();
    const auto deliveredBefore = rig.delivered();
    const auto droppedBefore = rig.dropped();

    AllocationScope allocations (rig.audioThreadId());
    allocations.pause();

    for (auto _ : state)
    {
        double seconds = 0.0;

        rig.onAudioThread ([&]
        {
            prepare();

            allocations.resume();
            const auto start = BenchClock::now();
            call();
            const auto end = BenchClock::now();
            allocations.pause();

            seconds = secondsBetween (start, end);
        });

        state.SetIterationTime (seconds);
        rig.handOver();
        between();
    }

    reportAllocations (state, allocations.finish());

    rig.midi.waitUntilIdle (rig.outputId, 10000);
    state.counters["dropped"] = (double) (rig.dropped() - droppedBefore);
    state.counters["msgs_per_call"] = benchmark::Counter ((double) (rig.delivered() - deliveredBefore),
                                                          benchmark::Counter::kAvgIterations);
}

template <typename Prepare, typename Call>
void runAudioThreadCalls (benchmark::State& state, CallbackRig& rig, Prepare&& prepare, Call&& call)
{
    runAudioThreadCalls (state, rig, prepare, call, [] {});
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
    AllocationScope allocations (rig.audioThreadId());
    allocations.pause();

    for (auto _ : state)
    {
        double seconds[2] {};

        for (const auto forwarding : { true, false })
        {
            thru = forwarding;

            rig.onAudioThread ([&]
            {
                rig.addHostNotes();

                allocations.resume();
                const auto start = BenchClock::now();
                rig.run();
                const auto end = BenchClock::now();
                allocations.pause();

                seconds[forwarding ? 0 : 1] = secondsBetween (start, end);
            });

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
/** How long an editor change waits behind a host write handed over just before it, with the latency
    "small" (62 ms at 48 kHz, arg 401) or "large" (128 ms, arg 403): from the editor's call until the
    synthesizer has the change's last controller. The host write must land first, so the wait is the
    latency plus what the sender thread adds. */
void BM_EditorChangeBehindHostWrite (benchmark::State& state)
{
    struct Arrivals : tessel::test::MidiSink
    {
        void receive (const juce::MidiMessage& m, double, double arrivalMs) override
        {
            if (m.isControllerOfType (38) && m.getControllerValue() == wanted.load())
                arrivedMs = arrivalMs;
        }

        std::atomic<int> wanted { -1 };
        std::atomic<double> arrivedMs { 0.0 };
    } arrivals;

    CallbackRig rig (64);
    rig.midi.setOutputSink (rig.outputId, &arrivals);
    auto& processor = *rig.processor;
    processor.midiState.latencyMode = (int) state.range (0);
    rig.warmUp();
    state.SetLabel (std::to_string (processor.midiLatencyMs()) + " ms latency");

    std::vector<int> ranged;
    for (int i = 0; ranged.size() < 2 && i < HostParameterTable::numProgramParameters; ++i)
        if (processor.midiState.parameterTables.maxValue (i) >= 127)
            ranged.push_back (i);

    auto worstMs = 0.0;
    int value = 0;

    for (auto _ : state)
    {
        value = value == 60 ? 61 : 60;
        arrivals.wanted = value;
        arrivals.arrivedMs = 0.0;
        rig.onAudioThread ([&] { processor.setParameter (ranged[0], (float) value / 127.0f); });

        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        processor.setParameterFromEditor (ranged[1], value, true, true);

        while (arrivals.arrivedMs.load() == 0.0)
            std::this_thread::sleep_for (std::chrono::microseconds (100));

        const auto waitedMs = arrivals.arrivedMs.load() - startMs;
        worstMs = juce::jmax (worstMs, waitedMs);
        state.SetIterationTime (waitedMs / 1000.0);
    }

    state.counters["worst_ms"] = worstMs;
    rig.midi.setOutputSink (rig.outputId, nullptr);
}

/** The editor open and the synthesizer streaming: each call is a block with the clock running and 32
    forwarded host events; between calls the synthesizer sends an edit every third block (3.84 ms at 64
    samples) and an edit-buffer dump every 100 edits, and the message thread drains and refreshes. */
void BM_ProcessBlockEditorOpenStreaming (benchmark::State& state)
{
    CallbackRig rig ((int) state.range (0), true);
    rig.playHead.playing = true;

    if (! rig.inputIsOpen())
        state.SkipWithError ("the input from the synthesizer did not open");

    rig.openEditor();
    CallbackRig::runMessageThreadFor (50);

    const auto blocksPerEdit = juce::jmax (1, (int) std::lround (3.84 / (1000.0 * rig.blockSize / 48000.0)));
    int block = 0, edit = 0;

    runAudioThreadCalls (
        state, rig, [&] { rig.addHostNotes(); }, [&] { rig.run(); },
        [&]
        {
            if (++block % blocksPerEdit == 0)
                rig.streamEdit (edit++);

            CallbackRig::runMessageThreadFor (1);
        });

    state.counters["events_dropped"] = (double) rig.processor->midiState.getDroppedRealtimeEventCount();
}

//==============================================================================
/** Block times of a paced run and what they add up to. */
struct PacedFigures
{
    double medianUs = 0.0, p999Us = 0.0, worstUs = 0.0;
    int overOneMs = 0;
    double allocationsPerBlock = 0.0;
    bool realtime = false;
    int secondProducerWrites = 0;
    juce::int64 dropped = 0;
};

/** The turns of a host's pool of workers: which of numWorkers a worker is, the count of finished blocks they
    share, and the program parameter the host writes before each block (-1: none). */
struct PacedTurn
{
    int worker = 0, numWorkers = 1;
    std::atomic<int>* finished = nullptr;
    int writtenParameter = -1;
};

/** The host's audio thread at the pace of 48 kHz: numBlocks blocks of the rig, each started at its time
    (64 samples = 1.33 ms after the one before), each with 32 forwarded host events, each timed. As one
    worker of a host's pool (a turn given) it runs only the blocks of its turn, each after the block before
    it has finished on the other worker, and a host write of a program parameter before each block. */
class PacedAudioThread : public juce::Thread
{
public:
    using Turn = PacedTurn;

    PacedAudioThread (CallbackRig& rigToRun, int blocks, Turn turnToTake = {})
        : juce::Thread ("paced audio"), rig (rigToRun), numBlocks (blocks), turn (turnToTake)
    {
        seconds.reserve ((size_t) numBlocks);
    }

    void run() override
    {
        const auto period = std::chrono::duration<double> ((double) rig.blockSize / 48000.0);
        const auto first = BenchClock::now();

        for (int k = turn.worker; k < numBlocks && ! threadShouldExit(); k += turn.numWorkers)
        {
            if (turn.finished != nullptr)
                while (turn.finished->load() < k && ! threadShouldExit())
                    turn.finished->wait (turn.finished->load());

            std::this_thread::sleep_until (first + std::chrono::duration_cast<BenchClock::duration> (period * k));
            rig.addHostNotes();

            // Only the block (with the host's write before it) is counted, on whichever worker runs it.
            countedHere = true;
            const auto start = BenchClock::now();

            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
            if (turn.writtenParameter >= 0)
                rig.processor->setParameter (turn.writtenParameter, (float) (k % 2));
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE

            rig.run();
            const auto end = BenchClock::now();
            countedHere = false;

            seconds.push_back (secondsBetween (start, end));

            if (turn.finished != nullptr)
            {
                turn.finished->store (k + 1);
                turn.finished->notify_all();
            }
        }
    }

    CallbackRig& rig;
    const int numBlocks;
    const Turn turn;
    std::vector<double> seconds;
};

/** One paced run of the rig, the editor open or not, on one audio thread or on a pool of workers that take
    turns, the synthesizer streaming from a thread of its own and the message thread running meanwhile. */
PacedFigures runPaced (int numBlocks, bool withEditor, int numWorkers = 1)
{
    CallbackRig rig (64, true);
    rig.playHead.playing = true;

    if (withEditor)
        rig.openEditor();

    CallbackRig::runMessageThreadFor (50);
    rig.warmUp();

    // The pool's host writes go to the first program parameter with a range.
    auto writtenParameter = -1;

    for (int i = 0; numWorkers > 1 && writtenParameter < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (rig.processor->midiState.parameterTables.maxValue (i) > 1)
            writtenParameter = i;

    std::atomic<int> finished { 0 };
    std::vector<std::unique_ptr<PacedAudioThread>> workers;

    for (int w = 0; w < numWorkers; ++w)
    {
        PacedAudioThread::Turn turn;
        turn.worker = w;
        turn.numWorkers = numWorkers;
        turn.finished = numWorkers > 1 ? &finished : nullptr;
        turn.writtenParameter = writtenParameter;
        workers.push_back (std::make_unique<PacedAudioThread> (rig, numBlocks, turn));
    }

    std::atomic<bool> done { false };

    // A second producer: a host parameter thread writing the pitch bend half a block after each block starts,
    // so that its sends meet the block's in the port handler's queue. Its allocations are counted with the
    // blocks'.
    std::atomic<int> secondProducerWrites { 0 };
    std::thread parameterThread ([&]
    {
        const auto period = std::chrono::duration<double> ((double) rig.blockSize / 48000.0);
        const auto first = BenchClock::now();

        for (int k = 0; ! done && k < numBlocks; ++k)
        {
            std::this_thread::sleep_until (first + std::chrono::duration_cast<BenchClock::duration> (period * (k + 0.5)));

            countedHere = true;
            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
            rig.processor->setParameter (HostParameterTable::pitchBendIndex, (float) (k % 2));
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE
            countedHere = false;
            ++secondProducerWrites;
        }
    });

    // An edit every 3.84 ms, a dump every 100 edits, from the synthesizer's side.
    std::thread synthesizer ([&]
    {
        const auto first = BenchClock::now();

        for (int k = 0; ! done; ++k)
        {
            std::this_thread::sleep_until (first + std::chrono::microseconds (3840 * (k + 1)));
            rig.streamEdit (k);
        }
    });

    juce::Thread::RealtimeOptions options;
    options.priority = 8;
    PacedFigures figures;
    figures.realtime = true;

    // Only the workers' blocks are counted (see PacedAudioThread).
    AllocationScope allocations (pthread_t {});

    for (auto& worker : workers)
    {
        if (! worker->startRealtimeThread (options))
        {
            figures.realtime = false;
            worker->startThread (juce::Thread::Priority::highest);
        }
    }

    const auto running = [&workers]
    { return std::any_of (workers.begin(), workers.end(), [] (auto& w) { return w->isThreadRunning(); }); };

    while (running())
        CallbackRig::runMessageThreadFor (5);

    done = true;
    parameterThread.join();
    const auto allocationsCounted = allocations.finish();
    synthesizer.join();
    rig.synth->waitUntilIdle (10000);
    CallbackRig::runMessageThreadFor (50);
    rig.closeEditor();

    std::vector<double> sorted;

    for (auto& worker : workers)
        sorted.insert (sorted.end(), worker->seconds.begin(), worker->seconds.end());

    std::sort (sorted.begin(), sorted.end());

    if (! sorted.empty())
    {
        const auto at = [&sorted] (double fraction)
        { return sorted[juce::jmin (sorted.size() - 1, (size_t) (fraction * (double) sorted.size()))] * 1.0e6; };

        figures.medianUs = at (0.5);
        figures.p999Us = at (0.999);
        figures.worstUs = sorted.back() * 1.0e6;
        figures.overOneMs = (int) std::count_if (sorted.begin(), sorted.end(), [] (double s) { return s > 0.001; });
        figures.allocationsPerBlock = (double) allocationsCounted / (double) sorted.size();
    }

    figures.secondProducerWrites = secondProducerWrites.load();
    figures.dropped = rig.dropped();

    return figures;
}

/** The real-time-paced run, without an editor and then with one; one iteration. */
void BM_RealtimePacedRun (benchmark::State& state)
{
    const auto* blocksSetting = std::getenv ("TESSEL_PACED_BLOCKS");
    const auto numBlocks = blocksSetting != nullptr ? juce::jmax (100, std::atoi (blocksSetting)) : 100000;

    for (auto _ : state)
    {
        const auto plain = runPaced (numBlocks, false);
        const auto open = runPaced (numBlocks, true);
        const auto pool = runPaced (numBlocks, true, 2);

        const auto report = [&state] (const char* prefix, const PacedFigures& f)
        {
            const juce::String p (prefix);
            state.counters[(p + "median_us").toStdString()] = f.medianUs;
            state.counters[(p + "p99_9_us").toStdString()] = f.p999Us;
            state.counters[(p + "worst_us").toStdString()] = f.worstUs;
            state.counters[(p + "over_1ms").toStdString()] = f.overOneMs;
            state.counters[(p + "allocs_per_block").toStdString()] = f.allocationsPerBlock;
            state.counters[(p + "realtime").toStdString()] = f.realtime ? 1.0 : 0.0;
            state.counters[(p + "second_producer_writes").toStdString()] = f.secondProducerWrites;
            state.counters[(p + "dropped").toStdString()] = (double) f.dropped;
        };

        report ("no_editor_", plain);
        report ("editor_", open);
        report ("worker_pool_", pool);
        state.counters["p99_9_ratio"] = plain.p999Us > 0.0 ? open.p999Us / plain.p999Us : 0.0;
        state.counters["worker_pool_p99_9_ratio"] = plain.p999Us > 0.0 ? pool.p999Us / plain.p999Us : 0.0;
        state.counters["blocks"] = numBlocks;
    }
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
BENCHMARK (BM_EditorChangeBehindHostWrite)->Arg (401)->Arg (403)->Iterations (20)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessBlockEditorOpenStreaming)->Arg (64)->Arg (512)->UseManualTime();
BENCHMARK (BM_RealtimePacedRun)->Iterations (1)->Unit (benchmark::kSecond);
