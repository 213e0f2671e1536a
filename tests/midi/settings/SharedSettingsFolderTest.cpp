// Several instances of the plug-in share one settings folder, in one host or in several. Each writes back
// only what it changed, merged into what the others left on disk; files it cannot read it never replaces.

#include "library/LibraryFile.h"
#include "library/UnsavedLibrary.h"
#include "midi/settings/EditorSettingsFile.h"
#include "midi/settings/KeptFiles.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/PortSettingsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/UserBankFile.h"
#include "model/Bank_Program.h"
#include "model/DiradSysex.h"
#include "support/InProcessMidi.h"
#include "support/ScriptedChooser.h"
#include "support/StoppedLockHolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <thread>

#include <sys/stat.h>

namespace
{
using tessel::test::InProcessMidi;
namespace fs = std::filesystem;

// The bank is only scaffolding: the result is a default program told apart by its name alone.
ProgramRecord recordNamed (const char* name)
{
    Bank_Program bank ("one");
    bank.initWithDefaultProgram();
    bank.setProgramName (0, name);
    return bank.programAt (0);
}

// The program an untouched user bank holds: the matching factory bank's program at the same place.
ProgramRecord factoryProgram (int userBank, int program)
{
    Bank_Program bank ("factory");
    bank.loadFactoryBank (Bank_Program::factoryBankForUserBank (userBank));
    return bank.programAt (program);
}

/** The user banks and editor settings a fresh instance would find on disk now. */
struct OnDisk
{
    // Reading in the constructor makes each OnDisk a snapshot taken where it is declared, after
    // the instances under test have closed.
    OnDisk()
    {
        UserBankFile::read (getStateDataFile(), u[0], u[1], u[2], u[3]);
        EditorSettingsFile::read (settings);
    }

    Bank_Program u[4] { Bank_Program ("U1"), Bank_Program ("U2"), Bank_Program ("U3"), Bank_Program ("U4") };
    juce::StringArray settings;
};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// All instances share one in-process MIDI setup. start gives an instance set up as a host would
// set it up, and destroying it is the shut-down whose writes the tests check.
class SharedSettingsFolder : public testing::Test
{
protected:
    InProcessMidi midi;

    std::unique_ptr<MidiCntrState> start()
    {
        auto state = std::make_unique<MidiCntrState> (midi);
        state->initialiseState (false);
        return state;
    }

    /** A program dump from the synthesizer, as the MIDI input hands it over. */
    static void receiveProgram (MidiCntrState& state, int bank, int program, const ProgramRecord& record)
    {
        // The dump goes through the MIDI input handler with no source device, the same path a dump
        // from the synthesizer takes.
        const auto dump = DiradSysex::buildProgramDump (bank, program, record.bytes.data(), ProgramRecord::size);
        state.handleIncomingMidiMessage (nullptr, juce::MidiMessage (dump.data(), (int) dump.size()));
    }
};

TEST_F (SharedSettingsFolder, TwoInstancesKeepEachOthersChangesInEitherOrder)
{
    // Both closing orders run; the folder is deleted each round, so the second round does not see
    // the first's files.
    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "first closes first" : "second closes first");
        SettingsFolder::getFolder().deleteRecursively();

        auto first = start();
        auto second = start();

        // The first receives a program from the synthesizer into U2 and picks channel 5; its settings reach
        // the file only at shut-down.
        receiveProgram (*first, 1, 5, recordNamed ("From Synth"));
        first->setEditorSetting (EditorSettingsFile::midiChannel, "5");

        // The second stores a program into U3 and switches the clock on, which its dispatcher writes at once.
        const auto stored = recordNamed ("Stored");
        second->storeProgram (true, 2, 9, stored.bytes.data(), ProgramRecord::size);
        second->setEditorSetting (EditorSettingsFile::clockOn, "1");
        // This writes the second's clock setting while the first holds channel 5 only in memory,
        // so the first's close must merge into a file it did not write.
        second->syncEditorSettings (1);

        // Whichever closes last must keep the other's change, which is possible only if each
        // writes back just what it changed.
        if (firstClosesFirst)
        {
            first.reset();
            second.reset();
        }
        else
        {
            second.reset();
            first.reset();
        }

