#pragma once

#include <array>

#include <juce_core/juce_core.h>

/**
    One Dirad x4 program as 256 unpacked bytes.

    Bytes 0-183 are the program parameters in the order of the synthesizer's program dump (the byte position is
    the parameter index), byte 117 carries the library category 0-25, bytes 120-183 are the four sequencer
    tracks of sixteen steps, bytes 184-199 the name (16 character codes, padded with blanks) and bytes
    200-255 travel unchanged.

    Besides the value type, the static helpers apply the name rules to records kept back to back in one
    growable array (the banks), so that every writer of a name stores exactly the same bytes.

    Threads: a plain value without shared state; any thread may use its own instances.
*/
struct ProgramRecord
{
    static constexpr int size = 256;
    static constexpr int numParameters = 184;
    static constexpr int categoryByte = 117;
    static constexpr int numCategories = 26;
    static constexpr int firstSequencerStep = 120;
    static constexpr int stepsPerTrack = 16;
    static constexpr int numTracks = 4;
    static constexpr int nameStart = 184;
    static constexpr int nameLength = 16;

    std::array<juce::uint8, size> bytes {};

    /** A record from the first 256 of the given bytes; bytes the input does not reach are 0. */
    static ProgramRecord fromBytes (const juce::uint8* data, int numBytes) noexcept;

    /** A record from a growable byte array (a shorter array leaves the rest 0, a longer one is cut). */
    static ProgramRecord fromArray (const juce::Array<juce::uint8>& data) noexcept;

    /** The byte at a position, or 0 outside the record. */
    juce::uint8 byteAt (int index) const noexcept;

    /** The stored category byte as it came (not necessarily 0-25). */
    int getCategory() const noexcept { return bytes[(size_t) categoryByte]; }

    /** The name from bytes 184-199 (zero bytes add nothing, trailing blanks stay). */
    juce::String getName() const;

    /** Writes a name into bytes 184-199 by the name rule (see fitName and nameCharacterCode). */
    void setName (const juce::String& name) noexcept;

    /** Records compare byte by byte. */
    bool operator== (const ProgramRecord& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const ProgramRecord& other) const noexcept { return bytes != other.bytes; }

    //==============================================================================
    /** Cuts a text to its first 16 characters and pads it with blanks to 16. */
    static juce::String fitName (const juce::String& text);

    /** The byte that a name character is stored as: its code when that is 20 to 159, else 32 (a blank). */
    static juce::uint8 nameCharacterCode (juce::juce_wchar character) noexcept;

    /** Reads the 16 name bytes of the record that starts at recordOffset inside data; each byte is one
        character code, a zero byte or a position past numBytes adds nothing. */
    static juce::String readName (const juce::uint8* data, int numBytes, int recordOffset = 0);

    /** Writes the fitted name into the record that starts at recordOffset inside a growable array, with the
        position rule of writeByte for each of the 16 bytes. */
    static void writeName (juce::Array<juce::uint8>& data, int recordOffset, const juce::String& name);

    /** Writes one byte: a position below 0 is skipped, one inside the array is overwritten, one at or past its
        end appends the byte at the end. */
    static void writeByte (juce::Array<juce::uint8>& data, int position, juce::uint8 value);
};
