#pragma once

#include <juce_core/juce_core.h>

#include <boost/lockfree/queue.hpp>

#include <atomic>

/**
    The road of the StateEvent words that threads which must not wait post (host calls off the message
    thread, see MustNotWait): Boost.Lockfree's fixed-size multi-producer queue of words, its room made at
    construction, so that posting never waits, never allocates, never turns a second poster away and never
    reaches the framework's message queue.

    Threads: push from any number of threads that must not wait at once. popAll is for one consumer at a time
    (the controller state calls it under its own lock). hasWaiting is safe anywhere.
*/
class RealtimeEventFifo
{
public:
    /** The outcome of a push. */
    enum class PushResult
    {
        pushed, ///< the word waits for the consumer
        full    ///< no room (nobody drained the words): the word is dropped and counted
    };

    /** Makes room for capacity words. */
    explicit RealtimeEventFifo (int capacity) : words ((size_t) juce::jlimit (1, 65000, capacity)) {}

    /** Appends one word; never waits and never allocates. */
    PushResult push (juce::uint64 word) noexcept
    {
        // Counted before it can be taken, so that hasWaiting never says no while a word is on its way.
        numWaiting.fetch_add (1);

        if (words.bounded_push (word))
            return PushResult::pushed;

        numWaiting.fetch_sub (1);
        dropped.fetch_add (1, std::memory_order_relaxed);
        return PushResult::full;
    }

    /** Hands every waiting word, oldest first, to add (a callable taking one word). Returns how many were
        handed over. One consumer at a time. */
    template <typename Add>
    int popAll (Add&& add)
    {
        int count = 0;
        juce::uint64 word = 0;

        while (words.pop (word))
        {
            numWaiting.fetch_sub (1);
            add (word);
            ++count;
        }

        return count;
    }

    /** True when words wait for the consumer. */
    bool hasWaiting() const noexcept { return numWaiting.load() > 0; }

    /** Words dropped since construction because the queue was full (no one drained it). */
    juce::int64 getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    boost::lockfree::queue<juce::uint64, boost::lockfree::fixed_sized<true>> words;
    std::atomic<int> numWaiting { 0 };
    std::atomic<juce::int64> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE (RealtimeEventFifo)
};
