#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    A hash index of 256-byte program records: finds the record equal in all 256 bytes to a given one in
    about one probe, so that duplicate tests over a large library cost the same at any size.

    The index keeps no bytes of its own: it stores each record's hash and a number (an id) that the caller
    turns back into the record's bytes (an index into a block of records, say). So the block may move in
    memory as it grows; ids stay valid as long as the record they name keeps its bytes.

    Threads: no shared state; one index belongs to one thread.
*/
class RecordIndex
{
public:
    static constexpr int recordSize = 256;

    /** The hash of the record's 256 bytes. */
    static juce::uint64 hashOf (const juce::uint8* record) noexcept;

    /** Forgets every entry. */
    void clear() noexcept;

    /** Makes room for the number of entries without growing again. */
    void reserve (int numEntries);

    /** The number of entries. */
    int size() const noexcept { return used; }

    /** The id of an entry whose record is equal to the given one (of that hash), or -1. bytesOf (id)
        gives the record of an id. */
    template <typename BytesOf>
    int find (const juce::uint8* record, juce::uint64 hash, BytesOf&& bytesOf) const noexcept
    {
        if (slots.empty())
            return -1;

        const auto mask = slots.size() - 1;

        for (auto i = (size_t) hash & mask;; i = (i + 1) & mask)
        {
            const auto& slot = slots[i];

            if (slot.id < 0)
                return -1;

            if (slot.hash == hash && std::memcmp (bytesOf (slot.id), record, (size_t) recordSize) == 0)
                return slot.id;
        }
    }

    /** Adds an entry; the caller has made sure that no equal record is indexed yet. */
    void insert (juce::uint64 hash, int id);

private:
    struct Slot
    {
        juce::uint64 hash = 0;
        int id = -1;
    };

    void placeInto (std::vector<Slot>& table, const Slot& slot) noexcept;
    void growTo (size_t capacity);

    std::vector<Slot> slots;
    int used = 0;
};
