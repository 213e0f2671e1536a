/*
 * Drives a QhsGrid through simulated mouse presses, drags and wheel steps, and through offscreen
 * paints. The tests check which bank and program each row stands for, which action code and change
 * message a click yields, and how the first visible row is clamped. Each test first fills the list
 * with fillProgramList: mode 0 lists one bank's 128 programs, and mode 1 gathers one category from
 * all eight banks. It then reads the selection, scroll and paint values the grid exposes. A first
 * visible row that an owner writes directly is brought back into range by the next paint, press or
 * resize.
 */
#include <gtest/gtest.h>

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "support/InProcessMidi.h"
#include "ui/MouseDriver.h"
#include "ui/toolkit/QhsGrid.h"

using tessel::test::ChangeCounter;
using tessel::test::MouseDriver;

namespace
{
/**
    A grid configured as both of its owners configure it (widths 50, 140, 100 and 0; rows of 26 pixels;
    a 32-pixel scroll bar), 350 by 338 pixels, so that 13 rows fit; the row area ends at x 318. Its banks
    are those of a controller state set up with the factory data.
*/
class GridFixture : public testing::Test
{
protected:
    GridFixture()
    {
        // The grid reads its banks from this state, so the state is set up before any list is
        // filled.
        state.initialiseState (false);
        grid.setColumnWidths ({50, 140, 100, 0});
        grid.hitColumns = 2;
        grid.rowHeight = 26;
        grid.fontHeight = 15;
        grid.scrollBarWidth = 32;
        grid.setBounds (0, 0, 350, 338);
    }

    /** Gives every program of the eight banks category 0, then the given ones category `category`. */
    void setCategories (int category, std::initializer_list<std::pair<int, int>> bankAndProgram)
    {
        // Clears every category first so that factory categories cannot add rows to the lists the
        // tests count; each pair is (bank, program).
        for (auto* bank : state.banks)
            for (int p = 0; p < 128; ++p)
                bank->setProgramCategory (p, 0);

        for (auto [b, p] : bankAndProgram)
            state.banks[b]->setProgramCategory (p, category);
    }

    // Gives the (bank, program) pair of each listed row in list order, so a whole list can be
    // compared at once.
    std::vector<std::pair<int, int>> rows() const
    {
        std::vector<std::pair<int, int>> result;
        for (int r = 0; r < grid.getRowCount(); ++r)
            result.emplace_back (grid.getBankAt (r), grid.getProgramAt (r));
        return result;
    }

    // Uses a transparent ARGB image of the grid's size; the tests read getRowsPainted and the
    // clamped first visible row after this paint.
    void paint()
    {
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        juce::Graphics g (image);
        grid.paintEntireComponent (g, false);
    }

    // Members are built in declaration order: the state is handed the MIDI link and the grid is
    // handed the state, so each must exist before the next.
    tessel::test::InProcessMidi midi;
    MidiCntrState state{midi};
    QhsGrid grid{&state};
};
} // namespace

TEST_F (GridFixture, ClickCodesFollowTheColumnAndTheButton)
{
    struct Case
    {
        int x;
        juce::ModifierKeys mods;
        int code;
    };
    // Presses at y 60 land in row 2 (60 / 26 = 2.3). The left button yields 91 anywhere in the row
    // area. A right or Ctrl-left press yields 90 left of x 190 and 88 from x 190 on, pinned by the
    // pair 189 and 190; x 50 on the first border yields 88.
    const Case cases[] = {
        {100, MouseDriver::left(), 91},  {200, MouseDriver::left(), 91},    {5, MouseDriver::left(), 91},
        {100, MouseDriver::right(), 90}, {30, MouseDriver::ctrlLeft(), 90}, {189, MouseDriver::right(), 90},
        {190, MouseDriver::right(), 88}, {200, MouseDriver::right(), 88},   {300, MouseDriver::ctrlLeft(), 88},
        {50, MouseDriver::right(), 88}, // exactly on the border of the first two columns
    };

    // Mode 0 with argument 2 lists bank 2's programs in order, so row 2 is bank 2's program 2.
    grid.fillProgramList (0, 2);

    for (const auto& c : cases)
    {
        // A fresh counter per case makes each press report at least once on its own after pending
        // messages are dispatched.
        ChangeCounter counter (grid);
        MouseDriver (grid).press (c.x, 60, c.mods);
        grid.dispatchPendingMessages();

        EXPECT_EQ (grid.actionCode, c.code) << "x " << c.x;
        EXPECT_GE (counter.count, 1);
        EXPECT_EQ (grid.selectedRow, 2);
        EXPECT_EQ (grid.selectedProgram, 2);
        EXPECT_EQ (grid.selectedBank, 2);
        EXPECT_TRUE (grid.isRowPressed());
    }

    // The scroll bar selects nothing.
    grid.selectedRow = -1;
    ChangeCounter counter (grid);
    // x 330 lies past the row area's end at 318, inside the 32-pixel scroll bar, so the press
    // starts a thumb drag instead of choosing a row.
    MouseDriver (grid).press (330, 60);
    grid.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);
    EXPECT_EQ (grid.selectedRow, -1);
    EXPECT_TRUE (grid.isScrollBarDragged());
}

