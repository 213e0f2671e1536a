#include "midi/MidiOutputQueue.h"

#include <cstring>
#include <limits>

namespace
{
/** Holds the producer's side for one push; a second producer arriving meanwhile is turned away. */
class ProducerTurn
{
public:
    explicit ProducerTurn (std::atomic<bool>& flag) noexcept
        : inside (flag), taken (! flag.exchange (true, std::memory_order_acquire))
    {
    }

    ~ProducerTurn()
    {
        if (taken)
            inside.store (false, std::memory_order_release);
    }

    bool isTaken() const noexcept { return taken; }

private:
    std::atomic<bool>& inside;
    const bool taken;
};

/** A message the queue can carry: not empty, and short enough for its 16-bit length. */
bool isCarried (int numBytes) noexcept
{
    return numBytes > 0 && numBytes <= (int) std::numeric_limits<juce::uint16>::max();
}
} // namespace

MidiOutputQueue::MidiOutputQueue (int capacityInBytes)
    : fifo (juce::jmax (recordSize (1, 1) + 1, capacityInBytes))
    , ring ((size_t) fifo.getTotalSize())
    , popped ((size_t) fifo.getTotalSize())
{
}

int MidiOutputQueue::getCapacityForBlockOf (int numBytes) const noexcept
{
    const auto room = fifo.getTotalSize() - 1 - headerSize;
    return numBytes > 0 && room > 0 ? room / (eventHeaderSize + numBytes) : 0;
}

//==============================================================================
void MidiOutputQueue::copyIn (const Region& region, int& offset, const void* source, int numBytes) noexcept
{
    auto* bytes = static_cast<const juce::uint8*> (source);

    while (numBytes > 0)
    {
        const auto inFirst = offset < region.size1;
        const auto index = inFirst ? region.start1 + offset : region.start2 + offset - region.size1;
        const auto room = inFirst ? region.size1 - offset : region.size1 + region.size2 - offset;
        const auto n = juce::jmin (room, numBytes);

        std::memcpy (ring.data() + index, bytes, (size_t) n);
        bytes += n;
        offset += n;
        numBytes -= n;
    }
}

void MidiOutputQueue::copyOut (const Region& region, int& offset, void* destination, int numBytes) const noexcept
{
    auto* bytes = static_cast<juce::uint8*> (destination);

    while (numBytes > 0)
    {
        const auto inFirst = offset < region.size1;
        const auto index = inFirst ? region.start1 + offset : region.start2 + offset - region.size1;
        const auto room = inFirst ? region.size1 - offset : region.size1 + region.size2 - offset;
        const auto n = juce::jmin (room, numBytes);

        std::memcpy (bytes, ring.data() + index, (size_t) n);
        bytes += n;
        offset += n;
        numBytes -= n;
    }
}

void MidiOutputQueue::writeMessage (const Region& region, int& offset, int position, const juce::uint8* data,
                                    int numBytes) noexcept
{
    const auto samplePosition = (juce::int32) position;
    const auto length = (juce::uint16) numBytes;
    copyIn (region, offset, &samplePosition, (int) sizeof (samplePosition));
    copyIn (region, offset, &length, (int) sizeof (length));
    copyIn (region, offset, data, numBytes);
}

//==============================================================================
MidiOutputQueue::PushResult MidiOutputQueue::push (const juce::MidiBuffer& block, double startMs,
                                                   double rate) noexcept
{
    int numQueued = 0;
    return pushRange (block.cbegin(), block.cend(), nullptr, startMs, rate, true, numQueued);
}

MidiOutputQueue::PushResult MidiOutputQueue::pushEach (juce::MidiBufferIterator first,
                                                       juce::MidiBufferIterator last, EventFilter filter,
                                                       double startMs, double rate, int& numQueued) noexcept
{
    return pushRange (first, last, filter, startMs, rate, false, numQueued);
}

