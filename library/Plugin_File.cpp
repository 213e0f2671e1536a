/*
 * Shows the processor's working bank as a scrolling list, one row per program, with a selected row
 * and a scroll bar to its right. Mouse presses in the row area select a row and notify the
 * listeners. Presses at the scroll bar drag the thumb or start held scrolling, which a timer
 * drives through the HeldScrollSteps clock. All scrolling passes through moveScrollPosition, which
 * limits the position and sets topRow. paint then draws the rows from topRow with renderRow, which
 * reads names and categories under the state lock, and places the thumb from scrollPosition.
 * listHeight is set only in resized, so the list shows no rows until the component has been laid
 * out.
 */
#include "library/Plugin_File.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "model/ProgramRecord.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

namespace
{
// Pairs of colours, the first for a plain row and the second for the selected one; renderRow picks
// one of each pair.
const juce::Colour rowFill (0xff3b3b43), selectedRowFill (0xff7b7f95);
const juce::Colour numberColour (0xffaaaaaa), selectedNumberColour (0xffeeeeee);
const juce::Colour nameColour (0xffcccccc), selectedNameColour (0xffffffff);
const juce::Colour categoryColour (0xffbbbbbb), selectedCategoryColour (0xffffffff);
const juce::Colour trackFill (0x50323030), trackOutline (0x5a4b4f57);
} // namespace

Plugin_File::Plugin_File (TesselAudioProcessor* owner)
    : processor (owner)
{
    // Identity order: row i shows program i, for the rowCount set at construction.
    for (int i = 0; i < rowCount; ++i)
        rowOrder.add (i);

    thumbImage = TesselImages::get (TesselImages::gridThumb);
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setVisible (true);
}

Plugin_File::~Plugin_File()
{
    // Stops any hold tick before the members that timerCallback uses go away.
    stopTimer();
}

void Plugin_File::addListener (PlugFileListener* listener)
{
    listeners.add (listener);
}

//==============================================================================
int Plugin_File::visibleRows() const noexcept
{
    // Whole rows only: with listHeight 300 and rowHeight 34, 8 rows fit. Before resized runs,
    // listHeight is 0 and so is this.
    return rowHeight > 0 ? listHeight / rowHeight : 0;
}

int Plugin_File::maxTop() const noexcept
{
    // With 128 rows and 8 that fit, the top row can go up to 120.
    return juce::jmax (0, rowCount - visibleRows());
}

bool Plugin_File::scrolls() const noexcept
{
    // Tests the component's height directly: a height of 300 fits 8 rows, fewer than 128, so the
    // bar shows.
    return rowHeight > 0 && getHeight() / rowHeight < rowCount;
}

int Plugin_File::programOfRow (int row) const noexcept
{
    // Array's [] gives 0 for a row past its end: such a row shows and selects program 0.
    return rowOrder[row];
}

void Plugin_File::selectRow (int index)
{
    // An out-of-range index or the row already selected changes nothing and causes no repaint.
    if (rowCount <= 0 || ! juce::isPositiveAndBelow (index, rowCount) || index == selectedRow)
        return;

    // The selected row goes to the top unless that would scroll past the end: row 125 with maxTop
    // 120 puts row 120 at the top, so the last rows fill the view.
    showSelection (index, juce::jmin (maxTop(), index));
}

void Plugin_File::showSelection (int row, int firstVisibleRow)
{
    if (rowCount <= 0)
        return;

    // Out-of-range rows are pulled to the nearest end: 200 selects row 127, and -5 selects row 0.
    selectedRow = juce::jlimit (0, rowCount - 1, row);
    selectedProgram = programOfRow (selectedRow);
    topRow = juce::jlimit (0, maxTop(), firstVisibleRow);

    // The thumb shows where the list now stands, and the next step goes on from there.
    scrollPosition = topRow;
    lastScrollPosition = topRow;
    repaint();
}

void Plugin_File::applyProgramsToProcessor (const Bank_Program& source, int n)
{
    if (processor == nullptr)
        return;

    auto& state = processor->midiState;
    // Never copies more than the bank holds; an n of 0 or below copies nothing.
    const auto count = juce::jmin (n, Bank_Program::numPrograms);

    // One program at a time under the lock: the source may be a synthesizer bank that a bulk receive
    // writes meanwhile, and the host may read the working bank.
    for (int i = 0; i < count; ++i)
    {
        const juce::ScopedLock sl (state.lock);
        const auto program = source.programAt (i);

        // The bank is looked up again under each lock, so a bank that is missing at that moment
        // skips the program rather than being dereferenced.
        if (state.workingBank != nullptr)
            state.workingBank->setProgramData (i, program.bytes.data(), (int) program.bytes.size());
    }
}

