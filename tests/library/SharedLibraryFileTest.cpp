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
#include "midi/settings/KeptFiles.h"
#include "midi/settings/SettingsFolder.h"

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
// Loads the whole file as raw bytes so tests can compare it byte for byte with what
// LibraryFile::build produces. The success flag of loadFileAsData is not checked, so only the
// comparison that follows reports an unreadable file.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

void writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // Creates the parent folder first, so a file can be written into a settings folder that does
    // not exist yet.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

/** "name/category" of every record of a block, sorted: the library as a set of programs. */
std::vector<juce::String> programsOf (const juce::MemoryBlock& records)
{
    // Each entry is the record's name, with the trailing padding of its fixed-length name field
    // trimmed, then "/" and its category number, e.g. "Two/2".
    std::vector<juce::String> programs;

    for (int i = 0; i < recordCount (records); ++i)
        programs.push_back (recordName (records, i).trimEnd() + "/" + juce::String (recordCategory (records, i)));

    // Sorting makes the result independent of the order in which the two instances' changes were
    // merged. That is why the expected lists in the first test are alphabetical, e.g. "Five/5"
    // before "Four/4".
    std::sort (programs.begin(), programs.end());
    return programs;
}

/** "name/category" of every record of a block, in library order. */
std::vector<juce::String> programsInOrder (const juce::MemoryBlock& records)
{
    // Unlike programsOf this keeps library order, so tests can check the position a renamed or
    // added record ends up at.
    std::vector<juce::String> programs;

    for (int i = 0; i < recordCount (records); ++i)
        programs.push_back (recordName (records, i).trimEnd() + "/" + juce::String (recordCategory (records, i)));

    return programs;
}

int indexNamed (const QhsFile& list, const juce::String& name)
{
    // Returns the first record whose trimmed name matches. Duplicates after it are never found.
    for (int i = 0; i < list.getNumRecords(); ++i)
        if (recordName (list.records, i).trimEnd() == name)
            return i;

    // -1 when no record has the name. Callers pass it straight on to removeRecord or recordAt.
    return -1;
}

/** A change one instance makes to its library, as the library page makes it. */
using Change = std::function<void (QhsFile&)>;

Change adding (const juce::String& name, int category, int seed)
{
    // libraryRecord with the same name, category and seed gives the same bytes. That is what lets
    // "both add the same" expect a single Four/4.
    return [=] (QhsFile& list) { list.addProgram (name, blockOf (libraryRecord (name, category, seed))); };
}

Change deleting (const juce::String& name)
{
    // Deletes by name in the list as it stands when the change runs, so a name an earlier change
    // gave can be found.
    return [=] (QhsFile& list) { list.removeRecord (indexNamed (list, name)); };
}

Change renaming (const juce::String& from, const juce::String& to)
{
    return [=] (QhsFile& list)
    {
        // recordAt points into the list's record bytes, so the name is written in place rather
        // than through the list's API.
        auto* record = recordAt (list.records, indexNamed (list, from));
        // A name that is not in the list gives a null pointer. The assert stops the change there
        // instead of writing through it.
        ASSERT_NE (record, nullptr);
        const auto fitted = ProgramRecord::fitName (to);

        // Writes nameLength characters of the fitted name into the name field, each as its record
        // character code.
        for (int i = 0; i < ProgramRecord::nameLength; ++i)
            record[ProgramRecord::nameStart + i] = ProgramRecord::nameCharacterCode (fitted[i]);

        // The bytes were changed behind the list's back, so its view is rebuilt from the records.
        list.rebuildView (0);
    };
}

Change recategorise (const juce::String& name, int category)
{
    return [=] (QhsFile& list)
    {
        auto* record = recordAt (list.records, indexNamed (list, name));
        ASSERT_NE (record, nullptr);
        // The category is a single byte of the record, so values above 255 would wrap in this
        // cast.
        record[ProgramRecord::categoryByte] = (juce::uint8) category;
        list.rebuildView (0);
    };
}

Change clearing()
{
    return [] (QhsFile& list)
    {
        // Drops every record. The "clearing" case expects only the other instance's addition to
        // survive the merge, leaving "Five/5".
        list.records.reset();
        list.rebuildView (0);
    };
}

