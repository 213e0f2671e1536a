#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

/**
    A fixed-size queue of time-stamped MIDI blocks on their way from the audio thread to the synthesizer's
    output. Each block keeps what the output needs to stamp its messages exactly as a direct send would have:
    the block's start in millisecond-counter time, its rate in positions per second and each message's
    position, so that a message leaves at startMs + position * 1000 / rate.

    What was queued comes out in the order it went in. What does not fit is dropped and counted, never
    waited for.

    Threads: one producer and one consumer at a time. A producer that finds another producer still inside a
    push is turned away (PushResult::busy) instead of being made to wait; consumers must be kept apart by the
    caller (MIDI_PORTS_Control pops under its output lock). After construction the producer's side never
    allocates, takes a lock or waits.
*/
class MidiOutputQueue
{
public:
    /** Builds an empty queue of capacityInBytes bytes (see recordSize for what a block takes). */
    explicit MidiOutputQueue (int capacityInBytes);

    enum class PushResult
    {
        queued, // everything asked for is in the queue (nothing at all for an empty block)
        full,   // some or all of it did not fit and was counted as dropped
        busy    // another thread is pushing; nothing was queued and nothing counted
    };

    /** Chooses the events of a buffer that pushEach takes; null takes every event. */
    using EventFilter = bool (*) (const juce::uint8* data, int numBytes);

    /** Producer: appends the block's events as one block, all or none: a block cut short (an NRPN change
        without its value, say) would be worse than none. */
    PushResult push (const juce::MidiBuffer& block, double startMs, double rate) noexcept;

    /** Producer: appends one message of numBytes bytes (nothing for none) as a block of its own. */
    PushResult push (const juce::uint8* data, int numBytes, int position, double startMs, double rate) noexcept;

    /** Producer: appends the events of [first, last) that the filter accepts, in order, each at its own
        position, as many as fit: once one does not fit, it and every accepted event after it are dropped and
        counted. numQueued tells how many went in (the first ones accepted). They share one start and rate,
        so they go as one block; their stamps are what they would be as blocks of their own. */
    PushResult pushEach (juce::MidiBufferIterator first, juce::MidiBufferIterator last, EventFilter filter,
                         double startMs, double rate, int& numQueued) noexcept;

    /** Consumer: takes the oldest block into destination (emptied first) with its start and rate, and frees
        its room; false when the queue is empty. */
    bool pop (juce::MidiBuffer& destination, double& startMs, double& rate);

    /** True when nothing waits. */
    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }

    /** Messages refused because the queue was full, or given up by a producer that another one kept out,
        since construction. */
    juce::int64 getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

    /** Counts messages that a producer gave up on because another producer stayed busy. */
    void noteDropped (int numMessages) noexcept { dropped.fetch_add (numMessages, std::memory_order_relaxed); }

    /** Bytes that a block of numMessages messages with numMessageBytes bytes in all takes in the queue. */
    static int recordSize (int numMessages, int numMessageBytes) noexcept
    {
        return headerSize + numMessages * eventHeaderSize + numMessageBytes;
    }

    /** How many messages of numBytes bytes each an empty queue holds when they come as one block. */
    int getCapacityForBlockOf (int numBytes) const noexcept;

private:
    struct Header
    {
        double startMs;
        double rate;
        juce::int32 numMessages;
        juce::int32 payloadBytes;
    };

    // Per message: its position (32 bits) and its length (16 bits), then its bytes.
    static constexpr int headerSize = (int) sizeof (Header);
    static constexpr int eventHeaderSize = 6;

    /** A region of the ring that AbstractFifo handed out: two stretches, the second starting at 0. */
    struct Region
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    };

    void copyIn (const Region& region, int& offset, const void* source, int numBytes) noexcept;
    void copyOut (const Region& region, int& offset, void* destination, int numBytes) const noexcept;
    void writeMessage (const Region& region, int& offset, int position, const juce::uint8* data, int numBytes) noexcept;
    PushResult pushRange (juce::MidiBufferIterator first, juce::MidiBufferIterator last, EventFilter filter,
                          double startMs, double rate, bool allOrNothing, int& numQueued) noexcept;

    juce::AbstractFifo fifo;
    std::vector<juce::uint8> ring;
    std::vector<juce::uint8> popped; // the consumer's copy of the block it takes
    std::atomic<bool> producerInside { false };
    std::atomic<juce::int64> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputQueue)
};
