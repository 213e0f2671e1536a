/*
 * Checks how MidiCntrState is set up from the editor-settings file and the user-bank file, and
 * what it writes back at shut-down. Most tests write a settings file through saveEditorSettings,
 * call build to construct the state and run initialiseState, read the loaded fields, then reset
 * the state so its shut-down writes the files that readEditorSettingsFile or the next build reads.
 * Other tests cover the construction defaults, the parameter tables, damaged files and writers on
 * two threads.
 */
#include "midi/settings/EditorSettingsFile.h"
#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/UserBankFile.h"
#include "model/Bank_Program.h"
#include "support/InProcessMidi.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using tessel::test::InProcessMidi;

/** Writes an editor-settings file of the defaults with some elements replaced. */
void saveEditorSettings (std::initializer_list<std::pair<int, juce::String>> changes)
{
    // Starting from the defaults means only the listed elements differ; a failing write returns
    // from this helper alone, as gtest fatal assertions do, so the calling test carries on.
    auto elements = EditorSettingsFile::createDefaults();

    for (const auto& [index, text] : changes)
        elements.set (index, text);

    ASSERT_TRUE (EditorSettingsFile::write (elements));
}

juce::StringArray readEditorSettingsFile()
{
    juce::StringArray elements;
    EditorSettingsFile::read (elements);
    return elements;
}

class ControllerSetUp : public testing::Test
{
protected:
    InProcessMidi midi;
    std::unique_ptr<MidiCntrState> state;

    // isLogic reaches initialiseState; the latency test shows it decides whether latencyMode is
    // applied and sets hostIsLogic.
    void build (bool isLogic = false)
    {
        state = std::make_unique<MidiCntrState> (midi);
        state->initialiseState (isLogic);
    }
};

// Without initialiseState nothing is loaded and no port handler exists yet; build creates one, as
// the global-block test checks.
TEST_F (ControllerSetUp, ConstructionValues)
{
    MidiCntrState s (midi);

    EXPECT_EQ (s.midiChannel.load(), 1);
    EXPECT_EQ (s.sampleRate.load(), 44100.0);
    EXPECT_EQ (s.blockSize.load(), 0);
    EXPECT_EQ (s.transferKind.load(), -1);
    EXPECT_EQ (s.hostProgram.load(), -1);
    EXPECT_EQ (s.keyboardOctave.load(), 2);
    EXPECT_EQ (s.keyboardVelocity.load(), 100);
    EXPECT_EQ (s.uiScale.load(), 1.0f);
    EXPECT_EQ (s.currentBank.load(), 0);
    EXPECT_FALSE (s.clockOn.load());
    EXPECT_FALSE (s.transferActive.load());
    EXPECT_FALSE (s.bulkReceive.load());
    EXPECT_EQ (s.portHandler, nullptr);
    EXPECT_TRUE (s.eventList.isEmpty());
    EXPECT_TRUE (s.parameterQueue.isEmpty());
}

struct ChannelCase
{
    juce::String element42;
    int expectedChannel;
    juce::String expectedElement;
};

TEST_F (ControllerSetUp, TheMidiChannelComesFromElement42)
{
    // Channels 1 to 16 are kept; 0, 17, negatives and text fall back to 1 and the element is
    // rewritten as "1", while " 5" keeps its text but reads as channel 5.
    const ChannelCase cases[] = {
        { "0", 1, "1" },     // the default
        { "17", 1, "1" },
        { "16", 16, "16" },
        { "1", 1, "1" },
        { " 5", 5, " 5" },   // texts are not trimmed; the value still reads 5
        { "-3", 1, "1" },
        { "abc", 1, "1" },
    };

    for (const auto& c : cases)
    {
        saveEditorSettings ({ { 42, c.element42 } });
        build();

        EXPECT_EQ (state->midiChannel.load(), c.expectedChannel) << c.element42;
        EXPECT_EQ (state->getEditorSetting (42), c.expectedElement) << c.element42;

        // Destroying the state is its shut-down, which writes the settings file; the file then
        // holds the corrected element.
        state.reset();
        EXPECT_EQ (readEditorSettingsFile()[42], c.expectedElement) << "written back at shut-down";
    }
}

