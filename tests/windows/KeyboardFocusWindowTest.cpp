// The editor in a real window on the (virtual) display, driven by real clicks and key presses through the
// X server: who has the keyboard after a click on a button, on the computer-keyboard player and in the write
// dialog's rename field. The test command starts Xvfb with a window manager for this.

#include "EditorWithRealInput.h"

#include "ui/pages/KeyBrd.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/shell/WriteSnd.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/RenameCnt.h"

using namespace tessel::test;

namespace
{
constexpr int writeButtonId = 969;

class EditorInRealWindow : public EditorWithRealInput
{
protected:
    void SetUp() override
    {
        EditorWithRealInput::SetUp();

        if (setUpStopped())
            return;

        auto& e = *editor;

        // On the desktop, without a frame of the window manager's (whose late placing would move it under
        // the pointer); the window manager gives it the focus.
        e.addToDesktop (0);
        e.setTopLeftPosition (40, 40);
        e.setVisible (true);
        e.toFront (true);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return e.getPeer() != nullptr && e.getPeer()->isFocused(); }));

        RealInput::waitUntilPlaced (e);

        // Whatever greets on the first editor shown goes before the first click.
        mainComp().showPopup (102, false, 0);
        runMessageLoopFor (50);

        synth.clearReceived();
    }

    QhsBut& toolbarWrite() { return *mainComp().findToolbarButton (writeButtonId); }

    /** The note-ons the synthesizer has received since the last clear, as "90 24 64" texts. */
    juce::StringArray noteOnsReceived()
    {
        juce::StringArray texts;

        for (const auto& m : synth.getReceivedBytes())
            if (m.size() == 3 && (m[0] & 0xf0) == 0x90 && m[2] > 0)
                texts.add (juce::String::toHexString (m.data(), 3));

        return texts;
    }

    /** Types Z and tells whether a note-on went out for it. */
    bool zPlaysANote()
    {
        synth.clearReceived();
        input->type ("z");
        runMessageLoopUntil ([&] { return !noteOnsReceived().isEmpty(); }, 500);
        const auto sent = noteOnsReceived();
        return sent.size() == 1 && sent[0] == "90 24 64";
    }

    void openRenameField()
    {
        auto& d = *mainComp().writeDialog;
        input->click (*d.display, {90, 32});
        ASSERT_TRUE (runMessageLoopUntil ([&] { return d.renameOpen; }, 1000));
        runMessageLoopFor (50);
    }
};
} // namespace

TEST_F (EditorInRealWindow, ThePlayerHasTheKeyboardWhenTheEditorOpens)
{
    EXPECT_TRUE (runMessageLoopUntil ([&] { return player().hasKeyboardFocus (false); }, 1000));
    EXPECT_TRUE (zPlaysANote());
}

TEST_F (EditorInRealWindow, ButtonsLeaveTheKeyboardToThePlayerAndAClickOnThePlayerTakesItBack)
{
    // A click on WRITE opens the dialog; the button takes no keyboard.
    input->click (toolbarWrite());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComp().writeDialogOpen; }, 1000));
    EXPECT_FALSE (toolbarWrite().getChildButton()->hasKeyboardFocus (true));

    // Return reaches no button: the dialog stays open.
    input->tap (RealInput::Key::returnKey);
    runMessageLoopFor (100);
    EXPECT_TRUE (mainComp().writeDialogOpen);

    // The player, clicked, plays Z.
    input->click (player());
    EXPECT_TRUE (player().hasKeyboardFocus (false));
    EXPECT_TRUE (zPlaysANote());

    // Closing the dialog with WRITE leaves the keyboard with the player.
    input->click (toolbarWrite());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !mainComp().writeDialogOpen; }, 1000));
    EXPECT_TRUE (zPlaysANote());
}

TEST_F (EditorInRealWindow, TheRenameFieldTakesTypingAndReturnStoresTheName)
{
    input->click (toolbarWrite());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComp().writeDialogOpen; }, 1000));
    auto& d = *mainComp().writeDialog;

    // The field opens with the keyboard and its whole text chosen: typing replaces it.
    openRenameField();
    ASSERT_NE (d.renameField, nullptr);
    auto* field = d.renameField->nameEditor;
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    input->type ("Bass 1");
    EXPECT_EQ (field->getText(), "Bass 1");
    EXPECT_TRUE (noteOnsReceived().isEmpty());

    // Return stores the name and closes the field, not the dialog.
    input->tap (RealInput::Key::returnKey);
    runMessageLoopFor (50);
    EXPECT_TRUE (mainComp().writeDialogOpen);
    EXPECT_FALSE (d.renameOpen);
    EXPECT_EQ (d.getName(), "Bass 1          ");

    // The keyboard goes back to the player.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return player().hasKeyboardFocus (false); }, 1000));
    EXPECT_TRUE (zPlaysANote());

    // The mouse chooses text in the field: a drag over "Bass" and a typed word replaces just that.
    openRenameField();
    field = d.renameField->nameEditor;
    const auto textStart = field->getTextBounds ({0, 4}).getBounds();
    const auto y = textStart.getCentreY();
    input->drag (*field, {textStart.getX(), y}, {textStart.getRight(), y});
    EXPECT_EQ (field->getHighlightedText(), "Bass");
    input->type ("Lead");
    EXPECT_EQ (field->getText(), "Lead 1");

    // Escape leaves the name as it was.
    input->tap (RealInput::Key::escapeKey);
    runMessageLoopFor (50);
    EXPECT_FALSE (d.renameOpen);
    EXPECT_TRUE (mainComp().writeDialogOpen);
    EXPECT_EQ (d.getName(), "Bass 1          ");

    // The dialog's WRITE stores the program under the new name in the chosen slot.
    const auto bank = d.getDestinationBank();
    const auto program = d.getDestinationProgram();
    input->click (*d.writeButton);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !mainComp().writeDialogOpen; }, 1000));
    EXPECT_EQ (ourProgram (bank, program).getName(), "Bass 1          ");
}
