// The library manager window as the editor opens it from the title bar's menu button, on a real (virtual)
// display: built once, shown and hidden, moved by its title band and its handle, hidden by DONE and the
// close button and while the editor is off screen, following the host's program, and gone with the editor.

#include "ShellFixture.h"

#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "ui/MouseDriver.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/toolkit/AppSetBarBut.h"
#include "ui/toolkit/WinMovCan.h"

using namespace tessel::test;

namespace
{
class LibraryWindow : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (the test command starts Xvfb)";

        EditorWithSynth::SetUp();
        openEditor();
    }

    /** What a release of the title bar's menu button does. */
    Lib_Manager_Win& pressMenuButton()
    {
        mainComp().menuButton->sendSynchronousChangeMessage();
        EXPECT_NE (mainComp().libraryWindow, nullptr);
        return *mainComp().libraryWindow;
    }

    Lib_Manager_Comp& manager() { return mainComp().libraryWindow->getManager(); }
};
} // namespace

TEST_F (LibraryWindow, TheMenuButtonBuildsTheWindowOnceAndBringsItBack)
{
    EXPECT_EQ (mainComp().libraryWindow, nullptr);
    const auto desktopWindows = juce::Desktop::getInstance().getNumComponents();

    auto& window = pressMenuButton();
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_EQ (window.getWidth(), 1000);
    EXPECT_EQ (window.getHeight(), 620);
    EXPECT_EQ (manager().getBounds(), juce::Rectangle<int> (0, 0, 1000, 620));
    EXPECT_EQ (manager().window, &window);
    EXPECT_EQ (manager().getTitleText(), "DIRAD : PRESET BANK");
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindows + 1);

    // Centred on the main display.
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getBounds().getCentreX(), display.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), display.getCentreY(), 1);

    // Hidden, then the button again: the same window, on the page it showed.
    MouseDriver (*manager().buttons[1]).press (5, 5);
    window.setVisible (false);
    EXPECT_EQ (&pressMenuButton(), &window);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (manager().getTitleText(), "DIRAD : LIBRARY");
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindows + 1);

    // Closing the editor takes the window away with it.
    closeEditor();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindows);
}

TEST_F (LibraryWindow, DoneAndTheCloseButtonHideItAndReopeningShowsItAsItWas)
{
    auto& window = pressMenuButton();

    // DONE on the preset-bank page.
    MouseDriver (*manager().presetBankPage->buttons[Plugin_Bank::doneButton]).press (5, 5);
    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());

    pressMenuButton();
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (manager().getTitleText(), "DIRAD : PRESET BANK");

    // DONE on the library page.
    MouseDriver (*manager().buttons[1]).press (5, 5);
    auto* libraryPage = manager().libraryPage.get();
    MouseDriver (*libraryPage->buttons[LibClass::doneButton]).press (5, 5);
    EXPECT_FALSE (window.isVisible());

    pressMenuButton();
    EXPECT_EQ (manager().libraryPage.get(), libraryPage);
    EXPECT_TRUE (libraryPage->isVisible());

    // The close button, and the window manager's close request.
    MouseDriver (*manager().closeStrip).click (8, 8);
    EXPECT_FALSE (window.isVisible());
    pressMenuButton();
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());

    // A double-click on a preset row closes it too, after making the row's program current.
    pressMenuButton();
    MouseDriver (*manager().buttons[0]).press (5, 5);
    auto& list = *manager().presetBankPage->list;
    MouseDriver (list).press (50, 2 * 34 + 10);
    list.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 78.0f},
                                             MouseDriver::left(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                                             juce::Time::getCurrentTime(), {50.0f, 78.0f},
                                             juce::Time::getCurrentTime(), 2, false));
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (processor->getCurrentProgram(), 2);
}

TEST_F (LibraryWindow, OnlyItsOwnCloseButtonCounts)
{
    WinMovCan stranger;

    // Before the window exists nothing happens at all.
    mainComp().windowToolClicked (&stranger, 122);
    EXPECT_EQ (mainComp().libraryWindow, nullptr);

    auto& window = pressMenuButton();
    mainComp().windowToolClicked (&stranger, 122);
    mainComp().windowToolClicked (nullptr, 122);
    EXPECT_TRUE (window.isVisible());

    // Commands the close button never sends leave it visible and in place, except the two window tools.
    const auto bounds = window.getBounds();
    mainComp().windowToolClicked (manager().closeStrip.get(), 7);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getBounds(), bounds);
}

