// What a user changed is never left in no file, and every write that cannot be done is told: through the
// library page, the bank menus and the processor, as an ordinary user where permissions matter, on a small
// full disk, with another instance stopped while it holds the settings folder's lock, and with the default
// library damaged before or while a session has it open.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "shell/ShellFixture.h"
#include "support/BytesOf.h"
#include "support/ChildTest.h"
#include "support/OrdinaryUser.h"
#include "support/ScriptedChooser.h"
#include "support/SmallDisk.h"
#include "support/InProcessMidi.h"
#include "support/LockWaits.h"
#include "support/StoppedLockHolder.h"
#include "ui/MouseDriver.h"

#include "library/LibClass.h"
#include "library/LibraryFile.h"
#include "library/LibraryRecords.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/UnsavedLibrary.h"
#include "midi/settings/EditorSettingsFile.h"
#include "midi/settings/KeptFiles.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/UserBankFile.h"
#include "ui/shell/BankComp.h"
#include "ui/toolkit/QhsGrid.h"

#include <csignal>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessel::test;

namespace
{
// A kept file is named by its told name; until its message has been shown its bytes are under its untold name.

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    KeptFiles::whereIs (file).loadFileAsData (block);
    return block;
}

/** The names of a library file's records, in order. */
juce::StringArray namesIn (const juce::File& file)
{
    juce::MemoryBlock records;
    LibraryFile::read (KeptFiles::whereIs (file), records);
    juce::StringArray names;

    for (int i = 0; i < recordCount (records); ++i)
        names.add (recordName (records, i).trimEnd());

    return names;
}

/** The name of program 0 of user bank U1 in a user-bank file. */
juce::String firstU1Name (const juce::File& file)
{
    Bank_Program u1 ("U1"), u2 ("U2"), u3 ("U3"), u4 ("U4");
    UserBankFile::read (KeptFiles::whereIs (file), u1, u2, u3, u4);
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
    EditorSettingsFile::read (keptSettings, KeptFiles::whereIs (SettingsFolder::getFile ("mphedqvx_kept.dat")));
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

    // Claimed when it was promised and told with the promise: no later editor names it as news.
    EXPECT_TRUE (kept.existsAsFile());
    EXPECT_FALSE (KeptFiles::isUntold (kept));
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
        const auto copy = SettingsFolder::getFile (&c == cases ? "x4Lib_damaged.m_l" : "x4Lib_damaged_2.m_l");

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

//==============================================================================
// What is kept is kept once, where the user is told, and never promised when it cannot be.

namespace
{
juce::File outsideFolder() { return KeptFiles::getOutsideFolder(); }

/** The kept files and damaged copies in the folder, told or not, by their told names. */
juce::Array<juce::File> filesOfOursIn (const juce::File& folder)
{
    juce::Array<juce::File> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        auto name = entry.getFile().getFileName();
        name = name.startsWithChar ('.') ? name.substring (1) : name;

        if (KeptFiles::recognise (name) && SettingsFolder::isRegularFile (entry.getFile()))
            files.add (folder.getChildFile (name));
    }

    files.sort();
    return files;
}

/** How many of the messages name the file. */
int timesNamed (const juce::StringArray& messages, const juce::File& file)
{
    int count = 0;

    for (const auto& message : messages)
        count += message.contains ("\"" + file.getFullPathName() + "\"") ? 1 : 0;

    return count;
}

/** The names of the library file's records; none when there is none. */
juce::StringArray libraryNamesIn (const juce::File& file) { return file.existsAsFile() ? namesIn (file) : juce::StringArray(); }

/** The step at which the child below kills itself: set from its environment. */
std::string killStep, killFile;

} // namespace

// Another instance's close or repair, killed at the step its environment names, or its start showing what it
// has to tell. Run only as the child of the SettingsFailures tests, in their folders.
TEST (KilledInTheClose, DISABLED_Child)
{
    const auto* home = std::getenv ("TESSEL_KILL_HOME");
    const auto* temporary = std::getenv ("TESSEL_KILL_TMPDIR");
    const auto* step = std::getenv ("TESSEL_KILL_STEP");
    const auto* file = std::getenv ("TESSEL_KILL_FILE");
    const auto* scenario = std::getenv ("TESSEL_KILL_SCENARIO");
    ASSERT_TRUE (home != nullptr && temporary != nullptr && step != nullptr && file != nullptr && scenario != nullptr);
    ::setenv ("HOME", home, 1);
    ::setenv ("TMPDIR", temporary, 1);
    killStep = step;
    killFile = file;

    // Stopped rather than killed at the step when asked: a writer stopped inside its write.
    static int signal = std::getenv ("TESSEL_KILL_STOPS") != nullptr ? SIGSTOP : SIGKILL;
    SettingsFolder::stepReached = [] (const char* reached, const juce::String& fileName)
    {
        if (killStep == reached && fileName == juce::String (killFile))
            ::raise (signal);
    };

    if (juce::String (scenario) == "close")
    {
        // Every file changed; the parent holds the folder's lock, so the close keeps them all.
        InProcessMidi midi;
        auto state = std::make_unique<MidiCntrState> (midi);
        state->initialiseState (false);
        state->setEditorSetting (EditorSettingsFile::midiChannel, "7");
        state->banks[0]->setProgramName (0, "Killed Close");
        state->portSettings.set (0, "Some Input");
        state->writePortSettings();
        state->unsavedLibrary = std::make_unique<UnsavedLibrary> (libraryFile(), libraryFile(), LibraryFile::Reading::missing,
                                                                 juce::MemoryBlock(), blockOf ({ one }));
        state.reset();
    }
    else if (juce::String (scenario) == "claimed")
    {
        // Killed once the session has claimed its kept file, before any editor told it.
        InProcessMidi midi;
        MidiCntrState state (midi);
        state.initialiseState (false);
        ::raise (SIGKILL);
    }
    else if (juce::String (scenario) == "tells")
    {
        // Another instance starts and its editor shows all it has to tell; what it showed goes to the file named.
        ScriptedChooser chooser;

        {
            InProcessMidi midi;
            MidiCntrState state (midi);
            state.initialiseState (false);

            for (const auto& notice : state.notices.take())
                SettingsNotices::show (notice);
        }

        ASSERT_TRUE (juce::File (juce::CharPointer_UTF8 (file)).replaceWithText (chooser.messages.joinIntoString ("\n")));
    }
    else if (juce::String (scenario) == "numbered")
    {
        // The user-bank file cannot be read: the banks changed in the session go to a kept file beside it.
        InProcessMidi midi;
        auto state = std::make_unique<MidiCntrState> (midi);
        state->initialiseState (false);
        state->banks[0]->setProgramName (0, "Killed Numbered");
        state.reset();
    }
    else
    {
        juce::MemoryBlock records;
        auto reading = LibraryFile::Reading::damaged;
        juce::String whyNot;
        LibraryFile::repairDamaged (libraryFile(), records, reading, whyNot);
    }

    // Not killed: the step never came.
    ::_exit (3);
}

TEST_F (SettingsFailures, AKillAtAnyStepLeavesNoTemporaryAndEveryKeptFileIsToldOnce)
{
    struct Step
    {
        const char* what;
        const char* scenario;
        const char* step;
        const char* file;
    };

    const Step steps[] = {
        { "the editor settings' kept file written", "close", "written", ".mphedqvx_kept.dat" },
        { "the editor settings' kept file in place", "close", "placed", ".mphedqvx_kept.dat" },
        { "the user banks' kept file written", "close", "written", ".data_X4m_kept.mph" },
        { "the user banks' kept file in place", "close", "placed", ".data_X4m_kept.mph" },
        { "the port settings' kept file written", "close", "written", ".mhxkvports_kept.dat" },
        { "the port settings' kept file in place", "close", "placed", ".mhxkvports_kept.dat" },
        { "the library's kept file written", "close", "written", ".x4Lib_kept.m_l" },
        { "the library's kept file in place", "close", "placed", ".x4Lib_kept.m_l" },
        { "the damaged library's copy written", "repair", "written", ".x4Lib_damaged.m_l" },
        { "the damaged library's copy in place", "repair", "placed", ".x4Lib_damaged.m_l" },
        { "the repaired library written", "repair", "written", "x4Lib.m_l" },
        { "the repaired library in place", "repair", "placed", "x4Lib.m_l" },
    };

    const auto folder = SettingsFolder::getFolder();
    auto damaged = LibraryFile::build (blockOf ({ one, two }));
    damaged.setSize (damaged.getSize() - 20);

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        folder.deleteRecursively();
        outsideFolder().deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        const bool closing = juce::String (s.scenario) == "close";
        std::unique_ptr<StoppedLockHolder> holder;

        if (closing)
            holder = std::make_unique<StoppedLockHolder> (folder);
        else
            ASSERT_TRUE (libraryFile().replaceWithData (damaged.getData(), damaged.getSize()));

        const auto status = runChildTest ("KilledInTheClose.DISABLED_Child",
                                      { { "TESSEL_KILL_HOME", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString() },
                                        { "TESSEL_KILL_TMPDIR", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() },
                                        { "TESSEL_KILL_STEP", s.step },
                                        { "TESSEL_KILL_FILE", s.file },
                                        { "TESSEL_KILL_SCENARIO", s.scenario } });
        ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "the child ended with " << status;
        holder.reset();

        // The next start, its editor and its library page.
        const auto present = filesOfOursIn (folder);
        startPlugin();
        openEditorAndListen();
        openLibrary();
        auto messages = takeMessages();
        closeLibrary();

        EXPECT_TRUE (temporariesIn (folder).isEmpty()) << temporariesIn (folder).joinIntoString (", ");
        EXPECT_TRUE (filesOfOursIn (outsideFolder()).isEmpty());

        for (const auto& file : filesOfOursIn (folder))
            EXPECT_EQ (timesNamed (messages, file), 1) << file.getFileName() << " among:\n" << messages.joinIntoString ("\n");

        if (closing)
        {
            EXPECT_EQ (filesOfOursIn (folder), present) << "the start made or took away a kept file";
        }
        else
        {
            // Repaired once, and one copy of the damage whatever step the kill cut.
            EXPECT_EQ (libraryNamesIn (libraryFile()), juce::StringArray ({ "One" }));
            EXPECT_EQ (filesOfOursIn (folder).size(), 1);
            EXPECT_EQ (bytesOf (contentOf (SettingsFolder::getFile ("x4Lib_damaged.m_l"))), bytesOf (damaged));
        }

        // Told once: the next editor and the next session say nothing more.
        closeEditor();
        openEditorAndListen();
        openLibrary();
        closeLibrary();
        closePlugin();
        startPlugin();
        openEditorAndListen();
        messages = takeMessages();
        EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
        closePlugin();
    }
}

