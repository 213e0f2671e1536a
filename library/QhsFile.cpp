/*
 * Lists library records held as packed ProgramRecord bytes in `records`, either all of them or
 * only those of currentCategory. rebuildRows builds `rows` (record indices) and the per-category
 * counts in one pass, then tells the listeners the counts changed. Any change to `records` needs a
 * rebuild before the next paint or selection, because rows hold record indices. Scrolling works as
 * in the preset list: clicks, thumb drags, held track presses timed by HeldScrollSteps, and the
 * wheel, all limited through scrollStep and applyScrollPosition. selectRow reports the selected
 * record's index to the listeners.
 */
#include "library/QhsFile.h"

#include "library/LibraryRecords.h"
#include "model/ProgramCategoryNames.h"
#include "model/ProgramRecord.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

#include <array>

namespace
{
const juce::Colour rowFill (0xff3b3b43), selectedRowFill (0xff7b7f95);
const juce::Colour numberColour (0xffaaaaaa), selectedNumberColour (0xffeeeeee);
const juce::Colour nameColour (0xffcccccc), selectedNameColour (0xffffffff);
const juce::Colour categoryColour (0xffbbbbbb), selectedCategoryColour (0xffffffff);
const juce::Colour trackFill (0x50323030), trackOutline (0x5a4b4f57);
} // namespace