//==============================================================================
void Plugin_File::moveScrollPosition (int s)
{
    // Limited before it is stored: a step past either end changes nothing, and the next step back moves
    // at once.
    const auto c = juce::jlimit (0, maxTop(), s);
    lastScrollPosition = c;

    // Keeps the top a real row even when the list is empty: rowCount 0 gives maxTop 0 and rowCount
    // - 1 = -1, and jmax brings it back to 0.
    const auto top = juce::jmax (0, juce::jmin (c, juce::jmin (rowCount - 1, maxTop())));

    // Nothing moved, so there is no repaint.
    if (c == scrollPosition && top == topRow)
        return;

    scrollPosition = c;
    topRow = top;
    repaint();
}

void Plugin_File::step (int direction)
{
    // A direction of +1 moves one row toward the end of the list, and -1 one row toward the start.
    moveScrollPosition (scrollPosition + direction);
}

void Plugin_File::startHoldScrolling (int direction)
{
    scrollDirection = direction;
    // Direction 1 (a press above the thumb) steps toward the start, and 0 toward the end. The
    // first step is taken on the press itself, before any tick.
    step (direction == 1 ? -1 : 1);
    heldSteps.start (millisecondCounter());
    startTimer (HeldScrollSteps::tickMs);
}

void Plugin_File::timerCallback()
{
    if (! heldSteps.isHeld())
    {
        stopTimer();
        return;
    }

    const auto now = millisecondCounter();

    // Takes every step that is due since the last one, so a late tick catches up. By the 200 ms
    // pace, a tick 450 ms after the last step takes two steps.
    while (heldSteps.takeDueStep (now))
        step (scrollDirection == 1 ? -1 : 1);
}

void Plugin_File::placeThumb()
{
    // Rows per pixel of thumb travel: listHeight 300 less thumbHeight 43 gives travel 257, and
    // maxTop 120 / 257 ≈ 0.467. A scrollPosition of 60 then puts thumbY at 128.
    const auto travel = listHeight - thumbHeight;
    unitsPerPixel = travel > 0 ? (float) maxTop() / (float) travel : 0.0f;
    thumbY = unitsPerPixel > 0.0f ? (int) ((float) scrollPosition / unitsPerPixel) : 0;
}

//==============================================================================
bool Plugin_File::pointerInColumn (int x) const noexcept
{
    int left = 0;

    // Walks the column edges from the left. Edges are exclusive: with widths 50 and 180, x 30 and
    // x 100 are in a column, but x 50 and x 240 are not.
    for (int i = 0; i < juce::jmin (columnCount, columnWidths.size()); ++i)
    {
        const auto right = left + columnWidths[i];

        if (left < x && right > x)
            return true;

        left = right;
    }

    return false;
}

void Plugin_File::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts without a row press or a thumb drag; later drags depend on what this press
    // sets.
    rowPressed = false;
    thumbDragged = false;
    grabKeyboardFocus();

    const int x = e.x;
    const int y = e.y;
    // With rowAreaWidth 242 the edge is 212. A press exactly at x 0 or x 212 matches neither
    // branch and does nothing.
    const int scrollBarEdge = rowAreaWidth - 30;

    if (x > 0 && x < scrollBarEdge)
    {
        rowPressed = true;

        if (rowCount > 0 && rowHeight > 0)
        {
            // Row under the pointer: y 100 with rowHeight 34 is visible row 2, and with topRow 10
            // that is row 12.
            selectedRow = juce::jlimit (0, rowCount - 1, y / rowHeight + topRow);
            selectedProgram = programOfRow (selectedRow);
            repaint();

            // A listener may delete this component during the call; the SafePointer lets the
            // method return before it touches freed members.
            juce::Component::SafePointer<Plugin_File> self (this);
            listeners.call (*this, [] (PlugFileListener& l) { l.plugFileAction (PlugFileListener::rowPressed, 0); });

            if (self == nullptr)
                return;
        }

        repaint();

        // The framework's pop-up-menu click: the right button, or any button with ctrl held.
        if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
        {
            const auto code = pointerInColumn (x) ? PlugFileListener::rightClickColumn
                                                  : PlugFileListener::rightClickOutside;
            listeners.call (*this, [code] (PlugFileListener& l) { l.plugFileAction (code, 0); });
        }

        return;
    }

    if (x > scrollBarEdge && scrolls())
    {
        // The thumb as the last paint placed it (computed the same way here, so that a press before the
        // first paint tests the right place).
        placeThumb();

        // Bounds are strict: a press exactly on the thumb's top or bottom edge neither drags nor
        // scrolls.
        if (y > thumbY && y < thumbY + thumbHeight)
            thumbDragged = true;
        else if (y < thumbY)
            startHoldScrolling (1);
        else if (y > thumbY + thumbHeight)
            startHoldScrolling (0);
    }
}