TEST_F (SettingsFailures, WhatIsKeptIsToldOnceHoweverManySessionsPassWithoutAnEditor)
{
    const auto folder = SettingsFolder::getFolder();
    startPlugin();
    openEditorAndListen();
    openLibrary();
    addCurrent ("Mine");

    {
        StoppedLockHolder other (folder);
        closePlugin();
    }

    ASSERT_EQ (namesIn (keptLibrary()), juce::StringArray ({ "Mine" }));

    // Four sessions without an editor (a host's scan, a project loaded and closed) take nothing up and write
    // nothing.
    for (int session = 0; session < 4; ++session)
    {
        startPlugin();
        closePlugin();
    }

    EXPECT_EQ (filesOfOursIn (folder), juce::Array<juce::File> ({ keptLibrary() }));
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".tessel-notice-*").isEmpty());

    startPlugin();
    openEditorAndListen();
    const auto messages = takeMessages();
    EXPECT_EQ (messages.size(), 1) << messages.joinIntoString ("\n");
    EXPECT_EQ (timesNamed (messages, keptLibrary()), 1);
    closeEditor();
    openEditorAndListen();
    EXPECT_TRUE (takeMessages().isEmpty());
    closePlugin();
    startPlugin();
    openEditorAndListen();
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (SettingsFailures, AFirstStartBehindAStoppedHolderKeepsAndTellsNothing)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());

    {
        // The start cannot write the defaults of its settings files; the editor is opened and closed, and
        // the user changes nothing.
        StoppedLockHolder other (folder);
        startPlugin();
        openEditorAndListen();
        EXPECT_TRUE (takeMessages().isEmpty());
        closePlugin();
    }

    EXPECT_TRUE (filesOfOursIn (folder).isEmpty()) << filesOfOursIn (folder)[0].getFileName();
    EXPECT_FALSE (outsideFolder().exists());

    startPlugin();
    openEditorAndListen();
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (SettingsFailures, ACloseBehindAStoppedHolderWaitsOnceForAllItsFiles)
{
    const auto folder = SettingsFolder::getFolder();
    startPlugin();
    openEditorAndListen();
    takeMessages();
    auto& state = processor->midiState;

    // All four files changed while another instance, stopped, holds the lock.
    const auto changeAllFour = [&] (const juce::String& name, MainComp& comp)
    {
        comp.openLibraryWindow();
        auto& manager = comp.libraryWindow->getManager();
        MouseDriver (*manager.buttons[1]).press (10, 10);
        auto& page = *manager.libraryPage;
        page.buttons[LibClass::addCurrentButton]->notifyClicked();
        page.textBox->textField.setText (name);
        MouseDriver (page.textBox->answer1Button).press (10, 10);
        state.banks[1]->setProgramName (3, name);
        state.setEditorSetting (EditorSettingsFile::clockOn, "1");
        state.portSettings.set (0, name);
    };

    StoppedLockHolder other (folder);
    changeAllFour ("Editor Close", mainComp());
    state.writePortSettings();

    // Each close waits for the folder's lock once (at most its 250 ms), where it waited once for each file.
    LockWaits waits;

    auto started = juce::Time::getMillisecondCounterHiRes();
    closeEditor();
    const auto editorClose = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_EQ (waits.take(), 1);
    ASSERT_NE (state.unsavedLibrary, nullptr);

    started = juce::Time::getMillisecondCounterHiRes();
    closePlugin();
    const auto pluginClose = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_EQ (waits.take(), 1);
    std::cout << "closes behind a stopped holder, all four files changed: editor " << editorClose << " ms, plug-in "
              << pluginClose << " ms\n";

    // Everything went beside its file.
    EXPECT_EQ (filesOfOursIn (folder).size(), 4);
    EXPECT_EQ (namesIn (keptLibrary()), juce::StringArray ({ "Editor Close" }));
}

TEST_F (SettingsFailures, NothingIsPromisedThatCannotBeKept)
{
    struct Case
    {
        const char* what;
        bool outsideWritable;
    };

    const Case cases[] = {
        { "a settings folder that cannot be written", true },
        { "a settings folder that cannot be written", false },
        { "no settings folder under a home that cannot be written", true },
        { "no settings folder under a home that cannot be written", false },
        { "a full disk", true },
        { "a full disk", false },
    };

    const auto temporaryBefore = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + (c.outsideWritable ? ", the temporary folder writable" : ", nothing writable"));
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto folder = SettingsFolder::getFolder();
        const auto homePath = home.getFullPathName().toStdString();
        const auto folderPath = folder.getFullPathName().toStdString();
        folder.deleteRecursively();
        ::setenv ("TMPDIR", temporaryBefore.getFullPathName().toRawUTF8(), 1);

        for (const auto& entry : juce::RangedDirectoryIterator (temporaryBefore, false, "TesselKept-*", juce::File::findDirectories))
            entry.getFile().deleteRecursively();

        std::unique_ptr<SmallDisk> disk;
        std::function<void()> breakIt;
        const bool fullDisk = juce::String (c.what) == "a full disk";

        if (fullDisk)
        {
            disk = std::make_unique<SmallDisk> (folder);

            // Without a disk of its own, "full" is a limit on every file this process writes: nothing
            // outside the settings folder can be written either.
            if (c.outsideWritable && ! disk->isOwnFileSystem())
                continue;

            // Nothing writable: the temporary folder on the same full disk.
            if (! c.outsideWritable)
            {
                ASSERT_TRUE (folder.getChildFile ("tmp").createDirectory());
                ::setenv ("TMPDIR", folder.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
            }

            breakIt = [&] { disk->fill(); };
        }
        else if (juce::String (c.what).startsWith ("a settings folder"))
        {
            ASSERT_TRUE (folder.createDirectory());
            breakIt = [&] { ::chmod (folderPath.c_str(), 0555); };
        }
        else
        {
            breakIt = [&] { ::chmod (homePath.c_str(), 0555); };
        }

        const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
        OrdinaryUser user (home);
        OrdinaryUser::handOver (folder, OrdinaryUser::nobody);
        user.become();
        const auto outside = outsideFolder();

        const auto closeTemporary = [&] { if (! c.outsideWritable && ! fullDisk) ::chmod (temporary.getFullPathName().toRawUTF8(), 0555); };
        const bool brokenFromTheStart = juce::String (c.what).startsWith ("no settings folder");

        if (brokenFromTheStart)
        {
            breakIt();
            closeTemporary();
        }

        startPlugin();
        openEditorAndListen();
        takeMessages();

        if (! brokenFromTheStart)
        {
            breakIt();
            closeTemporary();
        }

        // The user initialises U1 and adds to the library: the page's write fails while the editor is open.
        initialiseBankU1();
        openLibrary();
        addCurrent ("Kept Or Told");
        closeLibrary();
        runMessageLoopFor (30);
        const auto whileOpen = takeMessages();
        closeEditor();
        runMessageLoopFor (30);
        const auto atEditorClose = takeMessages();
        closePlugin();

        // Either the change is in a file the next editor names, or the user was told plainly that it is lost;
        // never both, and nothing is promised that was not kept.
        startPlugin();
        openEditorAndListen();
        const auto nextEditor = takeMessages();
        closePlugin();
        user.leave();

        juce::StringArray all (whileOpen);
        all.addArray (atEditorClose);
        all.addArray (nextEditor);

        if (c.outsideWritable)
        {
            const auto keptBanks = outside.getChildFile ("data_X4m_kept.mph");
            const auto keptLibraryOutside = outside.getChildFile ("x4Lib_kept.m_l");
            EXPECT_EQ (libraryNamesIn (keptLibraryOutside), juce::StringArray ({ "Kept Or Told" }));
            EXPECT_EQ (firstU1Name (keptBanks), "Untitled");
            EXPECT_TRUE (tells (nextEditor, { libraryFile().getFullPathName(), keptLibraryOutside.getFullPathName() }));
            EXPECT_TRUE (tells (nextEditor, { getStateDataFile().getFullPathName(), keptBanks.getFullPathName() }));
            EXPECT_FALSE (all.joinIntoString ("\n").contains ("lost")) << all.joinIntoString ("\n");

            if (fullDisk)
                drawMessage (nextEditor[0], "KeptOutsideTheSettingsFolder");
        }
        else
        {
            // Said plainly while the editor is open (the library page's write) and again as it closes.
            EXPECT_TRUE (tells (whileOpen, { libraryFile().getFullPathName(), "lost when it closes" }));
            EXPECT_TRUE (tells (atEditorClose, { libraryFile().getFullPathName(), "lost when it closes" }));
            EXPECT_TRUE (tells (atEditorClose, { getStateDataFile().getFullPathName(), "lost when it closes" }));
            EXPECT_FALSE (all.joinIntoString ("\n").contains ("written at the next chance")) << all.joinIntoString ("\n");
            EXPECT_FALSE (all.joinIntoString ("\n").contains ("kept in")) << all.joinIntoString ("\n");
            EXPECT_TRUE (nextEditor.isEmpty()) << nextEditor.joinIntoString ("\n");

            if (fullDisk && ! whileOpen.isEmpty())
                drawMessage (whileOpen[0], "NothingCanBeWritten");
        }

        ::chmod (homePath.c_str(), 0755);
        ::chmod (temporary.getFullPathName().toRawUTF8(), 0755);

        if (! fullDisk)
            ::chmod (folderPath.c_str(), 0755);

        disk.reset();
    }

    ::setenv ("TMPDIR", temporaryBefore.getFullPathName().toRawUTF8(), 1);
}