// The three records every test starts from. Their seeds give each a different sound as well as a
// different name.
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

    // Each case is run in both closing orders, and the expected set must come out the same in
    // both. In "both rename the same" the two different renames are both kept: One becomes Eins/1
    // and Uno/1, with no One left.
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
        // The merge must not depend on which instance writes first, so every case is run twice.
        for (const bool firstClosesFirst : {true, false})
        {
            SCOPED_TRACE (juce::String (c.what) + (firstClosesFirst ? ", first closes first" : ", second closes first"));
            // The file is reset before each run, so every case and order starts from One, Two and
            // Three.
            writeFile (file, LibraryFile::build (blockOf ({one, two, three})));

            QhsFile first, second;
            // Both instances read the same starting file before either changes it, as two
            // instances opened side by side would.
            first.readDefaultLibrary (file);
            second.readDefaultLibrary (file);
            c.first (first);
            c.second (second);

            // The first writer finds the file as both read it. The second must merge its own
            // changes onto what the first wrote rather than write over it.
            ASSERT_TRUE ((firstClosesFirst ? first : second).writeDefaultLibrary (file));
            ASSERT_TRUE ((firstClosesFirst ? second : first).writeDefaultLibrary (file));

            const auto bytes = contentOf (file);
            // The merged file must still be one the reader takes in full, not only hold the right
            // records.
            EXPECT_TRUE (LibraryFile::isWhole (bytes));
            EXPECT_EQ (programsOf (LibraryFile::recordsOf (bytes)), c.expected);
        }
    }
}

TEST (SharedLibraryFile, ARenameOrCategoryChangeKeepsItsPlaceAfterAnotherInstanceWrote)
{
    struct Case
    {
        const char* what;
        Change other;                     // the instance that closes first
        std::vector<Change> own;          // this instance's changes, in turn
        std::vector<juce::String> expected;
    };

    // Used by "alone": the other instance writes the library unchanged, so the rename meets no
    // other change.
    const auto nothing = [] (QhsFile&) {};
    // Expected lists are in library order. A renamed or recategorised record keeps its index, and
    // additions come after the existing records: first the other instance's (it wrote first), then
    // this instance's, e.g. Four/4 then Five/5.
    const Case cases[] = {
        {"a rename", adding ("Four", 4, 4), {renaming ("Two", "Deux")}, {"One/1", "Deux/2", "Three/3", "Four/4"}},
        {"a category change", adding ("Four", 4, 4), {recategorise ("Two", 9)}, {"One/1", "Two/9", "Three/3", "Four/4"}},
        {"a rename and a category change", adding ("Four", 4, 4), {renaming ("Two", "Deux"), recategorise ("Deux", 9)},
         {"One/1", "Deux/9", "Three/3", "Four/4"}},
        {"alone", nothing, {renaming ("Two", "Deux")}, {"One/1", "Deux/2", "Three/3"}},
        {"after a delete here", adding ("Four", 4, 4), {deleting ("One"), renaming ("Three", "Drei")},
         {"Two/2", "Drei/3", "Four/4"}},
        {"two renames", adding ("Four", 4, 4), {renaming ("One", "Uno"), renaming ("Three", "Drei")},
         {"Uno/1", "Two/2", "Drei/3", "Four/4"}},
        {"renamed twice", adding ("Four", 4, 4), {renaming ("Two", "Deux"), renaming ("Deux", "Dos")},
         {"One/1", "Dos/2", "Three/3", "Four/4"}},
        {"a rename and an addition", adding ("Four", 4, 4), {renaming ("Two", "Deux"), adding ("Five", 5, 5)},
         {"One/1", "Deux/2", "Three/3", "Four/4", "Five/5"}},
        {"the other deleted one before it", deleting ("One"), {renaming ("Three", "Drei")}, {"Two/2", "Drei/3"}},
        {"renamed, then deleted", adding ("Four", 4, 4), {renaming ("Two", "Deux"), deleting ("Deux")},
         {"One/1", "Three/3", "Four/4"}},
        {"both renamed it alike", renaming ("Two", "Deux"), {renaming ("Two", "Deux")}, {"One/1", "Deux/2", "Three/3"}},
        // Where the other instance took the record away, its place is gone: the renamed record comes last.
        {"the other deleted it", deleting ("Two"), {renaming ("Two", "Deux")}, {"One/1", "Three/3", "Deux/2"}},
        {"the other renamed it otherwise", renaming ("Two", "Zwei"), {renaming ("Two", "Deux")},
         {"One/1", "Zwei/2", "Three/3", "Deux/2"}},
        // A deletion and an addition of the same sound under another name is no rename: the addition comes last.
        {"a delete and an addition of the same sound", adding ("Four", 4, 4),
         {deleting ("Two"), adding ("Deux", 2, 2)}, {"One/1", "Three/3", "Four/4", "Deux/2"}},
    };

    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFile (file, LibraryFile::build (blockOf ({one, two, three})));

        QhsFile other, mine;
        other.readDefaultLibrary (file);
        mine.readDefaultLibrary (file);
        // The other instance always closes first in this test, so only this instance's write has
        // to merge.
        c.other (other);

        // Changes are applied in turn, so a later change finds a record under the name an earlier
        // one gave it, as "renamed twice" does with Deux.
        for (const auto& change : c.own)
            change (mine);

        ASSERT_TRUE (other.writeDefaultLibrary (file));
        ASSERT_TRUE (mine.writeDefaultLibrary (file));

        const auto bytes = contentOf (file);
        EXPECT_TRUE (LibraryFile::isWhole (bytes));
        EXPECT_EQ (programsInOrder (LibraryFile::recordsOf (bytes)), c.expected);
    }
}