void Plugin_File::mouseDrag (const juce::MouseEvent& e)
{
    if (thumbDragged)
    {
        // Travel here is measured from whole rows: 8 rows × 34 − 43 gives 229 pixels.
        const auto track = visibleRows() * rowHeight - thumbHeight;

        if (track <= 0)
            return;

        unitsPerPixel = (float) maxTop() / (float) track;

        // Maps the pointer to a position: e.y 150 gives p = 150 − 43 + 20 = 127, and 127 × (120 /
        // 229) ≈ 66. Pointers above the track give 0.
        auto p = juce::jmax (0, e.y - thumbHeight + 20);

        // The far end gives (229 + 1) × 0.524 ≈ 120, which is maxTop, so dragging to the bottom
        // reaches the last page.
        if (p > track)
            p = track + 1;

        moveScrollPosition ((int) ((float) p * unitsPerPixel));
        return;
    }

    if (rowPressed && scrolls())
    {
        // Dragging from a row past the list's bottom or top edge scrolls one row for each drag
        // event.
        if (e.y > listHeight)
            step (1);
        else if (e.y < 0)
            step (-1);
    }
}

void Plugin_File::mouseUp (const juce::MouseEvent&)
{
    // A release anywhere ends held scrolling; the timer is stopped here as well as by the next
    // tick.
    heldSteps.stop();
    stopTimer();
}

void Plugin_File::mouseDoubleClick (const juce::MouseEvent&)
{
    listeners.call (*this, [] (PlugFileListener& l) { l.plugFileDoubleClicked(); });
}

void Plugin_File::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrolls())
        return;

    // One row for each wheel event, whatever the delta's size. A negative deltaY moves toward the
    // end of the list.
    if (wheel.deltaY < 0.0f)
        step (1);
    else if (wheel.deltaY > 0.0f)
        step (-1);
}

void Plugin_File::resized()
{
    // The sizes that visibleRows, placeThumb and paint read.
    listWidth = getWidth();
    listHeight = getHeight();
}

//==============================================================================
juce::Image Plugin_File::renderRow (int row, bool highlighted) const
{
    // The row leaves 4 pixels of the row area free, and is never narrower than 1 pixel.
    const int width = juce::jmax (1, rowAreaWidth - 4);
    juce::Image image (juce::Image::ARGB, width, juce::jmax (1, rowHeight), true);

    const auto program = programOfRow (row);
    juce::String name;
    int category = 0;

    if (processor != nullptr)
    {
        auto& state = processor->midiState;
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank != nullptr)
        {
            const auto& bank = *state.workingBank;
            name = bank.programNameAt (program);
            // The category is the byte at ProgramRecord::categoryByte of the program's data, read
            // under the same lock as the name.
            category = (int) bank.programAt (program).bytes[(size_t) ProgramRecord::categoryByte];
        }
    }

    juce::Graphics g (image);
    // The background is filled first so that the corners outside the rounded box match the list.
    g.fillAll (backgroundColour);

    const juce::Rectangle<float> box (0.0f, 4.0f, (float) width, (float) (rowHeight - 8));
    g.setColour (highlighted ? selectedRowFill : rowFill);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, 4.0f, 2.0f);

    const auto style = highlighted ? juce::Font::bold : juce::Font::plain;

    g.setFont (TesselFonts::arial ((float) numberFontSize, style));
    g.setColour (highlighted ? selectedNumberColour : numberColour);
    // Shows the 1-based row number (row 0 shows "1"), not the program number from rowOrder.
    g.drawSingleLineText (juce::String (row + 1), 7, numberFontSize + 4);

    g.setFont (TesselFonts::arial ((float) nameFontSize, style));
    g.setColour (highlighted ? selectedNameColour : nameColour);
    g.drawSingleLineText (name, 44, numberFontSize + 8);

    // A category byte past the table shows no text.
    g.setFont (TesselFonts::arial ((float) categoryFontSize, style));
    g.setColour (highlighted ? selectedCategoryColour : categoryColour);
    g.drawText (ProgramCategoryNames::nameFor (category), 0, numberFontSize - 8, rowAreaWidth - 20, 20,
                juce::Justification::bottomRight, true);
    return image;
}

void Plugin_File::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto fit = visibleRows();

    // Draws at most the rows that fit, starting at topRow, each rowHeight below the last.
    for (int i = 0; i < juce::jmin (fit, rowCount); ++i)
    {
        const auto row = topRow + i;

        if (row < rowCount)
            g.drawImageAt (renderRow (row, row == selectedRow), 0, i * rowHeight);
    }

    if (! scrolls())
        return;

    // The track sits right of the row area: 242 + 36 / 18 + 1 gives x 245, with a width of 36 − 12
    // = 24.
    const juce::Rectangle<float> track ((float) (rowAreaWidth + scrollBarWidth / 18 + 1), 0.0f,
                                        (float) (scrollBarWidth - 12), (float) listHeight);
    g.setColour (trackFill);
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (trackOutline);
    g.drawRoundedRectangle (track, 3.0f, 2.1f);

    // The thumb is placed again at every paint, so it follows the latest scrollPosition.
    placeThumb();
    g.setColour (juce::Colours::black);
    WidgetImages::drawWhole (g, thumbImage, rowAreaWidth + scrollBarWidth / 18, thumbY, 25, 43,
                             juce::Colour (0xff8a8f94));
}
