#pragma once

#include <juce_core/juce_core.h>

/**
    The full state the host stores with its project (also the contents of a preset bank file):

    | Offset | Size   | Contents                                           |
    |--------|--------|----------------------------------------------------|
    | 0      | 25     | "DiradPluginBank" "Version100"                     |
    | 25     | 32,768 | programs 0-127 of the working bank, 256 bytes each |
    | 32,793 | 256    | the current-program block                          |
    | 33,049 | 1      | the current program index, low eight bits          |

    No length field and no terminator. A reader skips the header without looking at it and takes only the
    128 programs; it needs the first 32,793 bytes and reads nothing past the data it is given.

    Threads: plain functions without state; any thread.
*/
class PluginBankChunk
{
public:
    static constexpr int headerSize = 25;
    static constexpr int programSize = 256;
    static constexpr int numPrograms = 128;
    static constexpr int programsOffset = headerSize;
    static constexpr int programsSize = numPrograms * programSize;
    static constexpr int currentProgramOffset = programsOffset + programsSize;
    static constexpr int indexOffset = currentProgramOffset + programSize;
    static constexpr int chunkSize = indexOffset + 1;

    /** The smallest chunk a reader takes: the header and the 128 programs. */
    static constexpr int readableSize = currentProgramOffset;

    /** Appends a whole chunk to the destination: the header, programs 0-127 taken from the bank bytes (0 for
        every byte past their end), the current-program block (0 past its end) and the low eight bits of the
        current index. */
    static void append (juce::MemoryBlock& destination,
                        const void* bankBytes, size_t bankSize,
                        const void* currentProgram, size_t currentProgramSize,
                        int currentIndex);

    /** The 128 programs inside a chunk (program p at 256 · p), or nullptr when the data is too short to hold
        them all. The header is not examined: any 25 bytes are accepted. */
    static const juce::uint8* programsIn (const void* data, int size) noexcept;

private:
    PluginBankChunk() = delete;
};
