/*
 * Writes and finds the host's bank chunk: append lays down the header, the programs and the
 * current-program block, each padded with zeros to its fixed size, then one index byte, while
 * programsIn only checks the length and points past the header.
 */
#include "processor/PluginBankChunk.h"

#include "processor/ChunkHeader.h"

namespace
{
/** Appends exactly `length` bytes: as many as the source has, then zeros. */
void appendPadded (juce::MemoryBlock& destination, const void* source, size_t sourceSize, size_t length)
{
    const auto available = source != nullptr ? juce::jmin (sourceSize, length) : (size_t) 0;
    const auto start = destination.getSize();

    // Growing with zeroing fills the whole field first, so bytes the source lacks stay 0; a
    // 1,000-byte bank leaves 31,768 zero bytes.
    destination.setSize (start + length, true);

    if (available > 0)
        destination.copyFrom (source, (int) start, available);
}
} // namespace

void PluginBankChunk::append (juce::MemoryBlock& destination,
                              const void* bankBytes, size_t bankSize,
                              const void* currentProgram, size_t currentProgramSize,
                              int currentIndex)
{
    jassert (ChunkHeader::bankHeader().length() == headerSize);

    ChunkHeader::appendText (ChunkHeader::bankHeader(), destination);
    appendPadded (destination, bankBytes, bankSize, (size_t) programsSize);
    appendPadded (destination, currentProgram, currentProgramSize, (size_t) programSize);

    // Only the low eight bits are kept: index 300 is stored as 44.
    const auto indexByte = (juce::uint8) (currentIndex & 0xff);
    destination.append (&indexByte, 1);
}

const juce::uint8* PluginBankChunk::programsIn (const void* data, int size) noexcept
{
    if (data == nullptr || size < readableSize)
        return nullptr;

    return static_cast<const juce::uint8*> (data) + programsOffset;
}
