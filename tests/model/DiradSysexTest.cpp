/*
 * Tests DiradSysex, which builds and parses the synth's system-exclusive messages, and the
 * DRD_Program builders that give the same dumps. Requests and dumps built here start F0 01 29,
 * then a command byte, and end F7. Program and edit-buffer dumps carry a 256-byte record packed
 * into 293 bytes, and global dumps carry values as low and high nibble pairs. parse classifies a
 * received message by maker, device, command and length, while recordOfDump reads a record by
 * length alone. The global-dump decoders never write more values than the block has room for.
 */
#include <gtest/gtest.h>

#include "model/DRD_Program.h"

namespace
{
template <typename Container>
std::vector<int> asInts (const Container& c) { return { c.begin(), c.end() }; }

ProgramRecord countingRecord()
{
    ProgramRecord record;
    // Bytes run down from 255 to 0, so half of them have the top bit set and must survive the
    // packing.
    for (int i = 0; i < 256; ++i)
        record.bytes[(size_t) i] = (juce::uint8) (255 - i);
    return record;
}
} // namespace

TEST (DiradSysex, RequestLayouts)
{
    // Request layout: F0, 01, 29, command 05, bank, program, F7.
    EXPECT_EQ (asInts (DiradSysex::buildProgramDumpRequest (3, 127)), (std::vector<int> { 0xf0, 0x01, 0x29, 0x05, 3, 127, 0xf7 }));
    EXPECT_EQ (asInts (DiradSysex::buildProgramDumpRequest (0, 0)), (std::vector<int> { 0xf0, 0x01, 0x29, 0x05, 0, 0, 0xf7 }));
    EXPECT_EQ (asInts (DiradSysex::buildEditBufferDumpRequest()), (std::vector<int> { 0xf0, 0x01, 0x29, 0x06, 0xf7 }));
    EXPECT_EQ (asInts (DiradSysex::buildGlobalDumpRequest()), (std::vector<int> { 0xf0, 0x01, 0x29, 0x0e, 0xf7 }));

    // Out-of-range numbers never produce a status byte inside the message.
    const auto masked = DiradSysex::buildProgramDumpRequest (200, -1);
    EXPECT_LT (masked[4], 0x80);
    EXPECT_LT (masked[5], 0x80);
}

TEST (DiradSysex, DumpLayouts)
{
    const auto record = countingRecord();
    // The 293 packed bytes that both dumps carry between their header and F7.
    const auto packed = asInts (PackedProgram::pack (record).bytes);

    const auto programDump = DiradSysex::buildProgramDump (2, 99, record.bytes.data(), 256);
    EXPECT_EQ (asInts (std::vector<juce::uint8> (programDump.begin(), programDump.begin() + 6)), (std::vector<int> { 0xf0, 0x01, 0x29, 0x02, 2, 99 }));
    // A program dump is 6 header bytes, 293 packed bytes and F7: 300 in all.
    EXPECT_EQ (std::vector<int> (programDump.begin() + 6, programDump.begin() + 299), packed);
    EXPECT_EQ (programDump[299], 0xf7);

    juce::Array<juce::uint8> recordArray (record.bytes.data(), 256);
    const auto editDump = DRD_Program::buildEditBufferDump (recordArray);
    // An edit-buffer dump has no bank or program bytes, so it is 4 + 293 + 1 = 298 bytes.
    EXPECT_EQ (asInts (std::vector<juce::uint8> (editDump.begin(), editDump.begin() + 4)), (std::vector<int> { 0xf0, 0x01, 0x29, 0x03 }));
    EXPECT_EQ (std::vector<int> (editDump.begin() + 4, editDump.begin() + 297), packed);
    EXPECT_EQ (editDump[297], 0xf7);

    EXPECT_EQ (DRD_Program::buildProgramDump (2, 99, recordArray), programDump);
}

