#pragma once

#include <juce_core/juce_core.h>

/**
    The texts at the head of the two state chunks, and how a text is written into a chunk.

    Threads: plain functions without state; any thread.
*/
class ChunkHeader
{
public:
    /** "DiradPluginBank" followed by "Version100": the 25 characters at the head of the bank chunk. */
    static juce::String bankHeader();

    /** "DiradPluginSettings" followed by "Version100": the 29 characters at the head of the settings chunk. */
    static juce::String settingsHeader();

    /** Appends each character of the text as one byte (the low eight bits of its code), without a terminator;
        an empty text appends nothing. */
    static void appendText (const juce::String& text, juce::MemoryBlock& block);

    /** The number of characters of a header text, which is the number of bytes a reader skips. */
    static int lengthOf (const juce::String& header) noexcept { return header.length(); }

private:
    ChunkHeader() = delete;
};
