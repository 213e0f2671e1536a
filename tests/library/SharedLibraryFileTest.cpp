// The default library file shared by several instances and kept at any size: each instance's own changes
// applied to what the others left, a file that cannot be read whole never written over, and a library of
// 100,000 records through the whole page.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "processor/ProcessorFixture.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"

#include "library/LibClass.h"
#include "library/LibraryFile.h"
#include "library/LibraryRecords.h"
#include "library/Lib_Manager_Comp.h"
#include "library/QhsFile.h"
#include "midi/SettingsFolder.h"

#include <filesystem>
#include <map>
#include <thread>

#include <sys/stat.h>

using tessel::test::blockOf;
using tessel::test::libraryRecord;
using tessel::test::numberedRecord;
using tessel::test::numberedRecords;
using tessel::test::MouseDriver;

namespace
{
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

void writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

/** "name/category" of every record of a block, sorted: the library as a set of programs. */
std::vector<juce::String> programsOf (const juce::MemoryBlock& records)
{
    std::vector<juce::String> programs;

    for (int i = 0; i < recordCount (records); ++i)
        programs.push_back (recordName (records, i).trimEnd() + "/" + juce::String (recordCategory (records, i)));

    std::sort (programs.begin(), programs.end());
    return programs;
}

int indexNamed (const QhsFile& list, const juce::String& name)
{
    for (int i = 0; i < list.getNumRecords(); ++i)
        if (recordName (list.records, i).trimEnd() == name)
            return i;

    return -1;
}

/** A change one instance makes to its library, as the library page makes it. */
using Change = std::function<void (QhsFile&)>;

Change adding (const juce::String& name, int category, int seed)
{
    return [=] (QhsFile& list) { list.addProgram (name, blockOf (libraryRecord (name, category, seed))); };
}

Change deleting (const juce::String& name)
{
    return [=] (QhsFile& list) { list.removeRecord (indexNamed (list, name)); };
}

Change renaming (const juce::String& from, const juce::String& to)
{
    return [=] (QhsFile& list)
    {
        auto* record = recordAt (list.records, indexNamed (list, from));
        ASSERT_NE (record, nullptr);
        const auto fitted = ProgramRecord::fitName (to);

        for (int i = 0; i < ProgramRecord::nameLength; ++i)
            record[ProgramRecord::nameStart + i] = ProgramRecord::nameCharacterCode (fitted[i]);

        list.rebuildView (0);
    };
}

Change recategorise (const juce::String& name, int category)
{
    return [=] (QhsFile& list)
    {
        auto* record = recordAt (list.records, indexNamed (list, name));
        ASSERT_NE (record, nullptr);
        record[ProgramRecord::categoryByte] = (juce::uint8) category;
        list.rebuildView (0);
    };
}

Change clearing()
{
    return [] (QhsFile& list)
    {
        list.records.reset();
        list.rebuildView (0);
    };
}

const auto one = libraryRecord ("One", 1, 1);
const auto two = libraryRecord ("Two", 2, 2);
const auto three = libraryRecord ("Three", 3, 3);

} // namespace