        const OnDisk disk;
        // receiveProgram's bank 1 is U2, held at index 1.
        EXPECT_EQ (disk.u[1].programAt (5), recordNamed ("From Synth"));
        EXPECT_EQ (disk.u[2].programAt (9), stored);
        // Program 6 of U2 was never touched, so it must still equal the factory program.
        EXPECT_EQ (disk.u[1].programAt (6), factoryProgram (1, 6)) << "what nobody changed stays";
        EXPECT_EQ (disk.settings[EditorSettingsFile::midiChannel], "5");
        EXPECT_EQ (disk.settings[EditorSettingsFile::clockOn], "1");
    }
}

TEST_F (SharedSettingsFolder, AnInstanceThatChangedNothingWritesNothing)
{
    for (const bool changerClosesFirst : { true, false })
    {
        SCOPED_TRACE (changerClosesFirst ? "the changer closes first" : "the idle one closes first");
        SettingsFolder::getFolder().deleteRecursively();

        auto changer = start();
        auto idle = start();
        // Taken after both set-ups, so it includes whatever the set-ups wrote.
        const auto settingsBefore = bytesOf (EditorSettingsFile::getFile());

        // Bank index 3 is U4, and 127 is its last program.
        changer->banks[3]->setProgramName (127, "Last One");

        if (changerClosesFirst)
        {
            changer.reset();
            const auto banksAfterChange = bytesOf (getStateDataFile());
            idle.reset();
            // The idle instance's close must leave the changer's file byte for byte as it was.
            EXPECT_EQ (bytesOf (getStateDataFile()), banksAfterChange);
        }
        else
        {
            idle.reset();
            EXPECT_FALSE (getStateDataFile().exists()) << "no user-bank file is made for nothing";
            changer.reset();
        }

        // Names are padded with spaces to 16 characters: "Last One" is 8 characters plus 8 spaces.
        EXPECT_EQ (OnDisk().u[3].programNameAt (127), "Last One        ");
        // A program name is not an editor setting, so neither close may touch this file.
        EXPECT_EQ (bytesOf (EditorSettingsFile::getFile()), settingsBefore);
    }
}

TEST_F (SharedSettingsFolder, WhatTheSetUpPutsRightDoesNotUndoALaterChoice)
{
    // A list without latency settings and without a channel: each set-up puts them right.
    auto elements = EditorSettingsFile::createDefaults();
    ASSERT_TRUE (EditorSettingsFile::write (elements));

    auto first = start();
    auto second = start();

    second->setEditorSetting (EditorSettingsFile::midiChannel, "12");
    second->setEditorSetting (EditorSettingsFile::latencyMode, "403");
    // The second writes its choices now. The first closes afterwards with its own set-up values in
    // memory and must not put them back over the second's choices.
    second->syncEditorSettings (1);
    first.reset();

    const OnDisk disk;
    EXPECT_EQ (disk.settings[EditorSettingsFile::midiChannel], "12");
    // Nobody chose a marker, so the set-up's value is the one that reaches the file.
    EXPECT_EQ (disk.settings[EditorSettingsFile::latencyMarker], "333");
    EXPECT_EQ (disk.settings[EditorSettingsFile::latencyMode], "403");
}

struct UnreadableCase
{
    const char* name;
    juce::File file;
    std::function<void (const juce::File&)> make;
};

