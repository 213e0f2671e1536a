#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <vector>

/**
    A fixed-size queue of time-stamped MIDI blocks on their way from every sender to the synthesizer's
    output: the one road to the wire, in the order the blocks were handed over. Each block keeps when its
    messages are due: the block's start on the port handler's clock, its rate in positions per second and
    each message's position, so that a message is due at startMs + position * 1000 / rate. A block also says
    what it is (BlockKind): plain messages, or an NRPN change whose controllers the port handler shortens
    when it writes them.

    The storage is a pool of small chunks made at construction; a block takes as many chunks as its bytes
    need, linked one after the other. Free chunks and the first chunk of every waiting block travel through
    two of Boost.Lockfree's fixed-size multi-producer queues, so any number of threads push at once, none
    waits for another and none is turned away: what was queued comes out in the order the pushes finished.
    What does not fit because the pool is used up is dropped and counted, never waited for.

    Threads: push from any number of threads at once; pop from one consumer at a time (MIDI_PORTS_Control
    pops under its output lock). After construction neither side allocates, takes a lock or waits.
*/
class MidiOutputQueue
{
public:
    /** Builds an empty queue of about capacityInBytes bytes of chunks (see chunksFor for what a block
        takes). */
    explicit MidiOutputQueue (int capacityInBytes);

    enum class PushResult
    {
        queued, // everything asked for is in the queue (nothing at all for an empty block)
        full    // some or all of it did not fit and was counted as dropped
    };

    /** What a block carries. */
    enum class BlockKind : juce::uint8
    {
        messages,        ///< messages to write as they are
        nrpnChange,      ///< one NRPN change (controllers 99, 98, 6, 38), shortened by what the output last had
        nrpnChangeInFull ///< one NRPN change sent whole, after which the output has its number and value
    };

    /** Chooses the events of a buffer that pushEach takes; null takes every event. */
    using EventFilter = bool (*) (const juce::uint8* data, int numBytes);

    /** Producer: appends the block's events as one block, all or none: a block cut short (an NRPN change
        without its value, say) would be worse than none. */
    PushResult push (const juce::MidiBuffer& block, double startMs, double rate,
                     BlockKind kind = BlockKind::messages) noexcept;

    /** Producer: appends one message of numBytes bytes (nothing for none) as a block of its own. An NRPN
        kind takes the four controllers' twelve bytes back to back. */
    PushResult push (const juce::uint8* data, int numBytes, int position, double startMs, double rate,
                     BlockKind kind = BlockKind::messages) noexcept;

    /** Producer: appends the events of [first, last) that the filter accepts, in order, each at its own
        position within a block of blockLength positions (one outside it counts as the nearest inside), as
        many as fit: once one does not fit, it and every accepted event after it are dropped and counted.
        numQueued tells how many went in (the first ones accepted). They share one start and rate, so they go
        as one block of the given kind; their stamps are what they would be as blocks of their own. */
    PushResult pushEach (juce::MidiBufferIterator first, juce::MidiBufferIterator last, EventFilter filter,
                         double startMs, double rate, int blockLength, int& numQueued,
                         BlockKind kind = BlockKind::messages) noexcept;

    /** The position taken for an event at position within a block of blockLength positions. */
    static int positionWithin (int position, int blockLength) noexcept
    {
        return juce::jlimit (0, juce::jmax (0, blockLength - 1), position);
    }

    /** True for the kinds that carry one NRPN change. */
    static bool isNrpnChange (BlockKind kind) noexcept
    {
        return kind == BlockKind::nrpnChange || kind == BlockKind::nrpnChangeInFull;
    }

    /** Consumer: takes the oldest block into destination (emptied first) with its start, rate and kind, and
        frees its chunks; false when the queue is empty. An NRPN block comes out as its four controllers. */
    bool pop (juce::MidiBuffer& destination, double& startMs, double& rate, BlockKind& kind);

    /** The same without the kind. */
    bool pop (juce::MidiBuffer& destination, double& startMs, double& rate);

    /** True when nothing waits. */
    bool isEmpty() const noexcept { return numWaiting.load() <= 0; }

    /** Messages refused because the queue was full since construction. */
    juce::int64 getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

    /** The chunks a block of numMessages messages with numMessageBytes bytes in all takes in the queue. */
    static int chunksFor (int numMessages, int numMessageBytes) noexcept;

    /** How many messages of numBytes bytes each an empty queue holds when they come as one block. */
    int getCapacityForBlockOf (int numBytes) const noexcept;

    /** How many blocks of one message of numBytes bytes an empty queue holds. */
    int getCapacityForSingleMessagesOf (int numBytes) const noexcept;

    /** The bytes a chunk takes, and the block bytes it carries. */
    static constexpr int chunkSize = 32;
    static constexpr int chunkPayload = chunkSize - 2;

private:
    struct Header
    {
        double startMs;
        double rate;
        juce::int32 numMessages;
        BlockKind kind;
    };

    // The header's fields back to back, then per message its position (32 bits) and its length (16 bits),
    // then its bytes.
    static constexpr int headerSize = 8 + 8 + 4 + 1;
    static constexpr int eventHeaderSize = 6;
    static constexpr juce::uint16 noChunk = 0xffff;

    struct Chunk
    {
        juce::uint8 bytes[chunkPayload];
        juce::uint16 next;
    };

    /** A block being written: its chain of chunks and how many bytes it holds. */
    class Writer;

    using ChunkQueue = boost::lockfree::queue<juce::uint16, boost::lockfree::fixed_sized<true>>;

    bool takeChunk (juce::uint16& chunk) noexcept;
    void freeChain (juce::uint16 first) noexcept;
    void publish (juce::uint16 first) noexcept;
    void countDropped (int numMessages) noexcept { dropped.fetch_add (numMessages, std::memory_order_relaxed); }

    std::vector<Chunk> chunks;
    ChunkQueue freeChunks, waitingBlocks;
    std::vector<juce::uint8> popped; // the consumer's copy of the block it takes
    std::atomic<int> numWaiting { 0 };
    std::atomic<int> numFree { 0 }; // what the pool holds, near enough to pass over a block that cannot fit
    std::atomic<juce::int64> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputQueue)
};
