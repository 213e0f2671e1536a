/*
 * Draws and drives a scrolling program list whose rows are (program, bank) pairs built by
 * fillProgramList from the owner's banks, with names and categories read from those banks only at
 * paint time. firstVisibleRow decides which rows paint, and scrollPosition drives the wheel and
 * the thumb. limitFirstVisibleRow clamps the first visible row before each use, and scrollTo and
 * setFirstVisibleRow set the two to the same value. A press selects a row and sets
 * selectedProgram, selectedBank and actionCode before sendChangeMessage, so listeners read those
 * fields in their callback. width and height are cached in resized, so all geometry reads zero
 * until the first layout.
 */
#include "ui/toolkit/QhsGrid.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "ui/toolkit/PopupClick.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

namespace
{
constexpr int numBanks = 8;

// Returns a bank only when the state exists, the index is 0 to 7 and the state holds that many
// banks; otherwise it returns nullptr and callers skip the bank.
const Bank_Program* bankOf (const MidiCntrState* state, int bank)
{
    if (state == nullptr || !juce::isPositiveAndBelow (bank, numBanks) || bank >= state->banks.size())
        return nullptr;

    return state->banks[bank];
}
} // namespace

QhsGrid::QhsGrid (MidiCntrState* ownerToUse)
    : owner (ownerToUse)
{
    backgroundImage = TesselImages::get (TesselImages::gridBack);
    thumbImage = TesselImages::get (TesselImages::gridThumb);
    setWantsKeyboardFocus (true);
}

QhsGrid::~QhsGrid() = default;

void QhsGrid::setColumnWidths (const juce::Array<int>& widths)
{
    columnWidths = widths;
    // hitColumns follows the new count, so a pop-up click then examines every given column.
    hitColumns = widths.size();
    selectedRow = -1;
    firstVisibleRow = 0;
    scrollPosition = 0;
}

void QhsGrid::fillProgramList (int mode, int argument)
{
    listMode = mode;
    listArgument = argument;
    // clearQuick empties both lists but keeps their storage; they are filled in step, so row i
    // always pairs programList[i] with bankList[i].
    programList.clearQuick();
    bankList.clearQuick();

    // Any mode other than 0 or 1 leaves the list empty.
    if (mode == 0)
    {
        // Only the eight banks exist: any other bank lists nothing.
        if (juce::isPositiveAndBelow (argument, numBanks))
        {
            for (int p = 0; p < Bank_Program::numPrograms; ++p)
            {
                programList.add (p);
                bankList.add (argument);
            }
        }
    }
    else if (mode == 1)
    {
        for (int b = 0; b < numBanks; ++b)
        {
            // Banks the state does not hold are skipped, not listed.
            if (const auto* bank = bankOf (owner, b))
            {
                for (int p = 0; p < Bank_Program::numPrograms; ++p)
                {
                    // programAt reads a byte beyond the bank's stored data as 0.
                    if (bank->programAt (p).getCategory() == argument)
                    {
                        programList.add (p);
                        bankList.add (b);
                    }
                }
            }
        }
    }

    // rowCount caches the list size, and getProgramAt, getBankAt, formatProgramNumber and paint
    // bound their reads by it.
    rowCount = programList.size();
    selectedRow = -1;
    firstVisibleRow = 0;
    scrollPosition = 0;
    repaint();
}

int QhsGrid::getProgramAt (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, rowCount) ? programList.getUnchecked (row) : -1;
}

int QhsGrid::getBankAt (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, rowCount) ? bankList.getUnchecked (row) : -1;
}

juce::String QhsGrid::formatProgramNumber (int row) const
{
    const bool inList = juce::isPositiveAndBelow (row, rowCount);
    const int bank = inList ? bankList.getUnchecked (row) : 0;
    const int program = inList ? programList.getUnchecked (row) : 0;

    // Banks 0 to 3 read U1 to U4 and banks 4 to 7 read F1 to F4; the program is one-based and
    // padded to three digits. Example: bank 5 and program 41 give "F2", then ":0", then "42",
    // which is "F2:042".
    juce::String text = bank >= 4 ? "F" + juce::String (bank - 3) : "U" + juce::String (bank + 1);

    if (program < 9)
        text << ":00";
    else if (program < 99)
        text << ":0";
    else
        text << ":";

    return text + juce::String (program + 1);
}

int QhsGrid::getVisibleRowCount() const noexcept
{
    // Example: a height of 260 and a rowHeight of 26 fit 10 rows; a zero row height gives 0
    // instead of dividing by zero.
    return rowHeight > 0 ? juce::jmax (0, height / rowHeight) : 0;
}

int QhsGrid::getTopLimit() const noexcept
{
    // Example: 128 rows with 10 visible give 118. A list shorter than the grid gives 0, so the
    // clamp range used below is never inverted.
    return juce::jmax (0, rowCount - getVisibleRowCount());
}

