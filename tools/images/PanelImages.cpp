// Panels behind the envelope graph, the LCD display and the program list, with their glass sheen and the
// list's scroll thumb.

#include "ImagePainters.h"
#include "PaintHelpers.h"

namespace tessel::images
{
namespace
{
// The envelope graph draws this panel at (4, 5); its polygon spans x 16..198 and y 16..70 of the
// graph, so x 12..194 and y 11..65 of the panel. The grid covers exactly that area.
constexpr int gridLeft = 12;
constexpr int gridTop = 11;
constexpr int gridColumns = 14;
constexpr int gridRows = 4;
constexpr int gridColumnWidth = 13;
constexpr float gridRowHeight = 13.5f;

int gridRowY (int row)
{
    return gridTop + juce::roundToInt (gridRowHeight * (float)row);
}

void dot (juce::Graphics& g, int x, int y, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (x, y, 1, 1);
}
} // namespace

juce::Image paintEnvelopeBack()
{
    auto image = blankImage (218, 73);
    juce::Graphics g (image);

    const juce::Rectangle<float> outer (0.0f, 0.0f, 218.0f, 73.0f);
    g.setColour (juce::Colour (0xff07090b));
    g.fillPath (roundedRect (outer, 4.0f));

    const auto inner = outer.reduced (1.5f);
    fillVertical (g, roundedRect (inner, 3.0f), juce::Colour (0xff1d2429), juce::Colour (0xff0e1114), inner.getY(),
                  inner.getBottom());

    // Inset look: shadow under the top edge, a faint catch of light on the lower lip.
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (roundedRect (inner, 3.0f));
        g.setGradientFill (juce::ColourGradient (shade (-0.55f), 0.0f, inner.getY(), shade (0.0f).withAlpha (0.0f),
                                                 0.0f, inner.getY() + 5.0f, false));
        g.fillRect (inner);
    }

    g.setColour (shade (0.08f));
    g.fillRect (3.0f, 71.5f, 212.0f, 1.0f);

    const auto lineDot = juce::Colour (0xff4d6575);
    const auto crossDot = juce::Colour (0xff86a3b3);
    const int gridRight = gridLeft + gridColumns * gridColumnWidth;
    const int gridBottom = gridRowY (gridRows);

    // Dotted lines, each dot with a faint neighbour so that the grid stays even when drawn small.
    for (int column = 0; column <= gridColumns; ++column)
    {
        const int x = gridLeft + column * gridColumnWidth;

        for (int y = gridTop; y <= gridBottom; y += 3)
        {
            dot (g, x, y, lineDot.withAlpha (0.8f));
            dot (g, x + 1, y, lineDot.withAlpha (0.3f));
        }
    }

    for (int row = 0; row <= gridRows; ++row)
    {
        const int y = gridRowY (row);

        for (int x = gridLeft; x <= gridRight; x += 3)
        {
            dot (g, x, y, lineDot.withAlpha (0.8f));
            dot (g, x, y + 1, lineDot.withAlpha (0.3f));
        }
    }

    // Base line of the envelope, solid, and brighter crossings.
    g.setColour (juce::Colour (0xff3a4d59));
    g.fillRect (gridLeft, gridBottom, gridRight - gridLeft + 1, 1);

    for (int column = 0; column <= gridColumns; ++column)
        for (int row = 0; row <= gridRows; ++row)
            dot (g, gridLeft + column * gridColumnWidth, gridRowY (row), crossDot);

    return image;
}

juce::Image paintSheenOverlay()
{
    auto image = blankImage (210, 66);
    juce::Graphics g (image);

    // Clear at the upper left, brightening towards the lower right.
    juce::ColourGradient diagonal (shade (0.0f).withAlpha (0.0f), 0.0f, 0.0f, shade (0.34f), 210.0f, 66.0f, false);
    diagonal.addColour (0.45, shade (0.0f).withAlpha (0.0f));
    diagonal.addColour (0.75, shade (0.1f));
    g.setGradientFill (diagonal);
    g.fillRect (0, 0, 210, 66);

    fillGlow (g, {110.0f, 30.0f, 160.0f, 70.0f}, shade (0.2f), 0.1f);

    // A faint reflection along the top edge of the glass.
    g.setGradientFill (
        juce::ColourGradient (shade (0.0f).withAlpha (0.0f), 0.0f, 0.0f, shade (0.16f), 210.0f, 0.0f, false));
    g.fillRect (2.0f, 1.0f, 206.0f, 1.0f);
    return image;
}

