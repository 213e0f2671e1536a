/*
 * Holds the fixed table of the editor page's eleven section rectangles at scale 1, looks a row up
 * by index with a fallback for bad indexes, and hit-tests a point against the rectangles after
 * multiplying them by a UI scale.
 */
#include "ui/pages/EditorSection.h"

#include <juce_core/juce_core.h>

const std::array<EditorSection, EditorSection::count>& EditorSection::all() noexcept
{
    // Built once, on the first call. Each row sits at the position given by its own index, so
    // all()[i].index == i, which the lookup below relies on.
    static const std::array<EditorSection, count> sections{{
        {0, 35, 165, 562, 154, "LOW PASS FILTER"},
        {1, 35, 328, 562, 154, "AMP"},
        {2, 35, 491, 562, 154, "ENVELOPE 3"},
        {3, 609, 165, 200, 317, "MODULATORS"},
        {4, 820, 165, 200, 317, "CONTROLS"},
        {5, 609, 491, 549, 154, "LFO"},
        {6, 907, 2, 250, 154, ""},
        {7, 35, 2, 630, 154, "OSCILLATORS"},
        {8, 1030, 165, 128, 140, " PUSH IT!"},
        {9, 1030, 318, 128, 164, " ASSIGN"},
        {10, 672, 79, 228, 77, ""},
    }};

    return sections;
}

const EditorSection& EditorSection::at (int index) noexcept
{
    // Any index outside 0 to 10 falls back to the display area's row; for example, at (-1) and at
    // (11) both return row 10.
    return all()[(size_t)(juce::isPositiveAndBelow (index, count) ? index : displayArea)];
}

int EditorSection::sectionAt (int px, int py, float scale) noexcept
{
    const auto x = (float)px;
    const auto y = (float)py;

    // Example: at scale 1.5, section 0 spans x 52.5 to 895.5 and y 247.5 to 478.5, so the point
    // (100, 300) gives 0.
    for (const auto& section : all())
    {
        // Strict on every side: a point on a section's frame belongs to none.
        if ((float)section.x * scale < x && x < (float)(section.x + section.width) * scale &&
            (float)section.y * scale < y && y < (float)(section.y + section.height) * scale)
            return section.index;
    }

    return -1;
}
