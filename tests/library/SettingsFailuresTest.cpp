// What a user changed is never left in no file, and every write that cannot be done is told: through the
// library page, the bank menus and the processor, as an ordinary user where permissions matter, on a small
// full disk, with another instance stopped while it holds the settings folder's lock, and with the default
// library damaged before or while a session has it open.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "shell/ShellFixture.h"
#include "support/BytesOf.h"
#include "support/OrdinaryUser.h"
#include "support/ScriptedChooser.h"
#include "support/SmallDisk.h"
#include "support/StoppedLockHolder.h"
#include "ui/MouseDriver.h"

#include "library/LibClass.h"
#include "library/LibraryFile.h"
#include "library/LibraryRecords.h"
#include "library/Lib_Manager_Comp.h"
#include "midi/EditorSettingsFile.h"
#include "midi/SettingsFolder.h"
#include "midi/UserBankFile.h"
#include "ui/shell/BankComp.h"
#include "ui/toolkit/QhsGrid.h"

#include <thread>

#include <sys/stat.h>

using namespace tessel::test;

namespace
{
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** The names of a library file's records, in order. */
juce::StringArray namesIn (const juce::File& file)
{
    juce::MemoryBlock records;
    LibraryFile::read (file, records);
    juce::StringArray names;

    for (int i = 0; i < recordCount (records); ++i)
        names.add (recordName (records, i).trimEnd());

    return names;
}

/** The name of program 0 of user bank U1 in a user-bank file. */
juce::String firstU1Name (const juce::File& file)
{
    Bank_Program u1 ("U1"), u2 ("U2"), u3 ("U3"), u4 ("U4");
    UserBankFile::read (file, u1, u2, u3, u4);
    return u1.programNameAt (0).trimEnd();
}

juce::File libraryFile() { return SettingsFolder::getFile (LibraryFile::defaultFileName); }
juce::File keptLibrary() { return SettingsFolder::getFile ("x4Lib_kept.m_l"); }

const auto one = libraryRecord ("One", 1, 1);
const auto two = libraryRecord ("Two", 2, 2);

/**
    A session as a user has it: the processor started (started by the test, after it has set up the
    folder), its editor opened and closed, the bank menus and the library page used; messages answered by
    a script and recorded.
*/
class SettingsFailures : public EditorWithSynth
{
protected:
    void SetUp() override {}

    void TearDown() override
    {
        manager.reset();
        EditorWithSynth::TearDown();
    }

    /** Starts the plug-in (the processor's set-up reads the settings folder). */
    void startPlugin() { ProcessorWithSynth::SetUp(); }

    /** Closes the plug-in as a host releases it. */
    void closePlugin()
    {
        manager.reset();
        closeEditor();
        processor->removeListener (&host);
        processor.reset();
    }

    /** Opens the editor on screen (past its greeting) and shows whatever it has to tell. */
    void openEditorAndListen()
    {
        processor->midiState.editorOpened = true;
        openEditor();
        runMessageLoopFor (30);
    }

    /** The library window's LIBRARY page, as the editor's library window shows it. */
    LibClass& openLibrary()
    {
        manager = std::make_unique<Lib_Manager_Comp> (processor.get());
        manager->setSize (1000, 620);
        MouseDriver (*manager->buttons[1]).press (10, 10);
        return *manager->libraryPage;
    }

    /** ADD CURRENT under the given name, answered with OK. */
    void addCurrent (const juce::String& name)
    {
        auto& page = *manager->libraryPage;
        page.buttons[LibClass::addCurrentButton]->notifyClicked();
        ASSERT_NE (page.textBox, nullptr);
        page.textBox->textField.setText (name);
        MouseDriver (page.textBox->answer1Button).press (10, 10);
    }

    /** The library window goes (with the editor): its page writes the library. */
    void closeLibrary() { manager.reset(); }

