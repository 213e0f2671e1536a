// The write dialog: on its own (what it builds, its layout, choosing the destination, the category and the
// name), and opened over the editor against the simulated synthesizer (what WRITE stores and sends, what
// CANCEL leaves, the picture a person looks at).

#include "ShellFixture.h"

#include "model/DiradSysex.h"
#include "model/ProgramCategoryNames.h"
#include "support/ScriptedChooser.h"
#include "ui/shell/BankComp.h"
#include "ui/MouseDriver.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/shell/WriteSnd.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsGrid.h"
#include "ui/toolkit/RenameCnt.h"

using namespace tessel::test;

namespace
{
/** The name of a program as the synthesizer's records carry it, 16 characters. */
juce::String nameOf (const ProgramRecord& record)
{
    return record.getName();
}

class WriteSndTest : public ProcessorWithSynth
{
protected:
    void TearDown() override
    {
        dialog.reset();
        ProcessorWithSynth::TearDown();
    }

    MidiCntrState& state() { return processor->midiState; }

    /** A dialog for a destination, laid out at the design size. */
    WriteSnd& open (int bank, int program, int category = 3, const juce::String& name = "Brass Wall      ")
    {
        dialog = std::make_unique<WriteSnd> (&state(), bank, program, category, name);
        dialog->layoutControls (1191, MainCompLayout::keyboardTopFor (1.0f) - 23);
        return *dialog;
    }

    /** A click on a row of the dialog's list (counted from the list's top) and its report. */
    void clickRow (int row)
    {
        MouseDriver (*dialog->programList).click (100, row * 26 + 10);
        runMessageLoopFor (20);
    }

    /** A click on the display at a point of one of its zones and its report. */
    void clickDisplay (int x, int y)
    {
        MouseDriver (*dialog->display).click (x, y);
        runMessageLoopFor (20);
    }

    std::unique_ptr<WriteSnd> dialog;
};
} // namespace

TEST_F (WriteSndTest, BuildsItsChildrenForTheDestination)
{
    auto& d = open (1, 5, 30, "Glass Bells     ");

    const char* captions[] = {"BANK U1", "BANK U2", "BANK U3", "BANK U4"};

    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ (d.bankButtons[(size_t)b]->caption, captions[b]);
        EXPECT_EQ (d.bankButtons[(size_t)b]->buttonId, b);
        EXPECT_EQ (d.bankButtons[(size_t)b]->Style, 135);
    }

    EXPECT_EQ (d.writeButton->caption, "WRITE");
    EXPECT_EQ (d.cancelButton->caption, "CANCEL");
    EXPECT_EQ (d.writeButton->buttonId, 999);
    EXPECT_EQ (d.cancelButton->buttonId, 999);
    EXPECT_EQ (d.writeButton->Style, 140);

    EXPECT_EQ (d.programList->listMode, 0);
    EXPECT_EQ (d.programList->listArgument, 1);
    EXPECT_EQ (d.programList->hitColumns, 2);
    EXPECT_EQ (d.programList->rowHeight, 26);

    // The display is the store: destination, name and category; a category above 25 has no text.
    EXPECT_EQ (d.getDestinationBank(), 1);
    EXPECT_EQ (d.getDestinationProgram(), 5);
    EXPECT_EQ (d.getCategory(), 30);
    EXPECT_EQ (d.getName(), "Glass Bells     ");
    EXPECT_EQ (d.display->firstLineLeftText, "U2:006");
    EXPECT_EQ (d.display->firstLineRightText, "");
    EXPECT_FALSE (d.renameOpen);
    EXPECT_EQ (d.renameField, nullptr);
}

TEST_F (WriteSndTest, LaysOutAtAnyEditorWidth)
{
    auto& d = open (0, 0);

    for (const auto width : {1191, 1012, 600, 1429})
    {
        SCOPED_TRACE (width);
        const auto scale = MainCompLayout::scaleForWidth (width);
        state().uiScale = scale;
        const auto height = MainCompLayout::keyboardTopFor (scale) - 23;
        d.layoutControls (width, height);

        const auto x = (int)(33.0f * scale);
        const auto dd = (width - 350) / 2;
        const auto listHeight = ((2 + height - 8 - 103) / 26) * 26;

        EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (0, 23, width, height));
        EXPECT_EQ (juce::Rectangle<int> (d.panelX, d.panelY, d.panelWidth, d.panelHeight),
                   juce::Rectangle<int> (x, 2, width - 2 * x, height - 8));

        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (d.bankButtons[(size_t)b]->getBounds(), juce::Rectangle<int> (dd - 100, 93 + 36 * b, 70, 18));

        EXPECT_EQ (d.display->getBounds(), juce::Rectangle<int> (dd, 12, 180, 43));
        EXPECT_EQ (d.display->uiScale, 1.0f);
        EXPECT_EQ (d.programList->getBounds(), juce::Rectangle<int> (dd, 87, 350, listHeight));
        EXPECT_EQ (d.cancelButton->getBounds(), juce::Rectangle<int> (dd + 380, 87 + listHeight - 54, 70, 18));
        EXPECT_EQ (d.writeButton->getBounds(), juce::Rectangle<int> (dd + 380, 87 + listHeight - 18, 70, 18));
    }

    state().uiScale = 1.0f;
}

