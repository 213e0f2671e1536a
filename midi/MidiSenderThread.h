#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <semaphore>

/**
    A thread of our own that does one piece of work each time it is woken: the port handler uses it to hand
    what the audio thread queued to the framework's MIDI output, so the audio thread never meets the
    output's allocations and locks.

    Threads: built and destroyed on the message thread (the destructor waits for the work in progress);
    wake() from any thread, the audio thread included: it takes no lock and never allocates. The work runs
    on this thread only.
*/
class MidiSenderThread : private juce::Thread
{
public:
    /** Starts the thread at high priority; it runs work once for each wake-up, and every idlePeriodMs when
        nothing wakes it. */
    explicit MidiSenderThread (std::function<void()> work, int idlePeriodMs = 100);

    /** Stops the thread after the work in progress, if any. */
    ~MidiSenderThread() override;

    /** Has the work run soon. Wake-ups that come while an earlier one is still waiting are merged. */
    void wake() noexcept;

private:
    void run() override;

    std::function<void()> work;
    const int idlePeriodMs;

    // A semaphore rather than a WaitableEvent: releasing it is a plain atomic operation (with at most one
    // system call to wake the thread), so the audio thread never contends for a mutex here.
    std::counting_semaphore<> wakeUps { 0 };
    std::atomic<bool> wakeRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSenderThread)
};
