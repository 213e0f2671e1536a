/*
 * Tests Bank_Program, which holds a bank of 128 program records of 256 bytes each (32768 bytes)
 * plus a 256-byte edit buffer. It covers each way the bank is filled: the default program, single
 * programs, names and categories, the edit buffer, sysex bank files, the built-in factory banks
 * and user-bank file content. taggedRecord makes records whose first byte and name identify them,
 * and sysexBankFile strings 300-byte program dumps of them together, so each test can see which
 * slot got which record. The tests check that out-of-range program numbers, short or oversized
 * inputs and trailing junk leave the bank at 32768 bytes and its other programs untouched.
 */
#include <gtest/gtest.h>

#include "model/Bank_Program.h"
#include "model/DiradSysex.h"
#include "model/FactoryBankData.h"

#include <vector>

namespace
{
/** A record that says which slice or slot it came from: its first bytes and its name carry the tag. */
ProgramRecord taggedRecord (int tag)
{
    ProgramRecord record;

    // Parameter bytes stay below 128, and tags three apart per step make neighbouring tags differ
    // in every parameter byte.
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((tag * 3 + i) % 128);

    // Tags above 127 wrap here, so taggedRecord (130) shares byte 0 with taggedRecord (2) and is
    // told apart by its other bytes and its name.
    record.bytes[0] = (juce::uint8) (tag & 0x7f);
    record.bytes[20] = 148; // a byte with its top bit set survives the packing
    record.setName ("Tag " + juce::String (tag));
    return record;
}

/** count program dumps of tagged records (tags first, first + 1, ...), then extra trailing bytes. */
std::vector<juce::uint8> sysexBankFile (int count, int extraBytes, int firstTag = 0)
{
    std::vector<juce::uint8> file;

    for (int i = 0; i < count; ++i)
    {
        const auto record = taggedRecord (firstTag + i);
        // Bank and program bytes that disagree with the slice's place: only the place counts.
        const auto dump = DiradSysex::buildProgramDump (3, 127 - (i % 128), record.bytes.data(), ProgramRecord::size);
        // Each dump is 300 bytes, so 128 dumps make 38400 bytes before the extras.
        file.insert (file.end(), dump.begin(), dump.end());
    }

    // The extras are all 0xf0, a start byte with nothing behind it, which the cases use as a
    // broken trailing dump.
    file.insert (file.end(), (size_t) extraBytes, (juce::uint8) 0xf0);
    return file;
}

TEST (Bank_Program, StartsEmptyAndReadsMissingBytesAsZero)
{
    Bank_Program bank ("Program Bank U1");
    EXPECT_EQ (bank.name, "Program Bank U1");
    EXPECT_TRUE (bank.bank.isEmpty());
    EXPECT_TRUE (bank.editBuffer.isEmpty());
    // Reading slot 5 of an empty bank gives a default record and an empty name.
    EXPECT_EQ (bank.programAt (5), ProgramRecord());
    EXPECT_EQ (bank.programNameAt (5), juce::String());
    EXPECT_EQ (bank.getEditBufferName(), juce::String());
}

TEST (Bank_Program, DefaultProgramFillsEveryProgramAndTheEditBuffer)
{
    Bank_Program bank ("Program Bank");
    bank.initWithDefaultProgram();

    // 128 × 256 = 32768 bytes, every slot a copy of the record that also fills the edit buffer.
    ASSERT_EQ (bank.bank.size(), 32768);
    ASSERT_EQ (bank.editBuffer.size(), 256);
    EXPECT_EQ (bank.getEditBufferName(), "Untitled        ");

    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ (bank.programNameAt (i), "Untitled        ") << i;
        EXPECT_EQ (bank.programAt (i), bank.getEditBufferRecord()) << i;
    }

