/*
 * Tests the library list view: category counts and filtering on rebuild, presses that select rows,
 * scrolling by wheel, by holding the track and by dragging the thumb, listener notification, and
 * drawing. PageList places a QhsFile as the page does, fills it with generated records and swaps
 * its millisecond counter for a field, so hold-scrolling is driven by setting now and calling
 * timerCallback by hand. ListJournal records each notification: a selection shows up as 201 with
 * the selected record index, and a rebuild as 202 with 100.
 */
#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "ui/MouseDriver.h"

#include "library/LibraryRecords.h"
#include "library/QhsFile.h"

using tessel::test::blockOf;
using tessel::test::libraryRecord;
using tessel::test::MouseDriver;

namespace
{
// Records notifications in arrival order; with a shared order vector it also appends its tag, so
// two journals can show which listener was told first.
struct ListJournal : public QhsFileListener
{
    // The order vector is optional and not owned; when given, it must outlive the journal.
    explicit ListJournal (std::vector<juce::String>* order = nullptr, juce::String tag = {})
        : callOrder (order)
        , name (std::move (tag))
    {
    }

    void fileListAction (int code, int value) override
    {
        actions.push_back ({code, value});

        if (callOrder != nullptr)
            callOrder->push_back (name);
    }

    void fileListDoubleClicked() override { ++doubleClicks; }

    std::vector<std::pair<int, int>> actions;
    int doubleClicks = 0;
    std::vector<juce::String>* callOrder = nullptr;
    juce::String name;
};

/** The list as the library page places it: scroll bar at 302, 334 by 510 pixels, fifteen rows. */
struct PageList
{
    // The counter lambda captures this, so a PageList must stay where it was built; a copy would
    // still read the original's now.
    explicit PageList (int numRecords, int firstCategory = 0)
    {
        // With the scroll bar at 302, the press cases below treat x from 272 (scrollBarX - 30)
        // upward as scroll bar rather than row.
        list.scrollBarX = 302;
        list.setBounds (20, 10, 334, 15 * list.rowHeight);
        list.addListener (&journal);
        fill (numRecords, firstCategory);
        list.millisecondCounter = [this] { return now; };
    }

    // Categories cycle through 0 to 25 from firstCategory, so with firstCategory 0 record i has
    // category i % 26; the journal is cleared after the rebuild so each test sees only its own
    // notifications.
    void fill (int numRecords, int firstCategory = 0)
    {
        list.records.reset();

        for (int i = 0; i < numRecords; ++i)
        {
            // Using i as the last argument makes each record's bytes differ, even where name and
            // category would repeat.
            const auto record = libraryRecord ("Program " + juce::String (i + 1), (firstCategory + i) % 26, i);
            list.records.append (record.bytes.data(), 256);
        }

        list.rebuildView (0);
        journal.actions.clear();
    }

    QhsFile list;
    ListJournal journal;
    MouseDriver mouse { list };
    juce::uint32 now = 1000;
};

// Compares exact ARGB values; an empty area counts as all one colour.
bool everyPixelIs (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getARGB() != colour.getARGB())
                return false;

    return true;
}
} // namespace

//==============================================================================
TEST (LibraryListView, CountsAndFiltersByTheStoredCategoryByte)
{
    // Mixes in-range categories with 26, 29, 30 and 255 to find where counting stops, and repeats
    // 1 so one category holds three records.
    const int categories[] = {0, 1, 1, 25, 26, 29, 30, 255, 1};

    QhsFile list;
    ListJournal journal;
    list.addListener (&journal);

    for (int i = 0; i < (int) std::size (categories); ++i)
        list.records.append (libraryRecord ("P", categories[i], i).bytes.data(), 256);

    list.rebuildView (0);
    EXPECT_EQ (list.rowCount, 9); // every record is a row when all are shown
    EXPECT_EQ (journal.actions, (std::vector<std::pair<int, int>> {{202, 100}}));

    juce::Array<int> expected;
    expected.insertMultiple (0, 0, 30);
    expected.set (0, 1);
    expected.set (1, 3);
    expected.set (25, 1);
    expected.set (26, 1);
    expected.set (29, 1);
    // The counts array has 30 slots, so 26 and 29 are counted while 30 and 255 fall outside it.
    EXPECT_EQ (list.categoryCounts, expected); // 30 and 255 are counted nowhere

    struct Case
    {
        int category;
        juce::Array<int> rows;
    };
    // Category 7 has no record, so its filtered view must be empty with rowCount 0.
    const Case cases[] = {{1, {1, 2, 8}}, {25, {3}}, {0, {0}}, {7, {}}};

    for (const auto& c : cases)
    {
        list.currentCategory = c.category;
        list.rebuildView (1);
        EXPECT_EQ (list.rows, c.rows) << "category " << c.category;
        EXPECT_EQ (list.rowCount, c.rows.size());
    }
}