TEST_F (WriteSndTest, ARowBecomesTheDestinationABankButtonOnlyListsItsBank)
{
    struct Case
    {
        int openBank, bankButton, row;
        int bank, program;
        const char* text;
    };

    const Case cases[] = {
        {0, 3, 99, 3, 99, "U4:100"},
        {4, -1, 0, 4, 0, "F1:001"},
        {0, 2, 9, 2, 9, "U3:010"},
        {0, 0, 127, 0, 127, "U1:128"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto& d = open (c.openBank, 0);

        if (c.bankButton >= 0)
            d.handleButtonChange (d.bankButtons[(size_t)c.bankButton].get());

        d.programList->setFirstVisibleRow (c.row);
        clickRow (c.row - d.programList->firstVisibleRow);

        EXPECT_EQ (d.getDestinationBank(), c.bank);
        EXPECT_EQ (d.getDestinationProgram(), c.program);
        EXPECT_EQ (d.display->firstLineLeftText, c.text);
    }

    // "BANK U3" after a slot of U1 was chosen: U3 is listed, U1's slot stays the destination.
    auto& d = open (0, 0);
    clickRow (7);
    ASSERT_EQ (d.display->firstLineLeftText, "U1:008");
    d.handleButtonChange (d.bankButtons[2].get());
    EXPECT_EQ (d.programList->listArgument, 2);
    EXPECT_EQ (d.programList->selectedRow, -1);
    EXPECT_EQ (d.getDestinationBank(), 0);
    EXPECT_EQ (d.getDestinationProgram(), 7);
    EXPECT_EQ (d.display->firstLineLeftText, "U1:008");
}

TEST_F (WriteSndTest, TheCategoryComesFromTheMenu)
{
    ScriptedChooser chooser;
    auto& d = open (0, 0, 3);

    // The first line right of the divide: "Pads" (item 25, category 24); then a dismissed menu.
    chooser.answerMenu (25);
    clickDisplay (150, 10);
    EXPECT_EQ (d.getCategory(), 24);
    EXPECT_EQ (d.display->firstLineRightText, "Pads");

    clickDisplay (150, 10);
    EXPECT_EQ (chooser.menus.size(), 2u);
    EXPECT_EQ (d.getCategory(), 24);
    EXPECT_EQ (d.display->firstLineRightText, "Pads");

    // The first line left of the divide does nothing here.
    clickDisplay (20, 10);
    EXPECT_EQ (chooser.menus.size(), 2u);
    EXPECT_FALSE (d.renameOpen);
}

TEST_F (WriteSndTest, RenamingGivesSixteenCharacters)
{
    struct Case
    {
        juce::String typed;
        juce::String confirmed;
    };

    const Case cases[] = {
        {"abc", "abc             "},
        {"", "                "},
        {"Exactly Sixteen!", "Exactly Sixteen!"},
        {"A Name Far Too Long For It", "A Name Far Too L"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto& d = open (0, 0, 3, "Old Name        ");

        // The second line opens the field over the display, holding the name without its trailing blanks.
        clickDisplay (60, 35);
        ASSERT_TRUE (d.renameOpen);
        ASSERT_NE (d.renameField, nullptr);
        EXPECT_EQ (d.renameField->getBounds(), d.display->getBounds().translated (0, 10));
        EXPECT_EQ (d.renameField->nameEditor->getText(), "Old Name");
        EXPECT_EQ (d.confirmedName, "Old Name        ");

        // A second click on the name line while the field is open opens nothing more.
        clickDisplay (60, 35);
        EXPECT_EQ (d.getNumChildComponents(), 8 + 1);

        d.renameField->nameEditor->setText (c.typed, false);

        // The field's own "OK", clicked as the mouse would: the field is deleted from inside its button's
        // click and nothing touches it afterwards.
        d.renameField->okButton->getChildButton()->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !d.renameOpen; }, 3000));

        EXPECT_EQ (d.renameField, nullptr);
        EXPECT_EQ (d.getName(), c.confirmed);
        EXPECT_EQ (d.confirmedName, c.confirmed);
        EXPECT_EQ (d.display->nameText, c.confirmed);
    }

    // "Cancel" changes nothing.
    auto& d = open (0, 0, 3, "Old Name        ");
    clickDisplay (60, 35);
    d.renameField->nameEditor->setText ("Something Else", false);
    d.renameField->cancelButton->getChildButton()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !d.renameOpen; }, 3000));
    EXPECT_EQ (d.renameField, nullptr);
    EXPECT_EQ (d.getName(), "Old Name        ");
}

