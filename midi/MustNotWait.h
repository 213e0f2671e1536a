#pragma once

#include <juce_events/juce_events.h>

#include <thread>

/**
    The one mark of a thread that must not wait: a host call made on any thread but the message thread (the
    host's audio thread, the workers of its process graph, its parameter threads). Such a call only tries the
    controller state's lock and leaves its work waiting when the lock is busy; it never calls a listener,
    never posts to the framework's message queue and never allocates. The MIDI controller state, the port
    handler and the processor all ask this mark, so that the three always agree on a thread.

    A host call marks its thread for its own length (HostCall, at the top of each host entry that needs the
    state); the mark therefore holds from a block's first parameter change on, whichever thread the host
    picks for that block, and does not depend on which thread ran an earlier block. Threads of our own (the
    MIDI input thread, the sender thread) and the message thread are never marked.

    Threads: each thread has its own mark; reading and setting it takes no lock.
*/
class MustNotWait
{
public:
    /** True while the calling thread runs a host call and is not the message thread. */
    static bool onThisThread() noexcept { return depth > 0; }

    /** Marks the calling thread for the length of one host call, unless it is the message thread. Calls
        nest (the framework calls back into the processor from within a host call). */
    class HostCall
    {
    public:
        HostCall() noexcept : marks (! isMessageThread())
        {
            if (marks)
                ++depth;
        }

        ~HostCall()
        {
            if (marks)
                --depth;
        }

    private:
        const bool marks;

        JUCE_DECLARE_NON_COPYABLE (HostCall)
    };

    /** A producer's push into a queue that another producer may be inside for a moment (two host threads
        at once): tried again a bounded number of times, giving the other thread the processor in between,
        and never waited for. Returns the last result; busy when the other producer stayed inside. */
    template <typename Push, typename Result>
    static Result pushWithoutWaiting (Push&& push, Result busy)
    {
        auto result = push();

        for (int attempt = 0; result == busy && attempt < busyRetries; ++attempt)
        {
            std::this_thread::yield();
            result = push();
        }

        return result;
    }

    /** How often pushWithoutWaiting tries again. */
    static constexpr int busyRetries = 64;

private:
    /** Whether the calling thread is the message thread, asked of the framework once per thread: its answer
        takes a lock of its own. Not kept while no message manager exists. */
    static bool isMessageThread() noexcept
    {
        static thread_local int known = -1;

        if (known < 0)
        {
            auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

            if (messageManager == nullptr)
                return false;

            known = messageManager->isThisTheMessageThread() ? 1 : 0;
        }

        return known == 1;
    }

    static inline thread_local int depth = 0;
};
