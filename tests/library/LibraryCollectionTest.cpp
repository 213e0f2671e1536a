#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedChooser.h"

#include "library/LibraryRecords.h"
#include "library/QhsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "model/Bank_Program.h"
#include "model/DRD_Program.h"

#include <sys/stat.h>

using tessel::test::blockOf;
using tessel::test::FileSizeLimit;
using tessel::test::libraryRecord;
using tessel::test::ScriptedChooser;

namespace
{
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

juce::MemoryBlock libraryFileOf (std::initializer_list<ProgramRecord> records)
{
    return LibraryFile::build (blockOf (records));
}

/** Records the notifications of a list in order. */
struct ListJournal : public QhsFileListener
{
    void fileListAction (int code, int value) override { actions.push_back ({code, value}); }
    void fileListDoubleClicked() override { ++doubleClicks; }

    std::vector<std::pair<int, int>> actions;
    int doubleClicks = 0;
};
} // namespace

//==============================================================================
TEST (LibraryFile, OneRecordIsHeadRecordAndTail)
{
    const auto record = libraryRecord ("Warm Pad", 24, 1);
    QhsFile list;
    list.records = blockOf (record);

    const auto file = SettingsFolder::getFile ("one.m_l");
    ASSERT_TRUE (list.writeLibraryFile (file.getFullPathName()));

    const auto bytes = contentOf (file);
    ASSERT_EQ (bytes.getSize(), 282u);
    const auto* data = static_cast<const char*> (bytes.getData());
    EXPECT_EQ (juce::String (data, 13), "Dirad  Libr >");
    EXPECT_EQ (std::memcmp (data + 13, record.bytes.data(), 256), 0);
    EXPECT_EQ (juce::String (data + 269, 13), "< Dirad  Libr");
}

TEST (LibraryFile, TheDefaultReaderCountsRecordsAfterTheHead)
{
    const auto a = libraryRecord ("A", 1, 1);
    const auto b = libraryRecord ("B", 2, 2);

    struct Case
    {
        int size;
        int records;
    };
    const Case cases[] = {{0, 0}, {26, 0}, {268, 0}, {269, 1}, {282, 1}, {512, 1}, {524, 1}, {525, 2}, {538, 2}};

    // The file's bytes: a real library of two records, cut or padded to the size.
    const auto full = libraryFileOf ({a, b});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        juce::MemoryBlock bytes (full.getData(), juce::jmin ((size_t) c.size, full.getSize()));
        bytes.setSize ((size_t) c.size, true);

        const auto file = SettingsFolder::getFile ("x4Lib.m_l");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        ASSERT_TRUE (file.create()); // also the empty file is there
        file.appendData (bytes.getData(), bytes.getSize());

        QhsFile list;
        ListJournal journal;
        list.addListener (&journal);
        list.readDefaultLibrary (file);

        EXPECT_EQ (list.getNumRecords(), c.records);
        EXPECT_EQ (list.rowCount, c.records);
        ASSERT_FALSE (journal.actions.empty()); // rebuilt even when nothing was loaded
        EXPECT_EQ (journal.actions.back(), std::make_pair (202, 100));

        if (c.records >= 1)
            EXPECT_TRUE (recordsEqual (list.records, 0, a.bytes.data()));
    }
}

TEST (LibraryFile, MissingFoldersAndSpecialFilesLoadNothing)
{
    const auto folder = SettingsFolder::getFolder();
    folder.createDirectory();
    const auto fifo = folder.getChildFile ("pipe.m_l");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& file : {folder.getChildFile ("missing.m_l"), folder, fifo})
    {
        QhsFile list;
        list.records = blockOf ({libraryRecord ("Kept", 3)});
        list.readDefaultLibrary (file);
        EXPECT_EQ (list.getNumRecords(), 1);
    }
}