    /** The program-list page's presets menu: "Initialize Program Bank U1". */
    void initialiseBankU1()
    {
        mainComp().showPopup (102, false, 0);
        mainComp().showPopup (103, true, 0);
        auto& page = *mainComp().bankPage;
        processor->midiState.currentBank = 0;
        page.programList->fillProgramList (0, 0);
        chooser.answerMenu (99);
        page.menuCode = BankComp::presetsMenuCode;
        page.sendChangeMessage();
        page.dispatchPendingMessages();
        ASSERT_EQ (processor->midiState.banks[0]->programNameAt (0).trimEnd(), "Untitled");
    }

    /** The messages shown since the last call. */
    juce::StringArray takeMessages()
    {
        auto messages = chooser.messages;
        chooser.messages.clear();
        return messages;
    }

    ScriptedChooser chooser;
    std::unique_ptr<Lib_Manager_Comp> manager;
};

/** Draws a message as the message box shows it ("title: text" as the script recorded it) into NAME.png. */
void drawMessage (const juce::String& recorded, const juce::String& name)
{
    juce::AlertWindow box (recorded.upToFirstOccurrenceOf (": ", false, false),
                           recorded.fromFirstOccurrenceOf (": ", false, false), juce::MessageBoxIconType::WarningIcon);
    box.addButton ("OK", 1);
    EXPECT_TRUE (writeSnapshot (box, name).existsAsFile());
}

::testing::AssertionResult tells (const juce::StringArray& messages, const juce::StringArray& words)
{
    for (const auto& message : messages)
    {
        bool all = true;

        for (const auto& word : words)
            all = all && message.contains (word);

        if (all)
            return ::testing::AssertionSuccess();
    }

    return ::testing::AssertionFailure() << "no message says \"" << words.joinIntoString ("\", \"") << "\" among:\n"
                                         << messages.joinIntoString ("\n");
}
} // namespace

//==============================================================================
TEST_F (SettingsFailures, AStoppedLockHolderMakesNobodyWaitOrWriteBlind)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (LibraryFile::writeChanges (libraryFile(), {}, blockOf ({one})) == LibraryFile::Writing::written);

    // The other instance read the library ({One}) under the lock, was stopped before it wrote, and will
    // write {One, Two} when it goes on.
    StoppedLockHolder other (folder, libraryFile(), LibraryFile::build (blockOf ({one, two})));

    // A start reads without the lock and never waits for it.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    startPlugin();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 4 * SettingsFolderLock::defaultTimeoutMs)
        << "the start waited for the stopped holder";

    // The session adds to the library, initialises U1 and changes a setting; closing the editor cannot
    // write them (the lock stays busy), so nothing is written, and a busy folder alone is no failure to tell.
    openEditorAndListen();
    initialiseBankU1();
    openLibrary();
    addCurrent ("Mine");
    processor->midiState.setEditorSetting (EditorSettingsFile::midiChannel, "7");
    processor->midiState.syncEditorSettings (1);
    const auto librarySeen = contentOf (libraryFile());
    closeLibrary();
    closeEditor();

    EXPECT_EQ (bytesOf (contentOf (libraryFile())), bytesOf (librarySeen)) << "written without the lock";
    EXPECT_FALSE (getStateDataFile().exists()) << "written without the lock";
    EXPECT_TRUE (takeMessages().isEmpty());

    // The holder goes on and writes what it merged; this session's changes follow at the next chance and
    // lose nothing of it.
    ASSERT_TRUE (other.resume());
    ASSERT_EQ (namesIn (libraryFile()), juce::StringArray ({ "One", "Two" }));
    closePlugin();

    EXPECT_EQ (namesIn (libraryFile()), juce::StringArray ({ "One", "Two", "Mine" }));
    EXPECT_EQ (firstU1Name (getStateDataFile()), "Untitled");
    juce::StringArray settings;
    EditorSettingsFile::read (settings);
    EXPECT_EQ (settings[EditorSettingsFile::midiChannel], "7");
    EXPECT_FALSE (keptLibrary().exists());
}