TEST_F (WriteSndTest, TheProgramWrittenIsTheEditBufferWithTheDialogsNameAndCategory)
{
    auto& d = open (2, 40, 7, "Brass Wall      ");

    ProgramRecord editBuffer;

    for (int i = 0; i < ProgramRecord::size; ++i)
        editBuffer.bytes[(size_t)i] = (juce::uint8) (i * 7);

    auto expected = editBuffer;
    expected.setName ("Brass Wall");
    expected.bytes[117] = 7;
    EXPECT_EQ (d.buildProgram (editBuffer), expected);

    // Characters a name cannot carry are stored as blanks, as every name writer stores them.
    d.display->nameText = juce::String::fromUTF8 ("N\xc3\xa4me") + "\t";
    d.display->value = 30;
    const auto odd = d.buildProgram (editBuffer);
    EXPECT_EQ (odd.getName(), "N me            ");
    EXPECT_EQ (odd.bytes[117], 30);

    EXPECT_TRUE (d.destinationIsUserBank());
    EXPECT_FALSE (open (4, 0).destinationIsUserBank());
    EXPECT_FALSE (open (7, 127).destinationIsUserBank());
    EXPECT_TRUE (open (3, 127).destinationIsUserBank());
}

//==============================================================================
namespace
{
/** Records the type of every StateEvent as it is posted, before the editor takes it. */
class EventTypeRecorder : public MidiCntrStateListener
{
public:
    explicit EventTypeRecorder (MidiCntrState& s)
        : state (s)
    {
        const juce::ScopedLock sl (state.lock);
        state.addMidiCntrStateListener (this);
    }

    ~EventTypeRecorder() override
    {
        const juce::ScopedLock sl (state.lock);
        state.removeMidiCntrStateListener (this);
    }

    void midiCntrStateChanged (MidiCntrState* source) override
    {
        // Called with the state's lock held: the list's last word is the one just posted.
        types.push_back (StateEvent::getType (source->eventList.getLast()));
    }

    MidiCntrState& state;
    std::vector<juce::uint32> types;
};

/** The dialog opened over the editor, as the toolbar's "WRITE" opens it. */
class WriteDialogOverEditor : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        EditorWithSynth::SetUp();
        openEditor();

        // The opening's global request has been answered and shown: nothing of it arrives later.
        ASSERT_TRUE (statusBecomes (MainComp::onlineText));

        // The first editor's greeting box would stay up, modal, while a test's clock stands still.
        mainComp().showPopup (102, false, 0);
        runMessageLoopFor (20);
        synth.clearReceived();
        takeEvents();
    }

    MidiCntrState& state() { return processor->midiState; }

    WriteSnd& dialog()
    {
        EXPECT_NE (mainComp().writeDialog, nullptr);
        return *mainComp().writeDialog;
    }

    /** The edit buffer holds a program with a known name and category. */
    void editProgram (const juce::String& name, int category)
    {
        auto record = SimulatedDirad::initialProgram (2, 33);
        record.setName (name);
        record.bytes[117] = (juce::uint8)category;
        const juce::ScopedLock sl (state().lock);
        state().workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);
    }

    void clickRow (int row)
    {
        MouseDriver (*dialog().programList).click (100, row * 26 + 10);
        runMessageLoopFor (20);
    }

    /** The toolbar's "WRITE": opens the dialog, or closes it when it is open. */
    void pressToolbarWrite() { mainComp().handleButtonCommand (969); }

    /** A click on one of the dialog's own buttons, as the mouse gives it; the click is delivered by the
        message loop, so this runs the loop until the dialog is gone or a moment has passed. */
    void click (QhsBut& button)
    {
        button.getChildButton()->triggerClick();
        runMessageLoopUntil ([this] { return mainComp().writeDialog == nullptr; }, 100);
    }
};
} // namespace

