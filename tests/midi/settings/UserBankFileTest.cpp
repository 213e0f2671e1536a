/*
 * Checks the user-bank file that stores the four user program banks. UserBanks fills four
 * Bank_Program objects with names and categories built from a seed. It writes them with
 * UserBankFile::write and reads them back with UserBankFile::read. The file is a 14-byte header,
 * four fixed 32768-byte banks and a 13-byte trailer; the tests check that layout and the fall-back
 * to factory banks when the file is missing, short or not a plain file. They also check that a
 * failed write leaves the earlier file readable, and that createBlock, countChangedPrograms and
 * writeChanges merge only the edited programs into whatever is on disk. Every test uses
 * getStateDataFile(), and the missing-file cases expect it not to exist when they start.
 */
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

#include "midi/settings/SettingsFolder.h"
#include "midi/settings/UserBankFile.h"
#include "model/Bank_Program.h"

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
using tessel::test::FileSizeLimit;

/** The four user banks, filled with programs that differ from bank to bank and from the factory's. */
struct UserBanks
{
    Bank_Program u1 { "Program Bank U1" }, u2 { "Program Bank U2" };
    Bank_Program u3 { "Program Bank U3" }, u4 { "Program Bank U4" };

    // Lets the loops reach the banks by number, U1 at 0 to U4 at 3. The pointers aim into this
    // object, so a copied UserBanks would still point at the original's banks.
    Bank_Program* all[4] = { &u1, &u2, &u3, &u4 };

    // Gives each of the 128 programs of every bank a name and category built from bank, program
    // and seed, so banks differ from each other and from fills with another seed. For example, U3
    // program 77 with seed 1 is named "U3 77 s1" and gets category (77 + 2 + 1) % 26 = 2.
    void fill (int seed)
    {
        for (int b = 0; b < 4; ++b)
        {
            // The default program first gives the bank all 128 slots, so the setters below have
            // places to write.
            all[b]->initWithDefaultProgram();

            for (int p = 0; p < 128; ++p)
            {
                all[b]->setProgramName (p, "U" + juce::String (b + 1) + " " + juce::String (p) + " s" + juce::String (seed));
                all[b]->setProgramCategory (p, (p + b + seed) % 26);
            }
        }
    }

    // write reports success, which the tests assert on; read returns nothing, so the tests check
    // the banks it leaves behind.
    bool write (const juce::File& file) { return UserBankFile::write (u1, u2, u3, u4, file); }
    void read (const juce::File& file) { UserBankFile::read (file, u1, u2, u3, u4); }
};

// Loads into a bank of its own, so the factory bytes never pass through the banks under test.
juce::Array<juce::uint8> factoryBytes (int b)
{
    Bank_Program bank ("factory");
    bank.loadFactoryBank (b);
    return bank.bank;
}

ProgramRecord factoryProgram (int b, int p)
{
    Bank_Program bank ("factory");
    bank.loadFactoryBank (b);
    return bank.programAt (p);
}

void expectFactoryBanks (const UserBanks& banks, const char* why)
{
    // Fallbacks give U1 to U3 factory banks 0, 1 and 2, and U4 factory bank 0 again.
    const int expected[] = { 0, 1, 2, 0 };

    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (banks.all[b]->bank, factoryBytes (expected[b])) << why << ": U" << b + 1;
}

TEST (UserBankFile, RoundTripKeepsAllFourBanks)
{
    UserBanks saved;
    saved.fill (1);
    ASSERT_TRUE (saved.write (getStateDataFile()));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (getStateDataFile().loadFileAsData (bytes));
    // 14-byte header + 4 × 32768 bank bytes + 13-byte trailer = 14 + 131072 + 13 = 131099.
    ASSERT_EQ (bytes.getSize(), 131099u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 14), "*Dirad  Data >");
    // The trailer starts right after the banks, at 14 + 131072 = 131086.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + 131086, 13), "< Dirad  Data");

    UserBanks loaded;
    loaded.read (getStateDataFile());

    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (loaded.all[b]->bank, saved.all[b]->bank) << "U" << b + 1;

    // "U3 77 s1" has eight characters, so it reads back with eight blanks to make 16.
    EXPECT_EQ (loaded.u3.programNameAt (77), "U3 77 s1        ");
}

