// The content of the library manager window without a window: its page buttons, the two pages built once
// and kept, the default library read once, DONE as the close command, the help line and the layout.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "processor/ProcessorFixture.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"

#include "library/LibClass.h"
#include "library/LibraryRecords.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Plugin_Bank.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/toolkit/WinMovCan.h"

using tessel::test::blockOf;
using tessel::test::libraryRecord;
using tessel::test::MouseDriver;

namespace
{
// Keeps every (source, command) pair that a WinMovCan reports, in the order they arrive, so a test
// can count close commands and check which strip sent them.
struct ToolJournal : public winToolListener
{
    void windowToolClicked (WinMovCan* source, int command) override { commands.push_back ({source, command}); }
    std::vector<std::pair<WinMovCan*, int>> commands;
};
} // namespace

// Each test gets a processor with the simulated synthesizer, a default library file of three
// records, and a Lib_Manager_Comp built on that processor after the file is written.
class LibraryManager : public tessel::test::ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        // The file is written before the manager exists, so the library page finds these three
        // records when it is first shown; the later tests count against them.
        writeDefaultLibrary ({libraryRecord ("Warm Pad", 24, 1), libraryRecord ("Fat Bass", 8, 2),
                              libraryRecord ("Glass Keys", 1, 3)});
        manager = std::make_unique<Lib_Manager_Comp> (processor.get());
    }

    void TearDown() override
    {
        // The manager goes before the base teardown, so it never outlives the processor it was
        // given.
        manager.reset();
        ProcessorWithSynth::TearDown();
    }

    // Replaces the file at LibClass::getLibraryFile with a library image of the given records,
    // making its folder first. A test can call it again after the library page exists to check
    // that the page does not read the file a second time.
    static void writeDefaultLibrary (std::initializer_list<ProgramRecord> records)
    {
        const auto file = LibClass::getLibraryFile();
        file.getParentDirectory().createDirectory();
        const auto bytes = LibraryFile::build (blockOf (records));
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Presses at (10, 10) inside a page button: index 0 is PRESET BANK and 1 is LIBRARY, as the
    // first test checks.
    void pressPageButton (int index) { MouseDriver (*manager->buttons[index]).press (10, 10); }

    tessel::test::ScriptedChooser chooser;
    std::unique_ptr<Lib_Manager_Comp> manager;
};

TEST_F (LibraryManager, OpensOnThePresetBankPageWithItsChildrenInPlace)
{
    auto& m = *manager;
    EXPECT_EQ (m.getTitleText(), "DIRAD : PRESET BANK");
    ASSERT_NE (m.presetBankPage, nullptr);
    EXPECT_TRUE (m.presetBankPage->isVisible());
    // The library page is still null here; it is only built by the first press on LIBRARY, as the
    // next test shows.
    EXPECT_EQ (m.libraryPage, nullptr);
    EXPECT_EQ (m.window, nullptr);

    ASSERT_EQ (m.buttons.size(), 2);
    EXPECT_EQ (m.buttons[0]->text, "PRESET BANK");
    EXPECT_EQ (m.buttons[0]->id, 1218);
    EXPECT_EQ (m.buttons[1]->text, "LIBRARY");
    EXPECT_EQ (m.buttons[1]->id, 1217);

    ASSERT_NE (m.handle, nullptr);
    EXPECT_EQ (m.handle->getMode(), KeyPlayClass::libraryWindowMode);
    // The handle keeps these bounds whatever the content size, and its transparent background
    // leaves the title band drawn by the content.
    EXPECT_EQ (m.handle->getBounds(), juce::Rectangle<int> (100, 4, 200, 20));
    EXPECT_EQ (m.handle->backgroundColour.getAlpha(), 0);

    // The window gives its content the full size.
    m.setSize (1000, 620);

    // Expected places at 1000 x 620: each page spans the full width from y 50 to 578, and the
    // status label ends at the right edge (600 + 400 = 1000).
    const std::pair<juce::Component*, juce::Rectangle<int>> places[] = {
        {m.closeStrip.get(), {2, 3, 54, 22}},     {m.buttons[0], {20, 22, 100, 34}},
        {m.buttons[1], {130, 22, 100, 34}},       {m.presetBankPage.get(), {0, 50, 1000, 528}},
        {m.statusLabel.get(), {600, 590, 400, 24}}};

    for (const auto& [child, bounds] : places)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();

    // The preset list shows the current program.
    processor->setCurrentProgram (40);
    // The preset page is already shown; pressing its button again is what makes the list select
    // the current program, 40.
    pressPageButton (0);
    EXPECT_EQ (m.presetBankPage->list->selectedRow, 40);
}