TEST_F (WriteDialogOverEditor, OpensOnTheCurrentProgramWithTheEditBuffersNameAndCategory)
{
    editProgram ("Night Drive", 30);
    state().currentBank = 2;
    state().currentProgram = 125;

    pressToolbarWrite();
    ASSERT_TRUE (mainComp().writeDialogOpen);
    auto& d = dialog();

    EXPECT_EQ (d.getParentComponent(), &mainComp());
    EXPECT_TRUE (d.isVisible());
    EXPECT_TRUE (d.isAlwaysOnTop());
    EXPECT_EQ (d.getDestinationBank(), 2);
    EXPECT_EQ (d.getDestinationProgram(), 125);
    EXPECT_EQ (d.getName(), "Night Drive     ");
    EXPECT_EQ (d.getCategory(), 30);
    EXPECT_EQ (d.display->firstLineRightText, "");

    // The current row is selected, and the top row is kept within the list: it stays full.
    auto& list = *d.programList;
    EXPECT_EQ (list.selectedRow, 125);
    EXPECT_EQ (list.firstVisibleRow, 128 - list.getVisibleRowCount());
    EXPECT_GT (list.getVisibleRowCount(), 0);

    // A second opening while open builds nothing new; the toolbar's "WRITE" again closes it.
    auto* first = &d;
    mainComp().showWriteDialog (true);
    EXPECT_EQ (mainComp().writeDialog.get(), first);
    pressToolbarWrite();
    EXPECT_FALSE (mainComp().writeDialogOpen);
    EXPECT_EQ (mainComp().writeDialog, nullptr);
}

TEST_F (WriteDialogOverEditor, WriteStoresAndSendsExactlyOneDumpThenCloses)
{
    ScriptedChooser chooser;
    editProgram ("Before", 4);
    const auto editBufferBefore = editBuffer();
    const auto u3Before = ourBank (2);
    pressToolbarWrite();
    auto& d = dialog();

    // Bank U4, its row 10; renamed "Lush" and given "Strings" (category 3).
    d.handleButtonChange (d.bankButtons[3].get());
    clickRow (10);
    MouseDriver (*d.display).click (60, 35);
    runMessageLoopFor (20);
    ASSERT_TRUE (d.renameOpen);
    d.renameField->nameEditor->setText ("Lush", false);
    d.handleButtonChange (d.renameField->okButton);
    chooser.answerMenu (4);
    MouseDriver (*d.display).click (150, 10);
    runMessageLoopFor (20);
    ASSERT_EQ (d.getCategory(), 3);

    synth.clearReceived();
    EventTypeRecorder recorder (state());

    // The dialog's own "WRITE": the dialog is deleted from inside its button's click.
    click (*d.writeButton);
    const auto events = recorder.types;

    auto expected = editBufferBefore;
    expected.setName ("Lush");
    expected.bytes[117] = 3;

    // Exactly one 300-byte program dump, for U4 slot 10, carrying the program.
    const auto sent = received (1);
    ASSERT_EQ (sent.size(), 1u);
    const auto dump = DiradSysex::buildProgramDump (3, 10, expected.bytes.data(), ProgramRecord::size);
    EXPECT_EQ (sent[0], Bytes (dump.begin(), dump.end()));
    EXPECT_EQ (sent[0].size(), 300u);
    EXPECT_EQ (sent[0][4], 3);
    EXPECT_EQ (sent[0][5], 10);
    synth.clearReceived();
    EXPECT_TRUE (receivesNothingWithin (50));

    // The synthesizer stored it; our copy of the slot holds the same; nothing else moved.
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (synth.getProgram (3, 10), expected);
    EXPECT_EQ (ourProgram (3, 10), expected);
    EXPECT_EQ (nameOf (ourProgram (3, 10)), "Lush            ");
    EXPECT_EQ (ourBank (2), u3Before);
    EXPECT_EQ (editBuffer(), editBufferBefore);
    EXPECT_EQ (events, (std::vector<juce::uint32>{programStoredEvent, editBufferReplacedEvent}));

    // The dialog closed.
    EXPECT_FALSE (mainComp().writeDialogOpen);
    EXPECT_EQ (mainComp().writeDialog, nullptr);
}

