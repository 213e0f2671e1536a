// How long a real-time thread (SCHED_FIFO, where the system allows it) waits for a lock that an ordinary thread
// holds while four ordinary threads keep the one core they all share busy: the holder has 20 ms of work to do
// under the lock. With a plain recursive mutex (arg 0) the holder gets its share of the core only, so the waiter
// waits several times that work; with the framework's CriticalSection (arg 1), which the port handler's output
// lock is, the holder runs at the waiter's priority until it lets go (on Linux it is a recursive mutex with
// PTHREAD_PRIO_INHERIT), so the waiter waits for the work alone. So the sender thread cannot be made late by
// an ordinary thread that a busy core takes away while it holds the output lock.

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <time.h>
#include <vector>

namespace
{
double clockMs (clockid_t clock)
{
    timespec t {};
    ::clock_gettime (clock, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

void pinToOneCore()
{
    cpu_set_t allowed, one;
    CPU_ZERO (&allowed);
    CPU_ZERO (&one);
    ::sched_getaffinity (0, sizeof (allowed), &allowed);

    for (int c = 0; c < CPU_SETSIZE; ++c)
    {
        if (CPU_ISSET (c, &allowed))
        {
            CPU_SET (c, &one);
            break;
        }
    }

    ::pthread_setaffinity_np (::pthread_self(), sizeof (one), &one);
}

/** A recursive mutex that passes nobody's priority on. */
class PlainRecursiveMutex
{
public:
    PlainRecursiveMutex()
    {
        pthread_mutexattr_t attributes;
        ::pthread_mutexattr_init (&attributes);
        ::pthread_mutexattr_settype (&attributes, PTHREAD_MUTEX_RECURSIVE);
        ::pthread_mutex_init (&mutex, &attributes);
        ::pthread_mutexattr_destroy (&attributes);
    }

    ~PlainRecursiveMutex() { ::pthread_mutex_destroy (&mutex); }
    void enter() { ::pthread_mutex_lock (&mutex); }
    void exit() { ::pthread_mutex_unlock (&mutex); }

private:
    pthread_mutex_t mutex;
};

template <typename Lock>
double realtimeWaitMs (bool& realtime)
{
    Lock lock;
    std::atomic<bool> stop { false }, held { false };
    std::vector<std::thread> busy;

    for (int i = 0; i < 4; ++i)
        busy.emplace_back ([&stop]
        {
            pinToOneCore();
            volatile unsigned long spins = 0;

            while (! stop.load (std::memory_order_relaxed))
                spins = spins + 1;
        });

    // The busy threads run before the holder comes, and the waiter sleeps on the core before the holder takes
    // the lock.
    ::usleep (20000);
    double waitedMs = 0.0;
    std::thread waiter ([&]
    {
        pinToOneCore();
        const sched_param lowest { ::sched_get_priority_min (SCHED_FIFO) };
        realtime = ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &lowest) == 0;

        while (! held.load())
            ::usleep (100);

        const auto start = clockMs (CLOCK_MONOTONIC);
        lock.enter();
        waitedMs = clockMs (CLOCK_MONOTONIC) - start;
        lock.exit();
    });

    ::usleep (5000);
    std::thread holder ([&]
    {
        pinToOneCore();
        lock.enter();
        held = true;
        const auto end = clockMs (CLOCK_THREAD_CPUTIME_ID) + 20.0;

        while (clockMs (CLOCK_THREAD_CPUTIME_ID) < end)
        {
        }

        lock.exit();
    });

    waiter.join();
    holder.join();
    stop = true;

    for (auto& t : busy)
        t.join();

    return waitedMs;
}

void BM_RealtimeWaitForAnOrdinaryHolder (benchmark::State& state)
{
    std::vector<double> waits;
    bool realtime = false;

    for (auto _ : state)
        waits.push_back (state.range (0) == 0 ? realtimeWaitMs<PlainRecursiveMutex> (realtime)
                                              : realtimeWaitMs<juce::CriticalSection> (realtime));

    std::sort (waits.begin(), waits.end());
    state.counters["wait_median_ms"] = waits[waits.size() / 2];
    state.counters["wait_max_ms"] = waits.back();
    state.counters["waiter_realtime"] = realtime ? 1.0 : 0.0;
}
} // namespace

BENCHMARK (BM_RealtimeWaitForAnOrdinaryHolder)->Arg (0)->Arg (1)->ArgName ("framework_lock")->Iterations (10)->Unit (benchmark::kMillisecond);