TEST_F (SettingsFailures, AtTheCloseWhatTheLockKeepsOutGoesBesideItsFileAndIsTold)
{
    const auto folder = SettingsFolder::getFolder();
    startPlugin();
    openEditorAndListen();
    initialiseBankU1();
    openLibrary();
    addCurrent ("Mine");
    const auto settingsBefore = contentOf (EditorSettingsFile::getFile());

    {
        StoppedLockHolder other (folder);
        processor->midiState.setEditorSetting (EditorSettingsFile::midiChannel, "9");
        closePlugin();

        // Nothing written into the files while the holder had the lock.
        EXPECT_FALSE (libraryFile().exists());
        EXPECT_FALSE (getStateDataFile().exists());
        EXPECT_EQ (bytesOf (contentOf (EditorSettingsFile::getFile())), bytesOf (settingsBefore));
    }

    // Each change is in a file beside its own, whole.
    EXPECT_EQ (namesIn (keptLibrary()), juce::StringArray ({ "Mine" }));
    EXPECT_EQ (firstU1Name (SettingsFolder::getFile ("data_X4m_kept.mph")), "Untitled");
    juce::StringArray keptSettings;
    EditorSettingsFile::read (keptSettings, SettingsFolder::getFile ("mphedqvx_kept.dat"));
    EXPECT_EQ (keptSettings[EditorSettingsFile::midiChannel], "9");

    // The next session's editor tells where, once.
    startPlugin();
    openEditorAndListen();
    const auto messages = takeMessages();
    EXPECT_TRUE (tells (messages, { libraryFile().getFullPathName(), keptLibrary().getFullPathName() }));
    EXPECT_TRUE (tells (messages, { getStateDataFile().getFullPathName(), "data_X4m_kept.mph" }));
    EXPECT_TRUE (tells (messages, { EditorSettingsFile::getFile().getFullPathName(), "mphedqvx_kept.dat" }));
    drawMessage (messages[0], "SettingsKeptBesideAtTheClose");
    closeEditor();
    openEditorAndListen();
    EXPECT_TRUE (takeMessages().isEmpty()) << "told once";
}

//==============================================================================
TEST_F (SettingsFailures, ALockFileOfAnotherUserStillLocks)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    OrdinaryUser user (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    OrdinaryUser::foreignFile (folder.getChildFile (SettingsFolderLock::lockFileName), {}, 0444);
    user.become();

    {
        const SettingsFolderLock first (folder, 0);
        ASSERT_TRUE (first.isLocked()) << first.failureReason();
        EXPECT_TRUE (SettingsFolderLock (folder, 0).busy());
    }

    // Two instances closing together, again and again: every addition is there at the end.
    ASSERT_EQ (LibraryFile::writeChanges (libraryFile(), {}, blockOf ({ one })), LibraryFile::Writing::written);
    constexpr int rounds = 30;
    int lost = 0;

    for (int r = 0; r < rounds; ++r)
    {
        juce::MemoryBlock read;
        LibraryFile::read (libraryFile(), read);
        auto mine = read, theirs = read;
        mine.append (numberedRecord (1000 + r).bytes.data(), ProgramRecord::size);
        theirs.append (numberedRecord (2000 + r).bytes.data(), ProgramRecord::size);

        std::thread a ([&] { LibraryFile::writeChanges (libraryFile(), read, mine, nullptr, nullptr, 5000); });
        std::thread b ([&] { LibraryFile::writeChanges (libraryFile(), read, theirs, nullptr, nullptr, 5000); });
        a.join();
        b.join();

        juce::MemoryBlock now;
        LibraryFile::read (libraryFile(), now);

        for (int base : { 1000, 2000 })
            lost += findEqualRecord (now, numberedRecord (base + r).bytes.data()) < 0 ? 1 : 0;
    }

    EXPECT_EQ (lost, 0);
}

