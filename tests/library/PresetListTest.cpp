// The preset list on a processor's working bank: selection, right-click reports, scrolling by track,
// thumb, wheel and row drags, and the programs it copies into the working bank.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "processor/ProcessorFixture.h"
#include "ui/MouseDriver.h"

#include "library/Plugin_File.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"

using tessel::test::libraryRecord;
using tessel::test::MouseDriver;

namespace
{
struct PresetJournal : public PlugFileListener
{
    void plugFileAction (int code, int value) override
    {
        codes.push_back (code);
        EXPECT_EQ (value, 0);
    }

    void plugFileDoubleClicked() override { ++doubleClicks; }

    std::vector<int> codes;
    int doubleClicks = 0;
};

juce::MouseEvent doubleClickAt (juce::Component& target, float x, float y)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {x, y}, MouseDriver::left(), 1.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &target, &target, juce::Time::getCurrentTime(), {x, y},
                             juce::Time::getCurrentTime(), 2, false);
}
} // namespace

/** The list as the preset-bank page places it: rows 302 wide, 334 by 510 pixels, fifteen rows. */
class PresetList : public tessel::test::ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        list = std::make_unique<Plugin_File> (processor.get());
        list->setBounds (20, 10, 334, 15 * list->rowHeight);
        list->rowAreaWidth = 302;
        list->addListener (&journal);
        list->millisecondCounter = [this] { return now; };
    }

    void TearDown() override
    {
        list.reset();
        ProcessorWithSynth::TearDown();
    }

    /** Lets the held-scroll tick see the clock move on by the given time. */
    void holdFor (juce::uint32 milliseconds)
    {
        now += milliseconds;
        list->timerCallback();
    }

    std::unique_ptr<Plugin_File> list;
    PresetJournal journal;
    juce::uint32 now = 5000;
};

TEST_F (PresetList, StartsWithTheWholeBankAndNothingSelected)
{
    EXPECT_EQ (list->rowCount, 128);
    ASSERT_EQ (list->rowOrder.size(), 128);
    EXPECT_EQ (list->rowOrder[127], 127);
    EXPECT_EQ (list->selectedRow, -1);
    EXPECT_EQ (list->selectedProgram, -1);
    EXPECT_EQ (list->visibleRows(), 15);
    EXPECT_EQ (list->maxTop(), 113);
    EXPECT_TRUE (list->isOpaque());
    EXPECT_FALSE (list->isHoldScrolling());
}

TEST_F (PresetList, APressSelectsTheRowUnderItCountedFromTheTopRow)
{
    list->moveScrollPosition (10);
    ASSERT_EQ (list->topRow, 10);

    MouseDriver mouse (*list);
    mouse.click (100, 110);
    EXPECT_EQ (list->selectedRow, 13);
    EXPECT_EQ (list->selectedProgram, 13);
    EXPECT_EQ (journal.codes, std::vector<int> ({PlugFileListener::rowPressed}));

    // Past the last row the last row is taken.
    list->moveScrollPosition (113);
    mouse.click (100, 509 + 60);
    EXPECT_EQ (list->selectedRow, 127);
}

TEST_F (PresetList, ARightClickReportsWhetherThePointerLiesOverAColumn)
{
    struct Case
    {
        int x;
        juce::ModifierKeys mods;
        int second;
    };

    // Columns 50 and 180 wide: (0, 50) and (50, 230), edges excluded; rows reach to x 271.
    const Case cases[] = {
        {100, MouseDriver::right(), PlugFileListener::rightClickColumn},
        {10, MouseDriver::right(), PlugFileListener::rightClickColumn},
        {229, MouseDriver::ctrlLeft(), PlugFileListener::rightClickColumn},
        {50, MouseDriver::right(), PlugFileListener::rightClickOutside},
        {230, MouseDriver::right(), PlugFileListener::rightClickOutside},
        {271, MouseDriver::ctrlLeft(), PlugFileListener::rightClickOutside},
    };

    MouseDriver mouse (*list);

    for (const auto& c : cases)
    {
        journal.codes.clear();
        mouse.click (c.x, 110, c.mods);
        EXPECT_EQ (journal.codes, std::vector<int> ({PlugFileListener::rowPressed, c.second})) << "x " << c.x;
        EXPECT_EQ (list->selectedRow, 3);
    }

    // A plain press reports the selection only.
    journal.codes.clear();
    mouse.click (100, 40);
    EXPECT_EQ (journal.codes, std::vector<int> ({PlugFileListener::rowPressed}));
}

TEST_F (PresetList, PressesOutsideTheRowsAndTheBarDoNothing)
{
    MouseDriver mouse (*list);

    // x 0 and the one column between the rows and the bar (272).
    for (int x : {0, 272})
    {
        mouse.click (x, 100);
        EXPECT_EQ (list->selectedRow, -1) << x;
        EXPECT_EQ (list->scrollPosition, 0) << x;
        EXPECT_FALSE (list->isHoldScrolling()) << x;
    }

    EXPECT_TRUE (journal.codes.empty());
}