TEST (LibraryListView, PressesSelectRowsOnlyInsideTheRowArea)
{
    struct Case
    {
        int records;
        int x, y;
        int selectedRow; // -1: no selection and nobody told
    };
    // Rows are 34 pixels high, so y 40 is row 1; x must lie from 1 up to, but not including,
    // scrollBarX - 30.
    const Case cases[] = {
        {20, 0, 40, -1},   // the left edge
        {20, 1, 40, 1},    {20, 271, 40, 1},
        {20, 272, 40, -1}, // exactly scrollBarX - 30
        {20, 280, 5, -1},  // the right end of a row belongs to the scroll bar (here: on the thumb)
        {3, 280, 40, -1},  // ... and does nothing when all rows fit
        {3, 100, 400, 2},  // below the last row of a short list: the last row
        {0, 100, 40, -1},  // an empty list
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.records) + " records at " + juce::String (c.x) + "," + juce::String (c.y));
        // A fresh page per case keeps the journal and scroll position from leaking between cases.
        PageList page (c.records);
        page.mouse.press (c.x, c.y);
        page.mouse.release (c.x, c.y);

        EXPECT_EQ (page.list.selectedRow, c.selectedRow);
        EXPECT_EQ (page.list.topRow, 0);

        if (c.selectedRow >= 0)
        {
            EXPECT_EQ (page.list.selectedRecord, page.list.rows[c.selectedRow]);
            EXPECT_EQ (page.journal.actions, (std::vector<std::pair<int, int>> {{201, page.list.selectedRecord}}));
        }
        else
        {
            EXPECT_TRUE (page.journal.actions.empty());
        }
    }
}

TEST (LibraryListView, RowsOfAScrolledListAndOfAFilterCountFromTheirTop)
{
    PageList page (40);
    for (int i = 0; i < 7; ++i)
        page.mouse.wheel (50, 50, -1.0f);

    ASSERT_EQ (page.list.topRow, 7);
    // With topRow 7, y 73 falls in the third visible row, so row 9; with no filter row and record
    // indices are equal.
    page.mouse.click (50, 2 * 34 + 5);
    EXPECT_EQ (page.list.selectedRow, 9);
    EXPECT_EQ (page.list.selectedRecord, 9);

    // In the filtered view rows are [3, 29], so the second visible row selects record 29.
    page.list.currentCategory = 3; // records 3, 29
    page.list.rebuildView (1);
    page.mouse.click (50, 34 + 5);
    EXPECT_EQ (page.list.selectedRow, 1);
    EXPECT_EQ (page.list.selectedRecord, 29);
}

TEST (LibraryListView, TheWheelScrollsOneRowPerEventWithinTheEnds)
{
    PageList page (20); // fifteen fit: the top row goes from 0 to 5

    struct Step
    {
        float delta;
        int times;
        int topRow;
    };
    // Trace: three steps down reach 3; even a -0.01 delta moves a row, but ten of them stop at 5;
    // +1 gives 4; large upward steps stop at 0; one step down gives 1; a zero delta never moves.
    const Step steps[] = {{-1.0f, 3, 3}, {-0.01f, 10, 5}, {1.0f, 1, 4}, {5.0f, 10, 0}, {-1.0f, 1, 1}, {0.0f, 4, 1}};

    for (const auto& s : steps)
    {
        for (int i = 0; i < s.times; ++i)
            page.mouse.wheel (50, 50, s.delta);

        EXPECT_EQ (page.list.topRow, s.topRow) << "after " << s.times << " x " << s.delta;
        EXPECT_EQ (page.list.scrollPosition, s.topRow);
    }

    // Fifteen records fill the fifteen rows exactly, so there is nothing to scroll.
    PageList fits (15);
    fits.mouse.wheel (50, 50, -1.0f);
    EXPECT_EQ (fits.list.topRow, 0);
}

