#include "processor/WaitingHostWork.h"

#include <algorithm>

WaitingHostWork::WaitingHostWork() noexcept
{
    for (auto& slot : writes)
        slot.store (0);

    forgetHeldNotes();
}

juce::uint64 WaitingHostWork::pack (juce::uint64 stamp, int value) noexcept
{
    return (stamp << 24) | (juce::uint64) (value & 0xffff);
}

void WaitingHostWork::storeIfLater (std::atomic<juce::uint64>& slot, juce::uint64 packed) noexcept
{
    // A failed exchange means another thread stored (or the taker emptied the slot) meanwhile; each round
    // either stores or finds a later note in place, so this ends without waiting for anyone.
    auto current = slot.load();

    while (stampOf (current) < stampOf (packed) && ! slot.compare_exchange_weak (current, packed))
    {
    }
}

void WaitingHostWork::noteProgramWrite (int index, int value) noexcept
{
    if (! juce::isPositiveAndBelow (index, numProgramParameters))
        return;

    // The slot first, then the flag: whoever sees the flag finds the write.
    storeIfLater (writes[(size_t) index], pack (nextStamp(), value));
    waiting.store (true);
}

void WaitingHostWork::noteSelection (int bank, int program) noexcept
{
    if (! juce::isPositiveAndBelow (bank, workingBank + 1) || ! juce::isPositiveAndBelow (program, 128))
        return;

    storeIfLater (selection, pack (nextStamp(), bank << 8 | program));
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

    // The selection before the writes: a thread stores a write before a selection it makes later, so every
    // write noted before the selection found here is found too, and goes as the selection overtook it.
    if (const auto slot = selection.exchange (0); slot != 0 && stampOf (slot) > lastSelectionTaken)
    {
        lastSelectionTaken = stampOf (slot);
        const auto value = valueOf (slot);
        items[(size_t) count++] = { stampOf (slot), Kind::selection, value >> 8, value & 0xff };
    }

    for (int index = 0; index < numProgramParameters; ++index)
    {
        const auto slot = writes[(size_t) index].exchange (0);
        const auto stamp = stampOf (slot);
        auto& lastTaken = lastWriteTaken[(size_t) index];

        if (slot == 0 || stamp <= lastSelectionTaken || stamp <= lastTaken)
            continue;

        lastTaken = stamp;
        items[(size_t) count++] = { stamp, Kind::programWrite, index, valueOf (slot) };
    }

    std::sort (items.begin(), items.begin() + count, [] (const Item& a, const Item& b) { return a.stamp < b.stamp; });
    return count;
}
