// The stroke alphabet and the emblem that the pictures with lettering share.

#include "StrokeLettering.h"
#include "PaintHelpers.h"

#include <cmath>

namespace tessel::images
{
namespace
{
// Stroke letters on a grid of cap height 10 (y grows downwards); each glyph is an open or closed path of
// its centre lines, stroked later at the width the picture needs.

struct Glyph
{
    // How far textPath moves the pen past this glyph; it equals the glyph's right-most x, so the
    // gap between letters comes from the tracking alone, and 'I', with width 0, gets only the
    // tracking.
    float width = 0.0f;
    // Centre lines in grid units with the glyph's left edge at x 0; textPath shifts them into
    // place.
    juce::Path path;
};

// Built afresh on each call; the match is exact, so lower-case letters and any unlisted character
// fall to the default blank.
Glyph glyphFor (char c)
{
    Glyph g;
    auto& p = g.path;

    switch (c)
    {
        case 'A':
            g.width = 7.0f;
            p.startNewSubPath (0.0f, 10.0f);
            p.lineTo (3.5f, 0.0f);
            p.lineTo (7.0f, 10.0f);
            // The crossbar is its own sub-path, so it is capped at both ends rather than joined to
            // the diagonals.
            p.startNewSubPath (1.3f, 6.4f);
            p.lineTo (5.7f, 6.4f);
            break;

        case 'D':
            g.width = 6.8f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (3.2f, 0.0f);
            p.quadraticTo (6.8f, 0.0f, 6.8f, 3.6f);
            p.lineTo (6.8f, 6.4f);
            p.quadraticTo (6.8f, 10.0f, 3.2f, 10.0f);
            p.lineTo (0.0f, 10.0f);
            // Closing joins the last point back to the start, so the top-left corner is mitred
            // like the others instead of ending in two caps.
            p.closeSubPath();
            break;

        case 'E':
            g.width = 5.6f;
            p.startNewSubPath (5.6f, 0.0f);
            p.lineTo (0.0f, 0.0f);
            p.lineTo (0.0f, 10.0f);
            p.lineTo (5.6f, 10.0f);
            p.startNewSubPath (0.0f, 5.0f);
            p.lineTo (4.6f, 5.0f);
            break;

        case 'I':
            g.width = 0.0f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (0.0f, 10.0f);
            break;

        case 'L':
            g.width = 5.4f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (0.0f, 10.0f);
            p.lineTo (5.4f, 10.0f);
            break;

        case 'O':
            g.width = 7.0f;
            // addRoundedRectangle gives a closed outline with corners of radius 3.2 filling the
            // whole 7 by 10 cell.
            p.addRoundedRectangle (0.0f, 0.0f, 7.0f, 10.0f, 3.2f);
            break;

        case 'R':
            g.width = 6.4f;
            p.startNewSubPath (0.0f, 10.0f);
            p.lineTo (0.0f, 0.0f);
            p.lineTo (3.8f, 0.0f);
            p.quadraticTo (6.4f, 0.0f, 6.4f, 2.6f);
            p.quadraticTo (6.4f, 5.2f, 3.8f, 5.2f);
            p.lineTo (0.0f, 5.2f);
            // The leg starts halfway along the bowl's bottom line, not at the stem.
            p.startNewSubPath (3.2f, 5.2f);
            p.lineTo (6.4f, 10.0f);
            break;

        case 'S':
            g.width = 6.2f;
            // One open chain of quadratic curves from upper right to lower left, so only its two
            // ends take caps.
            p.startNewSubPath (6.0f, 1.4f);
            p.quadraticTo (5.0f, 0.0f, 3.1f, 0.0f);
            p.quadraticTo (0.2f, 0.0f, 0.2f, 2.5f);
            p.quadraticTo (0.2f, 4.6f, 3.1f, 5.0f);
            p.quadraticTo (6.2f, 5.4f, 6.2f, 7.5f);
            p.quadraticTo (6.2f, 10.0f, 3.1f, 10.0f);
            p.quadraticTo (1.0f, 10.0f, 0.0f, 8.6f);
            break;

        case 'T':
            g.width = 6.4f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (6.4f, 0.0f);
            p.startNewSubPath (3.2f, 0.0f);
            p.lineTo (3.2f, 10.0f);
            break;

        case 'X':
            g.width = 6.6f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (6.6f, 10.0f);
            p.startNewSubPath (6.6f, 0.0f);
            p.lineTo (0.0f, 10.0f);
            break;

        case '4':
            g.width = 6.6f;
            // Drawn stem first, then the diagonal, then the crossbar at y 7, which runs past the
            // stem to x 6.6.
            p.startNewSubPath (5.0f, 10.0f);
            p.lineTo (5.0f, 0.0f);
            p.lineTo (0.0f, 7.0f);
            p.lineTo (6.6f, 7.0f);
            break;

        case 'H':
            g.width = 6.4f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (0.0f, 10.0f);
            p.startNewSubPath (6.4f, 0.0f);
            p.lineTo (6.4f, 10.0f);
            p.startNewSubPath (0.0f, 5.0f);
            p.lineTo (6.4f, 5.0f);
            break;

        case 'N':
            g.width = 6.6f;
            p.startNewSubPath (0.0f, 10.0f);
            p.lineTo (0.0f, 0.0f);
            p.lineTo (6.6f, 10.0f);
            p.lineTo (6.6f, 0.0f);
            break;

        case 'Q':
            g.width = 7.0f;
            p.addRoundedRectangle (0.0f, 0.0f, 7.0f, 10.0f, 3.2f);
            // The tail ends at y 10.6, just below the baseline, so stroked 'Q' text reaches
            // slightly lower than the other letters.
            p.startNewSubPath (4.2f, 7.2f);
            p.lineTo (7.0f, 10.6f);
            break;

        case 'U':
            g.width = 6.4f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (0.0f, 6.8f);
            p.quadraticTo (0.0f, 10.0f, 3.2f, 10.0f);
            p.quadraticTo (6.4f, 10.0f, 6.4f, 6.8f);
            p.lineTo (6.4f, 0.0f);
            break;

        case 'V':
            g.width = 6.8f;
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (3.4f, 10.0f);
            p.lineTo (6.8f, 0.0f);
            break;

        default:
            // An empty path: the blank only moves the pen on by 4 units.
            g.width = 4.0f; // a blank
            break;
    }

    return g;
}
} // namespace

/** The centre lines of a text, letters set side by side with the given tracking; returns its width. */
float textPath (const char* text, float tracking, juce::Path& out)
{
    float x = 0.0f;
    bool first = true;

    for (auto* c = text; *c != 0; ++c)
    {
        if (!first)
            x += tracking;

        first = false;
        const auto glyph = glyphFor (*c);
        // Appends to out and never clears it, so the caller passes an empty path to get this text
        // alone.
        out.addPath (glyph.path, juce::AffineTransform::translation (x, 0.0f));
        x += glyph.width;
    }

    // An empty text returns 0 and leaves out unchanged.
    return x;
}

/** The outline of a text's strokes: letters scaled by (sx, sy) from the grid, placed at (x, y), stroked at
    the given width in pixels. */
juce::Path strokedText (const char* text, float tracking, float sx, float sy, float x, float y, float strokeWidth)
{
    juce::Path centre;
    textPath (text, tracking, centre);

    juce::Path outline;
    // The transform is applied to the centre lines as they are stroked, so the width is measured
    // after scaling and stays the same however sx and sy stretch the letters; square caps extend
    // each open end by half the width.
    juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::square)
        .createStrokedPath (outline, centre, juce::AffineTransform::scale (sx, sy).translated (x, y));
    return outline;
}

