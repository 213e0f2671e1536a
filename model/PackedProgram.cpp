#include "model/PackedProgram.h"

#include <cstring>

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

    if (packed != nullptr && numBytes > 0)
        std::memcpy (result.bytes.data(), packed, (size_t) juce::jmin (numBytes, size));

    return result;
}

namespace
{
/** Unpacks one group: the byte of top bits at p, then its record bytes. A data byte that arrives with bit 7
    set is not cleared, only counted up (modulo 256): the top bit is added, not or-ed. */
template <int count>
void unpackGroup (const juce::uint8* p, juce::uint8* record) noexcept
{
    for (int k = 0; k < count; ++k)
        record[k] = (juce::uint8) (p[1 + k] + (((p[0] >> k) & 1) << 7));
}
} // namespace

ProgramRecord PackedProgram::unpack() const noexcept
{
    ProgramRecord record;

    // Fixed group lengths let each group's loop unroll: a bank file's load unpacks 128 programs.
    for (int group = 0; group < numFullGroups; ++group)
        unpackGroup<groupLength> (bytes.data() + group * (groupLength + 1), record.bytes.data() + group * groupLength);

    unpackGroup<lastGroupLength> (bytes.data() + numFullGroups * (groupLength + 1),
                                  record.bytes.data() + numFullGroups * groupLength);
    return record;
}
