// The toolbar against the simulated synthesizer: what each button sends or opens, the FILE, EDIT and Send
// menus with their texts, single-program files written and read back, and handlers that resume after a
// menu or dialog in an editor the host has closed meanwhile.

#include "CommandFixture.h"

#include "library/FileMan.h"
#include "midi/MIDI_PORTS_Control.h"
#include "midi/settings/SettingsFolder.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/toolkit/LCD_Comp.h"

using namespace tessel::test;

namespace
{
const Bytes editBufferRequest { 0xf0, 0x01, 0x29, 0x06, 0xf7 };

class ToolbarCommandTest : public EditorWithChooser
{
protected:
    /** A temporary folder for files the user picks, outside the settings folder. */
    juce::File pickFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("picked");
        folder.createDirectory();
        return folder;
    }
};

juce::String name16 (const juce::String& name)
{
    return name.paddedRight (' ', 16);
}
} // namespace

TEST_F (ToolbarCommandTest, RecvAsksForTheEditBufferAndItsAnswerReachesThePages)
{
    auto& comp = openWithChooser();
    const auto answer = recordNamed (3, "FROM THE SYNTH");
    synth.setEditBuffer (answer);

    press (71);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return editBuffer() == answer; }, 3000));
    EXPECT_EQ (sent(), std::vector<Bytes> { editBufferRequest });

    // The pages follow: the display shows the answer's name.
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return comp.editorPanel->getDisplay()->nameText.trimEnd() == "FROM THE SYNTH"; }, 3000));
}

TEST_F (ToolbarCommandTest, RecvWithoutAnOutputSendsNothingAndChangesNothing)
{
    openWithChooser();
    const auto before = editBuffer();
    processor->midiState.portHandler->closeDevice (false, processor->midiState.portHandler->openOutputIndex.load());
    ASSERT_FALSE (processor->midiState.portHandler->outputOpen.load());

    press (71);

    // Sending is immediate: with the output closed nothing can have gone.
    EXPECT_TRUE (synth.getReceivedBytes().empty());
    EXPECT_EQ (editBuffer(), before);
}