//==============================================================================
TEST (SharedLibraryFile, TwoInstancesKeepEachOthersChangesInEitherOrder)
{
    struct Case
    {
        const char* what;
        Change first, second;
        std::vector<juce::String> expected;
    };

    const Case cases[] = {
        {"both add", adding ("Four", 4, 4), adding ("Five", 5, 5), {"Five/5", "Four/4", "One/1", "Three/3", "Two/2"}},
        {"a delete stays done", deleting ("Two"), adding ("Five", 5, 5), {"Five/5", "One/1", "Three/3"}},
        {"a rename stays done", renaming ("Two", "Deux"), adding ("Five", 5, 5), {"Deux/2", "Five/5", "One/1", "Three/3"}},
        {"a category change and a delete", recategorise ("Two", 9), deleting ("Three"), {"One/1", "Two/9"}},
        {"clearing keeps the other's addition", clearing(), adding ("Five", 5, 5), {"Five/5"}},
        {"both delete the same", deleting ("One"), deleting ("One"), {"Three/3", "Two/2"}},
        {"both add the same", adding ("Four", 4, 4), adding ("Four", 4, 4), {"Four/4", "One/1", "Three/3", "Two/2"}},
        {"both rename the same", renaming ("One", "Uno"), renaming ("One", "Eins"), {"Eins/1", "Three/3", "Two/2", "Uno/1"}},
    };

    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);

    for (const auto& c : cases)
    {
        for (const bool firstClosesFirst : {true, false})
        {
            SCOPED_TRACE (juce::String (c.what) + (firstClosesFirst ? ", first closes first" : ", second closes first"));
            writeFile (file, LibraryFile::build (blockOf ({one, two, three})));

            QhsFile first, second;
            first.readDefaultLibrary (file);
            second.readDefaultLibrary (file);
            c.first (first);
            c.second (second);

            ASSERT_TRUE ((firstClosesFirst ? first : second).writeDefaultLibrary (file));
            ASSERT_TRUE ((firstClosesFirst ? second : first).writeDefaultLibrary (file));

            const auto bytes = contentOf (file);
            EXPECT_TRUE (LibraryFile::isWhole (bytes));
            EXPECT_EQ (programsOf (LibraryFile::recordsOf (bytes)), c.expected);
        }
    }
}

TEST (SharedLibraryFile, WritersClosingAtTheSameMomentLoseNothing)
{
    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);
    writeFile (file, LibraryFile::build (blockOf ({one})));

    constexpr int rounds = 25;
    std::atomic<int> failures { 0 };

    // Each writer reads the file, adds one record of its own and writes, again and again, while the other
    // does the same: every addition must be there at the end.
    const auto writer = [&] (int base)
    {
        for (int r = 0; r < rounds; ++r)
        {
            juce::MemoryBlock read;

            if (LibraryFile::read (file, read) != LibraryFile::Reading::whole)
                ++failures;

            juce::MemoryBlock changed (read);
            const auto added = numberedRecord (base + r);
            changed.append (added.bytes.data(), added.bytes.size());

            // Waiting as long as a busy machine may need: a busy lock alone is no lost change, it only
            // waits for the next chance, and this is about the merge.
            if (LibraryFile::writeChanges (file, read, changed, nullptr, nullptr, 10000) != LibraryFile::Writing::written)
                ++failures;
        }
    };

    std::thread a (writer, 1000);
    std::thread b (writer, 2000);
    a.join();
    b.join();

    EXPECT_EQ (failures.load(), 0);
    const auto records = LibraryFile::recordsOf (contentOf (file));
    ASSERT_EQ (recordCount (records), 1 + 2 * rounds);

    for (int base : {1000, 2000})
        for (int r = 0; r < rounds; ++r)
            EXPECT_GE (findEqualRecord (records, numberedRecord (base + r).bytes.data()), 0) << base + r;
}

TEST (SharedLibraryFile, WhatTheWriterWritesTheReaderTakesWhole)
{
    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);

    for (int count : {0, 1, 300})
    {
        SCOPED_TRACE (count);
        file.deleteFile();
        const auto records = numberedRecords (0, count);
        ASSERT_EQ (LibraryFile::writeChanges (file, {}, records), LibraryFile::Writing::written);

        juce::MemoryBlock read;
        EXPECT_EQ (LibraryFile::read (file, read), LibraryFile::Reading::whole);
        EXPECT_TRUE (sameBytes (read, records));
        EXPECT_EQ (contentOf (file).getSize(), 26u + 256u * (size_t) count);
    }

    // The one limit: a file of maxRecords records is whole, one more record is too large.
    EXPECT_EQ (LibraryFile::maxFileSize, 26u + 256u * (size_t) LibraryFile::maxRecords);
    file.deleteFile();
    ASSERT_TRUE (file.create());
    std::filesystem::resize_file (file.getFullPathName().toStdString(), LibraryFile::maxFileSize + 256); // sparse
    juce::MemoryBlock read;
    EXPECT_EQ (LibraryFile::read (file, read), LibraryFile::Reading::tooLarge);
    EXPECT_EQ (LibraryFile::writeChanges (file, {}, numberedRecords (0, 1)), LibraryFile::Writing::refused);
    EXPECT_EQ (file.getSize(), (juce::int64) LibraryFile::maxFileSize + 256);
}

