// The main component's layout arithmetic at the widths that matter: the design width, the narrow display's
// first size and the smallest window, in both views and with the program-list page shown.

#include "ui/shell/MainCompLayout.h"
#include "ui/shell/StateEventRules.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<int>;

namespace
{
struct WidthCase
{
    int width;
    float scale;    // W / 1191
    int keyboardTop; // int (680 s)
};

// Scales worked out by hand: 1012 / 1191 = 0.849706..., 452 / 1191 = 0.379513...
const WidthCase widths[] = {
    { 1191, 1.0f, 680 },
    { 1012, 0.8497061f, 577 },
    { 452, 0.3795130f, 258 },
};
} // namespace

TEST (MainCompLayout, ScaleAndKeyboardTopFollowTheWidth)
{
    for (const auto& c : widths)
    {
        SCOPED_TRACE (c.width);
        EXPECT_NEAR (MainCompLayout::scaleForWidth (c.width), c.scale, 1.0e-6f);
        EXPECT_EQ (MainCompLayout::keyboardTopFor (MainCompLayout::scaleForWidth (c.width)), c.keyboardTop);
    }
}

TEST (MainCompLayout, EditorViewGivesTheEditorPageEverythingBetweenTitleBarAndKeyboard)
{
    for (const auto& c : widths)
    {
        SCOPED_TRACE (c.width);
        const auto pages = MainCompLayout::pagesFor (c.width, c.keyboardTop, 97, false, false);
        EXPECT_EQ (pages.editorPage, R (0, 23, c.width, c.keyboardTop - 23));
        EXPECT_TRUE (pages.editorPageRescaled);
        EXPECT_NEAR (pages.editorPageScale, c.scale, 1.0e-6f);
        EXPECT_TRUE (pages.editorPageShown);
        EXPECT_FALSE (pages.editorPageThumbnail);
        EXPECT_TRUE (pages.sequencerPageHidden);
        EXPECT_FALSE (pages.sequencerPageShown);
    }
}

