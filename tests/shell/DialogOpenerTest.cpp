// The dialog opener: the about box's life on the first editor of a processor (closed by elapsed time on
// the injected clock, or by a click), what it leaves of a connection check, the write dialog's hold on the
// other overlays, and the program-list page taking the main view back to the editor page.

#include "CommandFixture.h"

#include "ui/pages/EditorPanel.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/AboutPanel.h"
#include "ui/shell/BankComp.h"
#include "ui/shell/MIDI_scan.h"
#include "ui/shell/WriteSnd.h"
#include "ui/shell/MainCompLayout.h"

using namespace tessel::test;

namespace
{
class DialogOpenerTest : public EditorWithChooser
{
protected:
    void SetUp() override
    {
        EditorWithChooser::SetUp();
        processor->midiState.millisecondCounter = [this] { return now.load(); };
    }

    /** Moves the injected clock on and lets the about box's tick look at it. */
    void advance (juce::uint32 milliseconds)
    {
        now += milliseconds;

        if (auto* box = mainComp().aboutPanel.get())
            box->timerCallback();
    }

    /** Delivers the change messages that are waiting. */
    bool aboutBoxCloses()
    {
        return runMessageLoopUntil ([this] { return mainComp().aboutPanel == nullptr; }, 3000);
    }

    std::atomic<juce::uint32> now { 50000 };
};
} // namespace

TEST_F (DialogOpenerTest, TheFirstEditorGreetsForTwoSecondsAndLaterOnesDoNot)
{
    auto& comp = openWithChooser (true);
    EXPECT_TRUE (processor->midiState.editorOpened.load());

    ASSERT_NE (comp.aboutPanel, nullptr);
    auto& box = *comp.aboutPanel;
    EXPECT_TRUE (comp.aboutShown);
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.isAlwaysOnTop());
    EXPECT_EQ (box.getParentComponent(), &comp);
    EXPECT_EQ (box.getBounds(), comp.getLocalBounds());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &box);
    EXPECT_TRUE (box.autoClose);
    EXPECT_TRUE (box.isTimerRunning());

    // Not a tick before its time: 1999 ms leave it up.
    advance (1999);
    EXPECT_TRUE (box.autoClose);
    EXPECT_FALSE (box.closeRequestedByTimer);

    advance (1);
    EXPECT_FALSE (box.autoClose);
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_TRUE (aboutBoxCloses());
    EXPECT_FALSE (comp.aboutShown);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // The same processor's next editor opens without it.
    closeEditor();
    openEditor();
    EXPECT_EQ (mainComp().aboutPanel, nullptr);
    EXPECT_FALSE (mainComp().aboutShown);
}

TEST_F (DialogOpenerTest, AClickClosesTheBoxBeforeItsTime)
{
    auto& comp = openWithChooser (true);
    ASSERT_NE (comp.aboutPanel, nullptr);

    MouseDriver (*comp.aboutPanel).click (10, 10, MouseDriver::right());
    EXPECT_TRUE (aboutBoxCloses());
    EXPECT_FALSE (comp.aboutShown);

    // The box and its tick are gone with it: time passing later opens nothing.
    advance (5000);
    EXPECT_EQ (comp.aboutPanel, nullptr);
    EXPECT_FALSE (comp.aboutShown);
}

TEST_F (DialogOpenerTest, AboutFromTheFileMenuStaysUntilClicked)
{
    auto& comp = openWithChooser();
    chooser.answerMenu (3);
    press (75);

    ASSERT_NE (comp.aboutPanel, nullptr);
    EXPECT_TRUE (comp.aboutShown);
    EXPECT_FALSE (comp.aboutPanel->autoClose);
    EXPECT_FALSE (comp.aboutPanel->isTimerRunning());

    advance (60000);
    ASSERT_NE (comp.aboutPanel, nullptr);

    // Choosing "About" again while it is up adds no second box.
    auto* first = comp.aboutPanel.get();
    comp.showPopup (102, true, 0);
    EXPECT_EQ (comp.aboutPanel.get(), first);

    MouseDriver (*comp.aboutPanel).click (400, 300);
    EXPECT_TRUE (aboutBoxCloses());
}

TEST_F (DialogOpenerTest, OnlyAClickOnTheBoxEndsAConnectionCheck)
{
    // The box's own timer leaves a running check alone: on the first editor both start together, and the
    // check's outcome must still reach the user.
    {
        auto& comp = openWithChooser (true);
        processor->midiState.connectionCheckActive = true;
        advance (2000);
        EXPECT_TRUE (aboutBoxCloses());
        EXPECT_TRUE (processor->midiState.connectionCheckActive.load());
        juce::ignoreUnused (comp);
    }

    // A click on the box is the user dismissing what lies over the editor: the check ends with it.
    closeEditor();
    processor->midiState.connectionCheckActive = false;
    auto& comp = openWithChooser (true);
    processor->midiState.connectionCheckActive = true;
    MouseDriver (*comp.aboutPanel).click (10, 10);
    EXPECT_TRUE (aboutBoxCloses());
    EXPECT_FALSE (processor->midiState.connectionCheckActive.load());
}