/** The width in grid units of a text set with the given tracking. */
float textWidth (const char* text, float tracking)
{
    juce::Path ignored;
    // Sums widths the same way as the drawing path, so the measured width always matches what
    // strokedText draws.
    return textPath (text, tracking, ignored);
}

/** The page's mark: a hexagon of three rhombi, as in a tumbling-block tessellation; light top, grey left
    face, red right face. */
void drawEmblem (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    // Half the width of a regular hexagon with corners at radius: for radius 10, dx is about 8.66,
    // and the side corners sit 5 above and below the centre.
    const auto dx = radius * std::cos (juce::MathConstants<float>::pi / 6.0f);
    const auto c = centre;
    const juce::Point<float> top (c.x, c.y - radius), bottom (c.x, c.y + radius);
    const juce::Point<float> upperRight (c.x + dx, c.y - radius * 0.5f), lowerRight (c.x + dx, c.y + radius * 0.5f);
    const juce::Point<float> upperLeft (c.x - dx, c.y - radius * 0.5f), lowerLeft (c.x - dx, c.y + radius * 0.5f);

    auto rhombus = [] (juce::Point<float> a, juce::Point<float> b, juce::Point<float> d, juce::Point<float> e)
    {
        juce::Path p;
        p.startNewSubPath (a);
        p.lineTo (b);
        p.lineTo (d);
        p.lineTo (e);
        p.closeSubPath();
        return p;
    };

    // Each face joins the centre to three hexagon corners, so the three rhombi tile the hexagon
    // with no gap or overlap.
    const auto topFace = rhombus (top, upperRight, c, upperLeft);
    const auto leftFace = rhombus (upperLeft, c, bottom, lowerLeft);
    const auto rightFace = rhombus (c, upperRight, lowerRight, bottom);

    juce::Path whole;
    whole.addPath (topFace);
    whole.addPath (leftFace);
    whole.addPath (rightFace);
    // The shadow is cast once from all three faces together, before any fill, so the faces paint
    // over it.
    dropShadow (g, whole, juce::Colours::black.withAlpha (0.6f), 2, {1, 1});

    // The last two values are each face's top and bottom y: the top face runs from the top corner
    // to the centre, and the side faces run from their upper corner to the bottom corner.
    fillVertical (g, topFace, juce::Colour (0xffeeeff0), juce::Colour (0xffc9cccf), top.y, c.y);
    fillVertical (g, leftFace, juce::Colour (0xff8d9297), juce::Colour (0xff5d6166), upperLeft.y, bottom.y);
    fillVertical (g, rightFace, juce::Colour (0xffe04a35), juce::Colour (0xffa82618), upperRight.y, bottom.y);

    // Drawn last so the dark 0.8-wide edges lie over the fills, including the shared inner edges.
    g.setColour (juce::Colour (0xff1a1a1a));
    for (const auto* face : {&topFace, &leftFace, &rightFace})
        g.strokePath (*face, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered));
}
} // namespace tessel::images
