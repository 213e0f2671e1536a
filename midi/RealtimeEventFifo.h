#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

/**
    The road of the StateEvent words that threads which must not wait post (host calls off the message
    thread, see MustNotWait): a ring of words reserved at construction, filled by one producer at a time and
    emptied by one consumer without a lock, so that posting never waits, never allocates and never reaches
    the framework's message queue.

    Threads: push is for the threads that must not wait. Two of them may post at the same moment (a host
    that runs its calls on a pool of workers): push then refuses the second (returns busy) rather than let
    two producers meet; the caller tries again a few times and otherwise drops the word (noteDropped).
    popAll is for one consumer at a time (the controller state calls it under its own lock). hasWaiting is
    safe anywhere.
*/
class RealtimeEventFifo
{
public:
    /** The outcome of a push. */
    enum class PushResult
    {
        pushed,   ///< the word waits for the consumer
        full,     ///< no room: the word is dropped and counted
        busy      ///< another thread is pushing at this moment: nothing happened
    };

    /** Reserves room for capacity words. */
    explicit RealtimeEventFifo (int capacity)
        : fifo (capacity + 1), words ((size_t) capacity + 1)
    {
    }

    /** Appends one word; never waits and never allocates. */
    PushResult push (juce::uint64 word) noexcept
    {
        if (producing.exchange (true, std::memory_order_acquire))
            return PushResult::busy;

        auto result = PushResult::full;

        if (fifo.getFreeSpace() > 0)
        {
            const juce::AbstractFifo::ScopedWrite write (fifo, 1);
            words[(size_t) (write.blockSize1 > 0 ? write.startIndex1 : write.startIndex2)] = word;
            result = PushResult::pushed;
        }
        else
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
        }

        producing.store (false, std::memory_order_release);
        return result;
    }

    /** Moves every waiting word, oldest first, to the end of destination through add (a callable taking
        one word). Returns how many were moved. One consumer at a time. */
    template <typename Add>
    int popAll (Add&& add)
    {
        const auto ready = fifo.getNumReady();

        if (ready <= 0)
            return 0;

        const juce::AbstractFifo::ScopedRead read (fifo, ready);

        for (int i = 0; i < read.blockSize1; ++i)
            add (words[(size_t) (read.startIndex1 + i)]);

        for (int i = 0; i < read.blockSize2; ++i)
            add (words[(size_t) (read.startIndex2 + i)]);

        return ready;
    }

    /** True when words wait for the consumer. */
    bool hasWaiting() const noexcept { return fifo.getNumReady() > 0; }

    /** Words dropped since construction because the ring was full (no one drained it) or another thread
        kept pushing. */
    juce::int64 getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

    /** Counts a word that the caller gave up on because another producer stayed busy. */
    void noteDropped() noexcept { dropped.fetch_add (1, std::memory_order_relaxed); }

private:
    juce::AbstractFifo fifo;
    std::vector<juce::uint64> words;
    std::atomic<bool> producing { false };
    std::atomic<juce::int64> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE (RealtimeEventFifo)
};