    EXPECT_EQ (bank.programAt (0).bytes[20], 148);
    // Names outside slots 0 to 127 read as empty.
    EXPECT_EQ (bank.programNameAt (-1), juce::String());
    EXPECT_EQ (bank.programNameAt (128), juce::String());
}

TEST (Bank_Program, EditBufferIsAlwaysOneWholeRecord)
{
    Bank_Program bank ("Program Bank");
    const juce::uint8 ten[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // Ten bytes fill the start of the edit buffer, and the other 246 become zero.
    bank.setEditBuffer (ten, 10);

    ASSERT_EQ (bank.editBuffer.size(), 256);

    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (bank.editBuffer[i], i < 10 ? ten[i] : 0) << i;

    std::vector<juce::uint8> long300 (300, 9);
    // 300 bytes are cut to the first 256.
    bank.setEditBuffer (long300.data(), 300);
    EXPECT_EQ (bank.editBuffer.size(), 256);

    bank.setEditBufferByte (255, 77);
    // Writes at 256 and -1 are dropped; only the write at 255 lands.
    bank.setEditBufferByte (256, 1);
    bank.setEditBufferByte (-1, 1);
    EXPECT_EQ (bank.editBuffer.size(), 256);
    EXPECT_EQ (bank.editBuffer[255], 77);
}

TEST (Bank_Program, CategoryAndNameWritersKeepToTheirProgram)
{
    Bank_Program bank ("Program Bank");
    bank.initWithDefaultProgram();
    const auto before = bank.bank;

    bank.setProgramCategory (-1, 5);
    bank.setProgramCategory (128, 5); // would otherwise grow the bank by one byte
    EXPECT_EQ (bank.bank, before);

    bank.setProgramCategory (3, 25);
    // A category lives at byte 117 of its program, so slot 3 puts it at 3 × 256 + 117 = 885.
    EXPECT_EQ (bank.bank[3 * 256 + 117], 25);

    struct NameCase
    {
        juce::String given;
        juce::String readBack;
    };

    // Names are cut or padded with blanks to 16 characters; code 233 reads back as a blank, while
    // code 25 is kept.
    const NameCase cases[] = {
        { "Abcd", "Abcd            " },
        { "A name longer than sixteen", "A name longer th" },
        { juce::String::charToString ((juce::juce_wchar) 233) + "x", " x              " },
        { juce::String::charToString ((juce::juce_wchar) 25) + "x",
          juce::String::charToString ((juce::juce_wchar) 25) + "x              " },
    };

    for (const auto& c : cases)
    {
        bank.setProgramName (7, c.given);
        EXPECT_EQ (bank.programNameAt (7), c.readBack) << c.given;
    }

    // Renaming slot 7 four times changed neither the bank's size nor the names in slots 6 and 8.
    EXPECT_EQ (bank.bank.size(), 32768);
    EXPECT_EQ (bank.programNameAt (6), "Untitled        ");
    EXPECT_EQ (bank.programNameAt (8), "Untitled        ");
}

TEST (Bank_Program, ProgramDataFillsAnEmptyBankFromItsStartAndNeverGrowsPastTheLastProgram)
{
    Bank_Program bank ("Program Bank");
    const auto record = taggedRecord (1);

    // On an empty bank, writing slot 0 grows the bank by just that one 256-byte program.
    bank.setProgramData (0, record.bytes.data(), 256);
    EXPECT_EQ (bank.bank.size(), 256);
    EXPECT_EQ (bank.programAt (0), record);

    bank.setProgramData (1, nullptr, 0); // an empty input changes nothing
    EXPECT_EQ (bank.bank.size(), 256);

    // Resets to a full bank so a 600-byte write into the last slot can be checked: only 256 bytes
    // go in, and the bank stays 32768.
    bank.initWithDefaultProgram();
    std::vector<juce::uint8> oversized (600, 42);
    bank.setProgramData (127, oversized.data(), (int) oversized.size());
    EXPECT_EQ (bank.bank.size(), 32768);
    EXPECT_EQ (bank.programAt (127).bytes[255], 42);

    juce::MemoryBlock block (record.bytes.data(), 256);
    bank.setProgramDataFromBlock (4, block);
    EXPECT_EQ (bank.programAt (4), record);
    // Slot 200 is past the last program, so the block is not written.
    bank.setProgramDataFromBlock (200, block);
    EXPECT_EQ (bank.bank.size(), 32768);
}

TEST (Bank_Program, CommittingTheEditBufferTouchesOnlyItsSlot)
{
    Bank_Program bank ("Program Bank");
    bank.initWithDefaultProgram();
    const auto before = bank.bank;
    const auto edited = taggedRecord (9);
    bank.setEditBuffer (edited.bytes.data(), 256);

    // commitEditBuffer copies the edit buffer into slot 3, bytes 768 to 1023, and returns the
    // record it holds.
    EXPECT_EQ (bank.commitEditBuffer (3), edited);

    ASSERT_EQ (bank.bank.size(), 32768);

    for (int i = 0; i < 32768; ++i)
    {
        if (i >= 768 && i < 1024)
            EXPECT_EQ (bank.bank[i], edited.bytes[(size_t) (i - 768)]) << i;
        else
            ASSERT_EQ (bank.bank[i], before[i]) << i;
    }

    EXPECT_EQ (bank.commitEditBuffer (-1), edited); // still a copy of the edit buffer, no write
    EXPECT_EQ (bank.commitEditBuffer (128), edited);
    EXPECT_EQ (bank.bank.size(), 32768);
}

// One sysex bank file: how many 300-byte dumps, how many stray 0xf0 bytes follow, and how many
// programs the load should replace.
struct SysexBankCase
{
    const char* name;
    int dumps;
    int extraBytes;
    int programsReplaced;   // programs 0 .. programsReplaced - 1 come from the file's slices in order
};

class SysexBankFiles : public testing::TestWithParam<SysexBankCase>
{
};

TEST_P (SysexBankFiles, ReplaceTheProgramsTheFileHoldsAndNoMore)
{
    const auto& c = GetParam();
    // Tags start at 1, so slot p should hold taggedRecord (1 + p).
    const auto file = sysexBankFile (c.dumps, c.extraBytes, 1);

    Bank_Program bank ("Program Bank U1");
    bank.initWithDefaultProgram();
    const auto before = bank.bank;

    // Each dump names bank 3 and program 127 - i, yet the i-th dump still goes to slot i.
    bank.loadSysexBank (file.data(), file.size());

    ASSERT_EQ (bank.bank.size(), before.size()) << "the bank keeps 128 programs";

    for (int p = 0; p < 128; ++p)
    {
        if (p < c.programsReplaced)
            EXPECT_EQ (bank.programAt (p), taggedRecord (1 + p)) << "program " << p;
        else
            EXPECT_EQ (bank.programNameAt (p), "Untitled        ") << "program " << p;
    }
}

// Each case is named from its counts, such as 128_dumps_and_299_bytes. 129 and 200 dumps still
// replace only 128 programs.
INSTANTIATE_TEST_SUITE_P (Bank_Program, SysexBankFiles,
                          testing::Values (SysexBankCase { "exactly 128 dumps, 38,400 bytes", 128, 0, 128 },
                                           SysexBankCase { "128 dumps and 299 bytes more, 38,699 bytes", 128, 299, 128 },
                                           SysexBankCase { "10 dumps, 3,000 bytes", 10, 0, 10 },
                                           SysexBankCase { "10 dumps and a broken 11th", 10, 299, 10 },
                                           SysexBankCase { "299 bytes", 0, 299, 0 },
                                           SysexBankCase { "129 dumps, 38,700 bytes", 129, 0, 128 },
                                           SysexBankCase { "200 dumps", 200, 0, 128 }),
                          [] (const auto& info)
                          {
                              return std::to_string (info.param.dumps) + "_dumps_and_"
                                   + std::to_string (info.param.extraBytes) + "_bytes";
                          });

TEST (Bank_Program, AFullSysexBankReplacesEvenAnEmptyBank)
{
    // 128 dumps and 10 stray bytes turn a bank that was never initialised into a full 32768-byte
    // bank.
    const auto file = sysexBankFile (128, 10);
    Bank_Program bank ("Program Bank U2");
    bank.loadSysexBank (juce::MemoryBlock (file.data(), file.size()));

    ASSERT_EQ (bank.bank.size(), 32768);
    EXPECT_EQ (bank.programAt (0), taggedRecord (0));
    EXPECT_EQ (bank.programAt (127), taggedRecord (127));
}

TEST (Bank_Program, FactoryBanksComeFromTheBuiltInData)
{
    Bank_Program bank ("Program Bank F1");

    for (int b = 0; b < 3; ++b)
    {
        bank.loadFactoryBank (b);
        ASSERT_EQ (bank.bank.size(), 32768);
        // Factory bank b is the 32768 bytes starting at offset 13 + b × 32768 of the built-in
        // data.
        EXPECT_EQ (std::memcmp (bank.bank.begin(), FactoryBankData::getData() + 13 + b * 32768, 32768), 0) << b;
    }

    const auto before = bank.bank;
    // Banks 3 and -1 do not exist and leave the last loaded bank in place.
    bank.loadFactoryBank (3);
    bank.loadFactoryBank (-1);
    EXPECT_EQ (bank.bank, before);
}

TEST (Bank_Program, UserBanksTakeWholeProgramsFromTheContentAndTheRestFromTheFactory)
{
    // Header, all of bank U1, then 1,000 bytes of U2: three whole programs and part of a fourth.
    juce::MemoryBlock content (14 + 32768 + 1000, true);
    auto* bytes = static_cast<juce::uint8*> (content.getData());

    // Records tagged 0 to 131 go at 14 + p × 256, so U1 holds tags 0 to 127 and U2 starts with
    // tags 128 to 131.
    for (int p = 0; p < 128 + 4; ++p)
    {
        const auto record = taggedRecord (p);
        const auto offset = (size_t) (14 + p * 256);
        // Tag 131 at offset 33550 gets only the 232 bytes left before the end at 33782; every
        // earlier record goes in whole.
        std::memcpy (bytes + offset, record.bytes.data(), juce::jmin ((size_t) 256, content.getSize() - offset));
    }

    Bank_Program u1 ("Program Bank U1"), u2 ("Program Bank U2"), u3 ("Program Bank U3"), factory ("F");

    // The 14 header bytes are left as zeros, and loadUserBank still takes the programs behind
    // them.
    u1.loadUserBank (0, content);
    ASSERT_EQ (u1.bank.size(), 32768);
    EXPECT_EQ (u1.programAt (0), taggedRecord (0));
    EXPECT_EQ (u1.programAt (127), taggedRecord (127));

    u2.loadUserBank (1, content);
    factory.loadFactoryBank (1);
    ASSERT_EQ (u2.bank.size(), 32768);
    // U2 slot 2 is the 131st record, tag 130.
    EXPECT_EQ (u2.programAt (2), taggedRecord (130));
    EXPECT_EQ (u2.programAt (3), factory.programAt (3)) << "a program cut short is not taken";
    EXPECT_EQ (u2.programAt (127), factory.programAt (127));

    u3.loadUserBank (2, content);
    factory.loadFactoryBank (2);
    // No byte of U3 is in the content, so it is factory bank 2 throughout.
    EXPECT_EQ (u3.bank, factory.bank);

    const auto before = u1.bank;
    // Bank index 4 is out of range and leaves u1 as it was.
    u1.loadUserBank (4, content);
    EXPECT_EQ (u1.bank, before);
}
} // namespace