TEST_F (ToolbarCommandTest, MenusShowTheirItemsAttachedToTheirButtons)
{
    auto& comp = openWithChooser();
    setEditBuffer (recordNamed (1, "Edit Buffer"));
    processor->midiState.workingBank->setProgramName (4, "Bank Four");
    processor->setCurrentProgram (4);
    setEditBuffer (recordNamed (1, "Edit Buffer"));

    struct Case
    {
        int button;
        std::vector<int> ids;
        juce::StringArray texts;
    };
    const Case cases[] = {
        {75, {1, 2, 3}, {"Load Single Program", "Save " + name16 ("Edit Buffer"), "About"}},
        {73, {1, 2}, {"Copy Program: " + name16 ("Edit Buffer"), "Paste "}},
        {701, {1, 2}, {"Current Preset: " + name16 ("Edit Buffer"), "FX Bank Preset: " + name16 ("Bank Four")}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        chooser.menus.clear();
        press (c.button); // dismissed: nothing happens

        ASSERT_EQ (chooser.menus.size(), 1u);
        EXPECT_EQ (chooser.menus[0].ids, c.ids);
        EXPECT_EQ (chooser.menus[0].texts, c.texts);
        EXPECT_EQ (chooser.menus[0].target, comp.findToolbarButton (c.button));
        EXPECT_EQ (chooser.menus[0].ticked, std::vector<bool> (c.ids.size(), false));
    }

    // Nothing was chosen: nothing went out and the edit buffer is as it was.
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (editBuffer(), recordNamed (1, "Edit Buffer"));
}

TEST_F (ToolbarCommandTest, SendItemsRefreshThenSendOneDumpEach)
{
    openWithChooser();
    auto& state = processor->midiState;
    state.workingBank->setProgramData (6, recordNamed (6, "Slot Six").bytes.data(), ProgramRecord::size);
    processor->setCurrentProgram (6);

    const auto edited = recordNamed (2, "Edited");
    setEditBuffer (edited);

    // "Current Preset": the edit buffer as it is goes out.
    chooser.answerMenu (1);
    press (701);
    EXPECT_EQ (sent(), std::vector<Bytes> { dumpOf (edited) });
    EXPECT_EQ (editBuffer(), edited);
    EXPECT_EQ (dumpOf (edited).size(), 298u);

    // "FX Bank Preset": the working bank's current program replaces the edit buffer, then goes out.
    chooser.answerMenu (2);
    press (701);
    EXPECT_EQ (editBuffer(), recordNamed (6, "Slot Six"));
    EXPECT_EQ (sent(), std::vector<Bytes> { dumpOf (recordNamed (6, "Slot Six")) });

    // Dismissed: nothing.
    press (701);
    EXPECT_TRUE (sent().empty());
}

TEST_F (ToolbarCommandTest, SendWithoutAnOutputOnlyRefreshes)
{
    openWithChooser();
    auto& state = processor->midiState;
    state.workingBank->setProgramData (0, recordNamed (9, "Slot Zero").bytes.data(), ProgramRecord::size);
    state.hostProgram = -1;
    setEditBuffer (recordNamed (2, "Edited"));
    state.portHandler->closeDevice (false, state.portHandler->openOutputIndex.load());

    // A negative current program names program 0, and is 0 afterwards.
    chooser.answerMenu (2);
    press (701);

    EXPECT_EQ (chooser.menus.back().texts[1], "FX Bank Preset: " + name16 ("Slot Zero"));
    EXPECT_EQ (state.hostProgram.load(), 0);
    EXPECT_EQ (editBuffer(), recordNamed (9, "Slot Zero"));
    EXPECT_TRUE (synth.getReceivedBytes().empty());
}

TEST_F (ToolbarCommandTest, EditCopiesAndPastesTheEditBuffer)
{
    auto& comp = openWithChooser();
    const auto original = recordNamed (4, "Original");
    setEditBuffer (original);

    // Paste with an empty clipboard is offered and does nothing.
    chooser.answerMenu (2);
    press (73);
    EXPECT_EQ (chooser.menus.back().texts[1], "Paste ");
    EXPECT_EQ (editBuffer(), original);
    EXPECT_FALSE (comp.clipboardFilled);

    chooser.answerMenu (1);
    press (73);
    ASSERT_TRUE (comp.clipboardFilled);
    ASSERT_NE (comp.clipboard, nullptr);
    EXPECT_EQ (comp.clipboard->getRecord(), original);

    // The edit buffer changes; paste brings the copy back. The menu names the clipboard's program.
    setEditBuffer (recordNamed (5, "Changed"));
    chooser.answerMenu (2);
    press (73);
    EXPECT_EQ (chooser.menus.back().texts[1], "Paste " + name16 ("Original"));
    EXPECT_EQ (editBuffer(), original);

    // A second copy replaces the first.
    setEditBuffer (recordNamed (6, "Second"));
    chooser.answerMenu (1);
    press (73);
    EXPECT_EQ (comp.clipboard->getRecord(), recordNamed (6, "Second"));

    // Copy and paste are the editor's own: nothing reaches the synthesizer.
    EXPECT_TRUE (sent().empty());
}

TEST_F (ToolbarCommandTest, AProgramSavedFromFileLoadsBackTheSame)
{
    openWithChooser();
    const auto saved = recordNamed (7, "Saved Sound");
    setEditBuffer (saved);

    // Saved without an extension: ".m_p" is added, and the file holds the 298-byte edit-buffer dump.
    const auto picked = pickFolder().getChildFile ("my sound");
    chooser.answerMenu (2);
    chooser.answerFile (picked);
    press (75);

    const auto written = picked.withFileExtension ("m_p");
    ASSERT_TRUE (written.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (written.loadFileAsData (bytes));
    EXPECT_EQ (Bytes (bytes.begin(), bytes.end()), dumpOf (saved));
    EXPECT_EQ (chooser.dialogTitles[0], "Save Dirad Program");
    EXPECT_EQ (chooser.dialogPatterns[0], "*.m_p;*.syx");
    EXPECT_TRUE (chooser.messages.isEmpty());

    // Loaded back over another program: the same 256 bytes, and nothing is sent.
    setEditBuffer (recordNamed (8, "Something Else"));
    chooser.answerMenu (1);
    chooser.answerFile (written);
    press (75);

    EXPECT_EQ (editBuffer(), saved);
    EXPECT_EQ (chooser.dialogTitles[1], "Load Single Dirad Program");
    EXPECT_TRUE (sent().empty());
}

TEST_F (ToolbarCommandTest, FilesThatHoldNoProgramOrAreNoFilesChangeNothing)
{
    openWithChooser();
    const auto before = recordNamed (3, "Keep Me");
    setEditBuffer (before);

    const auto folder = pickFolder();
    const auto requestFirst = folder.getChildFile ("request.syx");
    auto content = editBufferRequest;
    const auto dump = dumpOf (recordNamed (4, "Behind"));
    content.insert (content.end(), dump.begin(), dump.end());
    requestFirst.replaceWithData (content.data(), content.size());

    const auto shortFile = folder.getChildFile ("short.m_p");
    shortFile.replaceWithData (dump.data(), 200);

    const auto empty = folder.getChildFile ("empty.m_p");
    empty.create();

    const juce::File cases[] = {requestFirst, shortFile, empty, folder, folder.getChildFile ("missing.m_p"), {}};

    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.getFullPathName());
        chooser.messages.clear();
        chooser.answerMenu (1);
        chooser.answerFile (file);
        press (75);
        EXPECT_EQ (editBuffer(), before);

        // Each file is refused with its name and a reason; a cancelled dialog says nothing.
        if (file == juce::File())
            EXPECT_TRUE (chooser.messages.isEmpty());
        else
            EXPECT_EQ (chooser.messages.joinIntoString ("|").upToFirstOccurrenceOf (" was not loaded: ", true, false),
                       "Load Single Dirad Program: \"" + file.getFileName() + "\" was not loaded: ");
    }

    EXPECT_TRUE (sent().empty());
}