TEST_F (GridFixture, ClickBelowTheLastRowSelectsTheLastRow)
{
    // Five rows, sorted by bank then program, so row 4 is bank 7's program 127.
    setCategories (12, {{1, 3}, {1, 4}, {4, 7}, {6, 0}, {7, 127}});
    grid.fillProgramList (1, 12);
    ASSERT_EQ (grid.getRowCount(), 5);

    // y 300 would be row 11 (300 / 26 = 11.5), beyond the five listed rows, so the press falls to
    // the last row.
    MouseDriver (grid).press (100, 300);
    EXPECT_EQ (grid.selectedRow, 4);
    EXPECT_EQ (grid.selectedBank, 7);
    EXPECT_EQ (grid.selectedProgram, 127);
    EXPECT_EQ (grid.actionCode, 91);
}

TEST_F (GridFixture, EmptyListReportsOnlyPopupClicks)
{
    setCategories (3, {{5, 9}});
    grid.fillProgramList (1, 3);
    // Selects row 0, bank 5's program 9, so the later empty list has a last-clicked row to keep.
    MouseDriver (grid).press (100, 10);
    ASSERT_EQ (grid.selectedBank, 5);

    grid.fillProgramList (1, 22); // a category no program carries
    EXPECT_EQ (grid.getRowCount(), 0);

    ChangeCounter counter (grid);
    // On an empty list a left press selects no row and sends no change message.
    MouseDriver (grid).press (100, 10);
    grid.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);
    EXPECT_EQ (grid.selectedRow, -1);

    // A right press at x 200 still reports code 88 once, keeping the bank and program of the row
    // clicked before the list emptied.
    MouseDriver (grid).press (200, 10, MouseDriver::right());
    grid.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (grid.actionCode, 88);
    EXPECT_EQ (grid.selectedBank, 5); // the last row clicked
    EXPECT_EQ (grid.selectedProgram, 9);

    paint();
    EXPECT_EQ (grid.getRowsPainted(), 0);
}

TEST_F (GridFixture, NumberTextsOfRows)
{
    struct Case
    {
        int bank, row;
        const char* text;
    };
    // Banks 0 to 3 read U1 to U4 and banks 4 to 7 read F1 to F4, followed by the program number
    // plus one in three digits: bank 2, row 99 gives U3:100. Rows outside 0..127, such as 200 and
    // -1, give U1:001 whatever the bank.
    const Case cases[] = {{2, 99, "U3:100"}, {4, 8, "F1:009"}, {7, 127, "F4:128"}, {0, 98, "U1:099"},
                          {0, 0, "U1:001"},  {3, 9, "U4:010"}, {6, 200, "U1:001"}, {6, -1, "U1:001"}};

    for (const auto& c : cases)
    {
        // formatProgramNumber takes the bank from the current list, so each case refills the list
        // first.
        grid.fillProgramList (0, c.bank);
        EXPECT_EQ (grid.formatProgramNumber (c.row), c.text) << c.bank << " " << c.row;
    }

    grid.fillProgramList (0, 8); // no such bank: nothing listed
    EXPECT_EQ (grid.getRowCount(), 0);
}