TEST_F (PresetList, AListWithoutRowsSelectsAndReportsNothing)
{
    list->rowCount = 0;
    MouseDriver mouse (*list);
    mouse.click (100, 50, MouseDriver::right());

    EXPECT_EQ (list->selectedRow, -1);
    EXPECT_EQ (journal.codes, std::vector<int> ({PlugFileListener::rightClickColumn}));

    list->selectRow (0);
    EXPECT_EQ (list->selectedRow, -1);
}

TEST_F (PresetList, ARowPastTheRowTableShowsAndSelectsProgramZero)
{
    list->rowOrder.removeRange (10, 118);
    MouseDriver mouse (*list);
    mouse.click (100, 20 * 34 / 2);
    ASSERT_EQ (list->selectedRow, 10);
    EXPECT_EQ (list->selectedProgram, 0);

    list->selectRow (11);
    EXPECT_EQ (list->selectedProgram, 0);
}

TEST_F (PresetList, HoldingTheTrackScrollsOnceAtOnceAndOncePer200Milliseconds)
{
    MouseDriver mouse (*list);
    mouse.press (320, 400); // below the thumb at the top
    EXPECT_EQ (list->scrollPosition, 1);
    EXPECT_TRUE (list->isHoldScrolling());

    holdFor (199);
    EXPECT_EQ (list->scrollPosition, 1);
    holdFor (1);
    EXPECT_EQ (list->scrollPosition, 2);

    // A late tick catches up on every period that passed.
    holdFor (600);
    EXPECT_EQ (list->scrollPosition, 5);
    EXPECT_EQ (list->topRow, 5);

    // It stops at the last top row, however long the track is held.
    holdFor (200 * 200);
    EXPECT_EQ (list->scrollPosition, 113);
    EXPECT_EQ (list->topRow, 113);

    mouse.release (320, 400);
    EXPECT_FALSE (list->isHoldScrolling());

    // Above the thumb (now at the bottom) it scrolls up.
    mouse.press (320, 20);
    EXPECT_EQ (list->scrollPosition, 112);
    holdFor (400);
    EXPECT_EQ (list->scrollPosition, 110);
    mouse.release (320, 20);

    holdFor (1000);
    EXPECT_EQ (list->scrollPosition, 110);
}

TEST_F (PresetList, DraggingARowPastTheListScrollsOneRowPerDragAndKeepsTheSelection)
{
    MouseDriver mouse (*list);
    mouse.press (100, 70);
    ASSERT_EQ (list->selectedRow, 2);

    for (int i = 0; i < 3; ++i)
        mouse.drag (100, 600);

    EXPECT_EQ (list->topRow, 3);
    mouse.drag (100, 300); // inside the list: nothing
    EXPECT_EQ (list->topRow, 3);
    mouse.drag (100, -4);
    EXPECT_EQ (list->topRow, 2);
    EXPECT_EQ (list->selectedRow, 2);
    EXPECT_EQ (journal.codes.size(), 1u);
}

TEST_F (PresetList, TheThumbAndTheWheelStayWithinTheList)
{
    MouseDriver mouse (*list);

    // The wheel at the top stays there; a wheel down moves one row.
    mouse.wheel (100, 100, 1.0f);
    EXPECT_EQ (list->scrollPosition, 0);
    mouse.wheel (100, 100, 1.0f);
    EXPECT_EQ (list->scrollPosition, 0);
    mouse.wheel (100, 100, -1.0f);
    EXPECT_EQ (list->scrollPosition, 1);
    mouse.wheel (100, 100, 0.0f);
    EXPECT_EQ (list->scrollPosition, 1);

    // The thumb (its top at 0 or 1 now) dragged to the bottom and past it.
    mouse.press (320, 20);
    mouse.drag (320, 2000);
    EXPECT_EQ (list->scrollPosition, 113);
    EXPECT_EQ (list->topRow, 113);
    mouse.release (320, 2000);

    // Dragged back to the top (the thumb now fills 467 to 510), following the pointer 23 pixels above it.
    mouse.press (320, 490);
    ASSERT_EQ (list->thumbY, 467);
    mouse.drag (320, 23);
    EXPECT_EQ (list->scrollPosition, 0);
    mouse.drag (320, -50);
    EXPECT_EQ (list->scrollPosition, 0);
    mouse.release (320, -50);
}

TEST_F (PresetList, SelectRowShowsTheRowAsNearTheTopAsTheListAllows)
{
    struct Case
    {
        int index;
        int selected;
        int top;
    };

    const Case cases[] = {{120, 120, 113}, {5, 5, 5}, {0, 0, 0}, {127, 127, 113},
                          {-1, 127, 113}, {128, 127, 113}, {1000, 127, 113}};

    for (const auto& c : cases)
    {
        list->selectRow (c.index);
        EXPECT_EQ (list->selectedRow, c.selected) << c.index;
        EXPECT_EQ (list->selectedProgram, c.selected) << c.index;
        EXPECT_EQ (list->topRow, c.top) << c.index;
    }

    // The thumb went along: the next step continues from the row shown at the top.
    list->selectRow (60);
    MouseDriver mouse (*list);
    mouse.wheel (100, 100, -1.0f);
    EXPECT_EQ (list->topRow, 61);
    EXPECT_TRUE (journal.codes.empty());
}