TEST_F (SettingsFailures, ARepairThatOutlastsAWaitIsNeitherToldAsDamagedNorKeptBeside)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    auto damaged = LibraryFile::build (blockOf ({ one, two }));
    damaged.setSize (damaged.getSize() - 20);
    ASSERT_TRUE (libraryFile().replaceWithData (damaged.getData(), damaged.getSize()));

    startPlugin();
    openEditorAndListen();

    {
        // Another instance repairs the large library meanwhile: it holds the folder past this page's wait,
        // and then writes the repaired library.
        StoppedLockHolder other (folder, libraryFile(), LibraryFile::build (blockOf ({ one })));
        auto& page = openLibrary();
        EXPECT_TRUE (takeMessages().isEmpty()) << "told as damaged while another instance repairs it";
        EXPECT_EQ (page.fileList->getNumRecords(), 1) << "the whole programs are the library all the same";
        addCurrent ("Added Meanwhile");
    }

    closeLibrary();
    closeEditor();
    EXPECT_EQ (namesIn (libraryFile()), juce::StringArray ({ "One", "Added Meanwhile" }));
    EXPECT_TRUE (filesOfOursIn (folder).isEmpty()) << "kept beside a file just repaired";
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (SettingsFailures, FilesOfOursAreNoMoreOpenThanTheUsersOwn)
{
    // The user's files are private; what is kept of them and copied from them stays private, whatever the
    // umask.
    const auto folder = SettingsFolder::getFolder();
    const auto previous = ::umask (022);
    startPlugin();
    openEditorAndListen();
    initialiseBankU1();
    openLibrary();
    addCurrent ("Private");
    closeLibrary();
    processor->midiState.setEditorSetting (EditorSettingsFile::midiChannel, "5");
    closeEditor();

    for (const auto& file : { libraryFile(), getStateDataFile(), EditorSettingsFile::getFile() })
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0) << file.getFileName();

    processor->midiState.setEditorSetting (EditorSettingsFile::midiChannel, "6");
    processor->midiState.banks[0]->setProgramName (1, "Private Too");

    {
        StoppedLockHolder other (folder);
        closePlugin();
    }

    // A damaged library is copied as privately as it was.
    auto damaged = contentOf (libraryFile());
    damaged.setSize (damaged.getSize() - 20);
    ASSERT_TRUE (SettingsFolder::replaceFileWith (libraryFile(), damaged.getData(), damaged.getSize()));
    juce::MemoryBlock records;
    auto reading = LibraryFile::Reading::damaged;
    juce::String whyNot;
    const auto copy = LibraryFile::repairDamaged (libraryFile(), records, reading, whyNot);
    ::umask (previous);

    auto ours = filesOfOursIn (folder);
    ASSERT_EQ (ours.size(), 3) << "two kept files and a copy";
    ours.add (libraryFile());

    for (const auto& file : ours)
    {
        struct stat info {};
        ASSERT_EQ (::stat (KeptFiles::whereIs (file).getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0600u) << file.getFileName();
    }

    EXPECT_EQ (copy, SettingsFolder::getFile ("x4Lib_damaged.m_l"));
}

TEST_F (SettingsFailures, ASettingsFolderThatCannotBeLookedIntoIsToldAtTheStartWithoutAHang)
{
    // HOME is not open to the user: nothing inside it can be read, looked for or written. What the session
    // changes goes to the temporary folder, which lies elsewhere, when it is open to the user; when it is not,
    // the user is told plainly that the changes are lost.
    for (const bool temporaryOpen : { true, false })
    {
        SCOPED_TRACE (temporaryOpen ? "the temporary folder open" : "the temporary folder closed too");
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        ASSERT_TRUE (SettingsFolder::getFolder().createDirectory());
        ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ((size_t) UserBankFile::fileSize, true), getStateDataFile()));

        const auto temporaryBefore = juce::File::getSpecialLocation (juce::File::tempDirectory);
        const auto temporary = home.getSiblingFile (home.getFileName() + "-tmp");
        temporary.deleteRecursively();
        ASSERT_TRUE (temporary.createDirectory());
        ::setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);

        OrdinaryUser user (home);
        OrdinaryUser::handOver (temporary, OrdinaryUser::nobody);
        user.become();
        ASSERT_EQ (::chmod (home.getFullPathName().toRawUTF8(), 0), 0);

        if (! temporaryOpen)
            ::chmod (temporary.getFullPathName().toRawUTF8(), 0555);

        const auto outside = KeptFiles::getOutsideFolder();
        const auto started = juce::Time::getMillisecondCounterHiRes();
        startPlugin();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0) << "the start did not end";
        openEditorAndListen();
        auto messages = takeMessages();

        // The user banks at the start, the library when its page opens and closes, an editor setting when
        // it is written.
        openLibrary();
        addCurrent ("Looked For");
        closeLibrary();
        processor->midiState.setEditorSetting (EditorSettingsFile::midiChannel, "3");
        processor->midiState.syncEditorSettings (1);
        runMessageLoopFor (30);
        messages.addArray (takeMessages());
        initialiseBankU1();
        closeEditor();
        runMessageLoopFor (30);
        const auto atEditorClose = takeMessages();
        closePlugin();
        user.leave();

        const auto banks = getStateDataFile().getFullPathName();
        const auto library = libraryFile().getFullPathName();
        const auto settings = EditorSettingsFile::getFile().getFullPathName();

        if (temporaryOpen)
        {
            EXPECT_TRUE (tells (messages, { banks, "cannot be read", "cannot be looked into", outside.getFullPathName() }));
            EXPECT_TRUE (tells (messages, { library, "cannot be read", "cannot be looked into" }));
            EXPECT_TRUE (tells (messages, { settings, "could not be written", "cannot be looked into" }));
            EXPECT_TRUE (atEditorClose.isEmpty()) << atEditorClose.joinIntoString ("\n");

            for (int i = 0; i < messages.size(); ++i)
                drawMessage (messages[i], "FolderThatCannotBeLookedInto" + juce::String (i + 1));

            ::chmod (home.getFullPathName().toRawUTF8(), 0700);
            EXPECT_EQ (firstU1Name (outside.getChildFile ("data_X4m_kept.mph")), "Untitled");
            EXPECT_EQ (namesIn (outside.getChildFile ("x4Lib_kept.m_l")), juce::StringArray ({ "Looked For" }));
        }
        else
        {
            for (const auto& file : { banks, library, settings })
                EXPECT_TRUE (tells (atEditorClose, { file, "lost when it closes" }));

            EXPECT_TRUE (tells (messages, { banks, "cannot be read", "lost when it closes" }));
            EXPECT_FALSE (messages.joinIntoString ("\n").contains ("kept in")) << messages.joinIntoString ("\n");

            for (int i = 0; i < messages.size(); ++i)
                drawMessage (messages[i], "LostInAFolderThatCannotBeLookedInto" + juce::String (i + 1));

            ::chmod (home.getFullPathName().toRawUTF8(), 0700);
        }

        ::setenv ("TMPDIR", temporaryBefore.getFullPathName().toRawUTF8(), 1);
        temporary.deleteRecursively();
        SettingsFolder::getFolder().deleteRecursively();
    }
}