TEST (DiradSysex, ParseClassifiesByMakerDeviceCommandAndLength)
{
    const auto record = countingRecord();
    const auto programDump = DiradSysex::buildProgramDump (1, 5, record.bytes.data(), 256);
    const auto editDump = DiradSysex::buildEditBufferDump (record.bytes.data(), 256);

    // The message is taken by value, so withByte changes one byte of a copy and the built dumps
    // stay intact.
    auto withByte = [] (auto message, size_t index, juce::uint8 value)
    {
        message[index] = value;
        return std::vector<juce::uint8> (message.begin(), message.end());
    };
    auto asVector = [] (const auto& message) { return std::vector<juce::uint8> (message.begin(), message.end()); };

    struct Case
    {
        const char* what;
        std::vector<juce::uint8> message;
        DiradSysex::Kind expected;
    };

    using K = DiradSysex::Kind;
    // For commands 02 and 03 the length decides: 300 bytes is a program dump and 298 an
    // edit-buffer dump, whatever the command byte says. Another maker, device or command, or no
    // leading F0, is ignored. A global dump needs a byte between command and F7, and an identity
    // reply is taken from any device.
    const Case cases[] = {
        { "program dump", asVector (programDump), K::programDump },
        { "edit-buffer dump", asVector (editDump), K::editBufferDump },
        { "300 bytes saying 03 is a program dump", withByte (programDump, 3, 0x03), K::programDump },
        { "298 bytes saying 02 is an edit-buffer dump", withByte (editDump, 3, 0x02), K::editBufferDump },
        { "another device byte", withByte (editDump, 2, 0x27), K::ignored },
        { "another maker", withByte (editDump, 1, 0x02), K::ignored },
        { "not starting with F0", withByte (editDump, 0, 0x00), K::ignored },
        { "another command", withByte (editDump, 3, 0x05), K::ignored },
        { "dump of the wrong length", { 0xf0, 0x01, 0x29, 0x03, 0x00, 0xf7 }, K::ignored },
        { "global dump", { 0xf0, 0x01, 0x29, 0x0f, 0x01, 0x02, 0xf7 }, K::globalDump },
        { "shortest global dump", { 0xf0, 0x01, 0x29, 0x0f, 0x01, 0xf7 }, K::globalDump },
        { "global dump too short", { 0xf0, 0x01, 0x29, 0x0f, 0xf7 }, K::ignored },
        { "identity reply, any device", { 0xf0, 0x7e, 0x55, 0x06, 0x02, 0xf7 }, K::identityReply },
        { "three bytes", { 0xf0, 0x7e, 0xf7 }, K::ignored },
        { "empty", {}, K::ignored },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DiradSysex::parse (c.message.data(), (int) c.message.size()).kind, c.expected) << c.what;

    // The dump built for bank 1, program 5 parses back to those numbers and the same record.
    const auto parsed = DiradSysex::parse (programDump.data(), 300);
    EXPECT_EQ (parsed.bank, 1);
    EXPECT_EQ (parsed.program, 5);
    EXPECT_EQ (DiradSysex::recordOf (parsed), record);
    EXPECT_EQ (DiradSysex::recordOf (DiradSysex::parse (editDump.data(), 298)), record);
    // A null message gives a default record.
    EXPECT_EQ (DiradSysex::recordOf (DiradSysex::parse (nullptr, 298)), ProgramRecord {});
}

TEST (DiradSysex, GlobalDumpOf19ValuesRoundTrips)
{
    std::vector<juce::uint8> values;
    // Values 2, 15, 28 and so on up to 236; each is sent as its low nibble, then its high nibble.
    for (int i = 0; i < 19; ++i)
        values.push_back ((juce::uint8) (i * 13 + 2));

    const auto message = DiradSysex::buildGlobalDump (values.data(), 19);
    // 4 header bytes + 19 × 2 + F7 = 43.
    ASSERT_EQ (message.size(), 43u);
    EXPECT_EQ (message[4], (2 & 0x0f));
    EXPECT_EQ (message[5], 0);
    // The last value, 18 × 13 + 2 = 236 = 0xEC, sits at 40 and 41 as 0x0C and 0x0E.
    EXPECT_EQ (message[4 + 2 * 18], (18 * 13 + 2) & 0x0f);
    EXPECT_EQ (message[5 + 2 * 18], (18 * 13 + 2) >> 4);
    EXPECT_EQ (message.back(), 0xf7);

    // (43 - 5) / 2 = 19 values.
    EXPECT_EQ (DiradSysex::globalDumpValueCount (43), 19);

    std::array<juce::uint8, 100> block {};
    EXPECT_EQ (DiradSysex::decodeGlobalDump (message.data(), 43, block.data(), 100), 19);
    EXPECT_EQ (std::vector<juce::uint8> (block.begin(), block.begin() + 19), values);
    // Only the 19 decoded values are written, so block[19] keeps its zero.
    EXPECT_EQ (block[19], 0);
}