// Element 10 holding "333" keeps elements 11 to 18 as saved; any other value resets 10 to 18
// before they are read, and the reset writes "333" into element 10 and 402 into element 17.
TEST_F (ControllerSetUp, LatencyElementsAreResetUnlessMarked)
{
    // Marked: the user's latency elements stay and are loaded.
    saveEditorSettings ({ { 10, "333" }, { 11, "5" }, { 12, "6" }, { 13, "7" }, { 14, "8" }, { 15, "9" },
                          { 16, "10" }, { 17, "401" }, { 18, "11" } });
    // Elements 11 to 16 and 18 become the seven latencies; element 17 is kept as text, but
    // latencyMode stays 0 outside Logic.
    build (false);
    EXPECT_EQ (state->getUserLatencies(), (std::array<int, 7> { 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ (state->latencyMode.load(), 0) << "the mode applies only in Logic";
    EXPECT_EQ (state->getEditorSetting (17), "401");
    state.reset();

    build (true);
    EXPECT_EQ (state->latencyMode.load(), 401);
    EXPECT_EQ (state->hostIsLogic, 1);
    state.reset();

    // Not marked: elements 10 to 18 are reset before they are read.
    saveEditorSettings ({ { 10, "0" }, { 11, "5" }, { 17, "403" }, { 18, "11" } });
    // The saved "5" and "11" are gone: all seven latencies read 0 and the mode is 402, not the
    // saved 403.
    build (true);
    EXPECT_EQ (state->getUserLatencies(), (std::array<int, 7> {}));
    EXPECT_EQ (state->latencyMode.load(), 402);

    const juce::StringArray expected { "333", "0", "0", "0", "0", "0", "0", "402", "0" };

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (state->getEditorSetting (10 + i), expected[i]) << 10 + i;
}

// "1" in element 44 turns the clock on and "2" leaves it off; element 47 drives thruInToHost and
// element 8 drives thruHostToOut.
TEST_F (ControllerSetUp, ClockAndThruSwitchesComeFromTheirElements)
{
    saveEditorSettings ({ { 44, "1" }, { 47, "1" }, { 8, "0" } });
    build();
    EXPECT_TRUE (state->clockOn.load());
    EXPECT_TRUE (state->thruInToHost.load());
    EXPECT_FALSE (state->thruHostToOut.load());
    state.reset();

    saveEditorSettings ({ { 44, "2" }, { 47, "0" }, { 8, "1" } });
    build();
    EXPECT_FALSE (state->clockOn.load());
    EXPECT_FALSE (state->thruInToHost.load());
    EXPECT_TRUE (state->thruHostToOut.load());
}

TEST_F (ControllerSetUp, AfterTheSetUpTheGlobalBlockIsZeroAndNoGlobalsArrived)
{
    build();

    // The set-up leaves a global block of 100 zero entries, marks no globals received, creates the
    // port handler and sizes heldNoteFlags to 127.
    ASSERT_EQ (state->globalParameters.getSize(), (size_t) 100);

    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ (state->globalParameters[i], 0) << i;

    EXPECT_FALSE (state->globalsReceived.load());
    EXPECT_EQ (state->heldNoteFlags.size(), 127);
    EXPECT_NE (state->portHandler, nullptr);
}

TEST_F (ControllerSetUp, AFirstStartWritesTheDefaultsAndIsNoFirstRun)
{
    // After the set-up the settings file exists, firstRun stays false and the channel is the
    // default 1.
    build();
    EXPECT_FALSE (state->firstRun.load());
    EXPECT_TRUE (EditorSettingsFile::getFile().existsAsFile());
    EXPECT_EQ (state->midiChannel.load(), 1);
}

TEST_F (ControllerSetUp, ADamagedSettingsFileIsAFirstRun)
{
    const auto file = EditorSettingsFile::getFile();
    const juce::MemoryBlock contents[] = {
        juce::MemoryBlock ("^|3.0.0|^^|1|^", 14), // two fields
        juce::MemoryBlock ("\xef\xbb\xbf", 3),    // a UTF-8 byte-order mark and nothing else
        juce::MemoryBlock ("\xef\xbb\xbf^|3.0.0|^^|1|^", 17),
    };

    for (const auto& content : contents)
    {
        // The contents hold non-printable bytes, so the trace shows them as Base64.
        SCOPED_TRACE (content.toBase64Encoding());
        // Resetting first lets the previous state's shut-down write its file before the damaged
        // contents replace it; otherwise that write would undo the damage.
        state.reset();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));
        build();

        // The defaults, as the set-up completes them.
        EXPECT_TRUE (state->firstRun.load());
        // A damaged file counts as a first run and is filled up to numElements with defaults,
        // including elements 0 and 1 checked here.
        ASSERT_EQ (state->editorSettings.size(), EditorSettingsFile::numElements);
        EXPECT_EQ (state->editorSettings[0], "3.0.0");
        EXPECT_EQ (state->editorSettings[1], "-1");
    }
}

TEST_F (ControllerSetUp, TheParameterTablesAreBuilt)
{
    build();

    // The set-up runs every table step in the model's order.
    ParameterTables expected;
    // A freshly built ParameterTables is the reference; the state's tables must match field by
    // field, and maxValue (136) is checked on its own as 126.
    expected.buildAll();
    EXPECT_EQ (state->parameterTables.maxTable, expected.maxTable);
    EXPECT_EQ (state->parameterTables.displayTypeTable, expected.displayTypeTable);
    EXPECT_EQ (state->parameterTables.nrpnTable, expected.nrpnTable);
    EXPECT_EQ (state->parameterTables.nrpnMap, expected.nrpnMap);
    EXPECT_EQ (state->parameterTables.maxValue (136), 126);
}

TEST_F (ControllerSetUp, EditorSettingsSurviveWritersOnTwoThreads)
{
    build();

    // The MIDI input thread writes elements 1 and 2 and the file during the connection check while the
    // message thread changes other elements and writes as well.
    std::atomic<bool> stop { false };
    // The thread loops until stop is set, so it keeps writing and syncing while the main thread's
    // 50 rounds run.
    std::thread midiThread ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            state->setEditorSetting (1, juce::String (i));
            state->setEditorSetting (2, juce::String (i));
            state->syncEditorSettings (1);
        }
    });

    for (int i = 0; i < 50; ++i)
    {
        state->setEditorSetting (6, juce::String (1000 + i));
        state->syncEditorSettings (1);
    }

    stop = true;
    midiThread.join();

    const auto onDisk = readEditorSettingsFile();
    ASSERT_EQ (onDisk.size(), EditorSettingsFile::numElements);
    // The main thread's last value, 1049, must survive every sync from the other thread, and
    // element 1 must contain digits only.
    EXPECT_EQ (onDisk[6], "1049");
    EXPECT_TRUE (onDisk[1].containsOnly ("0123456789"));
}
} // namespace