TEST_F (ToolbarCommandTest, ANameFromOutsideProposesAHarmlessFileInTheSettingsFolder)
{
    openWithChooser();
    const char* hostile[] = {"../../.bashrc", "/etc/x", "..", "a/../../b", "~root", "  .hidden"};

    for (const auto* name : hostile)
    {
        SCOPED_TRACE (name);
        setEditBuffer (recordNamed (1, name));
        chooser.dialogStarts.clear();
        chooser.answerMenu (2); // "Save", then the dialog is cancelled
        press (75);

        ASSERT_EQ (chooser.dialogStarts.size(), 1);
        const auto proposed = chooser.dialogStarts[0];
        EXPECT_EQ (proposed.getParentDirectory(), FileMan::getSettingsFolder());
        EXPECT_FALSE (proposed.getFileName().startsWithChar ('.'));
        EXPECT_FALSE (proposed.getFileName().contains (".."));
        EXPECT_FALSE (proposed.getFileName().containsAnyOf ("/\\"));
    }

    // Every dialog was cancelled: nothing was written anywhere in the settings folder.
    EXPECT_TRUE (FileMan::getSettingsFolder().findChildFiles (juce::File::findFiles, false, "*.m_p").isEmpty());
}

TEST_F (ToolbarCommandTest, AFailedSaveIsReportedAndACancelledOneWritesNothing)
{
    openWithChooser();
    setEditBuffer (recordNamed (1, "Unlucky"));

    // A file cannot be made inside a regular file.
    const auto blocker = pickFolder().getChildFile ("blocker");
    blocker.replaceWithText ("not a folder");
    chooser.answerMenu (2);
    chooser.answerFile (blocker.getChildFile ("sound.m_p"));
    press (75);

    ASSERT_EQ (chooser.messages.size(), 1);
    EXPECT_TRUE (chooser.messages[0].startsWith ("Save Dirad Program: "));
    EXPECT_TRUE (chooser.messages[0].contains ("could not be written"));
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");

    // Cancelled: no file, no message.
    chooser.answerMenu (2);
    press (75);
    EXPECT_EQ (chooser.messages.size(), 1);
}