TEST_F (SettingsFailures, WhatSeveralSessionsKeptIsToldInOneMessageForEachFile)
{
    const auto folder = SettingsFolder::getFolder();

    // Three sessions without an editor close behind a stopped holder, each with the library and the banks
    // changed...
    for (const auto* name : { "First", "Second", "Third" })
    {
        startPlugin();
        processor->midiState.banks[0]->setProgramName (0, name);
        openLibrary();
        addCurrent (name);

        StoppedLockHolder other (folder);
        closePlugin();
    }

    // ... and two repairs of the library were cut off before they were told.
    for (int damage = 0; damage < 2; ++damage)
    {
        auto damaged = LibraryFile::build (blockOf ({ one, two }));
        damaged.setSize (damaged.getSize() - 20 - (size_t) damage);
        ASSERT_TRUE (libraryFile().replaceWithData (damaged.getData(), damaged.getSize()));
        juce::MemoryBlock records;
        auto reading = LibraryFile::Reading::damaged;
        juce::String whyNot;
        ASSERT_NE (LibraryFile::repairDamaged (libraryFile(), records, reading, whyNot), juce::File());
    }

    startPlugin();
    openEditorAndListen();
    const auto messages = takeMessages();
    EXPECT_EQ (messages.size(), 3) << messages.joinIntoString ("\n");

    for (const auto& file : filesOfOursIn (folder))
        EXPECT_EQ (timesNamed (messages, file), 1) << file.getFileName();

    EXPECT_TRUE (tells (messages, { "in 3 sessions", libraryFile().getFullPathName() }));
    EXPECT_TRUE (tells (messages, { "was found damaged 2 times" }));

    for (int i = 0; i < messages.size(); ++i)
        drawMessage (messages[i], "KeptInSeveralSessions" + juce::String (i + 1));
}

TEST_F (SettingsFailures, ASettingsFileThatCannotBeReadInAFolderThatCannotBeWrittenIsKeptOutsideIt)
{
    // Another user's editor settings, closed to this user, in a folder this user may not write.
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    OrdinaryUser user (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    const juce::String foreign ("^|3.0.0|^^|-1|^^|-1|^");
    OrdinaryUser::foreignFile (EditorSettingsFile::getFile(), juce::MemoryBlock (foreign.toRawUTF8(), (size_t) foreign.length()), 0600);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
    user.become();

    if (juce::FileInputStream (EditorSettingsFile::getFile()).openedOk())
        GTEST_SKIP() << "this user may read every file";

    startPlugin();
    openEditorAndListen();
    EXPECT_TRUE (takeMessages().isEmpty()) << "told of what the user did not change";
    processor->midiState.setEditorSetting (EditorSettingsFile::midiChannel, "11");
    processor->midiState.syncEditorSettings (1);
    runMessageLoopFor (30);
    const auto messages = takeMessages();
    const auto outside = KeptFiles::getOutsideFolder();
    EXPECT_TRUE (tells (messages, { EditorSettingsFile::getFile().getFullPathName(), "cannot be read",
                                    "No file can be made beside it", outside.getFullPathName() }));
    closePlugin();

    startPlugin();
    openEditorAndListen();
    const auto next = takeMessages();
    closePlugin();
    user.leave();
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

    const auto kept = outside.getChildFile ("mphedqvx_kept.dat");
    juce::StringArray settings;
    EditorSettingsFile::read (settings, KeptFiles::whereIs (kept));
    EXPECT_EQ (settings[EditorSettingsFile::midiChannel], "11");
    EXPECT_TRUE (tells (next, { EditorSettingsFile::getFile().getFullPathName(), kept.getFullPathName() }));

    if (! messages.isEmpty())
        drawMessage (messages[0], "UnreadableSettingsKeptOutside");
}

TEST_F (SettingsFailures, WhatAnEditorClosedBeforeItCouldShowIsToldByTheNext)
{
    // A close behind a stopped holder keeps the library and the banks.
    startPlugin();
    processor->midiState.banks[0]->setProgramName (0, "Kept Banks");
    openLibrary();
    addCurrent ("Kept Library");

    {
        StoppedLockHolder other (SettingsFolder::getFolder());
        closePlugin();
    }

    const auto kept = filesOfOursIn (SettingsFolder::getFolder());
    ASSERT_EQ (kept.size(), 2);

    // The next editor is closed while its first message is up, and the plug-in with it.
    startPlugin();
    chooser.whileOpen = [this]
    {
        chooser.whileOpen = nullptr;
        closeEditor();
    };
    openEditorAndListen();
    auto messages = takeMessages();
    EXPECT_EQ (messages.size(), 1);
    closePlugin();

    // What it could not show, the next session's editor shows.
    startPlugin();
    openEditorAndListen();
    messages.addArray (takeMessages());

    for (const auto& file : kept)
        EXPECT_EQ (timesNamed (messages, file), 1) << file.getFileName() << " among:\n" << messages.joinIntoString ("\n");
}

//==============================================================================
// A file is told once a person saw its message: a process that ends first leaves it for the next editor.

// A session that ends while its editor's message about a kept file is on screen (killed), with the library
// page's message still waiting for the message loop (ended), or right after that page's message was shown
// (killed). Run only as the child of SettingsFailures.AProcessThatEndsBeforeAMessageWasSeenLeavesItsFileToTheNextEditor
// and SettingsFailures.ASessionWritesOnlyIntoItsOwnFileAndEveryMessageNamesWhereAFileStands, in their folders.
TEST_F (SettingsFailures, DISABLED_EndsBeforeAMessageWasSeen)
{
    const auto* home = std::getenv ("TESSEL_KILL_HOME");
    const auto* temporary = std::getenv ("TESSEL_KILL_TMPDIR");
    const auto* scenario = std::getenv ("TESSEL_KILL_SCENARIO");
    ASSERT_TRUE (home != nullptr && temporary != nullptr && scenario != nullptr);
    ::setenv ("HOME", home, 1);
    ::setenv ("TMPDIR", temporary, 1);
    startPlugin();

    if (juce::String (scenario) == "shown")
    {
        chooser.whileOpen = [] { ::raise (SIGKILL); };
        openEditorAndListen();
    }
    else if (juce::String (scenario) == "told")
    {
        // The library cannot be read: the page's message has told the claim for its library, still empty.
        openLibrary();
        ::raise (SIGKILL);
    }
    else
    {
        // Another instance fills the library while the page has it open: what does not fit is kept beside
        // it, and the page's message waits for the message loop, which never comes.
        auto& page = openLibrary();
        page.fileList->recordLimit = 3;
        ASSERT_EQ (LibraryFile::writeChanges (libraryFile(), blockOf ({ one, two }), blockOf ({ one, two, libraryRecord ("Theirs", 3, 3) })),
                   LibraryFile::Writing::written);
        addCurrent ("Mine");
        closeLibrary();
        ::_exit (0);
    }

    ::_exit (3);
}

TEST_F (SettingsFailures, AProcessThatEndsBeforeAMessageWasSeenLeavesItsFileToTheNextEditor)
{
    struct Case
    {
        const char* what;
        const char* scenario;
    };

    const Case cases[] = {
        { "killed while the editor's message is on screen", "shown" },
        { "ended with the library page's message waiting", "waiting" },
    };

    const auto folder = SettingsFolder::getFolder();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        const bool shown = juce::String (c.scenario) == "shown";

        if (shown)
        {
            const auto bytes = LibraryFile::build (blockOf ({ one }));
            ASSERT_NE (KeptFiles::keep (libraryFile(), {{ bytes.getData(), bytes.getSize() }}).file, juce::File());
        }
        else
        {
            ASSERT_EQ (LibraryFile::writeChanges (libraryFile(), {}, blockOf ({ one, two })), LibraryFile::Writing::written);
        }

        const auto status = runChildTest ("SettingsFailures.DISABLED_EndsBeforeAMessageWasSeen",
                                      { { "TESSEL_KILL_HOME", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString() },
                                        { "TESSEL_KILL_TMPDIR", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() },
                                        { "TESSEL_KILL_SCENARIO", c.scenario } });

        if (shown)
            ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "the child ended with " << status;
        else
            ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the child ended with " << status;

        EXPECT_TRUE (KeptFiles::isUntold (keptLibrary())) << "told before a person saw it";

        // The next editor names it, once.
        startPlugin();
        openEditorAndListen();
        const auto messages = takeMessages();
        EXPECT_EQ (timesNamed (messages, keptLibrary()), 1) << messages.joinIntoString ("\n");
        EXPECT_TRUE (keptLibrary().existsAsFile()) << "under the name the message gave";
        EXPECT_EQ (namesIn (keptLibrary()), shown ? juce::StringArray ({ "One" }) : juce::StringArray ({ "Mine" }));
        closeEditor();
        openEditorAndListen();
        EXPECT_TRUE (takeMessages().isEmpty());
        closePlugin();
    }
}

TEST_F (SettingsFailures, AKillWhileANumberedKeptFileIsWrittenLeavesNoTemporary)
{
    // The user-bank file and its first kept name are pipes, which cannot be read: the session's banks go to
    // the second kept name, and the close is killed while it writes them there.
    const auto folder = SettingsFolder::getFolder();

    for (const auto* step : { "written", "placed" })
    {
        SCOPED_TRACE (step);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::mkfifo (getStateDataFile().getFullPathName().toRawUTF8(), 0600), 0);
        ASSERT_EQ (::mkfifo (SettingsFolder::getFile ("data_X4m_kept.mph").getFullPathName().toRawUTF8(), 0600), 0);

        const auto status = runChildTest ("KilledInTheClose.DISABLED_Child",
                                      { { "TESSEL_KILL_HOME", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString() },
                                        { "TESSEL_KILL_TMPDIR", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() },
                                        { "TESSEL_KILL_STEP", step },
                                        { "TESSEL_KILL_FILE", ".data_X4m_kept_2.mph" },
                                        { "TESSEL_KILL_SCENARIO", "numbered" } });
        ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "the child ended with " << status;
        const auto left = temporariesIn (folder);

        startPlugin();
        closePlugin();
        EXPECT_TRUE (temporariesIn (folder).isEmpty()) << temporariesIn (folder).joinIntoString (", ") << " (left by the kill: "
                                                       << left.joinIntoString (", ") << ")";

        // What the kill let through is named by the next editor, under the name the start promised.
        const auto kept = SettingsFolder::getFile ("data_X4m_kept_2.mph");
        startPlugin();
        openEditorAndListen();
        const auto messages = takeMessages();
        EXPECT_TRUE (tells (messages, { getStateDataFile().getFullPathName(), kept.getFullPathName() }));

        if (juce::String (step) == "placed")
            EXPECT_EQ (firstU1Name (kept), "Killed Numbered");

        closePlugin();
    }
}