namespace
{
TEST_F (ControllerSetUp, TheEightBanksComeFromTheUserBankFileAndTheFactoryData)
{
    build();
    ASSERT_EQ (state->banks.size(), 8);

    const char* names[] = { "Program Bank U1", "Program Bank U2", "Program Bank U3", "Program Bank U4",
                            "Program Bank F1", "Program Bank F2", "Program Bank F3", "Program Bank F4" };

    for (int b = 0; b < 8; ++b)
        EXPECT_EQ (state->banks[b]->name, names[b]);

    // Without a user-bank file the user banks are factory banks 0, 1, 2, 0; so are F1 to F4.
    for (int b = 0; b < 4; ++b)
    {
        // User bank b and factory bank 4 + b must both equal the factory bank that
        // factoryBankForUserBank (b) names.
        Bank_Program factory ("factory");
        factory.loadFactoryBank (Bank_Program::factoryBankForUserBank (b));
        EXPECT_EQ (state->banks[b]->bank, factory.bank) << b;
        EXPECT_EQ (state->banks[4 + b]->bank, factory.bank) << b;
    }

    // Shut-down writes the user banks; the next set-up reads them back.
    state->banks[2]->setProgramName (5, "Kept Across");
    // The reset writes the user banks; the file must then have exactly UserBankFile::fileSize
    // bytes.
    state.reset();
    EXPECT_EQ (getStateDataFile().getSize(), UserBankFile::fileSize);

    build();
    // Names come back padded with spaces to 16 characters, so "Kept Across" reads with five
    // trailing spaces.
    EXPECT_EQ (state->banks[2]->programNameAt (5), "Kept Across     ");
    EXPECT_NE (state->banks[6]->programNameAt (5), "Kept Across     ") << "factory banks are never written";
}

TEST_F (ControllerSetUp, ShutDownWithoutSetUpWritesNothing)
{
    {
        // A state that was never set up writes neither the settings file nor the user-bank file
        // when destroyed.
        MidiCntrState s (midi);
    }

    EXPECT_FALSE (EditorSettingsFile::getFile().exists());
    EXPECT_FALSE (getStateDataFile().exists());
}
} // namespace