TEST (UserBankFile, EachBankTakesExactly32768BytesSoTheOthersKeepTheirPlace)
{
    UserBanks saved;
    saved.fill (2);
    saved.u1.bank.clear();                    // a bank never filled
    saved.u2.bank.add (1);                    // one stray byte too many
    saved.u2.bank.add (2);

    // createBlock builds the file image in memory without writing it, so the layout can be checked
    // byte by byte.
    const auto block = UserBankFile::createBlock (saved.u1, saved.u2, saved.u3, saved.u4);
    ASSERT_EQ (block.getSize(), 131099u);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    for (int i = 14; i < 14 + 32768; ++i)
        ASSERT_EQ (bytes[i], 0) << "an empty bank is written as zeros";

    // U3 and U4 still start at 14 + 2 × 32768 and 14 + 3 × 32768 although U2 holds 32770 bytes, so
    // U2's two extra bytes take no room in the block.
    EXPECT_EQ (std::memcmp (bytes + 14 + 2 * 32768, saved.u3.bank.begin(), 32768), 0);
    EXPECT_EQ (std::memcmp (bytes + 14 + 3 * 32768, saved.u4.bank.begin(), 32768), 0);
}

TEST (UserBankFile, MissingShortOrUnreadableFilesGiveTheFactoryBanks)
{
    const auto file = getStateDataFile();
    UserBanks banks;

    banks.fill (3);
    banks.read (file);
    expectFactoryBanks (banks, "missing file");

    // 1000 zero bytes carry none of the header text, and every bank comes from the factory.
    // Compare the cut-short file below, which keeps its header and its whole programs.
    ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock (1000, true), file));
    banks.fill (3);
    banks.read (file);
    expectFactoryBanks (banks, "1,000 bytes");

    // The zero-filled file is deleted so that a directory can take its path.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.createDirectory());
    banks.fill (3);
    banks.read (file);
    expectFactoryBanks (banks, "a folder in its place");
}

TEST (UserBankFile, AFileCutShortKeepsTheWholeProgramsItHolds)
{
    UserBanks saved;
    saved.fill (4);
    const auto full = UserBankFile::createBlock (saved.u1, saved.u2, saved.u3, saved.u4);

    // U1 whole, then two and a half programs of U2.
    const size_t cut = 14 + 32768 + 2 * 256 + 128;
    // cut = 14 + 32768 + 512 + 128 = 33422 bytes: the header, all of U1, U2 programs 0 and 1
    // whole, and half of program 2.
    ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock (full.getData(), cut), getStateDataFile()));

    UserBanks loaded;
    loaded.read (getStateDataFile());

    EXPECT_EQ (loaded.u1.bank, saved.u1.bank);
    ASSERT_EQ (loaded.u2.bank.size(), 32768);
    EXPECT_EQ (loaded.u2.programAt (1), saved.u2.programAt (1));
    // U2 program 2 was cut in half, so it and every later slot come from factory bank 1.
    EXPECT_EQ (loaded.u2.programAt (2), factoryProgram (1, 2));
    EXPECT_EQ (loaded.u2.programAt (127), factoryProgram (1, 127));
    // No byte of U3 or U4 is in the file, so they fall back to factory banks 2 and 0.
    EXPECT_EQ (loaded.u3.bank, factoryBytes (2));
    EXPECT_EQ (loaded.u4.bank, factoryBytes (0));
}

TEST (UserBankFile, ReadsNothingPastTheBanks)
{
    UserBanks saved;
    saved.fill (5);
    auto block = UserBankFile::createBlock (saved.u1, saved.u2, saved.u3, saved.u4);
    // 100000 zero bytes after the trailer must not reach any bank.
    block.append (juce::MemoryBlock (100000, true).getData(), 100000);
    ASSERT_TRUE (writeBlockToFile (block, getStateDataFile()));

    // readContent returns only the header and the four banks, 14 + 131072 = 131086 bytes, and
    // leaves out the trailer and everything behind it.
    EXPECT_EQ (UserBankFile::readContent (getStateDataFile()).getSize(), 131086u);

    UserBanks loaded;
    loaded.read (getStateDataFile());

    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (loaded.all[b]->bank, saved.all[b]->bank) << "U" << b + 1;
}

TEST (UserBankFile, AnInterruptedWriteLeavesTheOldBanksIntact)
{
    UserBanks old;
    old.fill (6);
    ASSERT_TRUE (old.write (getStateDataFile()));

    UserBanks newer;
    newer.fill (7);

    {
        const FileSizeLimit limit (50000); // the disk fills up part-way through the new file
        // The write reports failure once the limit stops it part-way through the 131099 bytes; the
        // inner scope ends the limit object before the read below.
        EXPECT_FALSE (newer.write (getStateDataFile()));
    }

    UserBanks loaded;
    loaded.read (getStateDataFile());

    // The banks read back are the seed-6 ones, so the failed write left the earlier file as it
    // was.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (loaded.all[b]->bank, old.all[b]->bank) << "U" << b + 1;
}

