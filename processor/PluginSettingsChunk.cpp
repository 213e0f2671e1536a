/*
 * Writes and finds the one-program chunk: append adds the header and a 256-byte program field,
 * while programIn checks only for all 285 bytes and points past the header.
 */
#include "processor/PluginSettingsChunk.h"

#include "processor/ChunkHeader.h"

void PluginSettingsChunk::append (juce::MemoryBlock& destination, const void* program, size_t programBytes)
{
    jassert (ChunkHeader::settingsHeader().length() == headerSize);

    ChunkHeader::appendText (ChunkHeader::settingsHeader(), destination);

    const auto start = destination.getSize();
    const auto available = program != nullptr ? juce::jmin (programBytes, (size_t) programSize) : (size_t) 0;
    // Zeroing growth leaves 0 in every byte past a short program.
    destination.setSize (start + (size_t) programSize, true);

    if (available > 0)
        destination.copyFrom (program, (int) start, available);
}

const juce::uint8* PluginSettingsChunk::programIn (const void* data, int size) noexcept
{
    if (data == nullptr || size < chunkSize)
        return nullptr;

    return static_cast<const juce::uint8*> (data) + programOffset;
}