TEST_F (ToolbarCommandTest, PageButtonsSwitchTheViewAndOtherIdsAreIgnored)
{
    auto& comp = openWithChooser();

    comp.handleButtonCommand (98);
    EXPECT_EQ (comp.viewMode, MainCompLayout::sequencerView);
    comp.handleButtonCommand (97);
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);

    // Identifiers that are no command change nothing and open nothing.
    for (const int id : {0, 1, 72, 96, 100, 700, 970, -1})
        comp.handleButtonCommand (id);

    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);
    EXPECT_TRUE (chooser.menus.empty());
    EXPECT_FALSE (comp.bankPageShown);
    EXPECT_EQ (comp.aboutPanel, nullptr);
    EXPECT_TRUE (sent().empty());
}

TEST_F (ToolbarCommandTest, ThePageButtonsSwitchTheView)
{
    auto& comp = openWithChooser();
    auto* sequencer = comp.editorPanel->getSequencerButton();
    ASSERT_NE (sequencer, nullptr);
    EXPECT_EQ (sequencer->buttonId, 98);

    // The button reports to the main component by button; the main component passes its id on.
    MouseDriver (*sequencer).press (5, 5);
    EXPECT_EQ (comp.viewMode, MainCompLayout::sequencerView);

    // The sequencer page's PROGRAM goes straight to the command handler.
    MouseDriver (*comp.seqPanel->programButton).press (5, 5);
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);

    // Other buttons that report by button change nothing, even one that carries a page's identifier.
    QhsBut other ("OK", 0, 130), impostor ("SEQUENCER", 98, 5);
    comp.handleButtonChange (&other);
    comp.handleButtonChange (&impostor);
    comp.handleButtonChange (nullptr);
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);
    EXPECT_FALSE (comp.bankPageShown);
}

TEST_F (ToolbarCommandTest, HandlersResumingInAClosedEditorTouchNothing)
{
    // The host closes the editor while a menu or dialog is open; each handler must find that out before it
    // acts. What it would have done is observable on the model and on the synthesizer.
    struct Case
    {
        const char* what;
        int button;
        int item;
        bool withFile;
    };
    const Case cases[] = {
        {"FILE menu", 75, 3, false},
        {"load dialog", 75, 1, true},
        {"save dialog", 75, 2, true},
        {"EDIT menu, copy", 73, 1, false},
        {"Send menu", 701, 1, false},
        {"Send menu, bank preset", 701, 2, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openWithChooser();
        const auto before = recordNamed (1, "Before");
        setEditBuffer (before);

        const auto file = pickFolder().getChildFile ("closed.m_p");
        const auto dump = dumpOf (recordNamed (2, "In The File"));
        file.replaceWithData (dump.data(), dump.size());

        chooser.answerMenu (c.item);

        if (c.withFile)
        {
            chooser.answerFile (file);
            chooser.whileOpen = [this, opened = 0]() mutable
            {
                // The menu comes first; the editor closes while the file dialog is open.
                if (++opened == 2)
                    closeEditor();
            };
        }
        else
        {
            chooser.whileOpen = [this] { closeEditor(); };
        }

        mainComp().handleButtonCommand (c.button);
        chooser.whileOpen = nullptr;

        EXPECT_EQ (editor, nullptr);
        EXPECT_EQ (editBuffer(), before);
        juce::MemoryBlock onDisk;
        file.loadFileAsData (onDisk);
        EXPECT_EQ (Bytes (onDisk.begin(), onDisk.end()), dump);
        EXPECT_TRUE (sent().empty());
    }
}