QhsFile::QhsFile()
{
    // One zero slot per counted category, so that rebuildRows can set each slot.
    categoryCounts.insertMultiple (0, 0, numCountEntries);
    thumbImage = TesselImages::get (TesselImages::gridThumb);
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

QhsFile::~QhsFile()
{
    stopTimer();
}

void QhsFile::addListener (QhsFileListener* listener)
{
    listeners.add (listener);
}

//==============================================================================
int QhsFile::rowsThatFit() const noexcept
{
    return rowHeight > 0 ? listHeight / rowHeight : 0;
}

bool QhsFile::rowsDoNotAllFit() const noexcept
{
    // With rowHeight 0 no rows fit, so any non-empty list counts as scrolling.
    return rowsThatFit() < rowCount;
}

void QhsFile::rebuildView (int filter)
{
    // The library may have been changed in place (rename, delete, clear): its index is made anew when next
    // needed.
    indexedRecords = -1;
    rebuildRows (filter);
}

void QhsFile::rebuildRows (int filter)
{
    filterByCategory = filter;
    // Every rebuild clears the selection and goes back to the top.
    selectedRow = -1;
    selectedRecord = -1;
    topRow = 0;
    scrollPosition = 0;
    // The scroll record starts again with the new list, so the first step from the top always moves.
    lastScrollPosition = 0;

    const auto count = recordCount (records);
    const auto* bytes = static_cast<const juce::uint8*> (records.getData());
    std::array<int, numCountEntries> counts {};

    rows.clearQuick();
    // Filter 1 reserves nothing, because how many records match is not known yet; any other filter
    // lists every record.
    rows.ensureStorageAllocated (filter == 1 ? 0 : count);

    // One pass over the category bytes gives the rows and the counts.
    for (int r = 0; r < count; ++r)
    {
        // Record r starts at r × ProgramRecord::size, and its category is at categoryByte from
        // there.
        const int category = bytes[(size_t) r * ProgramRecord::size + ProgramRecord::categoryByte];

        // Only filter 1 narrows the list to currentCategory; every other filter value keeps all
        // records.
        if (filter != 1 || category == currentCategory)
            rows.add (r);

        // Only categories that have an entry are counted; any other byte counts nowhere.
        if (category < numCountEntries)
            ++counts[(size_t) category];
    }

    rowCount = rows.size();
    // Remembers how many records the rows were built from.
    rowsBuiltFor = count;
    repaint();

    // Counts are published only after the full pass, so listeners never see partial totals.
    for (int c = 0; c < numCountEntries; ++c)
        categoryCounts.set (c, counts[(size_t) c]);

    listeners.call (*this, [] (QhsFileListener& l) { l.fileListAction (QhsFileListener::countsChanged, 100); });
}

void QhsFile::selectRow (int position)
{
    // The caller supplies the position; mouseDown limits it to the list first.
    selectedRow = position;
    selectedRecord = rows[position];
    repaint();

    const auto record = selectedRecord;
    listeners.call (*this, [record] (QhsFileListener& l) { l.fileListAction (QhsFileListener::rowSelected, record); });
}

int QhsFile::getNumRecords() const
{
    return recordCount (records);
}

bool QhsFile::hasValidSelection() const
{
    // Both indices are checked, so a selection made before `records` shrank no longer counts as
    // valid.
    return rowCount > 0 && juce::isPositiveAndBelow (selectedRow, rowCount)
        && juce::isPositiveAndBelow (selectedRecord, getNumRecords());
}

//==============================================================================
void QhsFile::applyScrollPosition()
{
    // With 20 rows and 8 that fit, the top can go up to 12; the top row then equals the limited
    // position.
    const auto largestTop = juce::jmax (0, rowCount - rowsThatFit());
    scrollPosition = juce::jlimit (0, largestTop, scrollPosition);
    topRow = juce::jmax (0, juce::jmin (scrollPosition, rowCount - 1));
    repaint();
}

void QhsFile::scrollStep (int step)
{
    // Kept within the list at every step: a step past either end changes nothing, and the next step back
    // moves at once.
    const auto largestTop = juce::jmax (0, rowCount - rowsThatFit());
    // A step past either end leaves scrollPosition unchanged, and so causes no repaint.
    const auto next = juce::jlimit (0, largestTop, scrollPosition + step);

    if (next == scrollPosition)
        return;

    scrollPosition = next;
    lastScrollPosition = next;
    applyScrollPosition();
}

void QhsFile::startHoldScrolling (int direction)
{
    scrollDirection = direction;
    // Direction 1 (a press above the thumb) steps toward the start, and 0 toward the end. The
    // first step is taken at once.
    scrollStep (direction == 1 ? -1 : 1);
    heldSteps.start (millisecondCounter());
    startTimer (HeldScrollSteps::tickMs);
}

void QhsFile::stopHoldScrolling()
{
    heldSteps.stop();
    stopTimer();
}

void QhsFile::timerCallback()
{
    if (! heldSteps.isHeld())
    {
        stopTimer();
        return;
    }

    const auto now = millisecondCounter();

    // Takes every step that is due, so a late tick catches up.
    while (heldSteps.takeDueStep (now))
        scrollStep (scrollDirection == 1 ? -1 : 1);
}

//==============================================================================
void QhsFile::mouseDown (const juce::MouseEvent& e)
{
    draggingRows = false;
    draggingThumb = false;
    grabKeyboardFocus();

    const int x = e.x;
    const int y = e.y;

    // Presses left of scrollBarX − 30 select. x 0 and x exactly scrollBarX − 30 match neither
    // branch.
    if (x > 0 && x < scrollBarX - 30)
    {
        draggingRows = true;

        if (rowCount > 0)
            selectRow (juce::jlimit (0, rowCount - 1, y / rowHeight + topRow));

        repaint();
        return;
    }

    if (x > scrollBarX - 30 && rowsDoNotAllFit())
    {
        // The thumb as the last paint placed it (computed the same way here, so that a press before the
        // first paint tests the right place).
        const auto travel = listHeight - thumbHeight;
        // Rows per pixel of travel. With 20 rows, 8 that fit and travel 257, the ratio is 12 / 257
        // ≈ 0.047, so position 6 puts the thumb at 128.
        scrollRatio = travel > 0 ? (float) (rowCount - rowsThatFit()) / (float) travel : 0.0f;
        thumbY = scrollRatio > 0.0f ? (int) ((float) scrollPosition / scrollRatio) : 0;

        if (y > thumbY && y < thumbY + thumbHeight)
            draggingThumb = true;
        else if (y < thumbY)
            startHoldScrolling (1);
        else if (y > thumbY + thumbHeight)
            startHoldScrolling (0);
    }
}

void QhsFile::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingThumb)
    {
        const auto fit = rowsThatFit();
        // Travel is at least 1 pixel, so the division below never divides by zero.
        const auto travel = juce::jmax (1, fit * rowHeight - thumbHeight);
        scrollRatio = (float) (rowCount - fit) / (float) travel;

        auto t = juce::jmax (0, e.y - thumbHeight + 20);

        if (t > travel)
            t = travel + 1;

        const auto position = (int) ((float) t * scrollRatio);

        // Only a new position repaints; applyScrollPosition then limits it to the list.
        if (position != lastScrollPosition)
        {
            lastScrollPosition = position;
            scrollPosition = position;
            applyScrollPosition();
        }

        return;
    }

    if (draggingRows && rowsDoNotAllFit())
    {
        // Dragging from a row past the list's bottom or top edge scrolls one row for each drag
        // event.
        if (e.y > listHeight)
            scrollStep (1);
        else if (e.y < 0)
            scrollStep (-1);
    }
}