int QhsGrid::limitFirstVisibleRow() noexcept
{
    firstVisibleRow = juce::jlimit (0, getTopLimit(), firstVisibleRow);
    return firstVisibleRow;
}

void QhsGrid::setFirstVisibleRow (int row)
{
    firstVisibleRow = row;

    // The scroll bar's thumb and the next wheel step start from where the list now is.
    scrollPosition = limitFirstVisibleRow();
    repaint();
}

void QhsGrid::scrollTo (int newPosition)
{
    // Returning early skips a repaint when the wheel or thumb asks for the current position.
    if (newPosition == scrollPosition)
        return;

    scrollPosition = juce::jlimit (0, getTopLimit(), newPosition);
    firstVisibleRow = scrollPosition;
    limitFirstVisibleRow();
    repaint();
}

void QhsGrid::mouseDown (const juce::MouseEvent& e)
{
    rowPress = false;
    scrollBarDrag = false;
    grabKeyboardFocus();
    // The first row is clamped before the hit test, so the row under the pointer matches the list
    // as painted.
    limitFirstVisibleRow();

    const int scrollBarLeft = width - scrollBarWidth;

    // A press at x 0 or on the scroll bar is not a row press.
    if (e.x > 0 && e.x < scrollBarLeft)
    {
        rowPress = true;

        if (rowCount > 0 && rowHeight > 0)
        {
            // Example: with rowHeight 26, e.y 60 and first row 5, this selects row 7; a press
            // below the last row selects the last row.
            const int row = juce::jlimit (0, rowCount - 1, e.y / rowHeight + firstVisibleRow);
            selectedRow = row;
            selectedProgram = programList.getUnchecked (row);
            selectedBank = bankList.getUnchecked (row);
            actionCode = 91;
            sendChangeMessage();
            repaint();
        }
        else
        {
            selectedRow = -1;
            repaint();
        }

        if (PopupClick::is (e))
        {
            // Starting at hitColumns means no column was hit. A point exactly on a column edge
            // matches neither neighbour.
            int column = hitColumns;
            int left = 0;

            for (int i = 0; i < hitColumns && i < columnWidths.size(); ++i)
            {
                const int w = columnWidths.getUnchecked (i);

                if (left < e.x && left + w > e.x)
                {
                    column = i;
                    break;
                }

                left += w;
            }

            // JUCE delivers change messages asynchronously and merges them, so a pop-up click
            // gives one callback that sees 90 or 88, not 91.
            actionCode = column == 2 ? 88 : 90;
            sendChangeMessage();
        }
    }

    // A press exactly on the scroll bar's left edge starts neither a row press nor a scroll drag.
    if (e.x > scrollBarLeft)
        scrollBarDrag = true;
}

void QhsGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (rowHeight <= 0)
        return;

    limitFirstVisibleRow();
    const int visibleRows = getVisibleRowCount();
    const int topLimit = rowCount - visibleRows;

    if (scrollBarDrag)
    {
        // The thumb travels over the height of the visible rows less its own height.
        const int track = visibleRows * rowHeight - thumbHeight;

        // A grid too small to hold a scroll track does not scroll by it.
        if (track <= 0)
            return;

        // This is rows per pixel of track. Example: 118 rows over a 229-pixel track gives about
        // 0.515.
        const float ratio = (float)topLimit / (float)track;
        // The pointer's y less thumbHeight is the offset along the track, and presses above that
        // count as 0.
        int position = juce::jmax (0, e.y - thumbHeight);

        if (position > track)
            position = track + 1;

        // scrollTo clamps the product to the top limit.
        scrollTo ((int)((float)position * ratio));
    }
    else if (rowPress)
    {
        // Dragging a pressed row past the bottom or top edge scrolls by one row for each drag
        // event.
        if (e.y > height)
        {
            if (firstVisibleRow < juce::jmin (rowCount - 1, topLimit))
            {
                ++firstVisibleRow;
                repaint();
            }
        }
        else if (e.y < 0 && firstVisibleRow > 0)
        {
            firstVisibleRow = juce::jmin (firstVisibleRow - 1, juce::jmax (0, topLimit));
            repaint();
        }
    }
}

void QhsGrid::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event above the grid, or one with no vertical movement, changes nothing. Moving the
    // wheel up shifts the list one row toward the top.
    if (e.y < 0 || wheel.deltaY == 0.0f)
        return;

    limitFirstVisibleRow();
    scrollTo (wheel.deltaY > 0.0f ? scrollPosition - 1 : scrollPosition + 1);
}