TEST_F (LibraryManager, PagesAreBuiltOnceAndKeepTheirStateWhileHidden)
{
    auto& m = *manager;
    m.setSize (1000, 620);

    auto& presetList = *m.presetBankPage->list;
    // Rows are 34 pixels high, so y 3 * 34 + 10 = 112 falls inside row 3. The scroll then puts row
    // 20 at the top, and that state must survive hiding the page.
    MouseDriver (presetList).click (50, 3 * 34 + 10);
    presetList.moveScrollPosition (20);
    ASSERT_EQ (presetList.selectedRow, 3);

    pressPageButton (1);
    EXPECT_EQ (m.getTitleText(), "DIRAD : LIBRARY");
    ASSERT_NE (m.libraryPage, nullptr);
    EXPECT_TRUE (m.libraryPage->isVisible());
    EXPECT_EQ (m.libraryPage->getBounds(), juce::Rectangle<int> (0, 50, 1000, 528));
    EXPECT_FALSE (m.presetBankPage->isVisible());
    // A hidden page is not removed but parked at (-1000, -1000) with a size of 20 x 20.
    EXPECT_EQ (m.presetBankPage->getBounds(), juce::Rectangle<int> (-1000, -1000, 20, 20));

    // The default library file was read into the page.
    auto* libraryPage = m.libraryPage.get();
    EXPECT_EQ (libraryPage->fileList->getNumRecords(), 3);
    // y 44 = 34 + 10, the second row; the selection is kept to check it after the page has been
    // hidden.
    MouseDriver (*libraryPage->fileList).click (50, 44);
    const auto librarySelection = libraryPage->fileList->selectedRow;

    // Later changes to the file are not read again: the page keeps what it holds.
    writeDefaultLibrary ({libraryRecord ("Only One", 2, 9)});

    pressPageButton (0);
    EXPECT_EQ (m.getTitleText(), "DIRAD : PRESET BANK");
    EXPECT_TRUE (m.presetBankPage->isVisible());
    EXPECT_EQ (m.presetBankPage->getBounds(), juce::Rectangle<int> (0, 50, 1000, 528));
    EXPECT_EQ (m.libraryPage->getBounds(), juce::Rectangle<int> (-1000, -1000, 20, 20));
    // Same object: going back to the page builds nothing new, so its selection and top row are the
    // ones set above.
    EXPECT_EQ (&presetList, m.presetBankPage->list.get());
    EXPECT_EQ (presetList.selectedRow, 3);
    EXPECT_EQ (presetList.topRow, 20);

    pressPageButton (1);
    EXPECT_EQ (m.libraryPage.get(), libraryPage);
    // Still three records even though the file now holds one, since the page keeps what it read
    // when it was built.
    EXPECT_EQ (libraryPage->fileList->getNumRecords(), 3);
    EXPECT_EQ (libraryPage->fileList->selectedRow, librarySelection);
}

