#pragma once

class QhsGrid;

/**
    How the program-list page and the write dialog set up their program list, so that both lists look and
    click alike: columns 50, 140, 100 and 0 pixels wide of which the first two are tested by a pop-up click
    (a pop-up click from the third column on is one on the category column), rows of 26 pixels in letters
    15 pixels high, a 32-pixel scroll bar, the selected row on a faint blue.

    Threads: message thread only.
*/
struct ProgramListStyle
{
    static constexpr int rowHeight = 26;

    /** Applies the widths, metrics and row colours to the list. Clears its selection. */
    static void apply (QhsGrid& list);

    /** Makes the program the list's selected row and, as far as the list's current height allows, its top
        row. A program outside the list selects nothing. */
    static void showProgram (QhsGrid& list, int program);
};