TEST (DiradSysex, GlobalDumpOfEvenLengthNeverDecodesItsClosingF7)
{
    // 4 header bytes, 19 pairs, one stray nibble, F7: the stray byte has no partner before F7.
    auto message = std::vector<juce::uint8> { 0xf0, 0x01, 0x29, 0x0f };
    for (int i = 0; i < 19; ++i)
    {
        message.push_back (0x01);
        message.push_back (0x02);
    }
    message.push_back (0x03);
    message.push_back (0xf7);
    ASSERT_EQ (message.size(), 44u);

    std::array<juce::uint8, 100> block;
    block.fill (0xee);

    EXPECT_EQ (DiradSysex::decodeGlobalDump (message.data(), 44, block.data(), 100), 19);
    // Each pair 01 02 gives 1 + 2 × 16 = 0x21.
    EXPECT_EQ (block[18], 0x21);
    EXPECT_EQ (block[19], 0xee) << "nothing is made of the stray byte and the F7";
    EXPECT_EQ (DiradSysex::decodeGlobalDumpValues (message.data(), 44).size(), 19u);

    // The shortest message carries one stray byte and no value at all.
    EXPECT_EQ (DiradSysex::globalDumpValueCount (6), 0);
    // (length - 5) / 2 whole pairs: 6 gives 0, 7 gives 1, and 5 or less gives 0.
    EXPECT_EQ (DiradSysex::globalDumpValueCount (7), 1);
    EXPECT_EQ (DiradSysex::globalDumpValueCount (5), 0);
    EXPECT_EQ (DiradSysex::globalDumpValueCount (-3), 0);
}

TEST (DiradSysex, GlobalDumpNeverWritesPastTheBlock)
{
    std::vector<juce::uint8> values (150, 0x5a);
    const auto message = DiradSysex::buildGlobalDump (values.data(), 150);

    std::array<juce::uint8, 101> block;
    block.fill (0);

    // 150 values but room for 100: decodeGlobalDump stops at the capacity, returns 100 and leaves
    // block[100] alone.
    EXPECT_EQ (DiradSysex::decodeGlobalDump (message.data(), (int) message.size(), block.data(), 100), 100);
    EXPECT_EQ (block[99], 0x5a);
    EXPECT_EQ (block[100], 0);

    // The list form has no capacity and returns all 150 values.
    EXPECT_EQ (DiradSysex::decodeGlobalDumpValues (message.data(), (int) message.size()).size(), 150u);
}

TEST (DiradSysex, GlobalValuesKeepWhatTheNibblesSay)
{
    // A high "nibble" byte above 15 gives a value above 255: the list keeps it, the block its low eight bits.
    const std::vector<juce::uint8> message { 0xf0, 0x01, 0x29, 0x0f, 0x0f, 0x7f, 0xf7 };

    // 15 + 16 × 127 = 2047, kept whole in the int list.
    EXPECT_EQ (DiradSysex::decodeGlobalDumpValues (message.data(), 7), (std::vector<int> { 15 + 16 * 127 }));

    juce::uint8 block[1] = {};
    DiradSysex::decodeGlobalDump (message.data(), 7, block, 1);
    // The byte block keeps 2047 & 0xff = 255.
    EXPECT_EQ (block[0], (15 + 16 * 127) & 0xff);
}

TEST (DiradSysex, AFileDumpIsReadByItsLengthWhereAReceivedOneIsCheckedForItsAddress)
{
    const auto record = countingRecord();
    auto editDump = DiradSysex::buildEditBufferDump (record.bytes.data(), 256);
    editDump[2] = 0x27; // the device byte of the built-in default program

    // parse turns the dump away for its device byte.
    EXPECT_EQ (DiradSysex::parse (editDump.data(), 298).kind, DiradSysex::Kind::ignored);
    // recordOfDump reads the same 298 bytes by length and gets the record.
    EXPECT_EQ (DiradSysex::recordOfDump (editDump.data(), 298), record);

    auto programDump = DiradSysex::buildProgramDump (0, 1, record.bytes.data(), 256);
    programDump[1] = 0x40;
    programDump[3] = 0x06;
    // Maker 0x40 and command 0x06 do not stop a 300-byte dump from giving its record.
    EXPECT_EQ (DiradSysex::recordOfDump (programDump.data(), 300), record);
    // 256 bytes are taken as the bare record.
    EXPECT_EQ (DiradSysex::recordOfDump (record.bytes.data(), 256), record);

    // Any other length gives no record.
    for (int length : { 0, 255, 257, 297, 299, 301 })
        EXPECT_FALSE (DiradSysex::recordOfDump (programDump.data(), length).has_value()) << length;

    EXPECT_FALSE (DiradSysex::recordOfDump (nullptr, 298).has_value());
}