void QhsGrid::paint (juce::Graphics& g)
{
    const int W = width, H = height, S = scrollBarWidth;
    // Clamping here means painting never starts past the last full page.
    const int first = limitFirstVisibleRow();
    const int visibleRows = getVisibleRowCount();

    auto columnLeft = [this] (int count)
    {
        int sum = 0;
        for (int i = 0; i < count && i < columnWidths.size(); ++i)
            sum += columnWidths.getUnchecked (i);
        return sum;
    };

    // Row lines and fills end 4 pixels past the first three columns.
    const float lineRight = (float)(4 + columnLeft (3));

    auto drawBackground = [&]
    {
        // At 25 % (colour 0x40000000).
        WidgetImages::draw (g, backgroundImage, 0, 0, W - S - 15, H, 0, 0, backgroundImage.getWidth(),
                            backgroundImage.getHeight(), juce::Colour (0xff1b2530), (float)0x40 / 255.0f);
    };

    drawBackground();
    // rowsPainted counts the rows drawn in this pass, for getRowsPainted.
    rowsPainted = 0;

    // Only rows that exist are painted, however the first visible row was set.
    for (int i = 0; i < visibleRows && first + i < rowCount; ++i)
    {
        const int listIndex = first + i;
        const int y = i * rowHeight;
        const int program = programList.getUnchecked (listIndex);
        const auto* bank = bankOf (owner, bankList.getUnchecked (listIndex));

        juce::String name, category;

        // A row whose bank is missing or whose program is out of range paints its number with an
        // empty name and category.
        if (bank != nullptr && juce::isPositiveAndBelow (program, Bank_Program::numPrograms))
        {
            name = bank->programNameAt (program);
            category = ProgramCategoryNames::nameFor (bank->programAt (program).getCategory());
        }

        g.setColour (juce::Colour (0xff555555));
        g.drawHorizontalLine (y, 0.0f, lineRight);

        const bool selected = listIndex == selectedRow;
        juce::Colour numberText, nameText, categoryText;

        if (selected)
        {
            g.setFont (TesselFonts::arial ((float)fontHeight, juce::Font::bold));

            // A zero ARGB means no fill; the selected fill runs 3 pixels taller than the row.
            if (selectedRowFill.getARGB() != 0)
            {
                g.setColour (selectedRowFill);
                g.fillRect (0.0f, (float)y, lineRight, (float)(rowHeight + 3));
            }

            numberText = selectedNumberColour;
            nameText = selectedNameColour;
            categoryText = selectedCategoryColour;
        }
        else
        {
            g.setFont (TesselFonts::arial ((float)fontHeight));

            if (unselectedRowFill.getARGB() != 0)
            {
                g.setColour (unselectedRowFill);
                g.fillRect (0.0f, (float)y, lineRight, (float)(rowHeight - 1));
            }

            numberText = numberColour;
            nameText = nameColour;
            categoryText = categoryColour;
        }

        // Text baselines sit fontHeight + 4 below the row top, and the name and category start 6
        // pixels into their columns.
        const int baseline = y + fontHeight + 4;
        g.setColour (numberText);
        g.drawSingleLineText (formatProgramNumber (listIndex), 7, baseline);
        g.setColour (nameText);
        g.drawSingleLineText (name, 6 + columnLeft (1), baseline);
        g.setColour (categoryText);
        g.drawSingleLineText (category, 6 + columnLeft (2), baseline);
        ++rowsPainted;
    }

    // The scroll bar.
    const int X = W - S;
    const int visibleHeight = visibleRows * rowHeight;

    if (unselectedRowFill.getARGB() != 0)
    {
        g.setColour (unselectedRowFill);
        g.fillRect (X, 0, S - 2, visibleHeight);
    }

    const int thumbTravel = H - thumbHeight;
    // Example: 128 rows, 10 visible, H 260 and thumb 31 give a travel of 229 and a ratio of
    // 118/229. A scrollPosition of 118 then puts the thumb top at 229, so the thumb meets the
    // bottom.
    scrollRatio = thumbTravel != 0 ? (float)(rowCount - visibleRows) / (float)thumbTravel : 0.0f;

    // Drawn only when the rows overflow and the grid is tall enough for the thumb to travel.
    if (rowHeight * rowCount > visibleHeight && thumbTravel > 0 && scrollRatio > 0.0f)
    {
        const auto track = juce::Rectangle<float> ((float)X, 0.0f, (float)(S - 2), (float)visibleHeight);
        g.setColour (juce::Colour (0xff1f2224));
        g.fillRoundedRectangle (track, 2.0f);
        g.setColour (juce::Colour (0x55808040));
        g.drawRoundedRectangle (track, 2.0f, 1.0f);

        // The division by scrollRatio only runs inside this block, where the condition keeps it
        // above zero.
        WidgetImages::draw (g, thumbImage, X + S / 18, (int)((float)scrollPosition / scrollRatio), S - 2,
                            thumbHeight + 2, 0, 0, thumbImage.getWidth(), thumbImage.getHeight(),
                            juce::Colour (0xff8a8a8a), (float)0xe6 / 255.0f);
    }

    drawBackground();
}

void QhsGrid::resized()
{
    // The cached size feeds getVisibleRowCount and the hit tests. Clamping after a resize keeps
    // the first row valid when more rows fit.
    width = getWidth();
    height = getHeight();
    limitFirstVisibleRow();
}