TEST (SharedLibraryFile, RecordsPastTheLimitGoBesideTheFile)
{
    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);
    // The first name the kept records of a session get, next to the default library.
    const auto first = file.getSiblingFile ("x4Lib_kept.m_l");
    const auto four = libraryRecord ("Four", 4, 4);
    const auto five = libraryRecord ("Five", 5, 5);
    const auto six = libraryRecord ("Six", 6, 6);
    const auto seven = libraryRecord ("Seven", 7, 8);
    const auto before = libraryRecord ("Kept Before", 7, 7);

    struct Case
    {
        const char* what;
        int limit;
        std::vector<Change> other, own;
        // keptBefore is what the first kept file holds before the session. When it is not empty,
        // the session's overflow must go to the second name instead.
        std::vector<ProgramRecord> keptBefore, expectedFile, expectedKept;
    };

    // Traced for "one past": with a limit of 4, the other instance adds Four and fills the file,
    // so this instance's Five is the fifth and is kept beside it. In "a delete here makes room"
    // this instance drops One first, so Two, Three, Four and Five make exactly 4 and nothing is
    // kept.
    const Case cases[] = {
        {"one past", 4, {adding ("Four", 4, 4)}, {adding ("Five", 5, 5)}, {}, {one, two, three, four}, {five}},
        {"two past", 5, {adding ("Four", 4, 4), adding ("Seven", 7, 8)}, {adding ("Five", 5, 5), adding ("Six", 6, 6)}, {},
         {one, two, three, four, seven}, {five, six}},
        {"one of two past", 5, {adding ("Four", 4, 4)}, {adding ("Five", 5, 5), adding ("Six", 6, 6)}, {},
         {one, two, three, four, five}, {six}},
        {"beside what is kept already, which stays as it was", 4, {adding ("Four", 4, 4)}, {adding ("Five", 5, 5)}, {before},
         {one, two, three, four}, {five}},
        {"a delete here makes room", 4, {adding ("Four", 4, 4)}, {deleting ("One"), adding ("Five", 5, 5)}, {},
         {two, three, four, five}, {}},
        {"up to the limit", 5, {adding ("Four", 4, 4)}, {adding ("Five", 5, 5)}, {}, {one, two, three, four, five}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFile (file, LibraryFile::build (blockOf ({one, two, three})));

        // Both kept names and the places KeptFiles::whereIs gives for them are removed, so
        // leftovers from an earlier case cannot change which name is chosen.
        for (const auto& name : { first, first.getSiblingFile ("x4Lib_kept_2.m_l") })
        {
            name.deleteFile();
            KeptFiles::whereIs (name).deleteFile();
        }

        // What this session did not fit goes to a file of its own.
        const auto kept = c.keptBefore.empty() ? first : first.getSiblingFile ("x4Lib_kept_2.m_l");

        // Occupying the first name sends this session's overflow to the second name.
        if (! c.keptBefore.empty())
            writeFile (first, LibraryFile::build (blockOf ({before})));

        QhsFile other, mine;
        // The limit is set before reading, so both instances work with it from the start.
        other.recordLimit = mine.recordLimit = c.limit;
        other.readDefaultLibrary (file);
        mine.readDefaultLibrary (file);

        for (const auto& change : c.other)
            change (other);

        for (const auto& change : c.own)
            change (mine);

        // The other instance writes first. This instance's write is the one that meets a full
        // file.
        ASSERT_TRUE (other.writeDefaultLibrary (file));
        ASSERT_TRUE (mine.writeDefaultLibrary (file));

        // The expected file and kept file are built from the records in order and passed through
        // build, so the comparison checks order and head as well as the records.
        juce::MemoryBlock expectedFile, expectedKept;

        for (const auto& r : c.expectedFile)
            expectedFile.append (r.bytes.data(), r.bytes.size());

        for (const auto& r : c.expectedKept)
            expectedKept.append (r.bytes.data(), r.bytes.size());

        EXPECT_EQ (contentOf (file), LibraryFile::build (expectedFile));

        // When everything fits, no kept file may be made and no notice left for the user.
        if (c.expectedKept.empty())
        {
            EXPECT_FALSE (KeptFiles::whereIs (kept).exists());
            EXPECT_EQ (mine.writeNotice, "");
        }
        else
        {
            EXPECT_EQ (contentOf (KeptFiles::whereIs (kept)), LibraryFile::build (expectedKept));
            const auto count = (int) c.expectedKept.size();
            // count picks the wording. With 1 kept record the notice reads "1 program ... was
            // kept", with 2 it reads "2 programs ... were kept".
            EXPECT_EQ (mine.writeNotice, "The program library \"" + file.getFullPathName() + "\" is full: with what another "
                                         "instance added to it, it holds " + juce::String (c.limit) + " programs, the most it "
                                         "can hold. " + (count == 1 ? juce::String ("1 program") : juce::String (count) + " programs")
                                         + " of this session did not fit and " + (count == 1 ? "was" : "were") + " kept in \""
                                         + kept.getFullPathName() + "\".");
        }

        // A kept file from before is never written to: the session's overflow goes only to its own
        // file.
        if (! c.keptBefore.empty())
            EXPECT_EQ (contentOf (first), LibraryFile::build (blockOf ({before})));
    }

    // The last case may leave kept files behind, so they are removed once the loop ends.
    KeptFiles::whereIs (first).deleteFile();
    KeptFiles::whereIs (first.getSiblingFile ("x4Lib_kept_2.m_l")).deleteFile();
}

