#pragma once

#include "support/Snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/ProgramRecord.h"

namespace tessel::test
{
/** A record with a name and category whose other bytes follow the seed. */
inline ProgramRecord libraryRecord (const juce::String& name, int category, int seed = 0)
{
    ProgramRecord record;

    for (int i = 0; i < ProgramRecord::size; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((i * 13 + seed * 7) & 0x7f);

    record.bytes[(size_t) ProgramRecord::categoryByte] = (juce::uint8) category;
    record.setName (name);
    return record;
}

inline juce::MemoryBlock blockOf (const ProgramRecord& record)
{
    return { record.bytes.data(), record.bytes.size() };
}

/** Records back to back. */
inline juce::MemoryBlock blockOf (std::initializer_list<ProgramRecord> records)
{
    juce::MemoryBlock block;

    for (const auto& r : records)
        block.append (r.bytes.data(), r.bytes.size());

    return block;
}

/** A record that differs from every other of a run in its first four bytes, which hold n. */
inline ProgramRecord numberedRecord (int n)
{
    auto record = libraryRecord ("Program " + juce::String (n % 100000), n % 26, 5);

    for (int b = 0; b < 4; ++b)
        record.bytes[(size_t) b] = (juce::uint8) (n >> (8 * b));

    return record;
}

/** count numbered records back to back, from first on. */
inline juce::MemoryBlock numberedRecords (int first, int count)
{
    juce::MemoryBlock block ((size_t) count * ProgramRecord::size);

    for (int i = 0; i < count; ++i)
        std::memcpy (static_cast<char*> (block.getData()) + (size_t) i * ProgramRecord::size,
                     numberedRecord (first + i).bytes.data(), (size_t) ProgramRecord::size);

    return block;
}
} // namespace tessel::test
