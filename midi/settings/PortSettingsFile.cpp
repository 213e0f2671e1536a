/*
 * Reads and writes the four-field port-settings file. compose appends each string's UTF-8 bytes
 * followed by its own separator byte, and parse finds the last position of each separator and cuts
 * the fields between those positions. leadingInteger turns the last field into a number, and
 * textBetween keeps a field empty when its separators stand out of order.
 */
#include "midi/settings/PortSettingsFile.h"

#include "midi/settings/SettingsFolder.h"

namespace
{
constexpr juce::uint8 separators[] = { 0x0f, 0x10, 0x11, 0x12 };

juce::String textBetween (const char* data, int start, int end)
{
    // A damaged file may hold its separators out of order: such a field reads as empty.
    return end > start ? juce::String::fromUTF8 (data + start, end - start) : juce::String();
}
} // namespace

juce::File PortSettingsFile::getFile()
{
    return SettingsFolder::getFile (fileName);
}

juce::StringArray PortSettingsFile::createDefaults()
{
    return { "NONE", "NONE", "NONE", "0" };
}

juce::MemoryBlock PortSettingsFile::compose (const juce::StringArray& strings)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < 4; ++i)
    {
        const auto text = strings[i].toUTF8();
        // sizeInBytes counts the terminating zero, so writing one byte less keeps that zero out of
        // the file.
        out.write (text.getAddress(), text.sizeInBytes() - 1);
        out.writeByte ((char) separators[i]);
    }

    return out.getMemoryBlock();
}

int PortSettingsFile::leadingInteger (const char* text, size_t length) noexcept
{
    size_t i = 0;

    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;

    bool negative = false;

    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    juce::int64 value = 0;

    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max() + 1, value * 10 + (text[i] - '0'));

    value = negative ? -value : value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

void PortSettingsFile::parse (const juce::MemoryBlock& bytes, juce::StringArray& strings, int& sysExBufferMode)
{
    while (strings.size() < 4)
        strings.add ({});

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    int positions[4] = { 0, 0, 0, 0 };

    // A later occurrence overwrites an earlier one, so the last of each separator counts.
    for (int i = 0; i < size; ++i)
        for (int s = 0; s < 4; ++s)
            if ((juce::uint8) data[i] == separators[s])
                positions[s] = i;

    const auto p0F = positions[0], p10 = positions[1], p11 = positions[2], p12 = positions[3];

    if (p0F > 0)
        strings.set (0, textBetween (data, 0, p0F));

    if (p11 > 0)
    {
        strings.set (1, textBetween (data, p0F + 1, p10));
        strings.set (2, textBetween (data, p10 + 1, p11));
    }

    strings.set (3, "0");

    if (p12 > 0)
    {
        const auto start = p11 + 1;
        // For the defaults, p11 is 14 and p12 is 16, so the field is "0" at byte 15 and gives 0,
        // leaving sysExBufferMode as it was.
        const auto number = p12 > start ? leadingInteger (data + start, (size_t) (p12 - start)) : 0;
        strings.set (3, juce::String (number));

        if (number != 0)
            sysExBufferMode = number;
    }
}