TEST_F (GridFixture, CategoryListGathersProgramsFromAllEightBanks)
{
    // The factory data: U1, U4, F1 and F4 hold factory bank 0, whose first program has category 9.
    grid.fillProgramList (1, 9);
    const auto factoryRows = rows();
    for (const auto& expected : {std::pair{0, 0}, std::pair{3, 0}, std::pair{4, 0}, std::pair{7, 0}})
        EXPECT_NE (std::find (factoryRows.begin(), factoryRows.end(), expected), factoryRows.end());

    // Mode 1 rows come sorted by bank, then program.
    EXPECT_TRUE (std::is_sorted (factoryRows.begin(), factoryRows.end()));

    // The pairs arrive unsorted, one per bank; the list must hold them sorted by bank.
    setCategories (17, {{7, 64}, {0, 5}, {3, 127}, {4, 0}, {2, 10}, {5, 3}, {6, 126}, {1, 1}});
    grid.fillProgramList (1, 17);
    EXPECT_EQ (rows(), (std::vector<std::pair<int, int>>{
                           {0, 5}, {1, 1}, {2, 10}, {3, 127}, {4, 0}, {5, 3}, {6, 126}, {7, 64}}));
    // Filling records its mode and argument and drops any selection.
    EXPECT_EQ (grid.listMode, 1);
    EXPECT_EQ (grid.listArgument, 17);
    EXPECT_EQ (grid.selectedRow, -1);

    // A category byte beyond the 26 names still forms its own list.
    setCategories (30, {{6, 6}});
    grid.fillProgramList (1, 30);
    EXPECT_EQ (rows(), (std::vector<std::pair<int, int>>{{6, 6}}));
    // The row is painted even though its category has no name.
    paint();
    EXPECT_EQ (grid.getRowsPainted(), 1);
}

TEST_F (GridFixture, WheelScrollsOneRowPerStepWithinTheList)
{
    grid.fillProgramList (0, 1);
    // 338 / 26 = 13 rows show, so the first visible row can go up to 128 − 13 = 115.
    ASSERT_EQ (grid.getVisibleRowCount(), 13);
    ASSERT_EQ (grid.getTopLimit(), 115);
    MouseDriver mouse (grid);

    // A negative wheel delta moves down one row per event and a positive one moves up; five steps
    // up from row 3 stop at row 0.
    for (int i = 0; i < 3; ++i)
        mouse.wheel (100, 100, -1.0f);
    EXPECT_EQ (grid.firstVisibleRow, 3);

    for (int i = 0; i < 5; ++i)
        mouse.wheel (100, 100, 1.0f);
    EXPECT_EQ (grid.firstVisibleRow, 0);

    // Steps of -0.3 still move one whole row each, so 200 of them run past the end and stop at
    // 115.
    for (int i = 0; i < 200; ++i)
        mouse.wheel (100, 100, -0.3f);
    EXPECT_EQ (grid.firstVisibleRow, 115);
    EXPECT_EQ (grid.getScrollPosition(), 115);

    mouse.wheel (100, -1, 1.0f); // above the grid: ignored
    // A zero delta moves nothing.
    mouse.wheel (100, 10, 0.0f);
    EXPECT_EQ (grid.firstVisibleRow, 115);

    // Clicking selects by the row shown.
    mouse.press (100, 30);
    // y 30 is the second row shown, so the program is 115 + 1 = 116.
    EXPECT_EQ (grid.selectedProgram, 116);

    paint();
    EXPECT_EQ (grid.getRowsPainted(), 13);
}