void QhsFile::mouseUp (const juce::MouseEvent&)
{
    stopHoldScrolling();
}

void QhsFile::mouseDoubleClick (const juce::MouseEvent&)
{
    listeners.call (*this, [] (QhsFileListener& l) { l.fileListDoubleClicked(); });
}

void QhsFile::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! rowsDoNotAllFit())
        return;

    // One row for each wheel event; a positive deltaY moves toward the start.
    if (wheel.deltaY > 0.0f)
        scrollStep (-1);
    else if (wheel.deltaY < 0.0f)
        scrollStep (1);
}

void QhsFile::resized()
{
    listHeight = getHeight();
}

//==============================================================================
juce::Image QhsFile::renderRow (int position) const
{
    const int width = juce::jmax (1, scrollBarX - 4);
    juce::Image image (juce::Image::ARGB, width, juce::jmax (1, rowHeight), true);

    // A position outside the rows gives the cleared, transparent image.
    if (! juce::isPositiveAndBelow (position, rows.size()))
        return image;

    const auto record = rows[position];
    const bool selected = position == selectedRow;

    juce::Graphics g (image);
    g.fillAll (backgroundColour);

    const juce::Rectangle<float> box (0.0f, 4.0f, (float) width, (float) (rowHeight - 8));
    g.setColour (selected ? selectedRowFill : rowFill);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, 4.0f, 2.0f);

    const auto style = selected ? juce::Font::bold : juce::Font::plain;

    g.setFont (TesselFonts::arial (14.0f, style));
    g.setColour (selected ? selectedNumberColour : numberColour);
    // Shows the 1-based position in the filtered list, not the record index.
    g.drawSingleLineText (juce::String (position + 1), 7, 18);

    g.setFont (TesselFonts::arial (15.0f, style));
    g.setColour (selected ? selectedNameColour : nameColour);
    g.drawSingleLineText (recordName (records, record), 44, 22);

    g.setFont (TesselFonts::arial (12.0f, style));
    g.setColour (selected ? selectedCategoryColour : categoryColour);
    g.drawText (ProgramCategoryNames::nameFor (recordCategory (records, record)), 0, 6, scrollBarX - 20, 20,
                juce::Justification::bottomRight, true);
    return image;
}

void QhsFile::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto fit = rowsThatFit();

    for (int i = 0; i < juce::jmin (fit, rowCount); ++i)
    {
        const auto position = topRow + i;

        if (position < rowCount)
            g.drawImageAt (renderRow (position), 0, i * rowHeight);
    }

    // The scroll bar is drawn only when some rows do not fit.
    if (fit < rowCount)
    {
        const juce::Rectangle<float> track ((float) (scrollBarX + scrollBarWidth / 18 + 1), 0.0f,
                                            (float) (scrollBarWidth - 12), (float) listHeight);
        g.setColour (trackFill);
        g.fillRoundedRectangle (track, 3.0f);
        g.setColour (trackOutline);
        g.drawRoundedRectangle (track, 3.0f, 2.1f);

        const auto travel = listHeight - thumbHeight;
        scrollRatio = travel > 0 ? (float) (rowCount - fit) / (float) travel : 0.0f;
        // The thumb is placed again at every paint, so it follows the latest scrollPosition.
        thumbY = scrollRatio > 0.0f ? (int) ((float) scrollPosition / scrollRatio) : 0;

        g.setColour (juce::Colours::black);
        WidgetImages::drawWhole (g, thumbImage, scrollBarX + scrollBarWidth / 18, thumbY, 25, 43,
                                 juce::Colour (0xff8a8f94));
    }
}
