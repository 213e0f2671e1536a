#pragma once

#include <array>

#include <juce_core/juce_core.h>

/**
    The 26 program category names, indexed by byte 117 of a ProgramRecord. A number outside 0-25 has no name
    and shows as the empty text.

    Threads: constant data; any thread.
*/
struct ProgramCategoryNames
{
    static constexpr int count = 26;

    /** The names in category order. */
    static const std::array<const char*, count> names;

    /** The name of a category, or the empty text outside 0-25. */
    static juce::String nameFor (int category);
};