TEST (LibraryListView, HoldingTheTrackScrollsByElapsedTime)
{
    PageList page (40); // the top row goes from 0 to 25

    // Below the thumb (at the top): one row at once.
    page.mouse.press (290, 300);
    EXPECT_TRUE (page.list.isHoldScrolling());
    EXPECT_EQ (page.list.topRow, 1);

    struct Tick
    {
        juce::uint32 elapsed; // since the press
        int topRow;
    };
    // Ticks that come early or often change nothing; each whole 200 ms since the last step is one row.
    const Tick ticks[] = {{10, 1}, {199, 1}, {199, 1}, {200, 2}, {390, 2}, {650, 4}, {651, 4}, {1000, 6}};

    const auto pressedAt = page.now;

    for (const auto& t : ticks)
    {
        page.now = pressedAt + t.elapsed;
        page.list.timerCallback();
        EXPECT_EQ (page.list.topRow, t.topRow) << t.elapsed << " ms";
    }

    // It stops at the last page, and on release.
    page.now += 100000;
    page.list.timerCallback();
    EXPECT_EQ (page.list.topRow, 25);

    page.mouse.release (290, 300);
    EXPECT_FALSE (page.list.isHoldScrolling());

    // Above the thumb, now at the bottom: upwards.
    page.mouse.press (290, 5);
    EXPECT_EQ (page.list.topRow, 24);
    page.now += 400;
    page.list.timerCallback();
    EXPECT_EQ (page.list.topRow, 22);
    page.mouse.release (290, 5);
    page.now += 400;
    page.list.timerCallback();
    EXPECT_EQ (page.list.topRow, 22);
}

TEST (LibraryListView, TheThumbDragsToEitherEnd)
{
    PageList page (40);

    // At topRow 0 the thumb spans y 0 to 43 exclusive of both edges, as the edge presses further
    // down show.
    page.mouse.press (290, 20); // on the thumb
    EXPECT_FALSE (page.list.isHoldScrolling());

    page.mouse.drag (290, 2000);
    EXPECT_EQ (page.list.topRow, 25);

    // A drag into the middle of the track lands strictly between the ends, without fixing the
    // exact row.
    page.mouse.drag (290, 260);
    EXPECT_GT (page.list.topRow, 0);
    EXPECT_LT (page.list.topRow, 25);

    page.mouse.drag (290, -500);
    EXPECT_EQ (page.list.topRow, 0);
    page.mouse.release (290, -500);

    // A press exactly on the thumb's top or bottom edge does nothing.
    page.mouse.press (290, 0);
    EXPECT_FALSE (page.list.isHoldScrolling());
    page.mouse.drag (290, 2000);
    EXPECT_EQ (page.list.topRow, 0);
    page.mouse.release (290, 2000);

    page.mouse.press (290, 43);
    EXPECT_FALSE (page.list.isHoldScrolling());
    EXPECT_EQ (page.list.topRow, 0);
}

TEST (LibraryListView, DraggingARowPastAnEdgeScrollsWithoutChangingTheSelection)
{
    PageList page (20);
    page.mouse.press (50, 40);
    ASSERT_EQ (page.list.selectedRow, 1);

    // The list is 510 pixels high, so 511 is just below it; each drag event outside the rows
    // scrolls one row, and drags inside do nothing.
    page.mouse.drag (50, 511);
    page.mouse.drag (50, 600);
    EXPECT_EQ (page.list.topRow, 2);
    page.mouse.drag (50, 300); // inside: nothing
    EXPECT_EQ (page.list.topRow, 2);
    // Dragging just above the top scrolls back one row while the selected row stays 1.
    page.mouse.drag (50, -1);
    EXPECT_EQ (page.list.topRow, 1);
    EXPECT_EQ (page.list.selectedRow, 1);
}

