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

} // namespace tessel::test
