/*
 * Tests DRD_Program, which keeps one program as a byte array, data, and a name read from bytes 184
 * to 199. It can be loaded from sysex, raw bytes or a 256-byte block. patternRecord gives a named
 * record with a fixed byte pattern, and programDumpOf wraps it in a 300-byte program dump whose
 * device and command bytes can be set freely. The tests show that loadFromSysex decides by length
 * alone and that setName keeps the given text in name while writing only some character codes into
 * the record. They also show that the data setters cap or reject input by size.
 */
#include <gtest/gtest.h>

#include "model/DRD_Program.h"

namespace
{
ProgramRecord patternRecord (const juce::String& name)
{
    ProgramRecord record;
    // Byte i gets (i × 7 + 3) & 0xff, so byte 0 is 3 and byte 1 is 10; the name then replaces part
    // of this pattern.
    for (int i = 0; i < 256; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((i * 7 + 3) & 0xff);
    record.setName (name);
    return record;
}

std::vector<juce::uint8> programDumpOf (const ProgramRecord& record, juce::uint8 command, juce::uint8 device)
{
    // Bank 1 and program 17 are arbitrary; callers care only about the device byte at index 2 and
    // the command byte at index 3.
    auto dump = DiradSysex::buildProgramDump (1, 17, record.bytes.data(), 256);
    dump[2] = device;
    dump[3] = command;
    return { dump.begin(), dump.end() };
}
} // namespace

TEST (DRD_Program, LoadFromSysexDecidesByLengthAlone)
{
    const auto record = patternRecord ("Length Decides");

    auto fromProgramDump = programDumpOf (record, 0x03, 0x42); // wrong command and device: still loads
    fromProgramDump[0] = 0x00;                                  // nor is F0 looked at

    // The three inputs are 300, 298 and 256 bytes long: a program dump, an edit-buffer dump and
    // the bare record.
    const auto editDump = DRD_Program::buildEditBufferDump (record.bytes.data(), 256);
    const std::vector<juce::uint8> raw (record.bytes.begin(), record.bytes.end());

    for (const auto& bytes : { fromProgramDump, std::vector<juce::uint8> (editDump.begin(), editDump.end()), raw })
    {
        DRD_Program program;
        ASSERT_TRUE (program.loadFromSysex (bytes.data(), (int) bytes.size())) << bytes.size();
        EXPECT_EQ (program.getRecord(), record) << bytes.size();
        EXPECT_EQ (program.data.size(), 256);
        EXPECT_EQ (program.name, "Length Decides  ") << "the name is read back from the record";
    }
}

TEST (DRD_Program, LoadFromSysexRefusesEveryOtherLengthAndChangesNothing)
{
    const auto dump = programDumpOf (patternRecord ("Other"), 0x02, 0x29);

    // Lengths right beside the accepted 256, 298 and 300, plus 0, 5 and 600; longer ones are
    // padded with 0x11.
    for (int length : { 0, 5, 255, 257, 297, 299, 301, 600 })
    {
        DRD_Program program;
        program.setName ("Keep Me");
        const auto before = program.data;

        std::vector<juce::uint8> bytes (dump.begin(), dump.end());
        bytes.resize ((size_t) length, 0x11);

        EXPECT_FALSE (program.loadFromSysex (bytes.data(), length)) << length;
        // A refused load keeps both the bytes and the name set before it.
        EXPECT_EQ (program.data, before) << length;
        EXPECT_EQ (program.name, "Keep Me         ") << length;
    }

    DRD_Program program;
    // A null pointer is refused even with the 298-byte edit-dump length.
    EXPECT_FALSE (program.loadFromSysex (nullptr, 298));
}

TEST (DRD_Program, SetNameRules)
{
    struct Case
    {
        juce::String text;
        juce::String expectedName;
        std::vector<int> expectedBytes;
    };

    auto withBlanks = [] (std::vector<int> start)
    {
        start.resize (16, 32);
        return start;
    };

    // name keeps the given characters padded to 16, but the record gets a blank for the codes it
    // does not store: 233, 19, 160 and 0x263a become 32, while 25, 20 and 159 are kept.
    const Case cases[] = {
        { "Bass", "Bass            ", withBlanks ({ 'B', 'a', 's', 's' }) },
        { "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP",
          { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P' } },
        { juce::String::charToString (233) + "t" + juce::String::charToString (233), juce::String::charToString (233) + "t" + juce::String::charToString (233) + juce::String::repeatedString (" ", 13),
          withBlanks ({ 32, 't', 32 }) },
        { juce::String::charToString (25) + juce::String::charToString (20) + juce::String::charToString (19),
          juce::String::charToString (25) + juce::String::charToString (20) + juce::String::charToString (19) + juce::String::repeatedString (" ", 13),
          withBlanks ({ 25, 20, 32 }) },
        { juce::String::charToString (159) + juce::String::charToString (160) + juce::String::charToString (0x263a),
          juce::String::charToString (159) + juce::String::charToString (160) + juce::String::charToString (0x263a) + juce::String::repeatedString (" ", 13),
          withBlanks ({ 159, 32, 32 }) },
        { "", juce::String::repeatedString (" ", 16), std::vector<int> (16, 32) },
    };

    for (const auto& c : cases)
    {
        DRD_Program program;
        program.setName (c.text);

        EXPECT_EQ (program.name, c.expectedName) << c.text;
        EXPECT_EQ (std::vector<int> (program.data.begin() + 184, program.data.begin() + 200), c.expectedBytes) << c.text;
        EXPECT_EQ (program.data.size(), 256);
    }
}

TEST (DRD_Program, SetNameExtendsAShortRecordOneByteAtItsEnd)
{
    DRD_Program program;
    const juce::uint8 ten[10] = {};
    // Ten bytes leave no room at 184 to 199, so setName appends the 16 name bytes after the
    // existing ten.
    program.setData (ten, 10);

    program.setName ("Tiny");

    ASSERT_EQ (program.data.size(), 26) << "sixteen characters appended behind the ten bytes";
    EXPECT_EQ (program.data[10], 'T');
    EXPECT_EQ (program.data[25], ' ');
}

TEST (DRD_Program, ReadNameTakesEveryByteAsACharacterCode)
{
    DRD_Program program;

    for (int i = 184; i < 200; ++i)
        program.data.set (i, 0);
    // Zeroing the 16 name bytes makes readName return an empty string and also sets name to it.
    EXPECT_EQ (program.readName(), "");
    EXPECT_EQ (program.name, "");

    program.data.set (184, 'A');
    program.data.set (186, 233);
    program.data.set (199, 32);
    EXPECT_EQ (program.readName(), "A" + juce::String::charToString (233) + " ") << "zero bytes add nothing, trailing blanks stay";

    // Cutting data to 190 bytes leaves only positions 184 to 189 to read.
    program.data.resize (190);
    EXPECT_EQ (program.readName(), "A" + juce::String::charToString (233)) << "positions past the record add nothing";
}

TEST (DRD_Program, SetDataKeepsAtMostTheFirst256Bytes)
{
    std::vector<juce::uint8> bytes (300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (juce::uint8) i;

    DRD_Program program;
    // Of 300 bytes only the first 256 are kept, so the last one is 255.
    program.setData (bytes.data(), 300);
    ASSERT_EQ (program.data.size(), 256);
    EXPECT_EQ (program.data[255], 255);

    program.setData (bytes.data(), 100);
    EXPECT_EQ (program.data.size(), 100);

    // Passing the program's own data back in must not lose it.
    program.setData (program.data);
    EXPECT_EQ (program.data.size(), 100) << "setting a program's own bytes keeps them";
    EXPECT_EQ (program.data[99], 99);
}

TEST (DRD_Program, SetDataFromBlockTakesOnlyExactly256Bytes)
{
    DRD_Program program;
    const auto before = program.data;

    program.setDataFromBlock (juce::MemoryBlock (255, true));
    EXPECT_EQ (program.data, before);
    program.setDataFromBlock (juce::MemoryBlock (257, true));
    EXPECT_EQ (program.data, before);

    // Exactly 256 zero bytes are taken, and the record then equals a default ProgramRecord.
    program.setDataFromBlock (juce::MemoryBlock (256, true));
    EXPECT_EQ (program.getRecord(), ProgramRecord {});
}

TEST (DRD_Program, UnpackSysexDataReplacesTheRecord)
{
    const auto record = patternRecord ("Unpacked");
    DRD_Program program;
    program.data.resize (3);

    // The packed form restores all 256 bytes, even over a record cut to three.
    program.unpackSysexData (PackedProgram::pack (record));

    EXPECT_EQ (program.data.size(), 256);
    EXPECT_EQ (program.getRecord(), record);
}