//==============================================================================
TEST_F (SettingsFailures, AUserBankFileThatCannotBeReadIsToldAndTheBanksAreKeptBesideIt)
{
    // A user-bank file another user left, which this user may not read.
    OrdinaryUser user (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    juce::MemoryBlock foreign ((size_t) UserBankFile::fileSize);

    for (size_t i = 0; i < foreign.getSize(); ++i)
        foreign[i] = (char) (i * 7);

    OrdinaryUser::foreignFile (getStateDataFile(), foreign, 0200);
    OrdinaryUser::handOver (SettingsFolder::getFolder(), OrdinaryUser::nobody);
    ::chown (getStateDataFile().getFullPathName().toRawUTF8(), 0, 0);
    user.become();

    if (juce::FileInputStream (getStateDataFile()).openedOk())
        GTEST_SKIP() << "this user may read every file";

    const auto kept = SettingsFolder::getFile ("data_X4m_kept.mph");
    startPlugin();
    openEditorAndListen();

    // Told at the start: the file, that the factory banks are shown, where the session's banks go.
    EXPECT_TRUE (tells (takeMessages(), { getStateDataFile().getFullPathName(), "cannot be read", "factory banks",
                                          kept.getFullPathName() }));
    EXPECT_EQ (processor->midiState.banks[0]->programAt (0), ([] {
                  Bank_Program factory ("F1");
                  factory.loadFactoryBank (0);
                  return factory.programAt (0);
              }()));

    initialiseBankU1();
    closePlugin();
    user.leave();

    EXPECT_EQ (bytesOf (contentOf (getStateDataFile())), bytesOf (foreign)) << "the original, byte for byte";
    EXPECT_EQ (firstU1Name (kept), "Untitled");
}

//==============================================================================
TEST_F (SettingsFailures, AWriteThatFailsIsToldOnceAndDoneAtTheNextChance)
{
    struct Case
    {
        const char* what;
        const char* reason;
    };

    const Case cases[] = {
        { "a settings folder that cannot be written", "you have no permission to write there" },
        { "no settings folder under a home that cannot be written", "could not be created" },
        { "a full disk", "no space left" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto folder = SettingsFolder::getFolder();
        const auto homePath = home.getFullPathName().toStdString();
        const auto folderPath = folder.getFullPathName().toStdString();
        folder.deleteRecursively();

        OrdinaryUser user (home);
        std::unique_ptr<SmallDisk> disk;
        std::function<void()> breakIt, mendIt;

        if (c.reason == juce::String ("no space left"))
        {
            disk = std::make_unique<SmallDisk> (folder);
            breakIt = [&] { disk->fill(); };
            mendIt = [&] { disk->free(); };
        }
        else if (juce::String (c.what).startsWith ("a settings folder"))
        {
            ASSERT_TRUE (folder.createDirectory());
            OrdinaryUser::handOver (home, OrdinaryUser::nobody);
            breakIt = [&] { ::chmod (folderPath.c_str(), 0555); };
            mendIt = [&] { ::chmod (folderPath.c_str(), 0755); };
        }
        else
        {
            breakIt = [&] { ::chmod (homePath.c_str(), 0555); };
            mendIt = [&] { ::chmod (homePath.c_str(), 0755); };
        }

        user.become();

        // The folder cannot be written from before the start on (a missing one cannot even be made).
        const bool brokenFromTheStart = juce::String (c.what).startsWith ("no settings folder");

        if (brokenFromTheStart)
            breakIt();

        startPlugin();
        openEditorAndListen();
        takeMessages();

        if (! brokenFromTheStart)
            breakIt();

        const auto libraryBefore = contentOf (libraryFile());
        const auto banksBefore = contentOf (getStateDataFile());
        initialiseBankU1();
        openLibrary();
        addCurrent ("Kept In Memory");
        closeLibrary();
        closeEditor();

        // Nothing reached the files...
        EXPECT_EQ (bytesOf (contentOf (libraryFile())), bytesOf (libraryBefore));
        EXPECT_EQ (bytesOf (contentOf (getStateDataFile())), bytesOf (banksBefore));

        // ... and the next editor says so, for each file with its reason, once.
        openEditorAndListen();
        const auto messages = takeMessages();
        EXPECT_TRUE (tells (messages, { libraryFile().getFullPathName(), c.reason }));
        EXPECT_TRUE (tells (messages, { getStateDataFile().getFullPathName(), c.reason }));

        if (! messages.isEmpty() && c.reason == juce::String ("no space left"))
        {
            user.leave();
            drawMessage (messages[0], "WriteFailedNoSpace");
            user.become();
        }

        closeEditor();
        openEditorAndListen();
        EXPECT_TRUE (takeMessages().isEmpty()) << "told once";

        // Room made again: the next close writes what waited, and the next library page starts from it.
        mendIt();
        EXPECT_EQ (recordName (openLibrary().fileList->records, 0).trimEnd(), "Kept In Memory");
        closeLibrary();
        closeEditor();
        EXPECT_EQ (namesIn (libraryFile()), juce::StringArray ({ "Kept In Memory" }));
        EXPECT_EQ (firstU1Name (getStateDataFile()), "Untitled");
        EXPECT_TRUE (takeMessages().isEmpty());

        closePlugin();
        user.leave();
        disk.reset();
    }
}

//==============================================================================
TEST_F (SettingsFailures, ALibraryDamagedWhileOpenKeepsTheSessionBesideIt)
{
    ASSERT_EQ (LibraryFile::writeChanges (libraryFile(), {}, blockOf ({ one, two })), LibraryFile::Writing::written);
    startPlugin();
    openEditorAndListen();
    ASSERT_EQ (openLibrary().fileList->getNumRecords(), 2);
    addCurrent ("Added Here");

    // Something else cuts the file short while the page has it open.
    auto damaged = contentOf (libraryFile());
    damaged.setSize (damaged.getSize() - 100);
    libraryFile().replaceWithData (damaged.getData(), damaged.getSize());

    closeLibrary();
    closeEditor();
    EXPECT_EQ (bytesOf (contentOf (libraryFile())), bytesOf (damaged)) << "left as it is";
    EXPECT_EQ (namesIn (keptLibrary()), juce::StringArray ({ "One", "Two", "Added Here" }));

    openEditorAndListen();
    const auto messages = takeMessages();
    EXPECT_TRUE (tells (messages, { libraryFile().getFullPathName(), "damaged", keptLibrary().getFullPathName() }));
    drawMessage (messages.joinIntoString ({}), "LibraryDamagedWhileOpen");
}

TEST_F (SettingsFailures, ADamagedLibraryIsCopiedAsItWasAndRepairedOnce)
{
    const auto whole = LibraryFile::build (blockOf ({ one, two }));

    struct Case
    {
        const char* what;
        std::function<juce::MemoryBlock()> bytes;
        juce::StringArray records;
    };

    const Case cases[] = {
        { "cut short by an older writer", [&] { auto b = whole; b.setSize (whole.getSize() - 20); return b; }, { "One" } },
        { "another head", [&] { auto b = whole; static_cast<char*> (b.getData())[0] = 'X'; return b; }, { "One", "Two" } },
    };

    startPlugin();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto damaged = c.bytes();
        libraryFile().replaceWithData (damaged.getData(), damaged.getSize());
        const auto copy = SettingsFolder::freeFileBeside (libraryFile(), "damaged");

        openEditorAndListen();
        auto& page = openLibrary();
        const auto messages = takeMessages();
        ASSERT_EQ (messages.size(), 1);
        EXPECT_TRUE (tells (messages, { libraryFile().getFullPathName(), "damaged", copy.getFullPathName() }));
        EXPECT_EQ (page.fileList->getNumRecords(), c.records.size());
        drawMessage (messages[0], "LibraryRepaired");

        EXPECT_EQ (bytesOf (contentOf (copy)), bytesOf (damaged)) << "the copy, byte for byte";
        EXPECT_EQ (namesIn (libraryFile()), c.records);
        EXPECT_TRUE (LibraryFile::isWhole (contentOf (libraryFile())));

        addCurrent ("After Repair");
        closeLibrary();
        closeEditor();

        auto expected = c.records;
        expected.add ("After Repair");
        EXPECT_EQ (namesIn (libraryFile()), expected);
        EXPECT_FALSE (keptLibrary().exists());

        // The next session meets a whole library and says nothing.
        openEditorAndListen();
        openLibrary();
        EXPECT_TRUE (takeMessages().isEmpty());
        closeLibrary();
        closeEditor();
    }

    EXPECT_TRUE (SettingsFolder::getFile ("x4Lib_damaged_2.m_l").existsAsFile()) << "numbered when one exists";
}
