/*
 * Checks the exact bytes the chunk writers produce and the smallest sizes the readers accept. A
 * bank chunk is a 25-byte header, 32768 bytes of programs (128 of 256 bytes), a 256-byte
 * current-program area and one final byte. A settings chunk is a 29-byte header and one 256-byte
 * program. Each append adds to what the block already holds, and short input is padded with zeros.
 * The two helpers read raw bytes back out of a block by offset.
 */
#include <gtest/gtest.h>

#include "processor/ChunkHeader.h"
#include "processor/PluginBankChunk.h"
#include "processor/PluginSettingsChunk.h"

namespace
{
juce::String textAt (const juce::MemoryBlock& block, int offset, int length)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + offset, length);
}

juce::uint8 byteAt (const juce::MemoryBlock& block, int offset)
{
    return static_cast<const juce::uint8*> (block.getData())[offset];
}
} // namespace

TEST (ChunkHeader, HeadersAndTheirByteForm)
{
    EXPECT_EQ (ChunkHeader::bankHeader(), "DiradPluginBankVersion100");
    EXPECT_EQ (ChunkHeader::bankHeader().length(), 25);
    EXPECT_EQ (ChunkHeader::settingsHeader(), "DiradPluginSettingsVersion100");
    EXPECT_EQ (ChunkHeader::settingsHeader().length(), 29);

    juce::MemoryBlock block;
    // An empty string adds nothing at all, so the block stays at size 0.
    ChunkHeader::appendText ({}, block);
    EXPECT_EQ (block.getSize(), 0u);

    // One byte per character, the low eight bits of its code, no terminator.
    ChunkHeader::appendText (juce::String::charToString ((juce::juce_wchar) 0x1e9) + "A", block);
    ASSERT_EQ (block.getSize(), 2u);
    // The character 0x1e9 keeps only its low eight bits, 0xe9.
    EXPECT_EQ (byteAt (block, 0), 0xe9);
    EXPECT_EQ (byteAt (block, 1), 'A');
}

TEST (PluginBankChunk, LayoutOfAWholeChunk)
{
    juce::MemoryBlock bank (100 * 256); // a bank shorter than 128 programs: the rest is written as 0
    for (size_t i = 0; i < bank.getSize(); ++i)
        bank[i] = (char) (1 + i % 200);

    juce::uint8 current[10] = { 9, 8, 7, 6, 5, 4, 3, 2, 1, 42 };

    juce::MemoryBlock chunk ("xyz", 3); // appended behind what is there
    PluginBankChunk::append (chunk, bank.getData(), bank.getSize(), current, sizeof (current), 300);

    // The total is 25 + 32768 + 256 + 1 = 33050 bytes, placed after the three bytes already there.
    ASSERT_EQ ((int) chunk.getSize(), 3 + 33050);
    EXPECT_EQ (textAt (chunk, 3, 15), "DiradPluginBank");
    EXPECT_EQ (textAt (chunk, 18, 10), "Version100");

    const int base = 3 + 25;
    EXPECT_EQ (byteAt (chunk, base), 1);
    // The last byte of program 99 is at offset 25599, and it holds 1 + 25599 % 200 = 200.
    EXPECT_EQ (byteAt (chunk, base + 256 * 99 + 255), (juce::uint8) (1 + (256 * 99 + 255) % 200));
    EXPECT_EQ (byteAt (chunk, base + 256 * 100), 0);
    EXPECT_EQ (byteAt (chunk, base + 32767), 0);

    // The current area starts at 32793, which is 25 + 32768. Its ten given bytes come first, and
    // zeros fill the rest of its 256 bytes.
    EXPECT_EQ (byteAt (chunk, 3 + 32793), 9);
    EXPECT_EQ (byteAt (chunk, 3 + 32793 + 9), 42);
    EXPECT_EQ (byteAt (chunk, 3 + 32793 + 10), 0);
    // The final byte at 33049 keeps the low eight bits of 300, which is 44.
    EXPECT_EQ (byteAt (chunk, 3 + 33049), 300 & 0xff);
}

TEST (PluginBankChunk, ReaderNeedsTheProgramsAndIgnoresTheHeader)
{
    juce::MemoryBlock chunk (33050);
    chunk.fillWith (0xab); // no valid header at all

    // A chunk of 32793 bytes (the header plus all the programs) is the least that is accepted. The
    // pointer then skips the 25-byte header.
    EXPECT_EQ (PluginBankChunk::programsIn (chunk.getData(), 33050), static_cast<const juce::uint8*> (chunk.getData()) + 25);
    EXPECT_NE (PluginBankChunk::programsIn (chunk.getData(), 32793), nullptr); // index and block are not read
    EXPECT_EQ (PluginBankChunk::programsIn (chunk.getData(), 32792), nullptr);
    EXPECT_EQ (PluginBankChunk::programsIn (chunk.getData(), 0), nullptr);
    EXPECT_EQ (PluginBankChunk::programsIn (chunk.getData(), -1), nullptr);
    EXPECT_EQ (PluginBankChunk::programsIn (nullptr, 33050), nullptr);
}

TEST (PluginSettingsChunk, LayoutAndReader)
{
    juce::uint8 program[300];
    for (int i = 0; i < 300; ++i)
        program[i] = (juce::uint8) (i + 1);

    juce::MemoryBlock chunk;
    PluginSettingsChunk::append (chunk, program, sizeof (program)); // only 256 bytes are taken
    ASSERT_EQ (chunk.getSize(), 285u);
    EXPECT_EQ (textAt (chunk, 0, 29), "DiradPluginSettingsVersion100");
    EXPECT_EQ (byteAt (chunk, 29), 1);
    EXPECT_EQ (byteAt (chunk, 284), 0); // 256 + 1 in eight bits

    juce::MemoryBlock shortOne;
    PluginSettingsChunk::append (shortOne, program, 10);
    ASSERT_EQ (shortOne.getSize(), 285u);
    EXPECT_EQ (byteAt (shortOne, 38), 10);
    EXPECT_EQ (byteAt (shortOne, 39), 0);

    // The program needs the 29-byte header plus all 256 program bytes, so 285 is the smallest size
    // accepted.
    EXPECT_EQ (PluginSettingsChunk::programIn (chunk.getData(), 285), static_cast<const juce::uint8*> (chunk.getData()) + 29);
    EXPECT_EQ (PluginSettingsChunk::programIn (chunk.getData(), 284), nullptr);
    EXPECT_EQ (PluginSettingsChunk::programIn (nullptr, 285), nullptr);
}