TEST_F (LibraryManager, DoneOnEitherPageIsTheCloseCommandBeforeThePageActs)
{
    auto& m = *manager;
    ToolJournal window;
    m.closeStrip->addListener (&window);

    // The window listens after the page, so a press reaches it first.
    auto* presetDone = m.presetBankPage->buttons[Plugin_Bank::doneButton];
    // Listener order is the point: the page comes first and the manager second.
    auto listeners = presetDone->getListeners();
    ASSERT_EQ (listeners.size(), 2);
    EXPECT_EQ (listeners[0], m.presetBankPage.get());
    EXPECT_EQ (listeners[1], &m);

    MouseDriver (*presetDone).press (5, 5);
    ASSERT_EQ (window.commands.size(), 1u);
    // A press on DONE reaches the window as command 122, with the close strip as its source.
    EXPECT_EQ (window.commands[0], std::make_pair (m.closeStrip.get(), 122));

    pressPageButton (1);
    auto* libraryDone = m.libraryPage->buttons[LibClass::doneButton];
    MouseDriver (*libraryDone).press (5, 5);
    EXPECT_EQ (window.commands.size(), 2u);

    // The close button sends the same command.
    MouseDriver (*m.closeStrip).click (8, 8);
    EXPECT_EQ (window.commands.size(), 3u);

    // Other ids do nothing.
    LibBut stranger ("RENAME", libButRename);
    // Neither libButRename nor 1319 is a close or page command, so the manager sends nothing and
    // stays on the library page.
    m.libButClicked (&stranger, libButRename);
    m.libButClicked (&stranger, 1319);
    EXPECT_EQ (window.commands.size(), 3u);
    EXPECT_EQ (m.getTitleText(), "DIRAD : LIBRARY");
}

TEST_F (LibraryManager, TheStatusLineShowsTheHelpOfTheButtonUnderThePointer)
{
    auto& m = *manager;
    LibBut helpful ("LOAD", libButLoadPreset);
    helpful.helpText = "Load preset or preset bank from files.";

    m.libButMouseEnter (&helpful, helpful.id);
    EXPECT_EQ (m.statusLabel->getText(), "Load preset or preset bank from files.");
    m.libButMouseExit (&helpful, helpful.id);
    EXPECT_EQ (m.statusLabel->getText(), "");

    // The page buttons and DONE carry no help.
    for (auto* button : {m.buttons[0], m.buttons[1], m.presetBankPage->buttons[Plugin_Bank::doneButton]})
    {
        m.libButMouseEnter (&helpful, helpful.id);
        m.libButMouseEnter (button, button->id);
        EXPECT_EQ (m.statusLabel->getText(), "") << button->text;
    }
}

TEST_F (LibraryManager, OnlyTheTitleBandStartsAMoveAndTheCursorSaysSo)
{
    auto& m = *manager;
    MouseDriver mouse (m);

    // The title band ends at y 20: y 19 still shows the drag cursor and y 20 shows the normal one.
    mouse.move (400, 19);
    EXPECT_EQ (m.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    mouse.move (400, 20);
    EXPECT_EQ (m.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    mouse.press (400, 19);
    EXPECT_TRUE (m.dragging);
    EXPECT_EQ (std::make_pair (m.dragStartX, m.dragStartY), std::make_pair (400, 19));
    mouse.press (400, 20);
    EXPECT_FALSE (m.dragging);

    // A press on the handle always starts one, at the handle's place in the content.
    MouseDriver (*m.handle).press (5, 6);
    EXPECT_TRUE (m.dragging);
    EXPECT_EQ (std::make_pair (m.dragStartX, m.dragStartY), std::make_pair (105, 10));
}

TEST_F (LibraryManager, Snapshots)
{
    auto& m = *manager;
    m.setSize (1000, 620);

    auto* load = m.presetBankPage->buttons[Plugin_Bank::loadButton];
    // The menu answer is queued before the press because the LOAD press opens the menu; this fills
    // the preset page before the snapshot.
    chooser.answerMenu (Plugin_Bank::firstBankItem + 5);
    MouseDriver (*load).press (5, 5);
    processor->setCurrentProgram (9);
    pressPageButton (0);
    // Hovering LOAD puts its help in the status line of the snapshot.
    m.libButMouseEnter (load, load->id);
    EXPECT_TRUE (tessel::test::writeSnapshot (m, "library_window_preset_bank").isValid());

    pressPageButton (1);
    MouseDriver (*m.libraryPage->fileList).click (50, 44);
    EXPECT_TRUE (tessel::test::writeSnapshot (m, "library_window_library").isValid());
}