// A host that hides the editor's window without deleting the editor: the library window goes with it and
// comes back as it was; one the user had hidden stays hidden.
TEST_F (LibraryWindow, HidesWhileTheEditorIsOffScreenAndComesBackWithIt)
{
    auto& window = pressMenuButton();
    MouseDriver (*manager().buttons[1]).press (5, 5);

    mainComp().editorOnScreenChanged (false);
    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());

    mainComp().editorOnScreenChanged (true);
    EXPECT_EQ (mainComp().libraryWindow.get(), &window);
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (manager().getTitleText(), "DIRAD : LIBRARY");

    MouseDriver (*manager().closeStrip).click (8, 8);
    mainComp().editorOnScreenChanged (false);
    mainComp().editorOnScreenChanged (true);
    EXPECT_FALSE (window.isVisible());

    // Hidden with the editor, then opened from the menu button: it is the user's window again.
    pressMenuButton();
    mainComp().editorOnScreenChanged (false);
    pressMenuButton();
    window.setVisible (false);
    mainComp().editorOnScreenChanged (true);
    EXPECT_FALSE (window.isVisible());
}

TEST_F (LibraryWindow, TheTitleBandAndTheHandleMoveTheWindow)
{
    auto& window = pressMenuButton();
    const auto start = window.getPosition();
    MouseDriver band (manager());

    // 100 pixels to the right by the title band; the content moves with the window, so the pointer stays
    // at the same place in it.
    band.press (400, 10);
    band.drag (500, 10);
    EXPECT_EQ (window.getPosition(), start + juce::Point<int> (100, 0));
    band.drag (400, 40);
    EXPECT_EQ (window.getPosition(), start + juce::Point<int> (100, 30));
    band.release (400, 40);

    // A press below the top 20 pixels moves nothing.
    const auto moved = window.getPosition();
    band.press (400, 20);
    band.drag (600, 60);
    EXPECT_EQ (window.getPosition(), moved);
    band.release (600, 60);

    // The handle in the band always moves it.
    MouseDriver handle (*manager().handle);
    handle.press (5, 5);
    handle.drag (-45, 25);
    EXPECT_EQ (window.getPosition(), moved + juce::Point<int> (-50, 20));
    handle.release (-45, 25);

    // A page switch keeps the window where it is.
    MouseDriver (*manager().buttons[1]).press (5, 5);
    EXPECT_EQ (window.getPosition(), moved + juce::Point<int> (-50, 20));
}

TEST_F (LibraryWindow, ThePresetListFollowsTheHostsProgram)
{
    // Before the window exists the event finds nothing to move; the window opens on the program.
    processor->setCurrentProgram (12);
    pressMenuButton();
    auto& list = *manager().presetBankPage->list;
    EXPECT_EQ (list.selectedRow, 12);

    processor->setCurrentProgram (120);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.selectedRow == 120; }));
    EXPECT_EQ (list.topRow, 113);
    EXPECT_EQ (list.selectedProgram, 120);

    // Also while the library page is shown; the list stays hidden with its page.
    MouseDriver (*manager().buttons[1]).press (5, 5);
    processor->setCurrentProgram (7);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.selectedRow == 7; }));
    EXPECT_EQ (list.topRow, 7);
    EXPECT_FALSE (manager().presetBankPage->isVisible());

    // A negative current program is taken, and stored back, as 0.
    processor->midiState.hostProgram = -1;
    processor->midiState.postStateEvent (hostSelectedProgramEvent, 0, 0, 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.selectedRow == 0; }));
    EXPECT_EQ (processor->midiState.hostProgram.load(), 0);
}

TEST_F (LibraryWindow, Snapshot)
{
    auto& window = pressMenuButton();
    processor->setCurrentProgram (4);
    runMessageLoopUntil ([&] { return manager().presetBankPage->list->selectedRow == 4; });
    EXPECT_TRUE (writeSnapshot (window, "library_window").isValid());
}