TEST (LibraryFile, AnEmptiedDefaultLibraryIsWrittenAsHeadAndTail)
{
    const auto file = SettingsFolder::getFile ("x4Lib.m_l");
    file.getParentDirectory().createDirectory();
    const auto before = libraryFileOf ({libraryRecord ("Old", 1)});
    file.replaceWithData (before.getData(), before.getSize());

    QhsFile list;
    list.readDefaultLibrary (file);
    list.records.reset(); // the user cleared the library
    list.rebuildView (0);

    // SAVE writes nothing for an empty library; the default library records that the user emptied it.
    EXPECT_FALSE (list.writeLibraryFile (file.getFullPathName()));
    EXPECT_EQ (contentOf (file), before);
    EXPECT_TRUE (list.writeDefaultLibrary (file));
    EXPECT_EQ (juce::String (static_cast<const char*> (contentOf (file).getData()), 26), "Dirad  Libr >< Dirad  Libr");

    // A library that was empty and stayed so writes nothing.
    file.deleteFile();
    QhsFile untouched;
    untouched.readDefaultLibrary (file);
    EXPECT_TRUE (untouched.writeDefaultLibrary (file));
    EXPECT_FALSE (file.exists());
}

TEST (LibraryFile, TheDefaultLibraryIsWrittenOnlyWhenItChanged)
{
    const auto file = SettingsFolder::getFile ("x4Lib.m_l");
    file.getParentDirectory().createDirectory();
    const auto original = libraryFileOf ({libraryRecord ("One", 1), libraryRecord ("Two", 2)});
    file.replaceWithData (original.getData(), original.getSize());

    // Two editors read the same file.
    QhsFile first, second;
    first.readDefaultLibrary (file);
    second.readDefaultLibrary (file);

    // The first adds a program and closes; the second closes unchanged: the addition survives.
    first.addProgram ("Three", blockOf (libraryRecord ("Three", 3, 3)));
    ASSERT_TRUE (first.writeDefaultLibrary (file));
    EXPECT_TRUE (second.writeDefaultLibrary (file));
    EXPECT_EQ (LibraryFile::recordsOf (contentOf (file)), first.records);

    // Both change: the later writer keeps what the other added after it read the file.
    QhsFile third;
    third.readDefaultLibrary (file);
    first.addProgram ("Four", blockOf (libraryRecord ("Four", 4, 4)));
    third.addProgram ("Five", blockOf (libraryRecord ("Five", 5, 5)));
    ASSERT_TRUE (first.writeDefaultLibrary (file));
    ASSERT_TRUE (third.writeDefaultLibrary (file));

    const auto onDisk = LibraryFile::recordsOf (contentOf (file));
    EXPECT_EQ (recordCount (onDisk), 5);

    for (const auto* name : {"One", "Two", "Three", "Four", "Five"})
    {
        bool found = false;

        for (int i = 0; i < recordCount (onDisk); ++i)
            found = found || recordName (onDisk, i).trimEnd() == name;

        EXPECT_TRUE (found) << name;
    }
}

TEST (LibraryFile, AFailedWriteKeepsTheOldFile)
{
    const auto file = SettingsFolder::getFile ("x4Lib.m_l");
    file.getParentDirectory().createDirectory();
    const auto before = libraryFileOf ({libraryRecord ("Old", 1)});
    file.replaceWithData (before.getData(), before.getSize());

    QhsFile list;
    list.readDefaultLibrary (file);

    for (int i = 0; i < 100; ++i)
        list.addProgram ("P" + juce::String (i), blockOf (libraryRecord ("x", i % 26, i)));

    {
        const FileSizeLimit limit (5000); // the disk fills up part-way through the new file
        EXPECT_FALSE (list.writeDefaultLibrary (file));
    }

    EXPECT_EQ (contentOf (file), before);

    // A file that is there but cannot be read is not replaced either: the library goes beside it.
    file.setReadOnly (true);
    chmod (file.getFullPathName().toRawUTF8(), 0);

    if (! juce::FileInputStream (file).openedOk()) // running as root reads it all the same
    {
        EXPECT_TRUE (list.writeDefaultLibrary (file));
        EXPECT_TRUE (list.refusedAtWrite);
        EXPECT_TRUE (file.getSiblingFile ("x4Lib_kept.m_l").existsAsFile());
        chmod (file.getFullPathName().toRawUTF8(), 0600);
        EXPECT_EQ (contentOf (file), before);
    }

    chmod (file.getFullPathName().toRawUTF8(), 0600);
}