//==============================================================================
ProgramRecord recordNamed (const char* name)
{
    // A single default program under a new name, which no fill() produces.
    Bank_Program bank ("one");
    bank.initWithDefaultProgram();
    bank.setProgramName (0, name);
    return bank.programAt (0);
}

TEST (UserBankFile, OnlyChangedProgramsAreMergedIntoTheFileOnDisk)
{
    UserBanks mine;
    mine.fill (8);
    // saved is the block as this instance last wrote it; writeChanges compares against it to find
    // the programs edited since.
    const auto saved = UserBankFile::createBlock (mine.u1, mine.u2, mine.u3, mine.u4);

    // Meanwhile another instance wrote its own banks, U1 program 3 among its changes.
    UserBanks theirs;
    theirs.fill (9);
    ASSERT_TRUE (theirs.write (getStateDataFile()));

    // One edit after saving: U3 program 100 gets a record named "Mine", so exactly one 256-byte
    // program differs.
    mine.u3.setProgramData (100, recordNamed ("Mine").bytes.data(), 256);
    const auto current = UserBankFile::createBlock (mine.u1, mine.u2, mine.u3, mine.u4);
    EXPECT_EQ (UserBankFile::countChangedPrograms (current, saved), 1);

    // Only U3 program 100 goes into the file; every other program keeps the bytes the other
    // instance wrote.
    ASSERT_TRUE (UserBankFile::writeChanges (current, saved, getStateDataFile()));

    UserBanks loaded;
    loaded.read (getStateDataFile());
    EXPECT_EQ (loaded.u3.programAt (100), recordNamed ("Mine"));
    EXPECT_EQ (loaded.u3.programAt (99), theirs.u3.programAt (99));
    EXPECT_EQ (loaded.u1.bank, theirs.u1.bank);
    EXPECT_EQ (loaded.u4.bank, theirs.u4.bank);
}

TEST (UserBankFile, AMissingFileTakesTheChangesOverTheFactoryBanks)
{
    UserBanks mine;
    mine.read (getStateDataFile()); // the factory banks, as a first start finds them
    const auto saved = UserBankFile::createBlock (mine.u1, mine.u2, mine.u3, mine.u4);

    // current equals saved, so writeChanges has nothing to write, reports success and creates no
    // file.
    EXPECT_TRUE (UserBankFile::writeChanges (saved, saved, getStateDataFile()));
    EXPECT_FALSE (getStateDataFile().exists()) << "nothing changed: nothing written";

    mine.u2.setProgramData (7, recordNamed ("Seven").bytes.data(), 256);
    // With no file on disk, the change is laid over the factory banks, so U2 program 8 and all of
    // U1 read back as factory bytes.
    ASSERT_TRUE (UserBankFile::writeChanges (UserBankFile::createBlock (mine.u1, mine.u2, mine.u3, mine.u4), saved,
                                             getStateDataFile()));

    UserBanks loaded;
    loaded.read (getStateDataFile());
    EXPECT_EQ (loaded.u2.programAt (7), recordNamed ("Seven"));
    EXPECT_EQ (loaded.u2.programAt (8), factoryProgram (1, 8));
    EXPECT_EQ (loaded.u1.bank, factoryBytes (0));
}

TEST (UserBankFile, AFileThatCannotBeReadIsNeverReplaced)
{
    const auto file = getStateDataFile();
    // mkfifo does not create directories, so the parent is made first.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Puts a named pipe where the file should be; 0600 gives read and write to the owner only.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    juce::MemoryBlock content;
    // The overload with an out parameter reports how the read went; a pipe counts as unreadable.
    EXPECT_EQ (UserBankFile::readContent (file, content), SettingsFolder::ReadOutcome::unreadable);

    UserBanks banks;
    banks.fill (10);
    banks.read (file);
    expectFactoryBanks (banks, "a pipe in its place");

    const auto saved = UserBankFile::createBlock (banks.u1, banks.u2, banks.u3, banks.u4);
    banks.u1.setProgramName (0, "Changed");
    // writeChanges refuses to replace a file it could not read, even though U1 program 0 changed,
    // and the pipe is left in place.
    EXPECT_FALSE (UserBankFile::writeChanges (UserBankFile::createBlock (banks.u1, banks.u2, banks.u3, banks.u4),
                                              saved, file));
    EXPECT_TRUE (std::filesystem::is_fifo (file.getFullPathName().toStdString()));
}
} // namespace