TEST_F (DialogOpenerTest, TheGreetingOfAFirstStartLeavesTheConnectionCheckUp)
{
    // A processor whose settings file gave nothing usable: its first editor opens the greeting box and the
    // connection check together. The greeting goes by its timer; the check, and the help it shows when
    // nothing answers, stay for the user.
    synth.setSilent (true);
    processor->midiState.firstRun = true;
    auto& comp = openWithChooser (true);
    ASSERT_NE (comp.aboutPanel, nullptr);
    ASSERT_NE (comp.connectionCheck, nullptr);

    advance (2000);
    EXPECT_TRUE (aboutBoxCloses());
    EXPECT_NE (comp.connectionCheck, nullptr);
    EXPECT_TRUE (processor->midiState.connectionCheckActive.load());

    // Opened again from the FILE menu and clicked away, the box takes the check with it.
    chooser.answerMenu (3);
    press (75);
    ASSERT_NE (comp.aboutPanel, nullptr);
    MouseDriver (*comp.aboutPanel).click (10, 10);
    EXPECT_TRUE (aboutBoxCloses());
    EXPECT_EQ (comp.connectionCheck, nullptr);
    EXPECT_FALSE (processor->midiState.connectionCheckActive.load());
}

TEST_F (DialogOpenerTest, AMessageFromAClosedBoxIsIgnored)
{
    auto& comp = openWithChooser (true);
    ASSERT_NE (comp.aboutPanel, nullptr);

    // The box still exists but its flag is clear: its message changes nothing.
    comp.aboutShown = false;
    comp.changeListenerCallback (comp.aboutPanel.get());
    EXPECT_NE (comp.aboutPanel, nullptr);

    comp.aboutShown = true;
    comp.changeListenerCallback (comp.aboutPanel.get());
    EXPECT_EQ (comp.aboutPanel, nullptr);
    EXPECT_FALSE (comp.aboutShown);
}

TEST_F (DialogOpenerTest, AnOpenWriteDialogHoldsTheOtherOverlays)
{
    auto& comp = openWithChooser();

    press (969);
    ASSERT_TRUE (comp.writeDialogOpen);
    ASSERT_NE (comp.writeDialog, nullptr);

    // While the write dialog is open "BANK", "About" and "MIDI" change nothing.
    press (99);
    chooser.answerMenu (3);
    press (75);
    press (77);
    EXPECT_FALSE (comp.bankPageShown);
    EXPECT_EQ (comp.aboutPanel, nullptr);
    EXPECT_FALSE (comp.aboutShown);
    EXPECT_FALSE (comp.globalsWindowOpen);

    // After its "CANCEL" they work again.
    MouseDriver mouse (*comp.writeDialog->cancelButton->getChildButton());
    mouse.press (5, 5);
    mouse.release (5, 5);
    ASSERT_FALSE (comp.writeDialogOpen);
    EXPECT_EQ (comp.writeDialog, nullptr);

    press (99);
    EXPECT_TRUE (comp.bankPageShown);
    press (99);
    EXPECT_FALSE (comp.bankPageShown);
    chooser.answerMenu (3);
    press (75);
    EXPECT_NE (comp.aboutPanel, nullptr);
    comp.showPopup (102, false, 0);
    EXPECT_EQ (comp.aboutPanel, nullptr);
    press (77);
    EXPECT_TRUE (comp.globalsWindowOpen);
    press (77);
    EXPECT_FALSE (comp.globalsWindowOpen);
}

TEST_F (DialogOpenerTest, TheProgramListTakesTheViewBackToTheEditorPage)
{
    auto& comp = openWithChooser();

    press (99);
    EXPECT_TRUE (comp.bankPageShown);
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);
    press (99);

    comp.handleButtonCommand (98);
    ASSERT_EQ (comp.viewMode, MainCompLayout::sequencerView);
    press (99);
    EXPECT_TRUE (comp.bankPageShown);
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);

    // Hiding it leaves the editor view as it is.
    comp.showPopup (103, false, 0);
    EXPECT_FALSE (comp.bankPageShown);
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);

    // The page's own "OK" hides it as "BANK" does, and only while it is shown.
    press (99);
    ASSERT_TRUE (comp.bankPageShown);
    auto* ok = comp.bankPage->okButton.get();
    comp.handleButtonChange (ok);
    EXPECT_FALSE (comp.bankPageShown);
    EXPECT_FALSE (comp.bankPage->isVisible());
    comp.handleButtonChange (ok);
    EXPECT_FALSE (comp.bankPageShown);

    // A track shown large goes back to the normal layout first, and the editor page comes back.
    comp.handleButtonCommand (98);
    comp.expandSequencerTrack (2);
    ASSERT_TRUE (comp.seqPanel->expanded);
    ASSERT_FALSE (comp.editorPanel->isVisible());

    press (99);
    EXPECT_TRUE (comp.bankPageShown);
    EXPECT_FALSE (comp.seqPanel->expanded);
    EXPECT_FALSE (comp.seqPanel->isVisible());
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);
    EXPECT_TRUE (comp.editorPanel->isVisible());
    EXPECT_EQ (comp.editorPanel->getY(), MainCompLayout::titleBarHeight);
}

TEST_F (DialogOpenerTest, SnapshotOfTheAboutBoxOverTheEditor)
{
    auto& comp = openWithChooser (true);
    ASSERT_NE (comp.aboutPanel, nullptr);
    EXPECT_EQ (AboutPanel::versionText(), "Version: 3.0.0 - Dec 20, 2023");
    EXPECT_EQ (comp.aboutPanel->mainPicture.getBounds(), juce::Rectangle<int> (0, 0, 460, 260));
    EXPECT_EQ (comp.aboutPanel->secondPicture.getBounds(), juce::Rectangle<int> (0, 0, 389, 162));

    const auto file = writeSnapshot (comp, "AboutBoxOverEditor");
    EXPECT_TRUE (file.existsAsFile());
}