TEST_F (SharedSettingsFolder, SettingsFilesThatCannotBeReadOutliveAnInstance)
{
    // Tests run as root, whom permissions never stop: what cannot be read here is a pipe in the file's place
    // or a file far larger than any this system writes.
    juce::MemoryBlock damagedMegabyte (1 << 20);

    // i % 6 walks the literal's six characters and skips its terminating zero.
    for (size_t i = 0; i < damagedMegabyte.getSize(); ++i)
        damagedMegabyte[i] = "^|7|^|"[i % 6];

    // A well-formed list followed by 100,000 bytes of junk: the instance must neither use the good
    // start nor write over the file.
    const auto goodList = joinSettingsFields (EditorSettingsFile::createDefaults());

    const UnreadableCase cases[] = {
        { "user banks: a pipe", getStateDataFile(),
          [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); } },
        { "editor settings: a pipe", EditorSettingsFile::getFile(),
          [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); } },
        { "editor settings: a damaged megabyte", EditorSettingsFile::getFile(),
          [&] (const juce::File& f) { f.replaceWithData (damagedMegabyte.getData(), damagedMegabyte.getSize()); } },
        { "editor settings: a good list with a long damaged tail", EditorSettingsFile::getFile(),
          [&] (const juce::File& f) { f.replaceWithText (goodList + juce::String::repeatedString ("#", 100000)); } },
        { "port settings: a pipe", PortSettingsFile::getFile(),
          [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty folder holding only its one bad file.
        SettingsFolder::getFolder().deleteRecursively();
        ASSERT_TRUE (SettingsFolder::getFolder().createDirectory());
        c.make (c.file);
        const bool isPipe = fs::is_fifo (c.file.getFullPathName().toStdString());
        // A fifo is not read, since opening one for reading blocks until a writer appears.
        const auto before = isPipe ? juce::MemoryBlock() : bytesOf (c.file);

        auto state = start();

        // The instance works on the defaults and the factory banks.
        if (c.file == EditorSettingsFile::getFile())
        {
            // A first run with the default version shows that the editor settings were not read.
            EXPECT_TRUE (state->firstRun.load());
            EXPECT_EQ (state->getEditorSetting (EditorSettingsFile::settingsVersion), "3.0.0");
        }

        // An unreadable user-bank file leaves the instance on the factory banks.
        if (c.file == getStateDataFile())
            EXPECT_EQ (state->banks[0]->programAt (0), factoryProgram (0, 0));

        // ... and changes what a user changes, which reaches every file but this one.
        state->banks[0]->setProgramName (0, "Changed");
        state->setEditorSetting (EditorSettingsFile::midiChannel, "4");
        state->syncEditorSettings (1);
        state->writePortSettings();
        // Closing writes the banks and any editor settings still unwritten; the bad file must come
        // through that untouched.
        state.reset();

        // A pipe must still be a pipe, not a regular file that replaced it.
        if (isPipe)
            EXPECT_TRUE (fs::is_fifo (c.file.getFullPathName().toStdString()));
        else
            EXPECT_EQ (bytesOf (c.file), before);
    }
}

TEST_F (SharedSettingsFolder, LinkedSettingsFilesAreUpdatedWhereTheyPoint)
{
    const auto kept = SettingsFolder::getFolder().getSiblingFile ("synced");
    ASSERT_TRUE (kept.createDirectory());
    ASSERT_TRUE (SettingsFolder::getFolder().createDirectory());

    const juce::File links[] = { EditorSettingsFile::getFile(), getStateDataFile() };

    for (const auto& link : links)
    {
        // Each target starts as an empty file in the synced folder, and each settings file is made
        // an absolute link to it.
        ASSERT_TRUE (kept.getChildFile (link.getFileName()).create());
        fs::create_symlink (kept.getChildFile (link.getFileName()).getFullPathName().toStdString(),
                            link.getFullPathName().toStdString());
    }

    auto state = start();
    state->banks[1]->setProgramName (1, "Through Link");
    // This setting is not synced, so it reaches the file only when the instance closes.
    state->setEditorSetting (EditorSettingsFile::thruSynthToHost, "1");
    state.reset();

    for (const auto& link : links)
        EXPECT_TRUE (fs::is_symlink (fs::symlink_status (link.getFullPathName().toStdString()))) << link.getFileName();

    const OnDisk disk;
    EXPECT_EQ (disk.u[1].programNameAt (1), "Through Link    ");
    EXPECT_EQ (disk.settings[EditorSettingsFile::thruSynthToHost], "1");
    // The real file grows to the full user-bank size, so the write went through the link rather
    // than over it.
    EXPECT_EQ (kept.getChildFile (getStateDataFile().getFileName()).getSize(), UserBankFile::fileSize);
}

TEST_F (SharedSettingsFolder, TheSetUpRemovesCopiesThatACrashLeftBehind)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());

    const juce::StringArray stale { ".mphedqvx_temp1a2b3c4d.dat", ".mhxkvports_temp00ff.dat",
                                    ".data_X4m_tempdeadbeef.mph", ".x4Lib_temp12.m_l", ".x4Lib_kept_temp12.m_l",
                                    ".x4Lib_damaged_tempabcd0123.m_l", ".mphedqvx_kept_temp1a2b3c4d.dat",
                                    ".x4Lib_kept_2_temp12.m_l", ".data_X4m_kept_17_tempdeadbeef.mph",
                                    "..x4Lib_kept_3_temp0badf00d.m_l" };
    // Left in place: a name without the leading dot, a suffix that is not hexadecimal, a kept
    // number with a leading zero, and an original name the set-up does not recognise.
    const juce::StringArray others { "x4Lib_temp12.m_l", ".x4Lib_tempzz.m_l", ".x4Lib_kept_02_temp12.m_l",
                                     ".notes_kept_2_temp12.m_l" };

    for (const auto& name : stale)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("half a file"));

    for (const auto& name : others)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("not ours to remove"));

    // The set-up alone must remove the stale copies; nothing else runs before the checks.
    auto state = start();

    for (const auto& name : stale)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;

    for (const auto& name : others)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
}

