#include "model/PackedProgram.h"

PackedProgram PackedProgram::pack (const juce::uint8* record, int numBytes) noexcept
{
    PackedProgram packed;
    const auto available = record != nullptr ? juce::jlimit (0, ProgramRecord::size, numBytes) : 0;
    int out = 0;

    for (int group = 0; group <= numFullGroups; ++group)
    {
        const auto count = group < numFullGroups ? groupLength : lastGroupLength;
        const auto topBitIndex = out++;
        juce::uint8 topBits = 0;

        for (int k = 0; k < count; ++k)
        {
            const auto r = group * groupLength + k;
            const auto value = r < available ? record[r] : (juce::uint8) 0;

            if ((value & 0x80) != 0)
                topBits = (juce::uint8) (topBits | (1 << k));

            packed.bytes[(size_t) out++] = (juce::uint8) (value & 0x7f);
        }

        packed.bytes[(size_t) topBitIndex] = topBits;
    }

    jassert (out == size);
    return packed;
}

PackedProgram PackedProgram::pack (const ProgramRecord& record) noexcept
{
    return pack (record.bytes.data(), ProgramRecord::size);
}

PackedProgram PackedProgram::fromBytes (const juce::uint8* packed, int numBytes) noexcept
{
    PackedProgram result;

    if (packed != nullptr)
        for (int i = 0; i < juce::jmin (numBytes, size); ++i)
            result.bytes[(size_t) i] = packed[i];

    return result;
}

ProgramRecord PackedProgram::unpack() const noexcept
{
    ProgramRecord record;

    for (int group = 0; group <= numFullGroups; ++group)
    {
        const auto count = group < numFullGroups ? groupLength : lastGroupLength;
        const auto p = group * (groupLength + 1);
        const auto topBits = bytes[(size_t) p];

        for (int k = 0; k < count; ++k)
        {
            // Added, not or-ed: a data byte that arrives with bit 7 set is not cleared, only counted up (modulo 256).
            auto value = bytes[(size_t) (p + 1 + k)];

            if ((topBits & (1 << k)) != 0)
                value = (juce::uint8) (value + 128);

            record.bytes[(size_t) (group * groupLength + k)] = value;
        }
    }

    return record;
}
