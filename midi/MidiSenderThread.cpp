#include "midi/MidiSenderThread.h"

#include <chrono>

MidiSenderThread::MidiSenderThread (std::function<bool()> work, std::function<bool()> pending)
    : juce::Thread ("Tessel MIDI sender")
    , handOver (std::move (work))
    , hasPending (std::move (pending))
{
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
    auto lastWorkMs = juce::Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        const auto looking = juce::Time::getMillisecondCounter() - lastWorkMs < (juce::uint32) keepLookingMs;

        if (looking)
        {
            (void) wakeUps.try_acquire_for (std::chrono::milliseconds (lookPeriodMs));
        }
        else
        {
            // Asleep, the thread waits for nothing but a wake-up: an idle plug-in costs no switches at all.
            // Nothing queued can be missed: a sender either sees the flag (and wakes it) or queued before
            // the look below.
            asleep.store (true);

            if (! hasPending())
                wakeUps.acquire();

            asleep.store (false);
        }

        // Read-modify-write, so that whatever a waker queued before its wake() is visible to the work below,
        // also when its wake() found the flag already set and released nothing.
        wakeRequested.exchange (false, std::memory_order_acq_rel);

        if (threadShouldExit())
            break;

        if (handOver())
            lastWorkMs = juce::Time::getMillisecondCounter();
    }
}
