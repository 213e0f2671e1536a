#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <semaphore>

/**
    A thread of our own that hands what the audio thread queued to the framework's MIDI output, so that the
    audio thread never meets the output's allocations and locks.

    While MIDI flows it looks every millisecond and needs no waking: a block that queues something costs the
    audio thread no system call. After a while without anything to hand over it sleeps until it is woken,
    and the first message after the pause wakes it at once.

    Threads: built and destroyed on the message thread (the destructor waits for the work in progress);
    wake() and wakeIfAsleep() from any thread, the audio thread included: neither takes a lock or allocates.
    The work runs on this thread only.
*/
class MidiSenderThread : private juce::Thread
{
public:
    /** Starts the thread at high priority. handOver does the work and tells whether it found anything;
        hasPending tells, without taking anything, whether work waits. */
    MidiSenderThread (std::function<bool()> handOver, std::function<bool()> hasPending);

    /** Stops the thread after the work in progress, if any. */
    ~MidiSenderThread() override;

    /** Has the work run at once. Wake-ups that come while an earlier one is still waiting are merged. */
    void wake() noexcept;

    /** Wakes the thread only when it sleeps for want of work: while it looks every millisecond, what was
        queued is taken at its next look without a system call. */
    void wakeIfAsleep() noexcept;

    /** How often the thread looks while MIDI flows, and how long it goes on looking after the last work. */
    static constexpr int lookPeriodMs = 1;
    static constexpr int keepLookingMs = 200;

private:
    void run() override;

    std::function<bool()> handOver, hasPending;

    // A semaphore rather than a WaitableEvent: releasing it is a plain atomic operation (with one system call
    // to wake the thread), so a waker never contends for a mutex here.
    std::counting_semaphore<> wakeUps { 0 };
    std::atomic<bool> wakeRequested { false };
    std::atomic<bool> asleep { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSenderThread)
};
