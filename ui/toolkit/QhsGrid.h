#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    The scrolling list of programs of the program-list page and the write dialog. Each row stands for one
    program of one of the eight banks and shows its number ("U1:001"), its name and its category, read
    straight from the banks every time the grid paints; the grid itself holds only the (program, bank)
    pairs of its rows. Mode 0 lists one bank's 128 programs, mode 1 every program of all eight banks that
    carries a category.

    A click selects a row and reports it with a change message: action code 91 for a click, 90 for a
    pop-up click (right button, or any button with Ctrl) and 88 for a pop-up click on the category column.
    The list scrolls by its scroll bar, by dragging a pressed row past the top or bottom edge and by the
    mouse wheel. The first visible row always stays within 0 and the row count less the rows that fit, on
    every path (owners that set it directly included), and no row past the end of the list is read.

    Threads: message thread only. The banks are read without a lock while painting.
*/
class QhsGrid : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** An empty list (mode 0, argument 0) with thumb height 31 and scroll-bar width 18. */
    explicit QhsGrid (MidiCntrState* owner);
    ~QhsGrid() override;

    /** Replaces the column widths; the pop-up click test then examines that many columns. Clears the
        selection and scrolls to the top. */
    void setColumnWidths (const juce::Array<int>& widths);

    /** Rebuilds the rows: mode 0 the 128 programs of bank `argument` (0-7), mode 1 every program of the
        eight banks whose category byte equals `argument`, bank by bank, programs ascending. Clears the
        selection, scrolls to the top and repaints. */
    void fillProgramList (int mode, int argument);

    /** The number text of a row ("U1:001", "F4:128"); a row outside the list reads as bank 0, program 0. */
    juce::String formatProgramNumber (int row) const;

    /** Moves the first visible row, kept within 0 and getTopLimit(), and the scroll position with it, and
        repaints. */
    void setFirstVisibleRow (int row);

    /** Rows in the list. */
    int getRowCount() const noexcept { return rowCount; }

    /** Whole rows that fit in the grid's height. */
    int getVisibleRowCount() const noexcept;

    /** The largest first visible row: the row count less the rows that fit, never below 0. */
    int getTopLimit() const noexcept;

    /** The program of a row, or -1 outside the list. */
    int getProgramAt (int row) const noexcept;

    /** The bank of a row, or -1 outside the list. */
    int getBankAt (int row) const noexcept;

    /** How many rows the last paint drew. */
    int getRowsPainted() const noexcept { return rowsPainted; }

    /** The scroll position in rows, moved by the scroll bar and the wheel. */
    int getScrollPosition() const noexcept { return scrollPosition; }

    /** True after a press on the row area, until the next press. */
    bool isRowPressed() const noexcept { return rowPress; }

    /** True after a press on the scroll bar, until the next press. */
    bool isScrollBarDragged() const noexcept { return scrollBarDrag; }

    //==============================================================================
    /** Index of the selected row, -1 for none; owners also set it to highlight a program. */
    int selectedRow = -1;

    /** How many columns the pop-up click test examines. */
    int hitColumns = 0;

    /** The program (0-127) and bank (0-7) of the row last clicked. */
    int selectedProgram = 0, selectedBank = 0;

    /** 91 a row was clicked, 90 with a pop-up click, 88 a pop-up click on the category column. */
    int actionCode = 0;

    /** The arguments of the last fillProgramList. */
    int listMode = 0, listArgument = 0;

    int thumbHeight = 31;
    int scrollBarWidth = 18;

    /** Row colours: the fills (a zero colour fills nothing) and the texts of other and of the selected row. */
    juce::Colour unselectedRowFill{0x00000000}, selectedRowFill{0x22038fbe};
    juce::Colour numberColour{0xff00bbbb}, nameColour{0xff80ffff}, categoryColour{0xffcccccc};
    juce::Colour selectedNumberColour{0xff00cccc}, selectedNameColour{0xff80ffff}, selectedCategoryColour{0xffbbbbbb};

    /** The list index shown in the top row; owners may set it to bring a row into view (it is kept
        within 0 and getTopLimit() before every use). */
    int firstVisibleRow = 0;

    int rowHeight = 26;
    float scrollRatio = 0.0f;
    int fontHeight = 15;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** Brings the first visible row back within 0 and getTopLimit() and returns it. */
    int limitFirstVisibleRow() noexcept;

    /** Moves the scroll position to a new value within 0 and the top limit, and the list with it. */
    void scrollTo (int newPosition);

    MidiCntrState* owner = nullptr;
    int width = 0, height = 0;
    int rowCount = 0;
    juce::Array<int> programList, bankList;
    juce::Image backgroundImage, thumbImage;
    int scrollPosition = 0;
    juce::Array<int> columnWidths;
    bool rowPress = false, scrollBarDrag = false;
    int rowsPainted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QhsGrid)
};
