/*
 * Builds the two chunk header texts, each a name part followed by "Version100", and writes a text
 * into a memory block one byte per character.
 */
#include "processor/ChunkHeader.h"

juce::String ChunkHeader::bankHeader()
{
    return juce::String ("DiradPluginBank") + "Version100";
}

juce::String ChunkHeader::settingsHeader()
{
    return juce::String ("DiradPluginSettings") + "Version100";
}

void ChunkHeader::appendText (const juce::String& text, juce::MemoryBlock& block)
{
    const auto length = text.length();

    if (length == 0)
        return;

    juce::HeapBlock<juce::uint8> bytes ((size_t) length);
    auto p = text.getCharPointer();

    for (int i = 0; i < length; ++i)
        bytes[i] = (juce::uint8) (p.getAndAdvance() & 0xff);

    block.append (bytes.get(), (size_t) length);
}