MidiOutputQueue::PushResult MidiOutputQueue::push (const juce::uint8* data, int numBytes, int position,
                                                   double startMs, double rate) noexcept
{
    const ProducerTurn turn (producerInside);

    if (! turn.isTaken())
        return PushResult::busy;

    if (data == nullptr || numBytes <= 0)
        return PushResult::queued;

    const auto total = (juce::int64) recordSize (1, numBytes);

    if (! isCarried (numBytes) || total > (juce::int64) fifo.getFreeSpace())
    {
        dropped.fetch_add (1, std::memory_order_relaxed);
        return PushResult::full;
    }

    Region region;
    fifo.prepareToWrite ((int) total, region.start1, region.size1, region.start2, region.size2);

    int offset = 0;
    const Header header { startMs, rate, 1, eventHeaderSize + numBytes };
    copyIn (region, offset, &header, headerSize);
    writeMessage (region, offset, position, data, numBytes);
    fifo.finishedWrite ((int) total);
    return PushResult::queued;
}

MidiOutputQueue::PushResult MidiOutputQueue::pushRange (juce::MidiBufferIterator first,
                                                        juce::MidiBufferIterator last, EventFilter filter,
                                                        double startMs, double rate, bool allOrNothing,
                                                        int& numQueued) noexcept
{
    numQueued = 0;
    const ProducerTurn turn (producerInside);

    if (! turn.isTaken())
        return PushResult::busy;

    const auto accepts = [filter] (const juce::MidiMessageMetadata& meta)
    {
        return meta.numBytes > 0 && (filter == nullptr || filter (meta.data, meta.numBytes));
    };

    // How many of the accepted messages fit, counted from the first: one that does not ends the run.
    const auto room = fifo.getFreeSpace() - headerSize;
    int payload = 0, numAccepted = 0;
    auto fits = room > 0;

    for (auto it = first; it != last; ++it)
    {
        const auto meta = *it;

        if (! accepts (meta))
            continue;

        ++numAccepted;
        fits = fits && isCarried (meta.numBytes) && eventHeaderSize + meta.numBytes <= room - payload;

        if (fits)
        {
            payload += eventHeaderSize + meta.numBytes;
            ++numQueued;
        }
    }

    if (allOrNothing && numQueued < numAccepted)
        numQueued = 0;

    if (numQueued > 0)
    {
        const auto total = headerSize + payload;
        Region region;
        fifo.prepareToWrite (total, region.start1, region.size1, region.start2, region.size2);

        int offset = 0;
        const Header header { startMs, rate, numQueued, payload };
        copyIn (region, offset, &header, headerSize);

        auto remaining = numQueued;

        for (auto it = first; remaining > 0; ++it)
        {
            const auto meta = *it;

            if (accepts (meta))
            {
                writeMessage (region, offset, meta.samplePosition, meta.data, meta.numBytes);
                --remaining;
            }
        }

        jassert (offset == total);
        fifo.finishedWrite (total);
    }

    if (numQueued == numAccepted)
        return PushResult::queued;

    dropped.fetch_add (numAccepted - numQueued, std::memory_order_relaxed);
    return PushResult::full;
}

//==============================================================================
bool MidiOutputQueue::pop (juce::MidiBuffer& destination, double& startMs, double& rate)
{
    destination.clear();
    const auto ready = fifo.getNumReady();

    if (ready < headerSize)
        return false;

    // Blocks are committed whole, so everything of the first one is readable once its header is.
    Region region;
    fifo.prepareToRead (ready, region.start1, region.size1, region.start2, region.size2);

    int offset = 0;
    Header header;
    copyOut (region, offset, &header, headerSize);

    const auto payloadBytes = juce::jlimit (0, ready - headerSize, (int) header.payloadBytes);
    copyOut (region, offset, popped.data(), payloadBytes);
    fifo.finishedRead (headerSize + payloadBytes);

    startMs = header.startMs;
    rate = header.rate;

    // Each message is added as the framework's buffer adds raw bytes, with its length rule (a SysEx message
    // ends at its F7): the output gets what a direct send would have handed it.
    for (int at = 0, n = 0; n < header.numMessages && at + eventHeaderSize <= payloadBytes; ++n)
    {
        juce::int32 position;
        juce::uint16 length;
        std::memcpy (&position, popped.data() + at, sizeof (position));
        std::memcpy (&length, popped.data() + at + sizeof (position), sizeof (length));
        at += eventHeaderSize;

        const auto numBytes = juce::jmin ((int) length, payloadBytes - at);
        destination.addEvent (popped.data() + at, numBytes, position);
        at += numBytes;
    }

    return true;
}