//==============================================================================
// Nothing is promised before a name can be claimed.

TEST_F (SettingsFailures, WhereNoNameCanBeClaimedBesideOrOutsideTheChangeIsToldAsLost)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (LibraryFile::writeChanges (libraryFile(), {}, blockOf ({ one })), LibraryFile::Writing::written);
    ASSERT_TRUE (outsideFolder().createDirectory());
    ::chmod (outsideFolder().getFullPathName().toRawUTF8(), 0700);

    // Every kept name of the library is taken, beside it and outside (room there is plenty), by files that hold
    // something (an empty untold one is a claim that a kill left, and goes).
    for (int n = 1; n <= KeptFiles::mostNames; ++n)
    {
        const auto name = KeptFiles::nameFor (LibraryFile::defaultFileName, KeptFiles::Kind::kept, n);
        ASSERT_TRUE (folder.getChildFile (n % 2 == 0 ? name : KeptFiles::untoldName (name)).replaceWithText ("kept"));
        ASSERT_TRUE (outsideFolder().getChildFile (n % 2 == 1 ? name : KeptFiles::untoldName (name)).replaceWithText ("kept"));
    }

    const auto ours = [&] { auto files = filesOfOursIn (folder); files.addArray (filesOfOursIn (outsideFolder())); return files; };
    const auto before = ours();
    startPlugin();
    openEditorAndListen();
    takeMessages();
    juce::StringArray whileOpen, atEditorClose;

    {
        // Another instance holds the folder: the page's write waits for a next chance that never comes.
        StoppedLockHolder other (folder);
        openLibrary();
        addCurrent ("Nowhere");
        closeLibrary();
        runMessageLoopFor (30);
        whileOpen = takeMessages();
        closeEditor();
        runMessageLoopFor (30);
        atEditorClose = takeMessages();
        closePlugin();
    }

    juce::StringArray all (whileOpen);
    all.addArray (atEditorClose);
    EXPECT_TRUE (tells (atEditorClose, { libraryFile().getFullPathName(), "every one of its 999 names is taken",
                                         "lost when it closes" }));
    EXPECT_FALSE (all.joinIntoString ("\n").contains ("kept in")) << all.joinIntoString ("\n");
    EXPECT_EQ (ours(), before) << "a kept file made where none was promised";
    EXPECT_EQ (namesIn (libraryFile()), juce::StringArray ({ "One" }));

    if (! atEditorClose.isEmpty())
        drawMessage (atEditorClose[0], "NoNameCanBeClaimed");

    // Nothing was kept, so nothing is named.
    startPlugin();
    openEditorAndListen();
    const auto next = takeMessages();
    EXPECT_FALSE (next.joinIntoString ("\n").contains (libraryFile().getFullPathName())) << next.joinIntoString ("\n");
}

//==============================================================================
// The folder outside the settings folder, as an ordinary user beside another user.

namespace
{
/** The folders of ours in the temporary folder (not links), each with the kept files in it. */
juce::Array<juce::File> outsideFoldersIn (const juce::File& temporary)
{
    juce::Array<juce::File> found;

    for (const auto& entry : juce::RangedDirectoryIterator (temporary, false, "TesselKept-*", juce::File::findDirectories))
        if (! entry.getFile().isSymbolicLink())
            found.add (entry.getFile());

    return found;
}

struct stat statOf (const juce::File& file)
{
    struct stat info {};
    ::lstat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}
} // namespace

TEST_F (SettingsFailures, NoFileOfTheUsersReachesAPlaceAnotherUserCanReadOrReplace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";

    // The user is nobody; the other user, 65533, has a folder open to everyone.
    constexpr uid_t another = 65533;
    const auto name = juce::String ("TesselKept-") + juce::String ((int) OrdinaryUser::nobody);

    struct Case
    {
        const char* what;
        mode_t temporaryMode;
        std::function<void (const juce::File& temporary, const juce::File& theirs)> before;
        bool swapAfterTheCheck;
        bool kept;
        uid_t temporaryOwner = 0;
    };

    const Case cases[] = {
        { "another user's folder under the name", 01777,
          [&] (const juce::File& temporary, const juce::File&)
          {
              const auto path = temporary.getChildFile (name).getFullPathName();
              ASSERT_EQ (::mkdir (path.toRawUTF8(), 0777), 0);
              ASSERT_EQ (::chown (path.toRawUTF8(), another, another), 0);
              ::chmod (path.toRawUTF8(), 0777);
          }, false, true },
        { "another user's folder under the name, behind 200,000 entries of others", 01777,
          [&] (const juce::File& temporary, const juce::File&)
          {
              for (int i = 0; i < 200000; ++i)
                  ::close (::open (temporary.getChildFile ("theirs-" + juce::String (i)).getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_CLOEXEC, 0600));

              const auto path = temporary.getChildFile (name).getFullPathName();
              ASSERT_EQ (::mkdir (path.toRawUTF8(), 0777), 0);
              ASSERT_EQ (::chown (path.toRawUTF8(), another, another), 0);
          }, false, true },
        { "another user's folder under the name, and their link, folder and file under fresh names of the user's", 01777,
          [&] (const juce::File& temporary, const juce::File& theirs)
          {
              const auto path = temporary.getChildFile (name).getFullPathName();
              const auto fresh = [&] (const char* letters) { return path + "-" + letters; };
              ASSERT_EQ (::mkdir (path.toRawUTF8(), 0777), 0);
              ASSERT_EQ (::symlink (theirs.getFullPathName().toRawUTF8(), fresh ("link00").toRawUTF8()), 0);
              ASSERT_EQ (::mkdir (fresh ("folder").toRawUTF8(), 0777), 0);
              ::chmod (fresh ("folder").toRawUTF8(), 0777);
              ::close (::open (fresh ("file00").toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));

              for (const auto& theirsNow : { path, fresh ("link00"), fresh ("folder"), fresh ("file00") })
                  ASSERT_EQ (::lchown (theirsNow.toRawUTF8(), another, another), 0);
          }, false, true },
        { "another user's link under the name, to their folder", 01777,
          [&] (const juce::File& temporary, const juce::File& theirs)
          {
              const auto path = temporary.getChildFile (name).getFullPathName();
              ASSERT_EQ (::symlink (theirs.getFullPathName().toRawUTF8(), path.toRawUTF8()), 0);
              ASSERT_EQ (::lchown (path.toRawUTF8(), another, another), 0);
          }, false, true },
        { "a folder of the user's own with mode 0755", 01777,
          [&] (const juce::File& temporary, const juce::File&)
          {
              const auto path = temporary.getChildFile (name).getFullPathName();
              ASSERT_EQ (::mkdir (path.toRawUTF8(), 0755), 0);
              ::chmod (path.toRawUTF8(), 0755);
              ASSERT_EQ (::chown (path.toRawUTF8(), OrdinaryUser::nobody, OrdinaryUser::nobody), 0);
          }, false, true },
        { "a folder of the user's own open to all, where the other user put a file under a kept name", 01777,
          [&] (const juce::File& temporary, const juce::File&)
          {
              const auto path = temporary.getChildFile (name).getFullPathName();
              ASSERT_EQ (::mkdir (path.toRawUTF8(), 0777), 0);
              ::chmod (path.toRawUTF8(), 0777);
              ASSERT_EQ (::chown (path.toRawUTF8(), OrdinaryUser::nobody, OrdinaryUser::nobody), 0);
              const auto planted = temporary.getChildFile (name).getChildFile (".mphedqvx_kept.dat");
              ASSERT_TRUE (planted.replaceWithText ("^|3.0.0|^^|-1|^^|-1|^^|planted|^"));
              ASSERT_EQ (::chown (planted.getFullPathName().toRawUTF8(), another, another), 0);
          }, false, true },
        { "the folder replaced by a link to another user's folder after it was checked", 01777, {}, true, true },
        { "a temporary folder without the sticky bit", 0777, {}, false, false },
        { "a temporary folder of the other user's, sticky", 01777, {}, false, false, another },
    };

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto folder = SettingsFolder::getFolder();
    const auto temporaryBefore = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto temporary = home.getSiblingFile (home.getFileName() + "-shared");
    const auto theirs = home.getSiblingFile (home.getFileName() + "-theirs");
    const juce::String settingsBytes ("^|3.0.0|^^|-1|^^|-1|^");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        temporary.deleteRecursively();
        theirs.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (EditorSettingsFile::getFile().replaceWithText (settingsBytes));
        ::chmod (EditorSettingsFile::getFile().getFullPathName().toRawUTF8(), 0600);

        // A temporary folder that every user shares, and a folder of the other user's that everyone may read.
        ASSERT_TRUE (temporary.createDirectory());
        ASSERT_EQ (::chown (temporary.getFullPathName().toRawUTF8(), c.temporaryOwner, c.temporaryOwner), 0);
        ::chmod (temporary.getFullPathName().toRawUTF8(), c.temporaryMode);
        ASSERT_TRUE (theirs.createDirectory());
        ASSERT_EQ (::chown (theirs.getFullPathName().toRawUTF8(), another, another), 0);
        ::chmod (theirs.getFullPathName().toRawUTF8(), 0777);
        ::setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);

        if (c.before)
            c.before (temporary, theirs);

        // The settings folder cannot be written: what the user changes can only be kept outside it.
        OrdinaryUser user (home);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
        user.become();

        static juce::File swapFolder, swapTo;
        swapFolder = temporary.getChildFile (name);
        swapTo = theirs;

        if (c.swapAfterTheCheck)
            SettingsFolder::stepReached = [] (const char* step, const juce::String& fileName)
            {
                // The folder, checked and open, is moved aside and a link to the other user's folder put in
                // its place just before the kept file is put in it.
                if (juce::String (step) == "written" && fileName == ".mphedqvx_kept.dat")
                {
                    SettingsFolder::stepReached = nullptr;
                    EXPECT_TRUE (swapFolder.moveFileTo (swapFolder.getSiblingFile (swapFolder.getFileName() + "-aside0")));
                    EXPECT_EQ (::symlink (swapTo.getFullPathName().toRawUTF8(), swapFolder.getFullPathName().toRawUTF8()), 0);
                }
            };

        startPlugin();
        openEditorAndListen();
        takeMessages();
        processor->midiState.setEditorSetting (EditorSettingsFile::midiChannel, "12");
        processor->midiState.syncEditorSettings (1);
        runMessageLoopFor (30);
        const auto whileOpen = takeMessages();
        closeEditor();
        runMessageLoopFor (30);
        const auto atEditorClose = takeMessages();
        closePlugin();
        SettingsFolder::stepReached = nullptr;

        startPlugin();
        openEditorAndListen();
        const auto next = takeMessages();
        closePlugin();
        user.leave();

        // Nothing reached the other user's folder, and every folder of ours holds the user's files privately.
        EXPECT_TRUE (theirs.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true, "*").isEmpty()
                     && theirs.findChildFiles (juce::File::findFilesAndDirectories, true, ".*").isEmpty())
            << "a file of the user's in another user's folder";
        juce::Array<juce::File> kept;
        int foldersOfTheUser = 0;

        for (const auto& ours : outsideFoldersIn (temporary))
        {
            const auto info = statOf (ours);

            if (info.st_uid != OrdinaryUser::nobody)
                continue;

            ++foldersOfTheUser;

            EXPECT_EQ (info.st_mode & 0777, 0700u) << ours.getFileName();

            for (const auto& entry : juce::RangedDirectoryIterator (ours, false, "*", juce::File::findFiles))
            {
                const auto fileInfo = statOf (entry.getFile());

                // What the other user put there is never told as the user's.
                if (fileInfo.st_uid != OrdinaryUser::nobody)
                {
                    const auto told = entry.getFile().getSiblingFile (entry.getFile().getFileName().substring (1));
                    EXPECT_EQ (timesNamed (next, told) + timesNamed (whileOpen, told), 0) << told.getFullPathName();
                    continue;
                }

                EXPECT_EQ (fileInfo.st_mode & 0777, 0600u) << entry.getFile().getFileName() << ": not as private as its source";
                kept.add (entry.getFile());
            }
        }

        const auto settings = EditorSettingsFile::getFile().getFullPathName();

        if (c.kept)
        {
            // Kept once, in a folder of the user's alone, and told where: while the editor was open and by the next.
            ASSERT_EQ (kept.size(), 1) << "kept files: " << kept.size();
            EXPECT_EQ (foldersOfTheUser, 1) << "the close kept elsewhere than the session promised";
            EXPECT_TRUE (kept[0].getFileName().startsWith ("mphedqvx_kept")) << kept[0].getFileName();
            juce::StringArray list;
            EditorSettingsFile::read (list, kept[0]);
            EXPECT_EQ (list[EditorSettingsFile::midiChannel], "12");
            EXPECT_TRUE (tells (whileOpen, { settings, "written at the next chance" }));
            EXPECT_TRUE (tells (next, { settings, kept[0].getFullPathName() }));

            if (&c == cases && ! next.isEmpty())
                drawMessage (next[0], "KeptInAFreshFolderOutside");
        }
        else
        {
            EXPECT_TRUE (kept.isEmpty());
            EXPECT_TRUE (outsideFoldersIn (temporary).isEmpty()) << "a folder made where others may replace it";
            EXPECT_TRUE (tells (whileOpen, { settings, "other users may move or replace", "lost when it closes" }));
            EXPECT_TRUE (tells (atEditorClose, { settings, "lost when it closes" }));

            if (c.temporaryOwner == 0 && ! whileOpen.isEmpty())
                drawMessage (whileOpen[0], "TemporaryFolderWithoutStickyBit");
        }

        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        ::setenv ("TMPDIR", temporaryBefore.getFullPathName().toRawUTF8(), 1);
    }

    temporary.deleteRecursively();
    theirs.deleteRecursively();
}

