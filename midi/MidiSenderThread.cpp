#include "midi/MidiSenderThread.h"

#include <chrono>

MidiSenderThread::MidiSenderThread (std::function<Round()> w, std::function<bool()> queued)
    : juce::Thread ("Tessel MIDI out") // the system keeps 15 characters of a thread's name
    , work (std::move (w))
    , hasQueued (std::move (queued))
{
    // The lowest real-time priority: no ordinary thread of a busy machine delays a message, and a host's
    // audio threads, which run above it, are never held up by it.
    juce::Thread::RealtimeOptions lowest;
    lowest.priority = 0;

    if (! startRealtimeThread (lowest))
        startThread (juce::Thread::Priority::high);
}

MidiSenderThread::~MidiSenderThread()
{
    signalThreadShouldExit();
    wakeUps.release();
    stopThread (-1);
}

void MidiSenderThread::wake() noexcept
{
    // Only the first wake-up after the thread last looked releases the semaphore, so the count never runs
    // away.
    if (! wakeRequested.exchange (true, std::memory_order_acq_rel))
        wakeUps.release();
}

void MidiSenderThread::wakeIfAsleep() noexcept
{
    // Sequentially consistent, like the queue's own counters: either this sees the thread asleep, or the
    // thread, which marks itself asleep before it looks at the queue a last time, sees what was queued.
    if (asleep.load())
        wake();
}

void MidiSenderThread::run()
{
    using Clock = std::chrono::steady_clock;
    auto lastWork = Clock::now();
    auto msUntilNextDue = -1.0;

    // A wait this short still sleeps, so a message due at once never has the thread spin.
    constexpr auto shortestWaitMs = 0.05;

    while (! threadShouldExit())
    {
        const auto looking = Clock::now() - lastWork < std::chrono::milliseconds (keepLookingMs);

        if (looking)
        {
            (void) wakeUps.tryAcquireFor (msUntilNextDue < 0.0 ? (double) lookPeriodMs
                                                               : juce::jlimit (shortestWaitMs, (double) lookPeriodMs, msUntilNextDue));
        }
        else
        {
            // Asleep, the thread waits for the next due message or a wake-up. Nothing queued can be missed:
            // a sender either sees the flag (and wakes it) or queued before the look below.
            asleep.store (true);

            if (! hasQueued())
            {
                if (msUntilNextDue < 0.0)
                    wakeUps.acquire();
                else
                    (void) wakeUps.tryAcquireFor (juce::jlimit (shortestWaitMs, (double) longestDueWaitMs, msUntilNextDue));
            }

            asleep.store (false);
        }

        // Read-modify-write, so that whatever a waker queued before its wake() is visible to the work below,
        // also when its wake() found the flag already set and released nothing.
        wakeRequested.exchange (false, std::memory_order_acq_rel);

        if (threadShouldExit())
            break;

        const auto round = work();
        msUntilNextDue = round.msUntilNextDue;

        if (round.didWork)
            lastWork = Clock::now();
    }
}
