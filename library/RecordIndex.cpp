/*
 * Indexes fixed-size records by hash in an open-addressed table, where a slot with an id of zero
 * or more is taken. An entry goes at its hash masked to the table size, or the next free slot
 * after it. Sizes stay powers of two from 16, and the table grows by placing every taken slot
 * again.
 */
#include "library/RecordIndex.h"

#include <string_view>

juce::uint64 RecordIndex::hashOf (const juce::uint8* record) noexcept
{
    return (juce::uint64) std::hash<std::string_view>() (
        std::string_view (reinterpret_cast<const char*> (record), (size_t) recordSize));
}

void RecordIndex::clear() noexcept
{
    slots.clear();
    used = 0;
}

void RecordIndex::reserve (int numEntries)
{
    // Kept at most half full, so that a miss ends after a probe or two.
    size_t capacity = 16;

    while (capacity < (size_t) juce::jmax (0, numEntries) * 2)
        capacity *= 2;

    if (capacity > slots.size())
        growTo (capacity);
}

void RecordIndex::insert (juce::uint64 hash, int id)
{
    // Grows before an entry would make the table more than half full: with 16 slots, the ninth
    // insert doubles it to 32.
    if ((size_t) (used + 1) * 2 > slots.size())
        growTo (juce::jmax ((size_t) 16, slots.size() * 2));

    placeInto (slots, {hash, id});
    ++used;
}

void RecordIndex::placeInto (std::vector<Slot>& table, const Slot& slot) noexcept
{
    const auto mask = table.size() - 1;
    // Masking works because sizes stay powers of two, and probing wraps from the last slot to the
    // first.
    auto i = (size_t) slot.hash & mask;

    while (table[i].id >= 0)
        i = (i + 1) & mask;

    table[i] = slot;
}

void RecordIndex::growTo (size_t capacity)
{
    std::vector<Slot> table (capacity);

    for (const auto& slot : slots)
        if (slot.id >= 0)
            placeInto (table, slot);

    slots.swap (table);
}