TEST_F (GridFixture, ScrollBarDragFollowsThePointer)
{
    // Bank 0 in mode 0 gives 128 rows and a limit of 115.
    grid.fillProgramList (0, 0);
    MouseDriver mouse (grid);
    // Grabs the thumb near the top of the bar; the drags then set the first row from the pointer's
    // y.
    mouse.press (330, 10);

    // Track = 13 rows x 26 - 31 = 307 pixels for 115 rows.
    struct Step
    {
        int y;
        int firstRow;
    };
    // The expected rows fit (y − 31) × 115 / 307, rounded down and clamped to 0..115. For example,
    // y 131 gives 100 × 115 / 307 = 37.5 → 37, and y 200 gives 169 × 115 / 307 = 63.3 → 63. y 1000
    // and -50 hit the ends.
    for (const auto step : {Step{131, 37}, Step{31, 0}, Step{1000, 115}, Step{200, 63}, Step{-50, 0}})
    {
        mouse.drag (330, step.y);
        EXPECT_EQ (grid.firstVisibleRow, step.firstRow) << "y " << step.y;
    }
}

TEST_F (GridFixture, RowPressDraggedPastAnEdgeScrollsOneRowPerEvent)
{
    grid.fillProgramList (0, 3);
    MouseDriver mouse (grid);
    // A press on a row at y 300, not on the scroll bar; dragging it below the grid's bottom at 338
    // then scrolls.
    mouse.press (100, 300);

    for (int i = 1; i <= 4; ++i)
    {
        mouse.drag (100, 400);
        EXPECT_EQ (grid.firstVisibleRow, i);
    }

    mouse.drag (100, 200); // inside: no move
    EXPECT_EQ (grid.firstVisibleRow, 4);

    for (int i = 0; i < 200; ++i)
        mouse.drag (100, 400);
    EXPECT_EQ (grid.firstVisibleRow, 115);

    // Above the top edge the rows move back up one per event: 115 − 3 = 112.
    for (int i = 0; i < 3; ++i)
        mouse.drag (100, -10);
    EXPECT_EQ (grid.firstVisibleRow, 112);

    for (int i = 0; i < 300; ++i)
        mouse.drag (100, -10);
    EXPECT_EQ (grid.firstVisibleRow, 0);
}

TEST_F (GridFixture, ListShorterThanTheGridNeverScrolls)
{
    // Five rows fit inside 13, so the limit is 0 and the wheel, the thumb and edge drags all leave
    // the first row at 0.
    setCategories (4, {{0, 1}, {0, 2}, {1, 3}, {5, 4}, {7, 5}});
    grid.fillProgramList (1, 4);
    ASSERT_EQ (grid.getRowCount(), 5);
    ASSERT_EQ (grid.getTopLimit(), 0);
    MouseDriver mouse (grid);

    for (int i = 0; i < 4; ++i)
        mouse.wheel (100, 100, -1.0f);
    EXPECT_EQ (grid.firstVisibleRow, 0);

    mouse.press (330, 10);
    for (const int y : {100, 300, 1000})
        mouse.drag (330, y);
    EXPECT_EQ (grid.firstVisibleRow, 0);

    // A row press at the top, then drags well below the grid.
    mouse.press (100, 10);
    for (int i = 0; i < 4; ++i)
        mouse.drag (100, 500);
    EXPECT_EQ (grid.firstVisibleRow, 0);

    paint();
    EXPECT_EQ (grid.getRowsPainted(), 5);
}

TEST_F (GridFixture, FirstVisibleRowSetByTheOwnerIsKeptWithinTheList)
{
    grid.fillProgramList (0, 0);
    // Written directly, bypassing setFirstVisibleRow; the paint brings it back to 115.
    grid.firstVisibleRow = 500;
    paint();
    EXPECT_EQ (grid.firstVisibleRow, 115);
    EXPECT_EQ (grid.getRowsPainted(), 13);

    grid.firstVisibleRow = 127; // a row that exists, but would leave the grid half empty
    // y 330 is the 13th row shown (330 / 26 = 12.7). The press first clamps 127 to 115, so the row
    // picked is 115 + 12 = 127.
    MouseDriver (grid).press (100, 330);
    EXPECT_EQ (grid.selectedProgram, 127);
    EXPECT_EQ (grid.firstVisibleRow, 115);

    // setFirstVisibleRow clamps at once, without a paint.
    grid.setFirstVisibleRow (-4);
    EXPECT_EQ (grid.firstVisibleRow, 0);

    setCategories (2, {{0, 1}, {3, 2}});
    grid.fillProgramList (1, 2);
    // Two rows leave a limit of 0, so 3 falls to 0.
    grid.firstVisibleRow = 3;
    paint();
    EXPECT_EQ (grid.firstVisibleRow, 0);
    EXPECT_EQ (grid.getRowsPainted(), 2);

    // A taller grid shows more rows, so its limit falls.
    grid.fillProgramList (0, 0);
    grid.firstVisibleRow = 115;
    // 520 pixels show 20 rows, so the limit drops to 128 − 20 = 108, and the resize alone pulls
    // 115 down to it.
    grid.setSize (350, 26 * 20);
    EXPECT_EQ (grid.firstVisibleRow, 108);
}

