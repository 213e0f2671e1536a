// How late what the host times reaches the synthesizer's port while every core the process may use is busy:
// the instrument edition at 48 kHz in 512-sample blocks, latency "small" (62 ms), forwarding a note in every
// block and sending MIDI clock at 120 BPM, its blocks paced by a host's audio thread (SCHED_FIFO where the
// system allows it), and one thread of the process's own priority spinning on every allowed core. Beside it,
// a plain thread of that same priority sleeps to deadlines of its own every block: what the machine does to
// any thread that keeps time.
//
// BM_WireTimingOnBusyCores reports, in milliseconds, the median, 99th percentile and longest lateness of the
// notes (written on the port after their time), of the clock ticks' spacing (off their 20.83 ms), of the plain
// sleeper, and of the host's blocks themselves (the clock's ticks are timed from when their block runs). It
// runs three times: with the port handler's sender thread as it starts (real-time where the system allows it:
// sender_realtime says whether it is); with that thread moved to the process's own priority, as on a system
// that refuses real-time threads; and as it starts with no core busy (idle_). Each run plays 3,000 blocks
// (32 s); TESSEL_PACED_BLOCKS, set by the test command's single run of every benchmark, makes it a tenth.
//
// BM_WireTimingWithTheEditorSendingPrograms is the first of those runs while an editor, on a thread of the
// process's own priority that is not the audio thread, sends programs as NRPN again and again (200 whole changes
// back to back, then a 20 ms pause): the ordinary thread then writes to the port under the output's lock that
// the sender thread also takes, so a busy core that takes it away in the middle of its writes would make the
// sender thread wait (the lock passes the waiter's priority to its holder so that it does not).

#include <benchmark/benchmark.h>

#include "CallbackRig.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <time.h>
#include <vector>

