#pragma once

#include "model/ProgramRecord.h"

/**
    The 293-byte form of a ProgramRecord inside SysEx, every byte below 128.

    The 256 record bytes are cut into 37 groups: groups 0-35 of seven bytes, group 36 of the last four. Each
    group is written as one top-bit byte (bit k = bit 7 of the group's k-th byte) followed by its bytes with
    bit 7 cleared, so group g starts at packed offset 8g.

    Threads: a plain value without shared state; any thread may use its own instances.
*/
struct PackedProgram
{
    static constexpr int size = 293;
    static constexpr int numFullGroups = 36;
    static constexpr int groupLength = 7;
    static constexpr int lastGroupLength = 4;

    std::array<juce::uint8, size> bytes {};

    /** Packs the first 256 of the given record bytes; bytes the input does not reach count as 0. */
    static PackedProgram pack (const juce::uint8* record, int numBytes) noexcept;

    /** Packs a whole record. */
    static PackedProgram pack (const ProgramRecord& record) noexcept;

    /** Takes 293 packed bytes as they came; bytes the input does not reach are 0. */
    static PackedProgram fromBytes (const juce::uint8* packed, int numBytes) noexcept;

    /** Unpacks the 256 record bytes. A data byte that arrives with bit 7 set is taken as it came. */
    ProgramRecord unpack() const noexcept;

    /** The 293 bytes, for writing them into a message. */
    const juce::uint8* data() const noexcept { return bytes.data(); }

    /** Packed forms compare byte by byte. */
    bool operator== (const PackedProgram& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const PackedProgram& other) const noexcept { return bytes != other.bytes; }
};