//==============================================================================
// A kept file's message names only a file that holds the change, and the folder outside is found by its name.

namespace
{
/** The user-bank file's bytes with program 0 of U1 named so. */
juce::MemoryBlock banksNamed (const juce::String& name)
{
    Bank_Program u1 ("U1"), u2 ("U2"), u3 ("U3"), u4 ("U4");
    UserBankFile::loadBanks ({}, u1, u2, u3, u4);
    u1.setProgramName (0, name);
    return UserBankFile::createBlock (u1, u2, u3, u4);
}

/** The name of program p of user bank U1 in a user-bank file. */
juce::String u1NameIn (const juce::File& file, int p)
{
    Bank_Program u1 ("U1"), u2 ("U2"), u3 ("U3"), u4 ("U4");
    UserBankFile::read (file, u1, u2, u3, u4);
    return u1.programNameAt (p).trimEnd();
}

/** Every file of ours that a message names as holding changes (a promise for the close aside) is there,
    under that very name, and holds something. */
::testing::AssertionResult namedFilesHoldTheirChanges (const juce::StringArray& messages)
{
    for (const auto& message : messages)
    {
        if (message.contains ("will be kept in"))
            continue;

        for (auto open = message.indexOfChar ('"'); open >= 0;)
        {
            const auto close = message.indexOfChar (open + 1, '"');

            if (close < 0)
                break;

            const juce::File named (message.substring (open + 1, close));
            const auto name = named.getFileName();

            if (KeptFiles::recognise (name.startsWithChar ('.') ? name.substring (1) : name)
                && ! (SettingsFolder::isRegularFile (named) && named.getSize() > 0))
                return ::testing::AssertionFailure() << named.getFullPathName() << " holds nothing, in:\n" << message;

            open = message.indexOfChar (close + 1, '"');
        }
    }

    return ::testing::AssertionSuccess();
}

/** How many of the messages tell of files kept at an earlier close. */
int keptMessagesIn (const juce::StringArray& messages)
{
    int count = 0;

    for (const auto& message : messages)
        count += message.contains ("could not be written when the plug-in closed") ? 1 : 0;

    return count;
}
} // namespace