//==============================================================================
/** The notices waiting in the state, as its editor shows them (telling each). */
juce::String noticesOf (MidiCntrState& state)
{
    // The chooser collects the text of each notice shown while it exists; the texts come back one
    // per line.
    tessel::test::ScriptedChooser chooser;

    for (const auto& notice : state.notices.take())
        SettingsNotices::show (notice);

    return chooser.messages.joinIntoString ("\n");
}

/** The one file of that original's kept files in the folder whose bytes pass the test; a default File when
    none or several do. */
juce::File keptFileHolding (const juce::String& originalName, const std::function<bool (const juce::File&)>& holds)
{
    juce::File found;
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (SettingsFolder::getFolder(), false, "*", juce::File::findFiles))
    {
        // Under its told name, or its untold one.
        const auto name = entry.getFile().getFileName();
        // trimCharactersAtStart removes every leading dot, so ".name" and "..name" both map to
        // "name", and that undotted sibling is what is returned.
        const auto told = entry.getFile().getSiblingFile (name.trimCharactersAtStart ("."));
        const auto kept = KeptFiles::recognise (told.getFileName());

        if (kept && kept->originalName == originalName && kept->kind == KeptFiles::Kind::kept && holds (entry.getFile()))
        {
            found = told;
            ++count;
        }
    }

    // Zero matches and two matches both give a default File, which the caller counts as a change
    // kept in no file of its own.
    return count == 1 ? found : juce::File();
}

TEST_F (SharedSettingsFolder, FourInstancesClosingTogetherBehindAHeldLockEachKeepTheirChanges)
{
    const auto folder = SettingsFolder::getFolder();
    constexpr int rounds = 20, instances = 4;
    // Losses are counted rather than failed at once, so the final messages give totals over all
    // rounds.
    int inNoFileOfTheirOwn = 0, unnamed = 0;

    for (int round = 0; round < rounds; ++round)
    {
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());

        // Each instance changes all four files, in its own way.
        std::vector<std::unique_ptr<MidiCntrState>> states;
        // Each mark is unique per round and instance, such as "R3 I2", and goes into a separate
        // slot of each file.
        const auto mark = [round] (int i) { return "R" + juce::String (round) + " I" + juce::String (i); };

        for (int i = 0; i < instances; ++i)
        {
            auto state = start();
            // Setting 20 + i, bank i and program round give every instance its own place, so
            // changes never collide.
            state->setEditorSetting (20 + i, mark (i));
            state->banks[i]->setProgramName (round, mark (i));
            state->portSettings.set (0, mark (i));
            Bank_Program bank ("record");
            bank.initWithDefaultProgram();
            bank.setProgramName (0, mark (i));
            state->unsavedLibrary = std::make_unique<UnsavedLibrary> (
                SettingsFolder::getFile (SettingsFolder::libraryFileName), SettingsFolder::getFile (SettingsFolder::libraryFileName),
                LibraryFile::Reading::missing, juce::MemoryBlock(),
                juce::MemoryBlock (bank.programAt (0).bytes.data(), (size_t) ProgramRecord::size));
            states.push_back (std::move (state));
        }

        {
            // Another instance, stopped, holds the folder's lock while all four close at once.
            tessel::test::StoppedLockHolder other (folder);
            std::latch together (instances);
            std::vector<std::thread> closes;

            for (auto& state : states)
                closes.emplace_back ([&together, &state]
                {
                    // The latch lets all four threads go only once every one has arrived, so the
                    // closes overlap.
                    together.arrive_and_wait();
                    state->writePortSettings();
                    state.reset();
                });

            for (auto& close : closes)
                close.join();
        }

        // A fresh instance must name, in its notices, every kept file the four left.
        auto next = start();
        const auto told = noticesOf (*next);

        for (int i = 0; i < instances; ++i)
        {
            const auto expected = mark (i);
            // For each instance and each of the four files, exactly one kept file must hold that
            // instance's mark.
            const juce::File kept[] = {
                keptFileHolding (EditorSettingsFile::fileName, [&] (const juce::File& f)
                                 { juce::StringArray list; EditorSettingsFile::read (list, f); return list[20 + i] == expected; }),
                keptFileHolding ("data_X4m.mph", [&] (const juce::File& f)
                                 { Bank_Program u[4] { Bank_Program ("U1"), Bank_Program ("U2"), Bank_Program ("U3"), Bank_Program ("U4") };
                                   UserBankFile::read (f, u[0], u[1], u[2], u[3]);
                                   return u[i].programNameAt (round).trimEnd() == expected; }),
                keptFileHolding (PortSettingsFile::fileName, [&] (const juce::File& f)
                                 { return f.loadFileAsString().startsWith (expected + juce::String::charToString (0x0f)); }),
                keptFileHolding (SettingsFolder::libraryFileName, [&] (const juce::File& f)
                                 { juce::MemoryBlock records; LibraryFile::read (f, records);
                                   // The library must hold exactly one record, and the 16 bytes at
                                   // nameStart, trimmed, must be the mark.
                                   return records.getSize() == (size_t) ProgramRecord::size
                                       && juce::String (static_cast<const char*> (records.getData()) + ProgramRecord::nameStart, 16).trimEnd() == expected; }),
            };

            for (const auto& file : kept)
            {
                inNoFileOfTheirOwn += file == juce::File() ? 1 : 0;
                // A kept file counts as named only if its full path appears in quotes in the
                // notices.
                unnamed += file != juce::File() && ! told.contains ("\"" + file.getFullPathName() + "\"") ? 1 : 0;
            }
        }
    }

    // 20 rounds times 4 instances times 4 files gives 320 changes checked.
    EXPECT_EQ (inNoFileOfTheirOwn, 0) << "changes of the " << rounds * instances * 4 << " in no kept file of their own";
    EXPECT_EQ (unnamed, 0) << "kept files that no notice names";
}