TEST_F (WriteDialogOverEditor, WithoutAnOutputTheSlotIsStoredAndNothingSent)
{
    processor->midiState.portHandler->closeDevice (false, processor->midiState.portHandler->openOutputIndex.load());
    ASSERT_FALSE (processor->midiState.portHandler->outputOpen.load());
    editProgram ("Offline", 2);
    state().currentBank = 1;
    state().currentProgram = 3;

    pressToolbarWrite();
    click (*dialog().writeButton);

    auto expected = editBuffer();
    expected.setName ("Offline");
    EXPECT_EQ (ourProgram (1, 3), expected);
    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_EQ (mainComp().writeDialog, nullptr);
}

TEST_F (WriteDialogOverEditor, AFactoryDestinationIsRefused)
{
    editProgram ("Factory Try", 2);
    state().currentBank = 5;
    state().currentProgram = 7;
    const auto f2Before = ourBank (5);

    pressToolbarWrite();
    ASSERT_EQ (dialog().display->firstLineLeftText, "F2:008");
    click (*dialog().writeButton);

    // Neither our copy of the factory bank nor the synthesizer gets anything; the dialog waits for a user
    // bank's row.
    EXPECT_EQ (ourBank (5), f2Before);
    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_TRUE (takeEvents().empty());
    ASSERT_TRUE (mainComp().writeDialogOpen);

    dialog().handleButtonChange (dialog().bankButtons[0].get());
    clickRow (2);
    click (*dialog().writeButton);
    EXPECT_EQ (mainComp().writeDialog, nullptr);
    EXPECT_EQ (received (1).size(), 1u);
    EXPECT_EQ (nameOf (ourProgram (0, 2)), "Factory Try     ");
}

TEST_F (WriteDialogOverEditor, CancelChangesNothing)
{
    const auto banksBefore =
        std::vector<std::vector<ProgramRecord>>{ourBank (0), ourBank (1), ourBank (2), ourBank (3)};
    const auto editBufferBefore = editBuffer();

    pressToolbarWrite();
    dialog().handleButtonChange (dialog().bankButtons[1].get());
    clickRow (4);

    // The dialog's own "CANCEL": deleted from inside its button's click.
    click (*dialog().cancelButton);

    EXPECT_FALSE (mainComp().writeDialogOpen);
    EXPECT_EQ (mainComp().writeDialog, nullptr);
    EXPECT_EQ ((std::vector<std::vector<ProgramRecord>>{ourBank (0), ourBank (1), ourBank (2), ourBank (3)}),
               banksBefore);
    EXPECT_EQ (editBuffer(), editBufferBefore);
    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_TRUE (takeEvents().empty());

    // Closing what is closed does nothing.
    mainComp().showWriteDialog (false);
    EXPECT_FALSE (mainComp().writeDialogOpen);
}

TEST_F (WriteDialogOverEditor, FollowsTheEditorsSize)
{
    pressToolbarWrite();

    for (const auto& [w, h] : {std::pair{1012, 595}, std::pair{1429, 1046}, std::pair{1191, 700}})
    {
        SCOPED_TRACE (w);
        editor->setSize (w, h);
        const auto keyboardTop = mainComp().getKeyboardTop();
        EXPECT_EQ (dialog().getBounds(), juce::Rectangle<int> (0, 23, w, keyboardTop - 23));
        EXPECT_EQ (dialog().display->getX(), (w - 350) / 2);
    }
}

TEST_F (WriteDialogOverEditor, SnapshotOverTheEditor)
{
    editProgram ("Night Drive", 24);
    state().currentBank = 1;
    state().currentProgram = 20;
    pressToolbarWrite();
    clickRow (3);

    EXPECT_TRUE (writeSnapshot (*editor, "write_dialog").isValid());

    // The same with the rename field open.
    MouseDriver (*dialog().display).click (60, 35);
    runMessageLoopFor (20);
    ASSERT_TRUE (dialog().renameOpen);
    EXPECT_TRUE (writeSnapshot (*editor, "write_dialog_rename").isValid());
}

TEST_F (WriteDialogOverEditor, OpenedOverTheProgramListItStaysInFront)
{
    auto& comp = mainComp();
    comp.handleButtonCommand (99);
    ASSERT_TRUE (comp.bankPageShown);
    pressToolbarWrite();

    for (const auto width : {1191, 1012})
    {
        editor->setSize (width, width * 700 / 1191);
        EXPECT_GT (comp.getIndexOfChildComponent (comp.writeDialog.get()),
                   comp.getIndexOfChildComponent (comp.bankPage.get()));
    }

    pressToolbarWrite();
    EXPECT_TRUE (comp.bankPage->isVisible());
}