TEST (LibraryListView, ARebuildStartsAtTheTopOfTheNewList)
{
    PageList page (40);

    for (int i = 0; i < 30; ++i)
        page.mouse.wheel (50, 50, -1.0f);

    page.mouse.click (50, 40);
    ASSERT_EQ (page.list.topRow, 25);

    // A rebuild resets the view to the top and clears the selection, even from the last page.
    page.list.rebuildView (0);
    EXPECT_EQ (page.list.topRow, 0);
    EXPECT_EQ (page.list.selectedRow, -1);
    EXPECT_EQ (page.list.selectedRecord, -1);

    // The first step after the rebuild moves from the new top, whatever the old list's position was.
    for (const int expected : {1, 2})
    {
        page.mouse.wheel (50, 50, -1.0f);
        EXPECT_EQ (page.list.topRow, expected);
    }

    // Scrolling up from the new top stays at 0, so no offset from the old position remains.
    page.list.rebuildView (0);
    page.mouse.wheel (50, 50, 1.0f);
    EXPECT_EQ (page.list.topRow, 0);
    page.mouse.wheel (50, 50, -1.0f);
    EXPECT_EQ (page.list.topRow, 1);
}

TEST (LibraryListView, ListenersAreToldOnceEachTheLastAddedFirst)
{
    std::vector<juce::String> order;
    ListJournal first (&order, "first"), second (&order, "second");

    QhsFile list;
    list.setBounds (0, 0, 334, 510);
    list.addListener (&first);
    list.addListener (&second);
    // Adding first again is ignored: each listener is told once, and the later-added second is
    // told before first.
    list.addListener (&first);

    list.records = blockOf ({libraryRecord ("A", 1)});
    list.rebuildView (0);
    EXPECT_EQ (order, (std::vector<juce::String> {"second", "first"}));

    MouseDriver mouse (list);
    // The press carries a click count of 2 and is followed by a double-click event; each listener
    // must count it once, and the first click's selection stands.
    mouse.press (50, 5, MouseDriver::left(), 2);
    list.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 5.0f},
                                             MouseDriver::left(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                                             juce::Time::getCurrentTime(), {50.0f, 5.0f},
                                             juce::Time::getCurrentTime(), 2, false));
    EXPECT_EQ (first.doubleClicks, 1);
    EXPECT_EQ (second.doubleClicks, 1);
    EXPECT_EQ (list.selectedRow, 0); // the first click of the double-click selected the row
}

TEST (LibraryListView, AnEmptyOrShortListDrawsNoScrollBar)
{
    PageList empty (0);
    const auto blank = empty.list.createComponentSnapshot (empty.list.getLocalBounds());
    EXPECT_TRUE (everyPixelIs (blank, blank.getBounds(), juce::Colour (0xff373535)));

    PageList shortList (3);
    const auto image = shortList.list.createComponentSnapshot (shortList.list.getLocalBounds());
    // In a short list the strip from x 298 to the right edge stays background, as do the rows
    // below the third.
    EXPECT_TRUE (everyPixelIs (image, {298, 0, 36, 510}, juce::Colour (0xff373535)));
    EXPECT_TRUE (everyPixelIs (image, {0, 3 * 34, 298, 510 - 3 * 34}, juce::Colour (0xff373535)));
    EXPECT_FALSE (everyPixelIs (image, {0, 0, 298, 34}, juce::Colour (0xff373535)));

    PageList longList (20);
    const auto scrolled = longList.list.createComponentSnapshot (longList.list.getLocalBounds());
    // With twenty records a thumb is drawn at the top of the scroll bar strip.
    EXPECT_FALSE (everyPixelIs (scrolled, {305, 0, 25, 43}, juce::Colour (0xff373535))); // the thumb
}

TEST (LibraryListView, Snapshot)
{
    // Starting at category 20 makes the categories wrap past 25 back to 0 in the drawn rows.
    PageList page (24, 20);
    auto& list = page.list;

    // A few awkward records: a long category name, unprintable name bytes, a category past the last name.
    auto odd = libraryRecord ("Bytes", 13, 99);
    odd.bytes[186] = 7;
    odd.bytes[187] = 200;
    list.records.append (odd.bytes.data(), 256);
    list.records.append (libraryRecord ("No Category", 40, 98).bytes.data(), 256);
    list.rebuildView (0);

    page.mouse.wheel (50, 50, -1.0f);
    page.mouse.wheel (50, 50, -1.0f);
    // After two wheel steps the click at y 112 selects the fourth visible row, row 5.
    page.mouse.click (50, 3 * 34 + 10);

    tessel::test::writeSnapshot (list, "library_list");
    EXPECT_TRUE (tessel::test::snapshotFile ("library_list").existsAsFile());
}