TEST_F (SettingsFailures, EveryMessageNamesAFileThatHoldsItsChange)
{
    const auto folder = SettingsFolder::getFolder();
    const auto banks = getStateDataFile();
    const auto kept = SettingsFolder::getFile ("data_X4m_kept.mph");
    const auto hidden = SettingsFolder::getFile (".data_X4m_kept.mph");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto environment = [&] (const char* scenario)
    {
        return std::vector<std::pair<std::string, std::string>> {
            { "TESSEL_KILL_HOME", home.getFullPathName().toStdString() },
            { "TESSEL_KILL_TMPDIR", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() },
            { "TESSEL_KILL_STEP", "written" }, { "TESSEL_KILL_FILE", ".data_X4m_kept.mph" }, { "TESSEL_KILL_SCENARIO", scenario } };
    };

    // A session with an editor: its messages, each checked as it was on screen.
    const auto session = [&] (const std::function<void()>& whileOpen = {})
    {
        startPlugin();
        openEditorAndListen();
        auto messages = takeMessages();
        EXPECT_TRUE (namedFilesHoldTheirChanges (messages));

        if (whileOpen)
            whileOpen();

        closePlugin();
        return messages;
    };

    struct Case
    {
        const char* what;
        std::function<void()> run;
    };

    const Case cases[] = {
        { "two instances with an unreadable user-bank file, the first stopped inside its write: a file each",
          [&]
          {
              ASSERT_EQ (::mkfifo (banks.getFullPathName().toRawUTF8(), 0600), 0);
              auto environmentStopped = environment ("numbered");
              environmentStopped.push_back ({ "TESSEL_KILL_STOPS", "1" });
              const auto first = startChildTest ("KilledInTheClose.DISABLED_Child", environmentStopped);
              int status = 0;
              ASSERT_EQ (::waitpid (first, &status, WUNTRACED), first);
              ASSERT_TRUE (WIFSTOPPED (status)) << "the first instance ended with " << status;

              // The second starts and shows its message while the first holds the folder, stopped: its own
              // file, named where it stands; the first goes on; the second closes with a change of its own.
              const auto second = SettingsFolder::getFile ("data_X4m_kept_2.mph");
              const auto messages = session ([&]
              {
                  ::kill (first, SIGCONT);
                  ::waitpid (first, &status, 0);
                  EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 3) << "the first instance ended with " << status;
                  processor->midiState.banks[0]->setProgramName (1, "Second");
              });
              EXPECT_TRUE (tells (messages, { banks.getFullPathName(), "will be kept in",
                                              SettingsFolder::getFile (".data_X4m_kept_2.mph").getFullPathName() }));

              // The next editor names both, under their told names, once.
              const auto next = session();
              EXPECT_EQ (keptMessagesIn (next), 1);
              EXPECT_EQ (timesNamed (next, kept), 1);
              EXPECT_EQ (timesNamed (next, second), 1);
              EXPECT_EQ (u1NameIn (kept, 0), "Killed Numbered");
              EXPECT_EQ (u1NameIn (second, 1), "Second");
              EXPECT_NE (u1NameIn (second, 0), "Killed Numbered") << "the first's change is not the second's";
              EXPECT_FALSE (hidden.exists());
              EXPECT_EQ (keptMessagesIn (session()), 0) << "told again";
          } },
        { "the told name taken by a file of the user's while the kept file is hidden",
          [&]
          {
              const auto block = banksNamed ("Kept Banks");
              ASSERT_NE (KeptFiles::keep (banks, {{ block.getData(), block.getSize() }}).file, juce::File());
              ASSERT_TRUE (kept.replaceWithText ("the user's own"));

              const auto messages = session();
              const auto second = SettingsFolder::getFile ("data_X4m_kept_2.mph");
              EXPECT_TRUE (tells (messages, { second.getFullPathName() }));
              EXPECT_EQ (timesNamed (messages, kept), 0);
              EXPECT_EQ (u1NameIn (second, 0), "Kept Banks");
              EXPECT_EQ (kept.loadFileAsString(), "the user's own");
              EXPECT_EQ (keptMessagesIn (session()), 0) << "told again";
          } },
        { "the told-rename refused: the settings folder read-only once the file was kept",
          [&]
          {
              const auto block = banksNamed ("Kept Banks");
              ASSERT_NE (KeptFiles::keep (banks, {{ block.getData(), block.getSize() }}).file, juce::File());
              OrdinaryUser user (home);
              user.become();
              ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

              // Named where it stands for as long as it cannot take its told name, then by that name, once.
              EXPECT_EQ (timesNamed (session(), hidden), 1);
              EXPECT_EQ (timesNamed (session(), hidden), 1);
              ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
              EXPECT_EQ (timesNamed (session(), kept), 1);
              EXPECT_EQ (u1NameIn (kept, 0), "Kept Banks");
              EXPECT_EQ (keptMessagesIn (session()), 0) << "told again";
              user.leave();
              OrdinaryUser::handOver (home, ::geteuid());
          } },
        { "the user's folder outside behind 200,000 entries of others in the temporary folder",
          [&]
          {
              const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);

              for (int i = 0; i < 200000; ++i)
                  ::close (::open (temporary.getChildFile ("theirs-" + juce::String (i)).getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_CLOEXEC, 0600));

              const auto outside = KeptFiles::getOutsideFolder();
              ASSERT_TRUE (outside.createDirectory());
              ::chmod (outside.getFullPathName().toRawUTF8(), 0700);
              const auto block = banksNamed ("Kept Outside");
              ASSERT_TRUE (outside.getChildFile (".data_X4m_kept.mph").replaceWithData (block.getData(), block.getSize()));

              const auto messages = session();
              EXPECT_EQ (timesNamed (messages, outside.getChildFile ("data_X4m_kept.mph")), 1) << messages.joinIntoString ("\n");
              EXPECT_EQ (u1NameIn (outside.getChildFile ("data_X4m_kept.mph"), 0), "Kept Outside");
              EXPECT_EQ (keptMessagesIn (session()), 0) << "told again";
              temporary.deleteRecursively();
              temporary.createDirectory();
          } },
        { "empty claims: a session that changes nothing, and a kill before the claim was told",
          [&]
          {
              ASSERT_EQ (::mkfifo (banks.getFullPathName().toRawUTF8(), 0600), 0);
              ASSERT_EQ (::mkfifo (libraryFile().getFullPathName().toRawUTF8(), 0600), 0);
              const auto messages = session ([&] { openLibrary(); closeLibrary(); });
              EXPECT_TRUE (tells (takeMessages(), { SettingsFolder::getFile ("x4Lib_kept.m_l").getFullPathName() }));
              EXPECT_TRUE (filesOfOursIn (folder).isEmpty()) << filesOfOursIn (folder)[0].getFileName();

              const auto status = runChildTest ("KilledInTheClose.DISABLED_Child", environment ("claimed"));
              ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "the child ended with " << status;
              ASSERT_TRUE (hidden.existsAsFile());
              ASSERT_TRUE (banks.deleteFile());
              startPlugin();
              EXPECT_TRUE (filesOfOursIn (folder).isEmpty()) << filesOfOursIn (folder)[0].getFileName();
              closePlugin();
              EXPECT_EQ (KeptFiles::keep (banks, {{ "b", 1 }}).file, kept) << "the number stays taken";
          } },
        { "a relative temporary folder",
          [&]
          {
              const auto before = juce::File::getCurrentWorkingDirectory();
              ::setenv ("TMPDIR", "relative-tmp", 1);

              for (const auto& working : { home, folder.getParentDirectory().getParentDirectory() })
              {
                  working.setAsCurrentWorkingDirectory();
                  EXPECT_EQ (KeptFiles::getOutsideFolder(), juce::File ("/tmp").getChildFile ("TesselKept-" + juce::String ((int) ::geteuid())));
              }

              before.setAsCurrentWorkingDirectory();
          } },
    };

    const auto temporaryBefore = juce::String (std::getenv ("TMPDIR"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        folder.deleteRecursively();
        KeptFiles::getOutsideFolder().deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        c.run();
        ::setenv ("TMPDIR", temporaryBefore.toRawUTF8(), 1);
    }
}

//==============================================================================
// A session writes only into files it made, found by what it holds; a message names a file where it stands.

