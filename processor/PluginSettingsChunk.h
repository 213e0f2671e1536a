#pragma once

#include <juce_core/juce_core.h>

/**
    One program, the current one (also the contents of a preset file and what the library hands over):

    | Offset | Size | Contents                             |
    |--------|------|--------------------------------------|
    | 0      | 29   | "DiradPluginSettings" "Version100"   |
    | 29     | 256  | one program record                   |

    A reader skips the header without looking at it, needs all 285 bytes and reads nothing past the data.

    Threads: plain functions without state; any thread.
*/
class PluginSettingsChunk
{
public:
    static constexpr int headerSize = 29;
    static constexpr int programSize = 256;
    static constexpr int programOffset = headerSize;
    static constexpr int chunkSize = programOffset + programSize;

    /** Appends a whole chunk to the destination: the header and the program's 256 bytes (0 past its end). */
    static void append (juce::MemoryBlock& destination, const void* program, size_t programBytes);

    /** The program inside a chunk (256 bytes), or nullptr when the data is shorter than a whole chunk.
        The header is not examined: any 29 bytes are accepted. */
    static const juce::uint8* programIn (const void* data, int size) noexcept;

private:
    PluginSettingsChunk() = delete;
};