TEST_F (GridFixture, GridTooSmallForAScrollTrackNeitherDividesByZeroNorScrolls)
{
    grid.fillProgramList (0, 5);

    // By rows × 26 − 31, every one of these heights except 57 leaves the thumb a track of zero or
    // fewer pixels; 57 has two rows and a track of 21. Painting shows h / 26 rows: 0, 0, 1, 1, 1
    // and 2.
    for (const int h : {0, 20, 30, 31, 40, 57})
    {
        SCOPED_TRACE (h);
        grid.setSize (350, h);
        // A fresh driver for each height presses on the scroll bar and then drags inside and far
        // past the bottom.
        MouseDriver mouse (grid);
        mouse.press (330, 5);
        mouse.drag (330, 40);
        mouse.drag (330, 4000);
        EXPECT_GE (grid.firstVisibleRow, 0);
        EXPECT_LE (grid.firstVisibleRow, grid.getTopLimit());

        mouse.wheel (100, 5, -1.0f);
        EXPECT_LE (grid.firstVisibleRow, grid.getTopLimit());

        paint();
        EXPECT_EQ (grid.getRowsPainted(), h / 26);
    }

    grid.rowHeight = 0; // set wrongly by an owner: nothing divides by it
    paint();
    MouseDriver (grid).press (100, 10);
    MouseDriver (grid).wheel (100, 10, 1.0f);
    // With a row height of 0, no row is painted.
    EXPECT_EQ (grid.getRowsPainted(), 0);
}

TEST_F (GridFixture, SnapshotsDrawFullAndEmptyListsAtBothScales)
{
    // The first pass fills bank 4 in mode 0 and the second a mode 1 list of category 99; both are
    // drawn with row 1 selected.
    for (const int category : {-1, 23})
    {
        if (category < 0)
            grid.fillProgramList (0, 4);
        else
            grid.fillProgramList (1, 99);

        grid.selectedRow = 1;

        for (const float scale : {1.0f, 0.5f})
        {
            // The snapshot has the grid's size scaled and rounded, 175 by 169 at 0.5.
            const auto image = grid.createComponentSnapshot (grid.getLocalBounds(), true, scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (350 * scale));
            EXPECT_EQ (image.getHeight(), juce::roundToInt (338 * scale));
            EXPECT_TRUE (tessel::test::hasVisiblePixels (image));
        }
    }
}

TEST_F (GridFixture, ARowBroughtIntoViewByTheOwnerIsWhereTheWheelAndThumbGoOnFrom)
{
    grid.fillProgramList (0, 1);
    // setFirstVisibleRow also moves the scroll position that the wheel and the thumb continue
    // from.
    grid.setFirstVisibleRow (100);
    EXPECT_EQ (grid.getScrollPosition(), 100);

    // One wheel step down moves one row on from there, not from the top of the list.
    MouseDriver (grid).wheel (100, 100, -1.0f);
    EXPECT_EQ (grid.firstVisibleRow, 101);
    EXPECT_EQ (grid.getScrollPosition(), 101);

    // Past the end the position stops where the list is full.
    grid.setFirstVisibleRow (127);
    // 127 is clamped to 115 in the scroll position too, so one step up lands on 114.
    EXPECT_EQ (grid.getScrollPosition(), 115);
    MouseDriver (grid).wheel (100, 100, 1.0f);
    EXPECT_EQ (grid.firstVisibleRow, 114);
}
