#include "midi/MidiOutputQueue.h"

#include <cstring>
#include <limits>

namespace
{
/** A message the queue can carry: not empty, and short enough for its 16-bit length. */
bool isCarried (int numBytes) noexcept
{
    return numBytes > 0 && numBytes <= (int) std::numeric_limits<juce::uint16>::max();
}

/** The chunks of the pool for about that many bytes: at least two, and no more than the 16-bit chunk
    numbers and the lock-free queues' own 16-bit node numbers can tell apart. */
int numChunksFor (int capacityInBytes) noexcept
{
    return juce::jlimit (2, 65000, capacityInBytes / MidiOutputQueue::chunkSize);
}

/** The bytes of an NRPN change: its four three-byte controllers back to back. */
constexpr int nrpnChangeBytes = 12;
} // namespace

//==============================================================================
/** A block being written by one producer: the chain of chunks it took from the pool and the bytes written
    so far. Chunks it still holds when it goes back to the pool with it. */
class MidiOutputQueue::Writer
{
public:
    explicit Writer (MidiOutputQueue& q) noexcept : queue (q) {}

    ~Writer()
    {
        if (first != noChunk)
            queue.freeChain (first);
    }

    /** Makes room for numBytes more bytes; false when the pool has no chunk left for them. */
    bool reserve (int numBytes) noexcept
    {
        while (capacity - size < numBytes)
        {
            juce::uint16 chunk = noChunk;

            if (! queue.takeChunk (chunk))
                return false;

            queue.chunks[chunk].next = noChunk;

            if (first == noChunk)
                first = cursor = chunk;
            else
                queue.chunks[last].next = chunk;

            last = chunk;
            capacity += chunkPayload;
        }

        return true;
    }

    /** Writes one event within the room reserved: its sample position, its length and its bytes. */
    void writeEvent (int samplePosition, const juce::uint8* data, int numBytes) noexcept
    {
        const auto position = (juce::int32) samplePosition;
        const auto length = (juce::uint16) numBytes;
        write (&position, sizeof (position));
        write (&length, sizeof (length));
        write (data, numBytes);
    }

    /** Appends bytes within the room reserved. */
    void write (const void* source, int numBytes) noexcept
    {
        auto* bytes = static_cast<const juce::uint8*> (source);

        while (numBytes > 0)
        {
            if (cursorOffset == chunkPayload)
            {
                cursor = queue.chunks[cursor].next;
                cursorOffset = 0;
            }

            const auto n = juce::jmin (numBytes, chunkPayload - cursorOffset);
            std::memcpy (queue.chunks[cursor].bytes + cursorOffset, bytes, (size_t) n);
            cursorOffset += n;
            size += n;
            bytes += n;
            numBytes -= n;
        }
    }

    /** Writes the block's header into the room kept for it at the front of the first chunk. */
    void writeHeader (const Header& header) noexcept
    {
        static_assert (headerSize <= chunkPayload, "the header lives in the first chunk");
        auto* bytes = queue.chunks[first].bytes;
        std::memcpy (bytes, &header.startMs, 8);
        std::memcpy (bytes + 8, &header.rate, 8);
        std::memcpy (bytes + 16, &header.numMessages, 4);
        bytes[20] = (juce::uint8) header.kind;
    }

    int bytesWritten() const noexcept { return size; }

    /** Hands the chain over for its first numBytes bytes and gives the chunks past them back. */
    juce::uint16 release (int numBytes) noexcept
    {
        auto chunk = first;

        for (int held = chunkPayload; held < numBytes; held += chunkPayload)
            chunk = queue.chunks[chunk].next;

        if (const auto rest = queue.chunks[chunk].next; rest != noChunk)
        {
            queue.chunks[chunk].next = noChunk;
            queue.freeChain (rest);
        }

        return std::exchange (first, noChunk);
    }

private:
    MidiOutputQueue& queue;
    juce::uint16 first = noChunk, last = noChunk, cursor = noChunk;
    int cursorOffset = 0, size = 0, capacity = 0;
};