TEST (MainCompLayout, SequencerViewShowsTheEditorPageAsThumbnail)
{
    struct Case
    {
        int width, keyboardTop;
        R thumbnail;
    };

    // (int (700 s), int (200 s + 23), int (456 s), int (264 s))
    const Case cases[] = {
        { 1191, 680, { 700, 223, 456, 264 } },
        { 1012, 577, { 594, 192, 387, 224 } },
        { 452, 258, { 265, 98, 173, 100 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto s = MainCompLayout::scaleForWidth (c.width);

        for (const bool listShown : { false, true })
        {
            // The program-list page shown or not: the thumbnail wins over the 164 s strip.
            const auto pages = MainCompLayout::pagesFor (c.width, c.keyboardTop, 98, listShown, false);
            EXPECT_EQ (pages.sequencerPage, R (0, 23, c.width, c.keyboardTop - 23));
            EXPECT_TRUE (pages.sequencerPageShown);
            EXPECT_EQ (pages.editorPage, c.thumbnail);
            EXPECT_TRUE (pages.editorPageRescaled);
            EXPECT_NEAR (pages.editorPageScale, s * 0.38287154f, 1.0e-6f);
            EXPECT_TRUE (pages.editorPageThumbnail);
            EXPECT_TRUE (pages.editorPageShown);
        }

        // Expanded: placed, but neither rescaled nor shown.
        const auto expanded = MainCompLayout::pagesFor (c.width, c.keyboardTop, 98, false, true);
        EXPECT_EQ (expanded.editorPage, c.thumbnail);
        EXPECT_FALSE (expanded.editorPageRescaled);
        EXPECT_FALSE (expanded.editorPageShown);
        EXPECT_FALSE (expanded.editorPageThumbnail);
    }
}

TEST (MainCompLayout, ProgramListInTheEditorViewLeavesAStripOfTheEditorPage)
{
    const std::pair<int, int> cases[] = { { 1191, 164 }, { 1012, 139 }, { 452, 62 } }; // int (164 s)

    for (const auto& [width, stripHeight] : cases)
    {
        SCOPED_TRACE (width);
        const auto top = MainCompLayout::keyboardTopFor (MainCompLayout::scaleForWidth (width));
        const auto pages = MainCompLayout::pagesFor (width, top, 97, true, false);
        EXPECT_EQ (pages.editorPage, R (0, 23, width, stripHeight));
        EXPECT_FALSE (pages.editorPageRescaled);
        EXPECT_FALSE (pages.sequencerPageShown);
        EXPECT_FALSE (pages.sequencerPageHidden);
    }
}

TEST (MainCompLayout, ProgramListPageFollowsItsFormulas)
{
    struct Case
    {
        int width;
        int e, f, g, h, listHeight;
    };

    // e = int (33 s), f = int (165 s), g = (W - 550) / 2, h = g - 100,
    // B = ((KY - f - 84) / 26) 26: 1191: (680-165-84)=431 -> 416; 1012: (577-140-84)=353 -> 338;
    // 452: (258-62-84)=112 -> 104.
    const Case cases[] = {
        { 1191, 33, 165, 320, 220, 416 },
        { 1012, 28, 140, 231, 131, 338 },
        { 452, 12, 62, -49, -149, 104 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto s = MainCompLayout::scaleForWidth (c.width);
        const auto ky = MainCompLayout::keyboardTopFor (s);
        const auto p = MainCompLayout::programListFor (c.width, s, ky);

        EXPECT_EQ (p.frame, R (c.e, c.f, c.width - 2 * c.e, ky - c.f - 30));
        EXPECT_EQ (p.listLeft, c.g);
        EXPECT_EQ (p.bankColumnLeft, c.h);
        EXPECT_EQ (p.bankButtons[0], juce::Point<int> (c.h, c.f + 40));
        EXPECT_EQ (p.bankButtons[7], juce::Point<int> (c.h, c.f + 40 + 36 * 7));
        EXPECT_EQ (p.menuButtons[0], juce::Point<int> (c.g, c.f + 4));
        EXPECT_EQ (p.menuButtons[1], juce::Point<int> (c.g + 78, c.f + 4));
        EXPECT_EQ (p.menuButtons[2], juce::Point<int> (c.g + 156, c.f + 4));
        EXPECT_EQ (p.loadedDataSwitch, juce::Point<int> (c.g + 244, c.f + 10));
        EXPECT_EQ (p.categoryButtons[0], juce::Point<int> (c.g + 380, c.f + 40));
        EXPECT_EQ (p.categoryButtons[3], juce::Point<int> (c.g + 614, c.f + 40));
        EXPECT_EQ (p.categoryButtons[4], juce::Point<int> (c.g + 380, c.f + 76));
        EXPECT_EQ (p.categoryButtons[27], juce::Point<int> (c.g + 614, c.f + 40 + 36 * 6));
        EXPECT_EQ (p.listHeight, c.listHeight);
        EXPECT_EQ (p.list, R (c.g, c.f + 40, 350, c.listHeight));
        EXPECT_EQ (p.page, R (0, 23, c.width, ky - 24));

        // "OK" sits under the fourth category column with its bottom level with the list's bottom.
        EXPECT_EQ (p.okButton.x, c.g + 614);
        EXPECT_EQ (p.okButton.y + MainCompLayout::programListButtonHeight, p.list.getBottom());
    }
}

TEST (MainCompLayout, ProgramListIsCutToWholeRowsAndNeverNegative)
{
    // KY - f - 84 for f = 165: 26 rows exactly, one pixel short of a row, one pixel over, nothing left.
    const std::pair<int, int> cases[] = {
        { 165 + 84 + 260, 260 }, { 165 + 84 + 259, 234 }, { 165 + 84 + 261, 260 }, { 165 + 84 + 25, 0 },
        { 100, 0 },
    };

    // A window far smaller than the editor allows: nothing gets a negative size.
    const auto tiny = MainCompLayout::programListFor (10, 10.0f / 1191.0f, 5);
    EXPECT_GE (tiny.frame.getHeight(), 0);
    EXPECT_GE (tiny.page.getHeight(), 0);
    EXPECT_EQ (tiny.listHeight, 0);
    EXPECT_EQ (MainCompLayout::pagesFor (10, 5, 97, false, false).editorPage.getHeight(), 0);

    for (const auto& [keyboardTop, listHeight] : cases)
    {
        SCOPED_TRACE (keyboardTop);
        const auto p = MainCompLayout::programListFor (1191, 1.0f, keyboardTop);
        EXPECT_EQ (p.listHeight, listHeight);
        EXPECT_EQ (p.listHeight % 26, 0);
        EXPECT_EQ (p.okButton.y + 18, p.list.getBottom());
    }
}

TEST (StateEventRules, FieldsAreReadAsTheMainComponentReadsThem)
{
    // An index of 0x1ff and a value of 0x1c5 keep only their low eight (or seven) bits.
    const auto word = StateEvent::make (programParameterEvent, 3, 0x1ff, 0x1c5);
    EXPECT_EQ (StateEventRules::indexByte (word), 0xff);
    EXPECT_EQ (StateEventRules::indexSevenBits (word), 0x7f);
    EXPECT_EQ (StateEventRules::valueByte (word), 0xc5);
    EXPECT_EQ (StateEventRules::valueSevenBits (word), 0x45);
}

TEST (StateEventRules, SequencerStepsOfParameters)
{
    struct Case
    {
        int parameter, track, step;
    };

    const Case cases[] = { { 120, 0, 0 }, { 135, 0, 15 }, { 136, 1, 0 }, { 170, 3, 2 }, { 183, 3, 15 },
                           { 119, -1, -1 }, { 184, -1, -1 }, { 117, -1, -1 }, { 0, -1, -1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        const auto s = StateEventRules::sequencerStepFor (c.parameter);
        EXPECT_EQ (s.track, c.track);
        EXPECT_EQ (s.step, c.step);
    }
}

TEST (StateEventRules, WheelValueIsHeldWithinTheWheelsWholeRange)
{
    const std::tuple<int, float, float, int> cases[] = {
        { 64, 0.0f, 127.0f, 64 },  { 127, 0.0f, 127.0f, 127 }, { 0, 0.0f, 127.0f, 0 },
        { 127, 0.0f, 100.9f, 100 }, { 3, 10.5f, 127.0f, 10 },  { 50, 10.0f, 20.0f, 20 },
    };

    for (const auto& [value, low, high, expected] : cases)
        EXPECT_EQ (StateEventRules::wheelValueFor (value, low, high), expected) << value << " " << low << " " << high;
}

TEST (StateEventRules, PresetListFollowsTheHostsProgram)
{
    struct Case
    {
        int index, rowCount, selected, listHeight;
        bool storeBack, moves;
        int newSelected, firstVisible;
    };

    // Rows 26 high; a list 260 high fits 10.
    const Case cases[] = {
        { 5, 128, 0, 260, false, true, 5, 5 },       // moves, row at the top
        { 125, 128, 0, 260, false, true, 125, 118 }, // near the end: the last ten rows show
        { 7, 128, 7, 260, false, false, 0, 0 },      // already selected: nothing
        { -1, 128, 3, 260, true, true, 0, 0 },       // negative: taken as 0 and stored back
        { -1, 128, 0, 260, true, false, 0, 0 },      // negative, row 0 already selected
        { 128, 128, 0, 260, false, false, 0, 0 },    // beyond the list
        { 0, 0, -1, 260, false, false, 0, 0 },       // empty list
        { 3, 5, 0, 260, false, true, 3, 0 },         // a list taller than its rows never starts below 0
        { 4, 5, 0, 0, false, true, 4, 4 },           // no height at all
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " of " + juce::String (c.rowCount));
        const auto r = StateEventRules::presetRowFor (c.index, c.rowCount, c.selected, c.listHeight, 26);
        EXPECT_EQ (r.storeIndexBack, c.storeBack);
        EXPECT_EQ (r.index, juce::jmax (0, c.index));
        EXPECT_EQ (r.moves, c.moves);

        if (c.moves)
        {
            EXPECT_EQ (r.selectedRow, c.newSelected);
            EXPECT_EQ (r.firstVisibleRow, c.firstVisible);
            EXPECT_GE (r.firstVisibleRow, 0);
        }
    }
}
