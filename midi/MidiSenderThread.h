#pragma once

#include <juce_core/juce_core.h>

#include "midi/WakeSemaphore.h"

#include <atomic>
#include <functional>

/**
    The port handler's thread of its own: it takes what the threads that must not wait queued and writes
    every message to the output when it is due, so that the audio thread never meets the output's
    allocations and locks and no message waits for another thread's clock.

    While MIDI flows it looks every millisecond (sooner when a message is due sooner) and needs no waking: a
    block that queues something costs the audio thread no system call. After a while without anything to write
    it sleeps until the next message is due or until it is woken, and the first message after the pause wakes
    it at once. With nothing waiting at all it sleeps until it is woken, so an idle plug-in costs no switches.

    It keeps time with a wait that sleeps to its deadline (WakeSemaphore), so a busy machine makes it late by
    its scheduling only. Where the system allows it, it runs at the lowest real-time priority: above every
    ordinary thread, below any host's audio threads.

    Threads: built and destroyed on the message thread (the destructor waits for the work in progress);
    wake() and wakeIfAsleep() from any thread, the audio thread included: neither takes a lock or allocates.
    The work runs on this thread only.
*/
class MidiSenderThread : private juce::Thread
{
public:
    /** What one round of the work found. */
    struct Round
    {
        bool didWork = false;           ///< something was taken or written
        double msUntilNextDue = -1.0;   ///< when the next waiting message is due; negative: none waits
    };

    /** Starts the thread, at the lowest real-time priority where the system allows it. work does one round;
        hasQueued tells, without taking anything, whether something was queued since. */
    MidiSenderThread (std::function<Round()> work, std::function<bool()> hasQueued);

    /** Stops the thread after the work in progress, if any. */
    ~MidiSenderThread() override;

    /** Has the work run at once. Wake-ups that come while an earlier one is still waiting are merged. */
    void wake() noexcept;

    /** Wakes the thread only when it sleeps: while it looks every millisecond, what was queued is taken at
        its next look without a system call. */
    void wakeIfAsleep() noexcept;

    /** How often the thread looks while MIDI flows, and how long it goes on looking after the last work. */
    static constexpr int lookPeriodMs = 1;
    static constexpr int keepLookingMs = 200;

    /** The longest single sleep while a message waits; a clock that stands still (a test's) is looked at
        again after it. */
    static constexpr int longestDueWaitMs = 1000;

private:
    void run() override;

    std::function<Round()> work;
    std::function<bool()> hasQueued;

    // A semaphore rather than a WaitableEvent: releasing it is a plain atomic operation (with one system call
    // to wake the thread), so a waker never contends for a mutex here.
    WakeSemaphore wakeUps;
    std::atomic<bool> wakeRequested { false };
    std::atomic<bool> asleep { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSenderThread)
};