TEST (SharedLibraryFile, WritersClosingAtTheSameMomentLoseNothing)
{
    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);
    writeFile (file, LibraryFile::build (blockOf ({one})));

    // Two writers each add one record per round, so the file must end with 1 + 2 × 25 = 51
    // records.
    constexpr int rounds = 25;
    // Failures in the threads are counted atomically and checked once, after both threads have
    // joined.
    std::atomic<int> failures { 0 };

    // Each writer reads the file, adds one record of its own and writes, again and again, while the other
    // does the same: every addition must be there at the end.
    const auto writer = [&] (int base)
    {
        for (int r = 0; r < rounds; ++r)
        {
            juce::MemoryBlock read;

            // Any read that is not whole counts as a failure: a reader must never see the other
            // writer's file part-way written.
            if (LibraryFile::read (file, read) != LibraryFile::Reading::whole)
                ++failures;

            // The bytes as read are passed as the base and the changed copy as the wanted result,
            // so the write applies one addition onto whatever the file holds by then.
            juce::MemoryBlock changed (read);
            // Writer a adds the numbers 1000 to 1024 and writer b adds 2000 to 2024. No two
            // additions are equal, so none can be merged away as a duplicate.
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
    // A lost update would leave fewer than the 51 records counted here.
    ASSERT_EQ (recordCount (records), 1 + 2 * rounds);

    // Each of the 50 additions must be found. The number is streamed into the failure message so a
    // missing one is named.
    for (int base : {1000, 2000})
        for (int r = 0; r < rounds; ++r)
            EXPECT_GE (findEqualRecord (records, numberedRecord (base + r).bytes.data()), 0) << base + r;
}

TEST (SharedLibraryFile, WhatTheWriterWritesTheReaderTakesWhole)
{
    const auto file = SettingsFolder::getFile (LibraryFile::defaultFileName);

    // An empty library, a single record and a larger one each make the round trip.
    for (int count : {0, 1, 300})
    {
        SCOPED_TRACE (count);
        file.deleteFile();
        const auto records = numberedRecords (0, count);
        // Writing onto a deleted file from an empty base gives a file that holds exactly these
        // records.
        ASSERT_EQ (LibraryFile::writeChanges (file, {}, records), LibraryFile::Writing::written);

        juce::MemoryBlock read;
        EXPECT_EQ (LibraryFile::read (file, read), LibraryFile::Reading::whole);
        EXPECT_TRUE (sameBytes (read, records));
        // The file is a 26-byte head followed by 256 bytes per record. 300 records make 26 +
        // 76,800 = 76,826 bytes, and an empty library is the head alone.
        EXPECT_EQ (contentOf (file).getSize(), 26u + 256u * (size_t) count);
    }

    // The one limit: a file of maxRecords records is whole, one more record is too large.
    EXPECT_EQ (LibraryFile::maxFileSize, 26u + 256u * (size_t) LibraryFile::maxRecords);
    file.deleteFile();
    ASSERT_TRUE (file.create());
    // Makes a file one record past the limit without writing its bytes.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), LibraryFile::maxFileSize + 256); // sparse
    juce::MemoryBlock read;
    EXPECT_EQ (LibraryFile::read (file, read), LibraryFile::Reading::tooLarge);
    // A file too large to read is never written over: the write is refused and the size below is
    // unchanged.
    EXPECT_EQ (LibraryFile::writeChanges (file, {}, numberedRecords (0, 1)), LibraryFile::Writing::refused);
    EXPECT_EQ (file.getSize(), (juce::int64) LibraryFile::maxFileSize + 256);
}

//==============================================================================
class SharedLibraryPage : public tessel::test::ProcessorWithSynth
{
protected:
    void TearDown() override
    {
        // The window is destroyed before the base teardown, while the processor it was built with
        // still exists. Destroying it writes the library.
        manager.reset();
        ProcessorWithSynth::TearDown();
    }

    /** Opens the library window's LIBRARY page, which reads the default library. */
    LibClass& openLibrary()
    {
        manager = std::make_unique<Lib_Manager_Comp> (processor.get());
        // A real size gives the window a layout, so the mouse presses below land on its buttons.
        manager->setSize (1000, 620);
        // Pressing the second tab button opens the LIBRARY page. That page reads the default
        // library.
        MouseDriver (*manager->buttons[1]).press (10, 10);
        return *manager->libraryPage;
    }

    /** ADD CURRENT under the given name, answered with OK. */
    void addCurrent (LibClass& page, const juce::String& name)
    {
        // The click opens the page's text box. The name is typed into it and answer1, the OK
        // button, is pressed.
        page.buttons[LibClass::addCurrentButton]->notifyClicked();
        ASSERT_NE (page.textBox, nullptr);
        page.textBox->textField.setText (name);
        MouseDriver (page.textBox->answer1Button).press (10, 10);
    }

    /** Closing the editor deletes the window's pages: the library is written. */
    void closeLibrary() { manager.reset(); }

    // Scripted answers for menus and file choices. Messages that would be shown to the user are
    // collected in chooser.messages instead.
    tessel::test::ScriptedChooser chooser;
    std::unique_ptr<Lib_Manager_Comp> manager;
};

TEST_F (SharedLibraryPage, AHundredThousandRecordsMakeTheRoundTrip)
{
    constexpr int size = 100000;
    const auto file = LibClass::getLibraryFile();
    const auto stored = numberedRecords (0, size);
    // Written directly, as another instance would have left it, before the page reads it.
    writeFile (file, LibraryFile::build (stored));

    {
        auto& page = openLibrary();
        ASSERT_EQ (page.fileList->getNumRecords(), size);
        EXPECT_EQ (page.fileList->records, stored);
        // The all-programs count label must show the full size.
        EXPECT_EQ (page.categoryPanel->countLabels[CatContainer::listAllIndex]->text, "Size: 100000");
        addCurrent (page, "Added Here");
        ASSERT_EQ (page.fileList->getNumRecords(), size + 1);
        EXPECT_EQ (page.fileList->selectedRecord, size); // the added record, shown and selected
        // Closing writes the library with the added record.
        closeLibrary();
    }

    auto& page = openLibrary();
    ASSERT_EQ (page.fileList->getNumRecords(), size + 1);
    // The first 100,000 records are unchanged and in place after the write. The added one follows
    // them.
    EXPECT_EQ (std::memcmp (page.fileList->records.getData(), stored.getData(), stored.getSize()), 0);
    EXPECT_EQ (recordName (page.fileList->records, size).trimEnd(), "Added Here");

    // Every record there once.
    QhsFile check;
    // Loading every record into a separate list must give each of the 100,001 records once.
    check.loadRecords (page.fileList->records, 0);
    EXPECT_EQ (recordCount (check.loadedRecords), size + 1);
    EXPECT_TRUE (chooser.messages.isEmpty()) << chooser.messages.joinIntoString ("\n");
}

TEST_F (SharedLibraryPage, AFileThatCannotBeReadWholeIsKeptAndTheSessionGoesBesideIt)
{
    const auto file = LibClass::getLibraryFile();
    // Each of the two sessions gets its own kept file, in this order.
    const juce::File keptFiles[] = { file.getSiblingFile ("x4Lib_kept.m_l"), file.getSiblingFile ("x4Lib_kept_2.m_l") };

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
             // A pipe at the library's path cannot be read as a regular file.
             file.getParentDirectory().createDirectory();
             ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
         },
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteFile();

        for (const auto& kept : keptFiles)
        {
            kept.deleteFile();
            KeptFiles::whereIs (kept).deleteFile();
        }

        c.make();
        // A pipe counts as size 0. Only a regular file has a size to keep.
        const auto sizeBefore = SettingsFolder::isRegularFile (file) ? file.getSize() : 0;
        // Only small files are loaded to compare contents. The too-large file is checked by its
        // size alone.
        const bool small = sizeBefore < 1000;
        const auto before = small && SettingsFolder::isRegularFile (file) ? contentOf (file) : juce::MemoryBlock();
        chooser.messages.clear();

        // Two sessions open the page in turn. The second must not reuse the first's kept file.
        for (const auto* name : {"First Session", "Second Session"})
        {
            // Each session's library goes to a file of its own.
            const auto& kept = keptFiles[juce::String (name) == "First Session" ? 0 : 1];
            auto& page = openLibrary();
            // Opening the page gives exactly one message, naming the file, the reason and where
            // this session's library will go.
            ASSERT_EQ (chooser.messages.size(), 1);
            const auto message = chooser.messages[0];
            chooser.messages.clear();
            EXPECT_TRUE (message.contains (file.getFullPathName())) << message;
            EXPECT_TRUE (message.contains (c.reason)) << message;
            EXPECT_TRUE (message.contains (kept.getFullPathName())) << message;
            EXPECT_EQ (page.fileList->getNumRecords(), c.recordsShown);

            addCurrent (page, name);
            // Closing writes the session's library to the kept file, not over the library file.
            closeLibrary();

            // The file as it was, byte for byte.
            if (SettingsFolder::isRegularFile (file))
            {
                EXPECT_EQ (file.getSize(), sizeBefore);

                if (small)
                    EXPECT_EQ (contentOf (file), before);
            }

            // The session's additions where the message said, with what could be read of the file.
            const auto keptBytes = contentOf (KeptFiles::whereIs (kept));
            EXPECT_TRUE (LibraryFile::isWhole (keptBytes));
            const auto keptRecords = LibraryFile::recordsOf (keptBytes);
            // Counts each name, so duplicates show up as counts above 1.
            std::map<juce::String, int> names;

            for (int i = 0; i < recordCount (keptRecords); ++i)
                ++names[recordName (keptRecords, i).trimEnd()];

            EXPECT_EQ (names[name], 1);
            // With nothing read from the file, only the session's own program is kept. Otherwise
            // "One" is kept with it.
            EXPECT_EQ (names.size(), (size_t) (c.recordsShown >= 1 ? 2 : 1));
            EXPECT_EQ (names["One"], c.recordsShown >= 1 ? 1 : 0);
        }
    }

    // Removes the library path, which for the pipe case is the pipe left from the last case.
    file.deleteFile();
}