TEST_F (PresetList, WhenEveryRowFitsThereIsNoScrollBar)
{
    list->rowCount = 10;
    MouseDriver mouse (*list);

    mouse.click (320, 400);
    mouse.wheel (100, 100, -1.0f);
    EXPECT_EQ (list->scrollPosition, 0);
    EXPECT_FALSE (list->isHoldScrolling());

    const auto image = list->createComponentSnapshot (list->getLocalBounds());

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 302; x < 334; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xff373535u) << x << "," << y;
}

TEST_F (PresetList, ADoubleClickReportsBothPressesThenTheDoubleClick)
{
    MouseDriver mouse (*list);
    mouse.click (100, 40);
    mouse.press (100, 40, MouseDriver::left(), 2);
    list->mouseDoubleClick (doubleClickAt (*list, 100.0f, 40.0f));

    EXPECT_EQ (journal.codes, std::vector<int> ({PlugFileListener::rowPressed, PlugFileListener::rowPressed}));
    EXPECT_EQ (journal.doubleClicks, 1);
    EXPECT_EQ (list->selectedRow, 1);
}

TEST_F (PresetList, ListenersAreCalledOnceEachTheLastAddedFirst)
{
    std::vector<int> order;

    struct Tagged : public PlugFileListener
    {
        Tagged (std::vector<int>& o, int t) : order (o), tag (t) {}
        void plugFileAction (int, int) override { order.push_back (tag); }
        void plugFileDoubleClicked() override {}
        std::vector<int>& order;
        int tag;
    };

    Tagged first (order, 1), second (order, 2);
    list->addListener (&first);
    list->addListener (&second);
    list->addListener (&first);

    MouseDriver mouse (*list);
    mouse.click (100, 40);
    EXPECT_EQ (order, std::vector<int> ({2, 1}));
}

TEST_F (PresetList, RowsShowTheWorkingBanksProgramsAsTheyAreNow)
{
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        auto& bank = *processor->midiState.workingBank;
        bank.setProgramName (3, "Glass Pad");
        bank.setProgramCategory (3, 24);
        bank.setProgramCategory (4, 26); // past the table: no text
    }

    const auto plain = list->renderRow (3, false);
    const auto highlighted = list->renderRow (3, true);
    EXPECT_EQ (plain.getWidth(), 298);
    EXPECT_EQ (plain.getHeight(), 34);

    // The box behind the texts in its two colours.
    EXPECT_EQ (plain.getPixelAt (2, 17).getARGB(), 0xff3b3b43u);
    EXPECT_EQ (highlighted.getPixelAt (2, 17).getARGB(), 0xff7b7f95u);

    // The category text sits at the right: its pixels differ from the empty box of an unknown category.
    auto rightEnd = [] (const juce::Image& image)
    {
        int lit = 0;

        for (int y = 6; y < 26; ++y)
            for (int x = 200; x < 282; ++x)
                lit += image.getPixelAt (x, y).getARGB() != 0xff3b3b43u ? 1 : 0;

        return lit;
    };

    EXPECT_GT (rightEnd (list->renderRow (3, false)), 0);
    EXPECT_EQ (rightEnd (list->renderRow (4, false)), 0);

    list->selectRow (3);
    tessel::test::writeSnapshot (*list, "PresetList");
}

TEST_F (PresetList, ApplyingProgramsCopiesTheFirstNSlotsAndNothingElse)
{
    Bank_Program source ("Program Bank");

    for (int i = 0; i < 5; ++i)
    {
        const auto record = libraryRecord ("Copied " + juce::String (i), i, i + 40);
        source.setProgramData (i, record.bytes.data(), 256);
    }

    ProgramRecord editBuffer, untouched;

    {
        const juce::ScopedLock sl (processor->midiState.lock);
        editBuffer = processor->midiState.workingBank->getEditBufferRecord();
        untouched = processor->midiState.workingBank->programAt (3);
    }

    list->applyProgramsToProcessor (source, 3);

    const juce::ScopedLock sl (processor->midiState.lock);
    auto& bank = *processor->midiState.workingBank;

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (bank.programAt (i).bytes, source.programAt (i).bytes) << i;

    EXPECT_EQ (bank.programAt (3).bytes, untouched.bytes);
    EXPECT_EQ (bank.getEditBufferRecord().bytes, editBuffer.bytes);

    // A source shorter than n gives zeros for the programs it does not hold.
    Bank_Program shortSource ("Program Bank");
    list->applyProgramsToProcessor (shortSource, 1);
    EXPECT_EQ (bank.programAt (0).bytes, ProgramRecord().bytes);
}
