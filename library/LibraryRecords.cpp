/*
 * Plain functions over a memory block holding fixed-size program records back to back, addressed
 * by index. Every accessor goes through recordAt, which returns nullptr past the last whole
 * record, so a bad index yields false, -1 or empty text instead of reading out of range.
 * Comparisons build on each other: findEqualRecord scans with recordsEqual, and
 * addRecordUnlessDuplicate uses findEqualRecord to keep a block free of duplicates.
 */
#include "library/LibraryRecords.h"

#include "model/ProgramRecord.h"

namespace
{
constexpr int recordSize = ProgramRecord::size;
constexpr int nameStart = ProgramRecord::nameStart;

// The duplicate test compares the bytes most likely to differ first.
constexpr int quickBytes[] = {ProgramRecord::categoryByte, nameStart, nameStart + 3};
} // namespace

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept
{
    // Sizes are compared first, so blocks of different lengths never reach memcmp.
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

int recordCount (const juce::MemoryBlock& block)
{
    // Integer division drops any partial tail: with 256-byte records, a 600-byte block counts 2.
    return (int) (block.getSize() / (size_t) recordSize);
}

const juce::uint8* recordAt (const juce::MemoryBlock& block, int index)
{
    // Index 2 of that 600-byte block fails here, though bytes 512 to 599 exist.
    if (! juce::isPositiveAndBelow (index, recordCount (block)))
        return nullptr;

    // Index 1 starts at byte 1 * 256 = 256.
    return static_cast<const juce::uint8*> (block.getData()) + (size_t) index * recordSize;
}

juce::uint8* recordAt (juce::MemoryBlock& block, int index)
{
    if (! juce::isPositiveAndBelow (index, recordCount (block)))
        return nullptr;

    return static_cast<juce::uint8*> (block.getData()) + (size_t) index * recordSize;
}

int recordCategory (const juce::MemoryBlock& block, int index)
{
    const auto* record = recordAt (block, index);
    // The byte is returned as stored; -1 can only mean a bad index.
    return record == nullptr ? -1 : (int) record[ProgramRecord::categoryByte];
}

bool recordNamesEqual (const juce::MemoryBlock& block, int index, const juce::uint8* record)
{
    const auto* stored = recordAt (block, index);
    // Seventeen bytes are compared, starting at nameStart.
    return stored != nullptr && std::memcmp (stored + nameStart, record + nameStart, 17) == 0;
}

bool recordsEqual (const juce::MemoryBlock& block, int index, const juce::uint8* record)
{
    const auto* stored = recordAt (block, index);

    if (stored == nullptr)
        return false;

    // A mismatch in one of these few bytes ends the test before any full-record memcmp.
    for (auto i : quickBytes)
        if (stored[i] != record[i])
            return false;

    return recordNamesEqual (block, index, record) && stored[0] == record[0]
        && std::memcmp (stored + 1, record + 1, recordSize - 1) == 0;
}

int findEqualRecord (const juce::MemoryBlock& block, const juce::uint8* record)
{
    const auto count = recordCount (block);

    // Linear scan, so adding n records costs on the order of n squared comparisons.
    for (int i = 0; i < count; ++i)
        if (recordsEqual (block, i, record))
            return i;

    return -1;
}

bool addRecordUnlessDuplicate (juce::MemoryBlock& block, const juce::uint8* record, size_t size)
{
    // A wrong size, a null record or an equal record already present leaves the block unchanged
    // and returns false.
    if (size != (size_t) recordSize || record == nullptr || findEqualRecord (block, record) >= 0)
        return false;

    // Anything past the last whole record (there never should be) is cut first, so records stay aligned.
    block.setSize ((size_t) recordCount (block) * recordSize);
    block.append (record, size);
    return true;
}

juce::String recordName (const juce::MemoryBlock& block, int index)
{
    const auto* record = recordAt (block, index);

    if (record == nullptr)
        return {};

    juce::String name;

    for (int i = 0; i < ProgramRecord::nameLength; ++i)
    {
        const auto b = record[nameStart + i];
        // Bytes outside 32 to 127 become 'A', so the result always has nameLength characters.
        name += juce::String::charToString (b >= 32 && b <= 127 ? (juce::juce_wchar) b : (juce::juce_wchar) 'A');
    }

    return name;
}