//==============================================================================
MidiOutputQueue::MidiOutputQueue (int capacityInBytes)
    : chunks ((size_t) numChunksFor (capacityInBytes))
    , freeChunks (chunks.size())
    , waitingBlocks (chunks.size())
    , popped (chunks.size() * (size_t) chunkPayload)
{
    for (size_t i = 0; i < chunks.size(); ++i)
        freeChunks.bounded_push ((juce::uint16) i);

    numFree = (int) chunks.size();
}

int MidiOutputQueue::chunksFor (int numMessages, int numMessageBytes) noexcept
{
    const auto bytes = headerSize + numMessages * eventHeaderSize + numMessageBytes;
    return juce::jmax (1, (bytes + chunkPayload - 1) / chunkPayload);
}

int MidiOutputQueue::getCapacityForBlockOf (int numBytes) const noexcept
{
    const auto room = (int) chunks.size() * chunkPayload - headerSize;
    return numBytes > 0 ? room / (eventHeaderSize + numBytes) : 0;
}

int MidiOutputQueue::getCapacityForSingleMessagesOf (int numBytes) const noexcept
{
    return numBytes > 0 ? (int) chunks.size() / chunksFor (1, numBytes) : 0;
}

bool MidiOutputQueue::takeChunk (juce::uint16& chunk) noexcept
{
    if (! freeChunks.pop (chunk))
        return false;

    numFree.fetch_sub (1, std::memory_order_relaxed);
    return true;
}

void MidiOutputQueue::freeChain (juce::uint16 first) noexcept
{
    // The free queue has room for every chunk of the pool, so giving one back always succeeds.
    for (auto chunk = first; chunk != noChunk;)
    {
        const auto next = chunks[chunk].next;
        freeChunks.bounded_push (chunk);
        numFree.fetch_add (1, std::memory_order_relaxed);
        chunk = next;
    }
}

void MidiOutputQueue::publish (juce::uint16 first) noexcept
{
    // Counted before it can be taken, so that isEmpty never says empty while a block is on its way.
    numWaiting.fetch_add (1);

    // Every waiting block holds at least one chunk, so there are never more of them than the queue's room.
    if (! waitingBlocks.bounded_push (first))
    {
        numWaiting.fetch_sub (1);
        freeChain (first);
    }
}

//==============================================================================
MidiOutputQueue::PushResult MidiOutputQueue::push (const juce::MidiBuffer& block, double startMs,
                                                   double rate, BlockKind kind) noexcept
{
    jassert (! isNrpnChange (kind));

    int numAccepted = 0, numBytes = 0;

    for (const auto meta : block)
    {
        if (meta.numBytes <= 0)
            continue;

        ++numAccepted;
        numBytes += meta.numBytes;

        if (! isCarried (meta.numBytes))
        {
            countDropped (block.getNumEvents());
            return PushResult::full;
        }
    }

    if (numAccepted == 0)
        return PushResult::queued;

    // All or none: the room for the whole block is taken before anything is written. A block that plainly
    // cannot fit takes no chunk at all, so that it never holds up another producer's smaller one.
    Writer writer (*this);

    if (chunksFor (numAccepted, numBytes) > numFree.load (std::memory_order_relaxed)
        || ! writer.reserve (headerSize + numAccepted * eventHeaderSize + numBytes))
    {
        countDropped (numAccepted);
        return PushResult::full;
    }

    const Header header { startMs, rate, numAccepted, kind };
    juce::uint8 room[headerSize] {};
    writer.write (room, headerSize);

    for (const auto meta : block)
    {
        if (meta.numBytes <= 0)
            continue;

        writer.writeEvent (meta.samplePosition, meta.data, meta.numBytes);
    }

    writer.writeHeader (header);
    publish (writer.release (writer.bytesWritten()));
    return PushResult::queued;
}

