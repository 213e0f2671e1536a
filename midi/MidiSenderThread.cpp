#include "midi/MidiSenderThread.h"

#include <chrono>

MidiSenderThread::MidiSenderThread (std::function<void()> workToRun, int idleMs)
    : juce::Thread ("Tessel MIDI sender")
    , work (std::move (workToRun))
    , idlePeriodMs (juce::jmax (1, idleMs))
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
    // Only the first wake-up after the thread last looked releases the semaphore: a block that queues many
    // messages costs one release, and the count never runs away.
    if (! wakeRequested.exchange (true, std::memory_order_acq_rel))
        wakeUps.release();
}

void MidiSenderThread::run()
{
    while (! threadShouldExit())
    {
        (void) wakeUps.try_acquire_for (std::chrono::milliseconds (idlePeriodMs));

        // Read-modify-write, so that whatever a waker queued before its wake() is visible to the work below,
        // also when its wake() found the flag already set and released nothing.
        wakeRequested.exchange (false, std::memory_order_acq_rel);

        if (threadShouldExit())
            break;

        work();
    }
}
