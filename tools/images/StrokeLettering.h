#pragma once

#include <juce_graphics/juce_graphics.h>

/*
    Lettering without a font: a small stroke alphabet of our own (A D E H I L N O Q R S T U V X 4 and the
    blank; any other character sets a blank) on a grid of cap height 10, y growing downwards, and the
    system's emblem. Pictures that carry a name draw it with these, so the generator needs no font.
*/
namespace tessel::images
{
/** The centre lines of a text, letters set side by side with the given tracking; returns its width in grid
    units. */
float textPath (const char* text, float tracking, juce::Path& out);

/** The outline of a text's strokes: letters scaled by (sx, sy) from the grid, placed at (x, y), stroked at
    the given width in pixels. */
juce::Path strokedText (const char* text, float tracking, float sx, float sy, float x, float y, float strokeWidth);

/** The width in grid units of a text set with the given tracking. */
float textWidth (const char* text, float tracking);

/** The system's mark: a hexagon of three rhombi, as in a tumbling-block tessellation; light top, grey left
    face, red right face, with a soft shadow. */
void drawEmblem (juce::Graphics& g, juce::Point<float> centre, float radius);
} // namespace tessel::images