TEST_F (SettingsFailures, ASessionWritesOnlyIntoItsOwnFileAndEveryMessageNamesWhereAFileStands)
{
    const auto folder = SettingsFolder::getFolder();
    const auto banks = getStateDataFile();
    const auto kept = SettingsFolder::getFile ("data_X4m_kept.mph");
    const auto hidden = SettingsFolder::getFile (".data_X4m_kept.mph");
    const auto second = SettingsFolder::getFile ("data_X4m_kept_2.mph");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto childEnvironment = [&] (const char* scenario, const juce::File& file = {})
    {
        return std::vector<std::pair<std::string, std::string>> {
            { "TESSEL_KILL_HOME", home.getFullPathName().toStdString() },
            { "TESSEL_KILL_TMPDIR", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() },
            { "TESSEL_KILL_STEP", "none" }, { "TESSEL_KILL_FILE", file.getFullPathName().toStdString() },
            { "TESSEL_KILL_SCENARIO", scenario } };
    };

    // A session with an editor: its messages, each checked as it was on screen.
    const auto session = [&]
    {
        startPlugin();
        openEditorAndListen();
        auto messages = takeMessages();
        EXPECT_TRUE (namedFilesHoldTheirChanges (messages));
        closePlugin();
        return messages;
    };

    // What a file of the user's may be: a user-bank file of their own, or any other file.
    const auto usersBanks = banksNamed ("The User's Own");
    const juce::MemoryBlock usersText ("the user's own notes", 20);

    struct Case
    {
        const char* what;
        juce::MemoryBlock users;   ///< what the user puts under a told name of ours, where they do
        std::function<void (const juce::MemoryBlock&)> run;
    };

    // Two processes: a session writes its banks into its claim; the user puts a file of theirs under the claim's
    // told name; another instance's start, in a process of its own, moves the claim to the next free number and
    // tells it there; the session writes again, and its editor then shows its own message.
    const auto twoProcesses = [&] (const juce::MemoryBlock& users)
    {
        ASSERT_EQ (::mkfifo (banks.getFullPathName().toRawUTF8(), 0600), 0);
        startPlugin();
        processor->midiState.banks[0]->setProgramName (0, "First Change");
        processor->midiState.saveChanges();
        ASSERT_EQ (u1NameIn (hidden, 0), "First Change");
        ASSERT_TRUE (kept.replaceWithData (users.getData(), users.getSize()));

        const auto theirsFile = home.getChildFile ("their-messages.txt");
        const auto status = runChildTest ("KilledInTheClose.DISABLED_Child", childEnvironment ("tells", theirsFile));
        ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 3) << "the other instance ended with " << status;
        const auto theirs = juce::StringArray::fromLines (theirsFile.loadFileAsString());
        EXPECT_TRUE (tells (theirs, { second.getFullPathName() }));
        EXPECT_TRUE (namedFilesHoldTheirChanges (theirs));
        EXPECT_EQ (timesNamed (theirs, kept), 0);

        processor->midiState.banks[0]->setProgramName (1, "Second Change");
        processor->midiState.saveChanges();
        openEditorAndListen();
        const auto mine = takeMessages();
        EXPECT_TRUE (namedFilesHoldTheirChanges (mine));
        EXPECT_TRUE (tells (mine, { "will be kept in", second.getFullPathName() }));
        EXPECT_EQ (timesNamed (mine, kept), 0);

        if (! mine.isEmpty())
            drawMessage (mine[0], "KeptFileMovedByAnotherStart");

        closePlugin();

        EXPECT_EQ (u1NameIn (second, 0), "First Change");
        EXPECT_EQ (u1NameIn (second, 1), "Second Change");
    };

    const Case cases[] = {
        { "two processes, a user-bank file of the user's under the told name", usersBanks,
          twoProcesses },
        { "two processes, a text file of the user's under the told name", usersText,
          twoProcesses },
        { "a stopped lock holder through a session and the starts after it",
          {},
          [&] (const juce::MemoryBlock&)
          {
              // An earlier session's banks, not told yet, and a user-bank file that cannot be read.
              const auto block = banksNamed ("Kept Banks");
              ASSERT_NE (KeptFiles::keep (banks, {{ block.getData(), block.getSize() }}).file, juce::File());
              ASSERT_EQ (::mkfifo (banks.getFullPathName().toRawUTF8(), 0600), 0);

              {
                  // Named where it stands for as long as it cannot take its told name: in the session, after it
                  // and at each start while the holder holds.
                  StoppedLockHolder other (folder);

                  for (int start = 0; start < 3; ++start)
                  {
                      const auto messages = session();
                      EXPECT_EQ (timesNamed (messages, hidden), 1) << messages.joinIntoString ("\n");
                      EXPECT_EQ (timesNamed (messages, kept), 0);

                      if (start == 0 && ! messages.isEmpty())
                          drawMessage (messages[0], "KeptFileNamedWhileTheLockIsHeld");
                      EXPECT_TRUE (hidden.existsAsFile());
                      EXPECT_FALSE (kept.exists());
                  }
              }

              // The holder gone, by its told name, once.
              EXPECT_EQ (timesNamed (session(), kept), 1);
              EXPECT_EQ (u1NameIn (kept, 0), "Kept Banks");
              EXPECT_EQ (keptMessagesIn (session()), 0) << "told again";
          } },
        { "a kill right after the library page's message told its empty claim",
          {},
          [&] (const juce::MemoryBlock&)
          {
              ASSERT_EQ (::mkfifo (libraryFile().getFullPathName().toRawUTF8(), 0600), 0);
              const auto status = runChildTest ("SettingsFailures.DISABLED_EndsBeforeAMessageWasSeen", childEnvironment ("told"));
              ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "the child ended with " << status;
              ASSERT_TRUE (keptLibrary().existsAsFile());
              ASSERT_EQ (keptLibrary().getSize(), 0);

              EXPECT_TRUE (session().isEmpty());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        KeptFiles::getOutsideFolder().deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        c.run (c.users);

        // The user's file as it was, byte for byte; no file of ours empty once a start has been.
        if (! c.users.isEmpty())
        {
            juce::MemoryBlock now;
            EXPECT_TRUE (kept.loadFileAsData (now));
            EXPECT_EQ (bytesOf (now), bytesOf (c.users));
        }

        startPlugin();
        closePlugin();

        for (const auto& file : filesOfOursIn (folder))
            EXPECT_GT (KeptFiles::whereIs (file).getSize(), 0) << file.getFileName();
    }
}

//==============================================================================
// A file of the user's that a write took out from under a name, and that cannot go back, keeps a name of its own;
// a message names a file only where it stands, else the original it belongs to or the folder.

namespace
{
/** What a writer's step calls in this process while a test has set it. */
std::function<void (const juce::String& step, const juce::String& fileName)> onStep;

/** Every file a message names stands under that name, or is the original or its folder (a promise of a name at
    the close aside). */
::testing::AssertionResult namedFilesStand (const juce::StringArray& messages, const juce::File& original)
{
    for (const auto& message : messages)
    {
        for (auto open = message.indexOfChar ('"'); open >= 0;)
        {
            const auto close = message.indexOfChar (open + 1, '"');

            if (close < 0)
                break;

            const auto path = message.substring (open + 1, close);
            struct stat info {};

            if (path.startsWithChar ('/') && ! message.substring (0, open).endsWith ("will be kept in ")
                && juce::File (path) != original && juce::File (path) != original.getParentDirectory()
                && ::lstat (path.toRawUTF8(), &info) != 0)
                return ::testing::AssertionFailure() << path << " does not stand, in:\n" << message;

            open = message.indexOfChar (close + 1, '"');
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F (SettingsFailures, AFileOfTheUsersThatCannotGoBackKeepsANameOfItsOwnAndEveryMessageNamesAFileThatStands)
{
    const auto folder = SettingsFolder::getFolder();
    const auto banks = getStateDataFile();
    const auto hidden = SettingsFolder::getFile (".data_X4m_kept.mph");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto moved = home.getChildFile ("moved-by-the-user.mph");
    const auto users = banksNamed ("The User's Own");
    const juce::MemoryBlock theirs ("a sync tool's file", 18);

    // Puts the bytes under the name in one step, as a user's program or a sync tool saves a file.
    const auto putUnder = [&] (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        const auto aside = home.getChildFile ("put.tmp");
        ASSERT_TRUE (aside.replaceWithData (bytes.getData(), bytes.getSize()));
        ASSERT_EQ (::rename (aside.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    };

    const auto contentAt = [] (const juce::File& file)
    {
        juce::MemoryBlock block;
        return file.loadFileAsData (block) ? bytesOf (block) : decltype (bytesOf (block)) {};
    };

    struct Case
    {
        const char* what;
        std::function<void()> again;  ///< what changes the name again before the user's file goes back
        const char* keptAs;           ///< the name the file that cannot go back takes
        const juce::MemoryBlock* kept;
    };

    // A session's first save into its claim: the user's file is put under the claim's name as the new copy is
    // complete, and the name changes again right after the exchange took it out.
    const Case cases[] = {
        { "moved", [&] { ASSERT_EQ (::rename (hidden.getFullPathName().toRawUTF8(), moved.getFullPathName().toRawUTF8()), 0); },
          "data_X4m_kept.mph", &users },
        { "removed", [&] { ASSERT_EQ (::unlink (hidden.getFullPathName().toRawUTF8()), 0); }, "data_X4m_kept.mph", &users },
        { "replaced", [&] { putUnder (hidden, theirs); }, "data_X4m_kept_2.mph", &theirs },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        moved.deleteFile();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::mkfifo (banks.getFullPathName().toRawUTF8(), 0600), 0);
        startPlugin();

        onStep = [&] (const juce::String& step, const juce::String& fileName)
        {
            if (fileName != hidden.getFileName())
                return;

            if (step == "written")
                putUnder (hidden, users);
            else if (step == "exchanged")
                c.again();
        };
        SettingsFolder::stepReached = [] (const char* step, const juce::String& fileName) { onStep (step, fileName); };
        processor->midiState.banks[0]->setProgramName (0, "Changed");
        processor->midiState.saveChanges();
        SettingsFolder::stepReached = nullptr;

        openEditorAndListen();
        const auto messages = takeMessages();
        const auto keptAs = SettingsFolder::getFile (c.keptAs);
        EXPECT_TRUE (namedFilesStand (messages, banks));
        EXPECT_TRUE (tells (messages, { "could not be written", "\"" + keptAs.getFullPathName() + "\"" }));
        EXPECT_EQ (contentAt (keptAs), bytesOf (*c.kept));

        if (c.kept == &theirs)
            EXPECT_EQ (contentAt (hidden), bytesOf (users)) << "the user's file went back";

        if (! messages.isEmpty())
            drawMessage (messages[messages.size() - 1], juce::String ("UsersFileKeptUnderANameOfItsOwn-") + c.what);

        // The change is kept at the close, and no start removes the user's file.
        closePlugin();
        startPlugin();
        closePlugin();
        EXPECT_EQ (contentAt (keptAs), bytesOf (*c.kept));

        int keeping = 0;

        for (const auto& file : filesOfOursIn (folder))
            keeping += u1NameIn (KeptFiles::whereIs (file), 0) == "Changed" ? 1 : 0;

        EXPECT_EQ (keeping, 1);
    }

    onStep = {};

    // The session's told kept file moved out of the folder by the user, and the folder made read-only: no file can
    // be made beside the original, and the message names the original.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    OrdinaryUser user (home);
    user.become();
    ASSERT_EQ (::mkfifo (banks.getFullPathName().toRawUTF8(), 0600), 0);
    startPlugin();
    openEditorAndListen();
    EXPECT_TRUE (namedFilesStand (takeMessages(), banks));
    const auto kept = SettingsFolder::getFile ("data_X4m_kept.mph");
    processor->midiState.banks[0]->setProgramName (0, "First");
    processor->midiState.saveChanges();
    ASSERT_EQ (u1NameIn (kept, 0), "First");
    ASSERT_EQ (::rename (kept.getFullPathName().toRawUTF8(), moved.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    processor->midiState.banks[0]->setProgramName (1, "Second");
    processor->midiState.saveChanges();
    openEditorAndListen();
    const auto messages = takeMessages();
    EXPECT_TRUE (namedFilesStand (messages, banks));
    EXPECT_TRUE (tells (messages, { "\"" + banks.getFullPathName() + "\" could not be written: no file can be made beside it" }));
    EXPECT_EQ (timesNamed (messages, hidden), 0);

    closePlugin();
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    user.leave();
    OrdinaryUser::handOver (home, ::geteuid());
}
