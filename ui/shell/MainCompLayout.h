#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/**
    Where the main component puts its children for a given size, as plain arithmetic the component only
    applies. Everything is designed for a main component of 1191 by 700 pixels and scaled by one factor,
    s = width / 1191; a scaled coordinate is the single-precision product truncated toward zero.

    Threads: plain functions without state, callable anywhere.
*/
struct MainCompLayout
{
    static constexpr int designWidth = 1191;
    static constexpr int designHeight = 700;
    static constexpr int titleBarHeight = 23;

    /** The keyboard strip's top edge at scale 1; it is the bottom edge of the pages. */
    static constexpr int keyboardStripDesignTop = 680;

    /** The editor page's scale inside the sequencer view, relative to the UI scale: 456 of its 1191 pixels. */
    static constexpr float thumbnailScale = 0.38287154f;

    /** View modes: the ids of the two page buttons that select them. */
    static constexpr int editorView = 97;
    static constexpr int sequencerView = 98;

    /** The UI scale for a main component of the given width. */
    static float scaleForWidth (int width) noexcept;

    /** A design length at the scale, truncated toward zero. */
    static int scaled (float designLength, float scale) noexcept;

    /** The keyboard strip's top edge at the scale when it sits at its home position in a window of the
        design height (700 s). In a window of another height home is at the bottom edge (see KeyBrd); the
        layout reads the strip's own top edge. */
    static int keyboardTopFor (float scale) noexcept;

    /** What the view mode and the open pages make of the two pages. */
    struct Pages
    {
        /** The editor page's bounds, and whether it is given a new scale (and which). */
        juce::Rectangle<int> editorPage;
        bool editorPageRescaled = false;
        float editorPageScale = 1.0f;

        /** The editor page is shown as the sequencer view's thumbnail, always on top. */
        bool editorPageThumbnail = false;

        /** The editor page is made visible (false: its visibility is left as it is). */
        bool editorPageShown = false;

        /** The sequencer page's bounds and whether it is shown; it is hidden in the editor view. */
        juce::Rectangle<int> sequencerPage;
        bool sequencerPageShown = false;
        bool sequencerPageHidden = false;
    };

    /** The pages for a main component of the given width, a keyboard strip whose top edge is at
        keyboardTop, the view mode (97 or 98), the program-list page shown or not and the sequencer page
        in its expanded one-track mode or not. */
    static Pages pagesFor (int width, int keyboardTop, int viewMode, bool programListShown, bool sequencerExpanded);

    /** The program-list page's children, placed over the pages. */
    struct ProgramList
    {
        /** The frame the page paints: left e, top f, width W - 2e, height KY - f - 30. */
        juce::Rectangle<int> frame;

        /** The left edge of the list column (g) and of the bank-button column (h). */
        int listLeft = 0;
        int bankColumnLeft = 0;

        /** "BANK U1" to "BANK U4", "BANK F1" to "BANK F4", top to bottom. */
        std::array<juce::Point<int>, 8> bankButtons {};

        /** "FILE", "MIDI" and "PRESETS". */
        std::array<juce::Point<int>, 3> menuButtons {};

        /** The "Use Loaded Data" switch (it keeps its size). */
        juce::Point<int> loadedDataSwitch;

        /** The 28 category buttons in the page's order: button i + 4 j in column i (0-3), row j (0-6). */
        std::array<juce::Point<int>, 28> categoryButtons {};

        /** The list's height: whole rows of 26 pixels only, never below 0. */
        int listHeight = 0;

        /** "OK", its bottom edge level with the list's. */
        juce::Point<int> okButton;

        /** The program list and the page itself. */
        juce::Rectangle<int> list;
        juce::Rectangle<int> page;
    };

    /** Every button of the page is 70 by 18 pixels; the list's rows are 26 high and it is 350 wide. */
    static constexpr int programListButtonWidth = 70;
    static constexpr int programListButtonHeight = 18;
    static constexpr int programListRowHeight = 26;
    static constexpr int programListWidth = 350;

    /** The program-list page for a main component of the given width at the given scale, above a keyboard
        strip whose top edge is at keyboardTop. */
    static ProgramList programListFor (int width, float scale, int keyboardTop);
};