MidiOutputQueue::PushResult MidiOutputQueue::push (const juce::uint8* data, int numBytes, int position,
                                                   double startMs, double rate, BlockKind kind) noexcept
{
    if (data == nullptr || numBytes <= 0)
        return PushResult::queued;

    // An NRPN change counts as the four messages it is.
    const auto numMessages = isNrpnChange (kind) ? 4 : 1;

    if (! isCarried (numBytes) || (isNrpnChange (kind) && numBytes != nrpnChangeBytes))
    {
        countDropped (numMessages);
        return PushResult::full;
    }

    Writer writer (*this);

    if (chunksFor (1, numBytes) > numFree.load (std::memory_order_relaxed)
        || ! writer.reserve (headerSize + eventHeaderSize + numBytes))
    {
        countDropped (numMessages);
        return PushResult::full;
    }

    juce::uint8 room[headerSize] {};
    writer.write (room, headerSize);

    writer.writeEvent (position, data, numBytes);

    writer.writeHeader ({ startMs, rate, 1, kind });
    publish (writer.release (writer.bytesWritten()));
    return PushResult::queued;
}

MidiOutputQueue::PushResult MidiOutputQueue::pushEach (juce::MidiBufferIterator first,
                                                       juce::MidiBufferIterator last, EventFilter filter,
                                                       double startMs, double rate, int blockLength, int& numQueued,
                                                       BlockKind kind) noexcept
{
    jassert (! isNrpnChange (kind));

    numQueued = 0;
    int numAccepted = 0, keptBytes = 0;

    Writer writer (*this);
    auto fits = writer.reserve (headerSize);

    if (fits)
    {
        juce::uint8 room[headerSize] {};
        writer.write (room, headerSize);
    }

    // One pass over the events, taking chunks as they are needed; the first that does not fit ends the run.
    for (auto it = first; it != last; ++it)
    {
        const auto meta = *it;

        if (meta.numBytes <= 0 || (filter != nullptr && ! filter (meta.data, meta.numBytes)))
            continue;

        ++numAccepted;
        fits = fits && isCarried (meta.numBytes) && writer.reserve (eventHeaderSize + meta.numBytes);

        if (! fits)
            continue;

        writer.writeEvent (positionWithin (meta.samplePosition, blockLength), meta.data, meta.numBytes);
        keptBytes = writer.bytesWritten();
        ++numQueued;
    }

    if (numQueued > 0)
    {
        writer.writeHeader ({ startMs, rate, numQueued, kind });
        publish (writer.release (keptBytes));
    }

    if (numQueued == numAccepted)
        return PushResult::queued;

    countDropped (numAccepted - numQueued);
    return PushResult::full;
}

//==============================================================================
bool MidiOutputQueue::pop (juce::MidiBuffer& destination, double& startMs, double& rate)
{
    BlockKind kind;
    return pop (destination, startMs, rate, kind);
}

bool MidiOutputQueue::pop (juce::MidiBuffer& destination, double& startMs, double& rate, BlockKind& kind)
{
    destination.clear();
    juce::uint16 first = noChunk;

    if (! waitingBlocks.pop (first))
        return false;

    numWaiting.fetch_sub (1);

    // The chain's bytes into one stretch, then the chunks go back to the pool.
    int copied = 0;

    for (auto chunk = first; chunk != noChunk && copied + chunkPayload <= (int) popped.size(); chunk = chunks[chunk].next)
    {
        std::memcpy (popped.data() + copied, chunks[chunk].bytes, (size_t) chunkPayload);
        copied += chunkPayload;
    }

    freeChain (first);

    juce::int32 numMessages = 0;
    std::memcpy (&startMs, popped.data(), 8);
    std::memcpy (&rate, popped.data() + 8, 8);
    std::memcpy (&numMessages, popped.data() + 16, 4);
    kind = (BlockKind) popped[20];

    // Each message is added as the framework's buffer adds raw bytes, with its length rule (a SysEx message
    // ends at its F7): the output gets what a direct send would have handed it.
    for (int at = headerSize, n = 0; n < numMessages && at + eventHeaderSize <= copied; ++n)
    {
        juce::int32 position;
        juce::uint16 length;
        std::memcpy (&position, popped.data() + at, sizeof (position));
        std::memcpy (&length, popped.data() + at + sizeof (position), sizeof (length));
        at += eventHeaderSize;

        const auto numBytes = juce::jmin ((int) length, copied - at);

        if (! isNrpnChange (kind))
        {
            destination.addEvent (popped.data() + at, numBytes, position);
        }
        else
        {
            for (int c = 0; c + 3 <= numBytes; c += 3)
                destination.addEvent (popped.data() + at + c, 3, position);
        }

        at += numBytes;
    }

    return true;
}