//==============================================================================
TEST (LibraryRecords, DuplicatesAreWholeRecordCopiesOnly)
{
    const auto base = libraryRecord ("Bass", 8, 1);

    auto lastByte = base;
    lastByte.bytes[255] ^= 1;

    auto renamed = base;
    renamed.setName ("Bass 2");

    auto nameTail = base; // byte 200, right after the name, is part of the name test
    nameTail.bytes[200] ^= 1;

    juce::MemoryBlock block;
    EXPECT_TRUE (addRecordUnlessDuplicate (block, base.bytes.data(), 256));
    EXPECT_FALSE (addRecordUnlessDuplicate (block, base.bytes.data(), 256));
    EXPECT_TRUE (addRecordUnlessDuplicate (block, lastByte.bytes.data(), 256));
    EXPECT_TRUE (addRecordUnlessDuplicate (block, renamed.bytes.data(), 256));
    EXPECT_TRUE (addRecordUnlessDuplicate (block, nameTail.bytes.data(), 256));
    EXPECT_FALSE (addRecordUnlessDuplicate (block, renamed.bytes.data(), 256));
    EXPECT_FALSE (addRecordUnlessDuplicate (block, base.bytes.data(), 255)); // only whole records
    EXPECT_EQ (recordCount (block), 4);

    EXPECT_TRUE (recordNamesEqual (block, 0, lastByte.bytes.data()));
    EXPECT_FALSE (recordNamesEqual (block, 0, nameTail.bytes.data()));
    EXPECT_FALSE (recordNamesEqual (block, 4, base.bytes.data())); // past the block
}

TEST (LibraryRecords, NamesShowOnlyPrintableBytes)
{
    auto record = libraryRecord ("Lead", 5);
    record.bytes[184] = 7;
    record.bytes[185] = 200;
    record.bytes[186] = 127;
    record.bytes[187] = 32;

    const auto block = blockOf (record);
    EXPECT_EQ (recordName (block, 0), juce::String ("AA") + juce::String::charToString (127) + "             ");
    EXPECT_EQ (recordName (block, 0).length(), 16);
    EXPECT_EQ (recordName (block, 1), "");
    EXPECT_EQ (recordName (block, -1), "");
}

TEST (LibraryCollection, LoadsStageWithoutDuplicatesAndCommitsReplaceOrAppend)
{
    const auto a = libraryRecord ("A", 1, 1);
    const auto b = libraryRecord ("B", 2, 2);
    const auto c = libraryRecord ("C", 3, 3);

    QhsFile list;

    // A library file holding a program twice stages it once; bytes after the last whole record are ignored.
    auto file = libraryFileOf ({a, b, a});
    list.loadRecords (file, 13);
    EXPECT_EQ (list.loadedRecords, blockOf ({a, b}));

    list.commitLoadedRecords (false);
    EXPECT_EQ (list.records, blockOf ({a, b}));
    EXPECT_EQ (list.loadedRecords, blockOf ({a, b})); // the staging block keeps its contents

    // Appending brings in equal records as they are; replacing does not double them.
    list.loadRecords (blockOf ({b, c}), 0);
    list.commitLoadedRecords (true);
    EXPECT_EQ (list.records, blockOf ({a, b, b, c}));

    list.commitLoadedRecords (false);
    EXPECT_EQ (list.records, blockOf ({b, c}));

    // A load without a whole record stages nothing, and its commit changes nothing.
    list.loadRecords (blockOf ({a}), 1);
    EXPECT_EQ (list.loadedRecords.getSize(), 0u);
    list.commitLoadedRecords (false);
    EXPECT_EQ (list.records, blockOf ({b, c}));

    list.loadRecords ({}, 13);
    EXPECT_EQ (list.loadedRecords.getSize(), 0u);
}