TEST_F (SharedLibraryPage, LoadingALibraryFileTakesItAtAnySize)
{
    auto& page = openLibrary();
    ASSERT_EQ (page.fileList->getNumRecords(), 0);

    // Larger than the old 16 MiB read limit of every loader.
    constexpr int size = 70000;
    const auto large = SettingsFolder::getFile ("large.m_l");
    writeFile (large, LibraryFile::build (numberedRecords (0, size)));
    // 70,000 records make 26 + 256 × 70,000 = 17,920,026 bytes, just over 16 MiB (16,777,216
    // bytes).
    ASSERT_GT (large.getSize(), (juce::int64) 16 * 1024 * 1024);

    // The menu answer 200 and the chosen file are consumed by the LOAD button's menu and file
    // chooser when it is clicked.
    chooser.answerMenu (200);
    chooser.answerFile (large);
    page.buttons[LibClass::loadButton]->notifyClicked();
    EXPECT_EQ (page.fileList->getNumRecords(), size);
    EXPECT_TRUE (chooser.messages.isEmpty());
}

TEST_F (SharedLibraryPage, LoadingFromALibraryFileRefusesWhatIsNotOneAndChangesNothing)
{
    const auto file = LibClass::getLibraryFile();
    const auto stored = LibraryFile::build (blockOf ({one, two}));
    // Each refused load must leave this file and the page's One and Two unchanged.
    writeFile (file, stored);

    const auto folder = SettingsFolder::getFolder();
    const auto named = [&] (const char* name) { return folder.getChildFile (name); };

    const auto pipe = named ("pipe.m_l");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto dangling = named ("dangling.m_l");
    // Creates dangling.m_l as a link to gone.m_l, which does not exist.
    ASSERT_TRUE (named ("gone.m_l").createSymbolicLink (dangling, true));

    const auto aFolder = named ("folder.m_l");
    ASSERT_TRUE (aFolder.createDirectory());

    // Random bytes, as large as a library may be (sparse past its first 64 KiB): refused by their head
    // alone, never read as 1,000,000 records of garbage.
    const auto random = named ("random.m_l");
    {
        // 64 KiB of repeatable random bytes from a fixed seed, then extended to 256 bytes under
        // the limit. Only the head can refuse this file; the size cannot.
        juce::MemoryBlock bytes (65536);
        juce::Random generator (38);
        generator.fillBitsRandomly (bytes.getData(), bytes.getSize());
        writeFile (random, bytes);
        std::filesystem::resize_file (random.getFullPathName().toStdString(), LibraryFile::maxFileSize - 256);
    }

    const auto otherHead = named ("other head.m_l");
    {
        auto bytes = LibraryFile::build (blockOf ({three}));
        // One byte of a built head is replaced, so the head no longer matches while the record
        // behind it is valid.
        static_cast<char*> (bytes.getData())[6] = 'B'; // "Dirad  Bibr >"
        writeFile (otherHead, bytes);
    }

    const auto shortFile = named ("short.m_l");
    // 11 bytes, shorter than the 26-byte head.
    writeFile (shortFile, juce::MemoryBlock ("Dirad  Libr", 11));
    const auto empty = named ("empty.m_l");
    ASSERT_TRUE (empty.create());

    const auto tooLarge = named ("huge.m_l");
    ASSERT_TRUE (tooLarge.create());
    // A valid one-record file, then extended one byte past maxFileSize.
    writeFile (tooLarge, LibraryFile::build (blockOf ({three})));
    std::filesystem::resize_file (tooLarge.getFullPathName().toStdString(), LibraryFile::maxFileSize + 1);

    struct Case
    {
        juce::File chosen;
        juce::String reason;
    };

    // Each kind of file that is not a library has its own reason, all in the one message format
    // checked below.
    const Case cases[] = {
        {pipe, "it is a pipe, not a file."},
        {dangling, "it is a symbolic link to nothing."},
        {aFolder, "it is a folder."},
        {juce::File ("/dev/zero"), "it is a device, not a file."},
        {named ("missing.m_l"), "it does not exist."},
        {random, "it is not a program library file."},
        {otherHead, "it is not a program library file."},
        {shortFile, "it is not a program library file."},
        {empty, "it is not a program library file."},
        {tooLarge, "it is too large: " + juce::String (LibraryFile::maxFileSize + 1) + " bytes, where at most "
                       + juce::String (LibraryFile::maxFileSize) + " are read."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen.getFullPathName());
        chooser.messages.clear();
        auto& page = openLibrary();
        ASSERT_EQ (page.fileList->records, blockOf ({one, two}));

        chooser.answerMenu (200);
        chooser.answerFile (c.chosen);
        page.buttons[LibClass::loadButton]->notifyClicked();

        // Said as every other open dialog says it; nothing asked, staged or changed.
        EXPECT_EQ (chooser.messages.joinIntoString ("|"),
                   "Load Program Library: \"" + c.chosen.getFileName() + "\" was not loaded: " + c.reason + " Nothing was changed.");
        // A refused file asks nothing: no text box with the "Append Programs?" question is shown.
        EXPECT_FALSE (page.textBox != nullptr && page.textBox->isVisible());
        // Nothing is staged for appending, and the page's records stay One and Two.
        EXPECT_EQ (page.fileList->loadedRecords.getSize(), 0u);
        EXPECT_EQ (page.fileList->records, blockOf ({one, two}));

        closeLibrary();
        // Closing after a refused load writes the library unchanged.
        EXPECT_EQ (contentOf (file), stored);
    }

    // A library file with a damaged tail is still taken, as the reader always took it.
    auto cut = LibraryFile::build (blockOf ({three}));
    // A 282-byte one-record file (26 + 256) cut to 277 bytes. The test still expects Three to be
    // appended whole after the "Append Programs?" question.
    cut.setSize (cut.getSize() - 5);
    const auto damaged = named ("damaged.m_l");
    writeFile (damaged, cut);
    chooser.messages.clear();
    auto& page = openLibrary();
    chooser.answerMenu (200);
    chooser.answerFile (damaged);
    page.buttons[LibClass::loadButton]->notifyClicked();
    ASSERT_NE (page.textBox, nullptr);
    EXPECT_EQ (page.textBox->messageLabel.getText(), "Append Programs?");
    MouseDriver (page.textBox->answer1Button).press (10, 10);
    EXPECT_EQ (page.fileList->records, blockOf ({one, two, three}));
    EXPECT_TRUE (chooser.messages.isEmpty());

    // Removes some of the files made for the cases from the settings folder.
    for (const auto& f : {pipe, dangling, random, tooLarge})
        f.deleteFile();
}