TEST_F (SharedSettingsFolder, TwoInstancesStartingTogetherTellAnEarlierKeptFileOnce)
{
    // keep reports a default File when it could not keep anything, so the test stops there.
    const auto kept = KeptFiles::keep (EditorSettingsFile::getFile(), {{ "^|3.0.0|^", 9 }}).file;
    ASSERT_NE (kept, juce::File());

    // Both set up before either shows anything: each finds the file untold, one alone tells it.
    auto first = start();
    auto second = start();
    // Both instances are set up before either shows its notices.
    const auto told = noticesOf (*first) + "\n" + noticesOf (*second);
    const auto name = "\"" + kept.getFullPathName() + "\"";
    // The first and last positions agree only if the path appears at most once; contains then
    // requires that it appears at least once.
    EXPECT_EQ (told.indexOf (name), told.lastIndexOf (name)) << told;
    EXPECT_TRUE (told.contains (name));
    // A third instance, set up afterwards, has nothing left to tell.
    EXPECT_TRUE (noticesOf (*start()).isEmpty());
}

TEST_F (SharedSettingsFolder, NoticeFilesOfEarlierVersionsAreNeitherShownNorWrittenAgain)
{
    // What an earlier version left for a next session, its own format and worse.
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile (".tessel-notice-1.txt").replaceWithText ("Dirad Settings\nkept somewhere"));
    // 65,536 characters of filler.
    ASSERT_TRUE (folder.getChildFile (".tessel-notice-2.txt").replaceWithText (juce::String::repeatedString ("x", 65536)));
    // File::create makes the missing parent, so .tessel-notice-3.txt becomes a folder holding a
    // file.
    ASSERT_TRUE (folder.getChildFile (".tessel-notice-3.txt").getChildFile ("a folder").create());

    // Sessions without an editor, then one with.
    for (int session = 0; session < 3; ++session)
        start().reset();

    // The old notice files are gone, the folder among them, after sessions that showed nothing.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".tessel-notice-*").isEmpty());
    // Nothing from them is shown when an instance finally shows its notices.
    EXPECT_TRUE (noticesOf (*start()).isEmpty());
}
} // namespace
