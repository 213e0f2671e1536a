#include "processor/WaitingHostWork.h"

#include <algorithm>

WaitingHostWork::WaitingHostWork() noexcept
{
    for (auto& slot : writes)
        slot.store (0);

    forgetHeldNotes();
}

juce::uint64 WaitingHostWork::pack (juce::uint64 stamp, Kind kind, int value) noexcept
{
    return (stamp << 24) | ((juce::uint64) kind << 16) | (juce::uint64) (value & 0xffff);
}

WaitingHostWork::Item WaitingHostWork::unpack (juce::uint64 slot, int index) noexcept
{
    Item item;
    item.stamp = slot >> 24;
    item.kind = (Kind) ((slot >> 16) & 0xff);
    item.index = index;
    item.value = (int) (slot & 0xffff);
    return item;
}

void WaitingHostWork::noteProgramWrite (int index, int value) noexcept
{
    if (! juce::isPositiveAndBelow (index, numProgramParameters))
        return;

    // The slot first, then the flag: whoever sees the flag finds the write.
    writes[(size_t) index].store (pack (nextStamp(), Kind::programWrite, value));
    waiting.store (true);
}

void WaitingHostWork::noteSelection (Kind kind, int value) noexcept
{
    auto& slot = kind == Kind::midiBank ? bank : selection;
    slot.store (pack (nextStamp(), kind, value));
    waiting.store (true);
}

void WaitingHostWork::noteHeldNote (int key, bool held) noexcept
{
    if (! juce::isPositiveAndBelow (key, (int) heldNotes.size()))
        return;

    heldNotes[(size_t) key].store (held ? 1 : 0);
    waiting.store (true);
}

void WaitingHostWork::forgetHeldNotes() noexcept
{
    for (auto& flag : heldNotes)
        flag.store (-1);
}

int WaitingHostWork::take (Items& items) noexcept
{
    // The flag first: a note made while the slots are read leaves it set for the next take.
    if (! waiting.exchange (false))
        return 0;

    int count = 0;

    const auto takeSlot = [&] (std::atomic<juce::uint64>& slot, int index)
    {
        if (const auto packed = slot.exchange (0); packed != 0)
            items[(size_t) count++] = unpack (packed, index);
    };

    for (int index = 0; index < numProgramParameters; ++index)
        takeSlot (writes[(size_t) index], index);

    takeSlot (selection, 0);
    takeSlot (bank, 0);

    std::sort (items.begin(), items.begin() + count, [] (const Item& a, const Item& b) { return a.stamp < b.stamp; });
    return count;
}