TEST_F (SharedLibraryPage, ARenameMergedAfterAnotherInstanceWroteKeepsItsPlace)
{
    const auto file = LibClass::getLibraryFile();
    writeFile (file, LibraryFile::build (blockOf ({one, two, three})));
    // The page reads One, Two and Three before the other instance writes.
    auto& page = openLibrary();

    // Another instance adds a program and closes first.
    QhsFile other;
    other.readDefaultLibrary (file);
    adding ("Four", 4, 4) (other);
    ASSERT_TRUE (other.writeDefaultLibrary (file));

    // Here "Two" is renamed and given another category in the rename box.
    page.categorySelected (CatContainer::listAllIndex);
    // Rows are 34 pixels apart, so y = 1 × 34 + 10 = 44 lies in row 1 and selects record 1, Two,
    // as the assert checks.
    MouseDriver (*page.fileList).click (50, 1 * 34 + 10);
    ASSERT_EQ (page.fileList->selectedRecord, 1);
    page.buttons[LibClass::renameButton]->notifyClicked();
    ASSERT_NE (page.textBox, nullptr);
    page.textBox->textField.setText ("Deux");
    // The category is given in the rename box along with the name.
    page.textBox->categoryIndex = 9;
    MouseDriver (page.textBox->answer1Button).press (10, 10);
    closeLibrary();

    // Expected: Two's record, renamed Deux and with category 9, in Two's place, followed by Four
    // from the other instance.
    auto renamed = two;
    renamed.setName ("Deux");
    renamed.bytes[(size_t) ProgramRecord::categoryByte] = 9;
    EXPECT_EQ (contentOf (file), LibraryFile::build (blockOf ({one, renamed, three, libraryRecord ("Four", 4, 4)})));
    EXPECT_TRUE (chooser.messages.isEmpty());
}

