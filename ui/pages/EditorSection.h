#pragma once

#include <array>

/**
    One of the eleven framed sections of the program editor page: its index, its rectangle in page pixels
    at UI scale 1 and its title ("" for sections 6 and 10, which draw none). Section 10 is the display area
    and holds no control. No two sections overlap.

    The table is plain data shared by the editor page and the enlarged section view; the hit test is the
    one both use for a pop-up click beside the controls.

    Threads: any; the table is constant.
*/
struct EditorSection
{
    int index;
    int x, y, width, height;
    const char* title;

    /** The number of sections. */
    static constexpr int count = 11;

    /** The section that holds the display and the model line; it opens no enlarged view. */
    static constexpr int displayArea = 10;

    /** The section that has no title on the page (tempo, clock, arpeggiator, sequencer switches). */
    static constexpr int sequencerSwitches = 6;

    /** The eleven sections in index order. */
    static const std::array<EditorSection, count>& all() noexcept;

    /** The section of an index 0 to 10; any other index gives the display area's row. */
    static const EditorSection& at (int index) noexcept;

    /** The first section, in index order, whose rectangle times the scale holds the point strictly inside
        (x·s < px < (x + w)·s and y·s < py < (y + h)·s), or -1 when none does. */
    static int sectionAt (int px, int py, float scale) noexcept;
};