juce::Image paintLcdBack()
{
    auto image = blankImage (164, 43);
    juce::Graphics g (image);

    const juce::Rectangle<float> outer (0.0f, 0.0f, 164.0f, 43.0f);
    fillVertical (g, roundedRect (outer, 3.0f), juce::Colour (0xff1a1d20), juce::Colour (0xff060708), 0.0f, 43.0f);
    g.setColour (shade (0.1f));
    g.fillRect (3.0f, 42.0f, 158.0f, 1.0f);

    // Amber edge light along the lower and right edge of the glass.
    const juce::Rectangle<float> amber (3.0f, 3.0f, 158.0f, 37.0f);
    fillVertical (g, roundedRect (amber, 1.5f), juce::Colour (0xffe7a43a), juce::Colour (0xffb8701c), amber.getY(),
                  amber.getBottom());

    const juce::Rectangle<float> glass (3.0f, 3.0f, 155.0f, 34.0f);
    const auto glassPath = roundedRect (glass, 1.5f);
    fillVertical (g, glassPath, juce::Colour (0xffaadcee), juce::Colour (0xff88c3da), glass.getY(), glass.getBottom());

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (glassPath);

    // Backlight, strongest left of centre.
    fillGlow (g, {10.0f, -10.0f, 120.0f, 54.0f}, shade (0.22f), 0.2f);

    // The dot matrix: faint unlit dots in character cells of 5 x 7 dots, two text lines.
    const auto offDot = juce::Colour (0xff2c6c88).withAlpha (0.13f);
    for (int line = 0; line < 2; ++line)
    {
        const int top = 5 + line * 16;

        for (int cell = 0; cell < 13; ++cell)
        {
            const int left = 6 + cell * 12;

            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    dot (g, left + col * 2, top + row * 2, offDot);
        }
    }

    // Recessed glass: shade under the frame's top and left edges.
    g.setGradientFill (
        juce::ColourGradient (shade (-0.35f), 0.0f, 3.0f, shade (0.0f).withAlpha (0.0f), 0.0f, 7.0f, false));
    g.fillRect (glass);
    g.setGradientFill (
        juce::ColourGradient (shade (-0.25f), 3.0f, 0.0f, shade (0.0f).withAlpha (0.0f), 6.0f, 0.0f, false));
    g.fillRect (glass);
    return image;
}

juce::Image paintGridBack()
{
    auto image = blankImage (246, 360);
    juce::Graphics g (image);

    juce::ColourGradient body (juce::Colour (0xff34424f), 0.0f, 0.0f, juce::Colour (0xff0c1116), 0.0f, 360.0f, false);
    body.addColour (0.35, juce::Colour (0xff1f2934));
    g.setGradientFill (body);
    g.fillRect (0, 0, 246, 360);

    // Darker side edges, so that the panel reads as a recessed well.
    juce::ColourGradient sides (shade (-0.3f), 0.0f, 0.0f, shade (-0.3f), 246.0f, 0.0f, false);
    sides.addColour (0.12, shade (0.0f).withAlpha (0.0f));
    sides.addColour (0.88, shade (0.0f).withAlpha (0.0f));
    g.setGradientFill (sides);
    g.fillRect (0, 0, 246, 360);

    g.setColour (shade (0.12f));
    g.fillRect (0, 0, 246, 1);
    return image;
}

juce::Image paintGridThumb()
{
    auto image = blankImage (25, 43);
    juce::Graphics g (image);

    const juce::Rectangle<float> body (0.5f, 0.5f, 24.0f, 42.0f);
    const auto bodyPath = roundedRect (body, 3.5f);

    g.setColour (juce::Colour (0xff15181a));
    g.fillPath (bodyPath);

    // A cylinder lit from the upper left.
    const auto face = body.reduced (1.0f);
    juce::ColourGradient metal (juce::Colour (0xff6c7176), face.getX(), 0.0f, juce::Colour (0xff4a4e53),
                                face.getRight(), 0.0f, false);
    metal.addColour (0.3, juce::Colour (0xffc3c8cc));
    metal.addColour (0.55, juce::Colour (0xff9aa0a5));
    g.setGradientFill (metal);
    g.fillPath (roundedRect (face, 2.5f));

    // Grip ribs across the middle.
    for (int y = 10; y <= 32; y += 3)
    {
        g.setColour (shade (-0.45f));
        g.fillRect (4.0f, (float)y, 17.0f, 1.0f);
        g.setColour (shade (0.35f));
        g.fillRect (4.0f, (float)y + 1.0f, 17.0f, 1.0f);
    }

    g.setColour (shade (0.4f));
    g.fillRect (3.0f, 1.5f, 19.0f, 1.0f);
    g.setColour (shade (-0.35f));
    g.fillRect (3.0f, 40.5f, 19.0f, 1.0f);
    return image;
}
} // namespace tessel::images
