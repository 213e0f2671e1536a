#include <gtest/gtest.h>

#include "model/DRD_Program.h"
#include "model/DefaultProgramDump.h"

namespace
{
// The record a new program holds, written out row by row as the synthesizer's default program lists it.
std::vector<int> expectedDefaultRecord()
{
    std::vector<int> bytes = {
        24, 49, 1, 0, 1, 0, 24, 51, 1, 0, 1, 0, 0, 0, 2, 4,
        64, 0, 0, 0, 148, 0, 0, 0, 1, 127, 0, 0, 0, 0, 0, 0,
        0, 127, 0, 0, 0, 0, 64, 64, 0, 120, 80, 0, 0, 0, 0, 80,
        0, 0, 0, 0, 80, 0, 0, 0, 0, 80, 0, 0, 0, 0, 0, 127,
        0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 127, 0, 0, 127, 0,
        0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 0, 0, 0,
        60, 100, 0, 60, 0, 120, 2, 0, 0, 0, 0, 1, 2, 9, 0, 5,
        11, 44, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    bytes.resize (184, 0);

    for (int b : { 85, 110, 116, 105, 116, 108, 101, 100, 32, 32, 32, 32, 32, 32, 32, 32 })
        bytes.push_back (b);

    for (int b : { 16, 32, 64, 128, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0,
                   8, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0,
                   128, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0,
                   0, 8, 0, 0, 0, 16, 0, 0 })
        bytes.push_back (b);

    return bytes;
}

std::vector<int> asInts (const juce::Array<juce::uint8>& data) { return { data.begin(), data.end() }; }

template <size_t N>
std::vector<int> asInts (const std::array<juce::uint8, N>& data) { return { data.begin(), data.end() }; }
} // namespace

TEST (DefaultProgram, NewProgramHoldsTheDefaultRecordNamedUntitled)
{
    DRD_Program program;

    ASSERT_EQ (expectedDefaultRecord().size(), 256u);
    EXPECT_EQ (asInts (program.data), expectedDefaultRecord());
    EXPECT_EQ (program.name, "Untitled        ");
    EXPECT_EQ (program.data[20], 148) << "a value above 127 survives the packed form";
    EXPECT_EQ (program.dumpCount, 0);
}

TEST (DefaultProgram, StoredDumpIsAnEditBufferDumpWithItsOwnNameAndDeviceByte27)
{
    const auto& dump = DefaultProgramDump::get();

    EXPECT_EQ (dump[0], 0xf0);
    EXPECT_EQ (dump[1], 0x01);
    EXPECT_EQ (dump[2], 0x27);
    EXPECT_EQ (dump[3], 0x03);
    EXPECT_EQ (dump[297], 0xf7);

    for (size_t i = 4; i < 297; ++i)
        EXPECT_LT (dump[i], 0x80) << "packed byte " << i;

    const auto stored = PackedProgram::fromBytes (dump.data() + 4, 293).unpack();
    EXPECT_NE (stored.getName().trimEnd(), "Untitled");
    EXPECT_FALSE (stored.getName().trim().isEmpty());

    // Apart from the name, the stored record is the default record.
    auto expected = expectedDefaultRecord();
    auto storedBytes = asInts (stored.bytes);
    for (int i = 184; i < 200; ++i)
        expected[(size_t) i] = storedBytes[(size_t) i] = 0;
    EXPECT_EQ (storedBytes, expected);
}

TEST (PackedProgram, DefaultDumpUnpacksAndRepacksToTheSameBytes)
{
    const auto& dump = DefaultProgramDump::get();
    const auto packed = PackedProgram::fromBytes (dump.data() + 4, 293);

    const auto record = packed.unpack();
    EXPECT_EQ (PackedProgram::pack (record), packed);
    EXPECT_EQ (PackedProgram::pack (record).unpack(), record);
}

TEST (PackedProgram, DefaultRecordPacksByteExactly)
{
    DRD_Program program;
    const auto packed = DRD_Program::packSysexData (program.data);
    const auto& bytes = packed.bytes;

    // Group 0: record bytes 0-6 (24 49 1 0 1 0 24), no top bits.
    EXPECT_EQ (bytes[0], 0);
    EXPECT_EQ ((std::vector<int> (bytes.begin() + 1, bytes.begin() + 8)), (std::vector<int> { 24, 49, 1, 0, 1, 0, 24 }));

    // Byte 20 = 148 is the seventh byte of group 2: top-bit byte at 16 has bit 6 set, data byte 20 at 23.
    EXPECT_EQ (bytes[16], 0x40);
    EXPECT_EQ (bytes[23], 20);
    EXPECT_EQ ((std::vector<int> (bytes.begin() + 17, bytes.begin() + 23)), (std::vector<int> { 2, 4, 64, 0, 0, 0 }));

    // Record byte 203 = 128 (group 29, k = 0) and 232 = 128 (group 33, k = 1).
    EXPECT_EQ (bytes[8 * 29], 0x01);
    EXPECT_EQ (bytes[8 * 29 + 1], 0);
    EXPECT_EQ (bytes[8 * 33], 0x02);
    EXPECT_EQ (bytes[8 * 33 + 2], 0);

    // The last group: record bytes 252-255 (0 16 0 0) at packed 289-292 behind top-bit byte 288.
    EXPECT_EQ (bytes[288], 0);
    EXPECT_EQ ((std::vector<int> (bytes.begin() + 289, bytes.end())), (std::vector<int> { 0, 16, 0, 0 }));

    for (auto b : bytes)
        EXPECT_LT (b, 0x80);
}

TEST (PackedProgram, EveryBytePositionAndTopBitRoundTrips)
{
    // Each record byte gets a distinct value with bit 7 set at every other position: a misplaced group, bit or
    // offset shows up as a changed byte.
    ProgramRecord record;
    for (int i = 0; i < 256; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((i * 37 + 11) % 128 + (i % 2 == 0 ? 128 : 0));

    const auto packed = PackedProgram::pack (record);
    EXPECT_EQ (packed.unpack(), record);

    for (int g = 0; g < 36; ++g)
        EXPECT_EQ (packed.bytes[(size_t) (8 * g)], g % 2 == 0 ? 0x55 : 0x2a) << "group " << g;

    EXPECT_EQ (packed.bytes[288], 0x05) << "group 36 holds record bytes 252-255, bits 0-3 only";
}

TEST (PackedProgram, ShortRecordPacksAsIfTheRestWereZero)
{
    DRD_Program program;
    const auto full = ProgramRecord::fromArray (program.data);

    juce::Array<juce::uint8> shortRecord (program.data.begin(), 100);
    auto padded = full;
    std::fill (padded.bytes.begin() + 100, padded.bytes.end(), 0);

    EXPECT_EQ (DRD_Program::packSysexData (shortRecord), PackedProgram::pack (padded));
    EXPECT_EQ (PackedProgram::pack (nullptr, 256), PackedProgram::pack (ProgramRecord {}));
}

TEST (PackedProgram, UnpackingKeepsADataByteThatArrivesWithBit7Set)
{
    PackedProgram packed;
    packed.bytes[1] = 0x90;  // record byte 0, bit 7 not cleared by the sender
    packed.bytes[2] = 0x90;  // record byte 1, also flagged in the top-bit byte
    packed.bytes[0] = 0x02;
    packed.bytes[288] = 0x70; // bits past the last group's four bytes touch nothing

    const auto record = packed.unpack();
    EXPECT_EQ (record.bytes[0], 0x90);
    EXPECT_EQ (record.bytes[1], 0x10);
    EXPECT_EQ (record.bytes[255], 0);
}

TEST (ProgramRecord, FromBytesAndByteAtReadMissingBytesAsZero)
{
    const juce::uint8 few[] = { 1, 2, 3 };
    const auto record = ProgramRecord::fromBytes (few, 3);

    EXPECT_EQ (record.byteAt (2), 3);
    EXPECT_EQ (record.byteAt (3), 0);
    EXPECT_EQ (record.byteAt (-1), 0);
    EXPECT_EQ (record.byteAt (256), 0);
    EXPECT_EQ (ProgramRecord::fromBytes (nullptr, 10), ProgramRecord {});
}

TEST (ProgramRecord, WriteNameFollowsThePositionRule)
{
    // Two records back to back, the second one written into an array that ends inside its name.
    juce::Array<juce::uint8> bank;
    bank.insertMultiple (0, 7, 256 + 190);

    ProgramRecord::writeName (bank, 256, "Bass");

    ASSERT_EQ (bank.size(), 256 + 200) << "the name's last ten bytes are appended";
    EXPECT_EQ (ProgramRecord::readName (bank.begin(), bank.size(), 256), "Bass            ");
    EXPECT_EQ (bank[0], 7) << "the first record is untouched";

    juce::Array<juce::uint8> empty;
    ProgramRecord::writeName (empty, -256, "Gone");
    EXPECT_TRUE (empty.isEmpty()) << "positions below 0 are skipped";
}