//==============================================================================
class SharedLibraryPage : public tessel::test::ProcessorWithSynth
{
protected:
    void TearDown() override
    {
        manager.reset();
        ProcessorWithSynth::TearDown();
    }

    /** Opens the library window's LIBRARY page, which reads the default library. */
    LibClass& openLibrary()
    {
        manager = std::make_unique<Lib_Manager_Comp> (processor.get());
        manager->setSize (1000, 620);
        MouseDriver (*manager->buttons[1]).press (10, 10);
        return *manager->libraryPage;
    }

    /** ADD CURRENT under the given name, answered with OK. */
    void addCurrent (LibClass& page, const juce::String& name)
    {
        page.buttons[LibClass::addCurrentButton]->notifyClicked();
        ASSERT_NE (page.textBox, nullptr);
        page.textBox->textField.setText (name);
        MouseDriver (page.textBox->answer1Button).press (10, 10);
    }

    /** Closing the editor deletes the window's pages: the library is written. */
    void closeLibrary() { manager.reset(); }

    tessel::test::ScriptedChooser chooser;
    std::unique_ptr<Lib_Manager_Comp> manager;
};

TEST_F (SharedLibraryPage, AHundredThousandRecordsMakeTheRoundTrip)
{
    constexpr int size = 100000;
    const auto file = LibClass::getLibraryFile();
    const auto stored = numberedRecords (0, size);
    writeFile (file, LibraryFile::build (stored));

    {
        auto& page = openLibrary();
        ASSERT_EQ (page.fileList->getNumRecords(), size);
        EXPECT_EQ (page.fileList->records, stored);
        EXPECT_EQ (page.categoryPanel->countLabels[CatContainer::listAllIndex]->text, "Size: 100000");
        addCurrent (page, "Added Here");
        ASSERT_EQ (page.fileList->getNumRecords(), size + 1);
        EXPECT_EQ (page.fileList->selectedRecord, size); // the added record, shown and selected
        closeLibrary();
    }

    auto& page = openLibrary();
    ASSERT_EQ (page.fileList->getNumRecords(), size + 1);
    EXPECT_EQ (std::memcmp (page.fileList->records.getData(), stored.getData(), stored.getSize()), 0);
    EXPECT_EQ (recordName (page.fileList->records, size).trimEnd(), "Added Here");

    // Every record there once.
    QhsFile check;
    check.loadRecords (page.fileList->records, 0);
    EXPECT_EQ (recordCount (check.loadedRecords), size + 1);
    EXPECT_TRUE (chooser.messages.isEmpty()) << chooser.messages.joinIntoString ("\n");
}