namespace
{
using tessel::bench::CallbackRig;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double blockMs = 1000.0 * blockSize / sampleRate;
constexpr double tickSpacingMs = 60000.0 / (120.0 * 24.0);

double monotonicMs()
{
    timespec t {};
    ::clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** Sleeps until the given time on the monotonic clock, in the kernel. */
void sleepUntilMs (double ms)
{
    timespec t {};
    t.tv_sec = (time_t) (ms / 1000.0);
    t.tv_nsec = (long) ((ms - (double) t.tv_sec * 1000.0) * 1.0e6);

    while (::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0)
    {
    }
}

/** What reaches the synthesizer's port: the notes' lateness against their due times, and how far each clock
    tick lands off its spacing after the one before. */
class WireRecorder : public tessel::test::MidiSink
{
public:
    explicit WireRecorder (int numBlocks)
    {
        notesLateMs.reserve ((size_t) numBlocks);
        ticksOffMs.reserve ((size_t) numBlocks);

        for (auto& due : dueMs)
            due = -1.0;
    }

    /** The note numbered note is due at ms. */
    void expectNote (int note, double ms) { dueMs[(size_t) note].store (ms); }

    void receive (const juce::MidiMessage& message, double, double arrivalMs) override
    {
        const std::lock_guard<std::mutex> sl (mutex);

        if (message.isNoteOn())
        {
            const auto due = dueMs[(size_t) message.getNoteNumber()].load();

            if (due >= 0.0)
                notesLateMs.push_back (arrivalMs - due);
        }
        else if (message.getRawDataSize() == 1 && message.getRawData()[0] == 0xf8)
        {
            // The first ticks follow the warm-up's blocks, which ran without a pace.
            if (++numTicks > ticksOfTheWarmUp)
                ticksOffMs.push_back (std::abs (arrivalMs - lastTickMs - tickSpacingMs));

            lastTickMs = arrivalMs;
        }
    }

    std::mutex mutex;
    std::vector<double> notesLateMs, ticksOffMs;

private:
    static constexpr int ticksOfTheWarmUp = 4;
    std::array<std::atomic<double>, 128> dueMs;
    double lastTickMs = 0.0;
    int numTicks = 0;
};

/** The tids of this process's threads of that name. */
std::vector<pid_t> threadsNamed (const char* name)
{
    std::vector<pid_t> found;

    if (auto* tasks = ::opendir ("/proc/self/task"))
    {
        while (const auto* entry = ::readdir (tasks))
        {
            const juce::String tid (entry->d_name);

            if (tid.containsOnly ("0123456789")
                && juce::File ("/proc/self/task/" + tid + "/comm").loadFileAsString().trim() == name)
                found.push_back ((pid_t) tid.getIntValue());
        }

        ::closedir (tasks);
    }

    return found;
}

struct WireFigures
{
    std::vector<double> notesLateMs, ticksOffMs, sleeperLateMs, blocksLateMs;
    bool senderRealtime = false, audioRealtime = false;
};

/** One run: numBlocks paced blocks with a note each and the clock running, every allowed core spinning or
    none. */
WireFigures runOnBusyCores (int numBlocks, bool senderAtOrdinaryPriority, bool busy, bool editorSendsPrograms = false)
{
    CallbackRig rig (blockSize);
    rig.processor->midiState.latencyMode = 401; // "small"
    rig.playHead.playing = true;
    rig.warmUp();
    const auto latencyMs = (double) rig.processor->midiLatencyMs();

    WireRecorder recorder (numBlocks);
    rig.midi.setOutputSink (rig.outputId, &recorder);

    WireFigures figures;

    for (const auto tid : threadsNamed ("Tessel MIDI out"))
    {
        if (senderAtOrdinaryPriority)
        {
            const sched_param ordinary {};
            ::sched_setscheduler (tid, SCHED_OTHER, &ordinary);
        }

        figures.senderRealtime = figures.senderRealtime || ::sched_getscheduler (tid) != SCHED_OTHER;
    }

    std::atomic<bool> done { false };
    std::vector<std::thread> spinners;
    cpu_set_t allowed;
    CPU_ZERO (&allowed);
    ::sched_getaffinity (0, sizeof (allowed), &allowed);

    for (int i = 0; busy && i < CPU_COUNT (&allowed); ++i)
        spinners.emplace_back ([&done]
        {
            volatile unsigned long spins = 0;

            while (! done.load (std::memory_order_relaxed))
                spins = spins + 1;
        });

    const auto startMs = monotonicMs() + 50.0;
    figures.sleeperLateMs.reserve ((size_t) numBlocks);

    std::thread sleeper ([&]
    {
        for (int k = 0; k < numBlocks; ++k)
        {
            const auto deadline = startMs + blockMs * (k + 0.5);
            sleepUntilMs (deadline);
            figures.sleeperLateMs.push_back (monotonicMs() - deadline);
        }
    });

    std::thread audio ([&]
    {
        const sched_param host { 70 };
        figures.audioRealtime = ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &host) == 0;
        auto& ports = *rig.processor->midiState.portHandler;

        figures.blocksLateMs.reserve ((size_t) numBlocks);

        for (int k = 0; k < numBlocks; ++k)
        {
            sleepUntilMs (startMs + blockMs * k);
            figures.blocksLateMs.push_back (monotonicMs() - (startMs + blockMs * k));
            const juce::uint8 note[] = { 0x90, (juce::uint8) (k % 128), 100 };
            rig.hostMidi.addEvent (note, 3, 0);
            recorder.expectNote (k % 128, ports.now() + latencyMs);
            rig.run();
        }
    });

    std::thread editor ([&]
    {
        auto& state = rig.processor->midiState;

        for (int round = 0; editorSendsPrograms && ! done.load(); ++round)
        {
            for (int n = 0; n < 200; ++n)
                state.sendNrpn (n, (n + round) % 128);

            juce::Thread::sleep (20);
        }
    });

    audio.join();
    sleeper.join();
    juce::Thread::sleep ((int) latencyMs + 200);
    done = true;
    editor.join();

    for (auto& spinner : spinners)
        spinner.join();

    rig.midi.setOutputSink (rig.outputId, nullptr);
    const std::lock_guard<std::mutex> sl (recorder.mutex);
    figures.notesLateMs = recorder.notesLateMs;
    figures.ticksOffMs = recorder.ticksOffMs;
    return figures;
}

void report (benchmark::State& state, const juce::String& prefix, const char* what, std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    const auto at = [&ms] (double fraction) { return ms.empty() ? 0.0 : ms[juce::jmin (ms.size() - 1, (size_t) (fraction * (double) ms.size()))]; };

    state.counters[(prefix + what + "_median_ms").toStdString()] = at (0.5);
    state.counters[(prefix + what + "_p99_ms").toStdString()] = at (0.99);
    state.counters[(prefix + what + "_max_ms").toStdString()] = ms.empty() ? 0.0 : ms.back();
    state.counters[(prefix + what + "_count").toStdString()] = (double) ms.size();
}

void BM_WireTimingOnBusyCores (benchmark::State& state)
{
    const auto* blocksSetting = std::getenv ("TESSEL_PACED_BLOCKS");
    const auto numBlocks = blocksSetting != nullptr ? juce::jmax (100, std::atoi (blocksSetting) / 10) : 3000;

    for (auto _ : state)
    {
        const struct
        {
            const char* prefix;
            bool ordinary, busy;
        } runs[] { { "as_started_", false, true }, { "ordinary_", true, true }, { "idle_", false, false } };

        for (const auto& run : runs)
        {
            const auto figures = runOnBusyCores (numBlocks, run.ordinary, run.busy);
            const juce::String prefix (run.prefix);
            report (state, prefix, "notes_late", figures.notesLateMs);
            report (state, prefix, "ticks_off", figures.ticksOffMs);
            report (state, prefix, "sleeper_late", figures.sleeperLateMs);
            report (state, prefix, "blocks_late", figures.blocksLateMs);
            state.counters[(prefix + "sender_realtime").toStdString()] = figures.senderRealtime ? 1.0 : 0.0;
            state.counters[(prefix + "audio_realtime").toStdString()] = figures.audioRealtime ? 1.0 : 0.0;
        }
    }
}
} // namespace

BENCHMARK (BM_WireTimingOnBusyCores)->Iterations (1)->Unit (benchmark::kSecond);

void BM_WireTimingWithTheEditorSendingPrograms (benchmark::State& state)
{
    const auto* blocksSetting = std::getenv ("TESSEL_PACED_BLOCKS");
    const auto numBlocks = blocksSetting != nullptr ? juce::jmax (100, std::atoi (blocksSetting) / 10) : 3000;

    for (auto _ : state)
    {
        const auto figures = runOnBusyCores (numBlocks, false, true, true);
        const juce::String prefix ("editor_");
        report (state, prefix, "notes_late", figures.notesLateMs);
        report (state, prefix, "ticks_off", figures.ticksOffMs);
        report (state, prefix, "sleeper_late", figures.sleeperLateMs);
        report (state, prefix, "blocks_late", figures.blocksLateMs);
        state.counters["editor_sender_realtime"] = figures.senderRealtime ? 1.0 : 0.0;
        state.counters["editor_audio_realtime"] = figures.audioRealtime ? 1.0 : 0.0;
    }
}

BENCHMARK (BM_WireTimingWithTheEditorSendingPrograms)->Iterations (1)->Unit (benchmark::kSecond);
