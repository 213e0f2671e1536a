#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The font every widget of the toolkit draws its text with: "Arial" at the given height and style.

    Threads: message thread (fonts are made while painting).
*/
struct WidgetFont
{
    /** "Arial" at the given height with the given juce::Font style flags (0 plain, 1 bold, 2 italic). */
    static juce::Font get (float height, int styleFlags = juce::Font::plain);
};