TEST_F (SharedLibraryPage, AFileThatCannotBeReadWholeIsKeptAndTheSessionGoesBesideIt)
{
    const auto file = LibClass::getLibraryFile();
    const auto kept = file.getSiblingFile ("x4Lib_kept.m_l");

    struct Case
    {
        const char* what;
        const char* reason;
        std::function<void()> make;
        int recordsShown;
    };

    const auto whole = LibraryFile::build (blockOf ({one, two}));

    // A damaged file is repaired instead (SettingsFailuresTest).
    const Case cases[] = {
        {"too large", "is too large to be read",
         [&] {
             writeFile (file, whole);
             std::filesystem::resize_file (file.getFullPathName().toStdString(), LibraryFile::maxFileSize + 1);
         },
         0},
        {"a pipe", "cannot be read",
         [&] {
             file.getParentDirectory().createDirectory();
             ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
         },
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteFile();
        kept.deleteFile();
        c.make();
        const auto sizeBefore = SettingsFolder::isRegularFile (file) ? file.getSize() : 0;
        const bool small = sizeBefore < 1000;
        const auto before = small && SettingsFolder::isRegularFile (file) ? contentOf (file) : juce::MemoryBlock();
        chooser.messages.clear();

        for (const auto* name : {"First Session", "Second Session"})
        {
            auto& page = openLibrary();
            ASSERT_EQ (chooser.messages.size(), 1);
            const auto message = chooser.messages[0];
            chooser.messages.clear();
            EXPECT_TRUE (message.contains (file.getFullPathName())) << message;
            EXPECT_TRUE (message.contains (c.reason)) << message;
            EXPECT_TRUE (message.contains (kept.getFullPathName())) << message;
            EXPECT_EQ (page.fileList->getNumRecords(), c.recordsShown);

            addCurrent (page, name);
            closeLibrary();

            // The file as it was, byte for byte.
            if (SettingsFolder::isRegularFile (file))
            {
                EXPECT_EQ (file.getSize(), sizeBefore);

                if (small)
                    EXPECT_EQ (contentOf (file), before);
            }

            // Both sessions' additions where the message said, with what could be read of the file.
            const auto keptBytes = contentOf (kept);
            EXPECT_TRUE (LibraryFile::isWhole (keptBytes));
            const auto keptRecords = LibraryFile::recordsOf (keptBytes);
            std::map<juce::String, int> names;

            for (int i = 0; i < recordCount (keptRecords); ++i)
                ++names[recordName (keptRecords, i).trimEnd()];

            EXPECT_EQ (names["First Session"], 1);
            EXPECT_EQ (names["Second Session"], juce::String (name) == "Second Session" ? 1 : 0);
            EXPECT_EQ (names["One"], c.recordsShown >= 1 ? 1 : 0);
        }
    }

    file.deleteFile();
}

TEST_F (SharedLibraryPage, LoadingALibraryFileTakesItAtAnySizeOrSaysWhyNot)
{
    auto& page = openLibrary();
    ASSERT_EQ (page.fileList->getNumRecords(), 0);

    // Larger than the old 16 MiB read limit of every loader.
    constexpr int size = 70000;
    const auto large = SettingsFolder::getFile ("large.m_l");
    writeFile (large, LibraryFile::build (numberedRecords (0, size)));
    ASSERT_GT (large.getSize(), (juce::int64) 16 * 1024 * 1024);

    chooser.answerMenu (200);
    chooser.answerFile (large);
    page.buttons[LibClass::loadButton]->notifyClicked();
    EXPECT_EQ (page.fileList->getNumRecords(), size);
    EXPECT_TRUE (chooser.messages.isEmpty());

    // A file that cannot be read changes nothing and says so.
    const auto pipe = SettingsFolder::getFile ("pipe.m_l");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto tooLarge = SettingsFolder::getFile ("huge.m_l");
    ASSERT_TRUE (tooLarge.create());
    std::filesystem::resize_file (tooLarge.getFullPathName().toStdString(), LibraryFile::maxFileSize + 1);

    for (const auto& [file, reason] : {std::pair (pipe, "cannot be read"), std::pair (tooLarge, "is too large")})
    {
        chooser.messages.clear();
        chooser.answerMenu (200);
        chooser.answerFile (file);
        page.buttons[LibClass::loadButton]->notifyClicked();
        EXPECT_EQ (page.fileList->getNumRecords(), size);
        ASSERT_EQ (chooser.messages.size(), 1);
        EXPECT_TRUE (chooser.messages[0].contains (file.getFullPathName()) && chooser.messages[0].contains (reason))
            << chooser.messages[0];
        EXPECT_EQ (page.textBox == nullptr ? false : page.textBox->isVisible(), false); // nothing asked
    }

    tooLarge.deleteFile();
    pipe.deleteFile();
}
