/*
 * Builds ProgramRecord values from raw bytes and reads and writes the 16-byte name, either inside
 * one record or inside records kept back to back in a growable array. setName and writeName both
 * pass through fitName and nameCharacterCode, so a given name is stored as the same bytes either
 * way.
 */
#include "model/ProgramRecord.h"

ProgramRecord ProgramRecord::fromBytes (const juce::uint8* data, int numBytes) noexcept
{
    ProgramRecord record;

    // A null pointer, or a count of 0 or less, leaves all 256 bytes at 0; input bytes past 256 are
    // ignored.
    if (data != nullptr)
        for (int i = 0; i < juce::jmin (numBytes, size); ++i)
            record.bytes[(size_t) i] = data[i];

    return record;
}

ProgramRecord ProgramRecord::fromArray (const juce::Array<juce::uint8>& data) noexcept
{
    return fromBytes (data.begin(), data.size());
}

juce::uint8 ProgramRecord::byteAt (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, size) ? bytes[(size_t) index] : (juce::uint8) 0;
}

juce::String ProgramRecord::getName() const
{
    return readName (bytes.data(), size);
}

void ProgramRecord::setName (const juce::String& name) noexcept
{
    const auto fitted = fitName (name);
    auto characters = fitted.getCharPointer();

    // fitted always holds exactly 16 characters, so the loop never reads past its end.
    for (int i = 0; i < nameLength; ++i)
        bytes[(size_t) (nameStart + i)] = nameCharacterCode (characters.getAndAdvance());
}

juce::String ProgramRecord::fitName (const juce::String& text)
{
    return text.substring (0, nameLength).paddedRight (' ', nameLength);
}

juce::uint8 ProgramRecord::nameCharacterCode (juce::juce_wchar character) noexcept
{
    // 20, not 32: the synthesizer shows a few symbols below the blank, and codes 128-159 travel as they are.
    return (character >= 20 && character <= 159) ? (juce::uint8) character : (juce::uint8) ' ';
}

juce::String ProgramRecord::readName (const juce::uint8* data, int numBytes, int recordOffset)
{
    // One slot more than the name, so the zero-initialised last entry always ends the text even
    // when all 16 codes are kept.
    juce::juce_wchar characters[nameLength + 1] = {};
    int count = 0;

    if (data != nullptr && recordOffset >= 0)
    {
        for (int i = 0; i < nameLength; ++i)
        {
            // Computed in 64 bits so that recordOffset + 184 + i cannot overflow int for a large
            // offset.
            const auto position = (juce::int64) recordOffset + nameStart + i;

            if (position >= numBytes)
                break;

            // A zero byte is skipped rather than ending the name: bytes 'A', 0, 'B' read as "AB".
            if (const auto code = data[position]; code != 0)
                characters[count++] = (juce::juce_wchar) code;
        }
    }

    return juce::String (juce::CharPointer_UTF32 (characters));
}

void ProgramRecord::writeName (juce::Array<juce::uint8>& data, int recordOffset, const juce::String& name)
{
    const auto fitted = fitName (name);
    auto characters = fitted.getCharPointer();

    for (int i = 0; i < nameLength; ++i)
        writeByte (data, recordOffset + nameStart + i, nameCharacterCode (characters.getAndAdvance()));
}

void ProgramRecord::writeByte (juce::Array<juce::uint8>& data, int position, juce::uint8 value)
{
    if (position < 0)
        return;

    // A position past the end appends at the end, not at that position, so a name written beyond a
    // short array lands right after its last byte.
    if (position < data.size())
        data.set (position, value);
    else
        data.add (value);
}
