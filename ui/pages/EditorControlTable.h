#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class QhsCont;

/**
    Which control edits which program parameter on the editor page, where it sits, the range it covers,
    its form and how its value reads: the whole parameter layout of the page, as plain data.

    Both panels that own a control array (the editor page and the enlarged section view) create 115
    controls, slot i for parameter index i, and fill them from this table with setupControls. Slots 99,
    100 and 111 to 114 have no row: they keep no size, label or range and belong to no section. The four
    sequence destinations (107 to 110) have rows but no section and lie far above the page: the sequencer
    page edits them.

    Six rows cover fewer values than the parameter itself (the four modulation sources stop at 20, the
    push-it mode at 1, the sequencer trigger at 4); a larger model value is shown with its own text while
    the control stays at the row's maximum.

    Threads: message thread for setupControls; the table itself is constant.
*/
class EditorControlTable
{
public:
    /** One control: parameter index (also its slot), caption, design position and size at UI scale 1
        (the control's top edge lies 16 pixels above y), range, form, display type and section. */
    struct Row
    {
        int parameter;
        const char* label;
        int x, y, width, height;
        int minimum, maximum;
        int kind;
        int displayType;
        int section;
    };

    /** The controls every panel owns: one per parameter index 0 to 114. */
    static constexpr int numControls = 115;

    /** The rows of the table. */
    static constexpr int numRows = 109;

    /** The group number of a control that belongs to no section; every section test rejects it. */
    static constexpr int noSection = -1;

    /** The rows in set-up order. */
    static const std::array<Row, numRows>& rows() noexcept;

    /** The row of a parameter index, or nullptr for a spare slot (99, 100, 111 to 114) or any other index. */
    static const Row* rowFor (int parameter) noexcept;

    /** Fills an array of 115 controls (already created and added to their panel as hidden children) in
        three passes: every row's set-up, then every control's section (a spare slot and a row without a
        section get noSection), then visibility (slots 0 to 107 and 111 to 114 visible; 108, 109, 110
        stay hidden). An array of any other size is left as it is. */
    static void setupControls (juce::OwnedArray<QhsCont>& controls);

private:
    EditorControlTable() = delete;
};