TEST (LibraryCollection, BanksStageTheirProgramsWithZerosWhereTheyHoldNone)
{
    Bank_Program bank ("Program Bank U1");
    bank.initWithDefaultProgram(); // 128 equal programs
    bank.setProgramName (5, "Other");

    QhsFile list;
    list.loadRecordsFromBank (bank, 128);
    EXPECT_EQ (recordCount (list.loadedRecords), 2);

    Bank_Program shortBank ("short");
    const auto record = libraryRecord ("Only", 4);
    shortBank.setProgramData (0, record.bytes.data(), 256);
    list.loadRecordsFromBank (shortBank, 3);
    ASSERT_EQ (recordCount (list.loadedRecords), 2);
    EXPECT_TRUE (recordsEqual (list.loadedRecords, 0, record.bytes.data()));

    const ProgramRecord zeros;
    EXPECT_TRUE (recordsEqual (list.loadedRecords, 1, zeros.bytes.data()));
}

TEST (LibraryCollection, AddingSelectsTheAddedOrTheEqualRecord)
{
    QhsFile list;
    ListJournal journal;
    list.addListener (&journal);

    const auto pad = libraryRecord ("x", 24, 1);
    const auto bass = libraryRecord ("x", 8, 2);
    list.addProgram ("Pad", blockOf (pad));
    list.addProgram ("Bass", blockOf (bass));
    list.addProgram ("Keys", blockOf (libraryRecord ("x", 1, 3)));
    ASSERT_EQ (list.getNumRecords(), 3);
    EXPECT_EQ (list.selectedRecord, 2);
    EXPECT_EQ (journal.actions.back(), std::make_pair (201, 2));

    // The same program again is not added, and its own row is selected, not the last one.
    list.addProgram ("Pad", blockOf (pad));
    EXPECT_EQ (list.getNumRecords(), 3);
    EXPECT_EQ (list.selectedRecord, 0);
    EXPECT_EQ (list.selectedRow, 0);
    EXPECT_EQ (journal.actions.back(), std::make_pair (201, 0));

    // The name is part of the record: another name makes another record.
    list.addProgram ("Pad 2", blockOf (pad));
    EXPECT_EQ (list.getNumRecords(), 4);
    EXPECT_EQ (recordName (list.records, 3), "Pad 2           ");

    // With a category filter that hides it, nothing is selected.
    list.currentCategory = 8;
    list.rebuildView (1);
    journal.actions.clear();
    list.addProgram ("Strings", blockOf (libraryRecord ("x", 3, 4)));
    EXPECT_EQ (list.selectedRecord, -1);
    EXPECT_EQ (journal.actions, (std::vector<std::pair<int, int>> {{202, 100}}));

    // A block of another size adds the built-in default program under the name.
    list.rebuildView (0);
    list.addProgram ("Plain", juce::MemoryBlock (100, true));
    DRD_Program plain;
    plain.setName ("Plain");
    EXPECT_TRUE (recordsEqual (list.records, list.getNumRecords() - 1, plain.getRecord().bytes.data()));
}

TEST (LibraryCollection, SaveAsOffersUntitledAndWritesTheLibrary)
{
    ScriptedChooser chooser;
    QhsFile list;
    list.records = blockOf ({libraryRecord ("A", 1)});

    const auto typed = SettingsFolder::getFile ("Untitled");
    chooser.answerFile (typed);
    EXPECT_TRUE (list.saveLibraryAs());
    EXPECT_EQ (chooser.dialogTitles[0], "Save Dirad Program Library");
    EXPECT_EQ (chooser.dialogStarts[0], typed);
    EXPECT_EQ (typed.getSiblingFile ("Untitled.m_l").getSize(), 282);

    EXPECT_FALSE (list.saveLibraryAs()); // cancelled
}