TEST_F (SharedLibraryPage, AFullLibraryTakesNothingMoreAndWhatAnotherInstancePushesPastItIsKept)
{
    const auto file = LibClass::getLibraryFile();
    const auto kept = file.getSiblingFile ("x4Lib_kept.m_l");
    writeFile (file, LibraryFile::build (blockOf ({one, two, three})));

    auto& page = openLibrary();
    // The limit is set after opening, so the page still holds its three records.
    page.fileList->recordLimit = 4;

    // Another instance adds a program: the file is full.
    QhsFile other;
    // The other instance has the same limit. Its Four fills the file to 4 records.
    other.recordLimit = 4;
    other.readDefaultLibrary (file);
    adding ("Four", 4, 4) (other);
    ASSERT_TRUE (other.writeDefaultLibrary (file));
    const auto full = contentOf (file);

    // Here one more program still fits...
    addCurrent (page, "Mine");
    ASSERT_EQ (page.fileList->getNumRecords(), 4);
    // The 256 bytes of record 3 are the record of Mine, kept to check the kept file.
    const auto mine = juce::MemoryBlock (recordAt (page.fileList->records, 3), 256);

    // ... and then the library is full: ADD CURRENT says so at once, with only an OK, and adds nothing.
    page.buttons[LibClass::addCurrentButton]->notifyClicked();
    ASSERT_NE (page.textBox, nullptr);
    EXPECT_EQ (page.textBox->messageLabel.getText(), "The library is full: it holds 4 programs, the most it can hold.");
    EXPECT_FALSE (page.textBox->textField.isVisible());
    EXPECT_FALSE (page.textBox->answer1Button.isVisible());
    EXPECT_FALSE (page.textBox->answer3Button.isVisible());
    EXPECT_EQ (page.textBox->answer2Button.text, "OK");
    EXPECT_TRUE (tessel::test::writeSnapshot (*manager, "library_window_library_full").isValid());
    MouseDriver (page.textBox->answer2Button).press (10, 10);
    EXPECT_EQ (page.fileList->getNumRecords(), 4);

    // Closing: the file keeps what fits, this session's program goes beside it, and once the page has
    // gone the user is told where.
    closeLibrary();
    // The message is not shown while closing. It arrives only after the page has gone, once the
    // message loop runs.
    EXPECT_TRUE (chooser.messages.isEmpty());
    tessel::test::runMessageLoopFor (20);
    EXPECT_EQ (chooser.messages.joinIntoString ("|"),
               "Dirad Program Library: The program library \"" + file.getFullPathName() + "\" is full: with what another "
               "instance added to it, it holds 4 programs, the most it can hold. 1 program of this session did not fit "
               "and was kept in \"" + kept.getFullPathName() + "\".");
    // The library file stays exactly as the other instance left it.
    EXPECT_EQ (contentOf (file), full);
    EXPECT_EQ (contentOf (kept), LibraryFile::build (mine));
    kept.deleteFile();

    // The message as the message box shows it.
    juce::AlertWindow box ("Dirad Program Library", chooser.messages[0].fromFirstOccurrenceOf (": ", false, false),
                           juce::MessageBoxIconType::WarningIcon);
    box.addButton ("OK", 1);
    EXPECT_TRUE (tessel::test::writeSnapshot (box, "library_full_at_close_message").isValid());
}
