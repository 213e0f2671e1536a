// The about box's two pictures: the main picture with the synthesizer's logo and its maker's mark on a
// grey-blue gradient, and the plug-in maker's logo over a keyboard motif. The about box writes its version
// line over the main picture at (36, 110, 200, 30) of the picture, so that band stays plain and dark.

#include "ImagePainters.h"
#include "PaintHelpers.h"
#include "StrokeLettering.h"

#include <cmath>

namespace tessel::images
{
namespace
{
/** The synthesizer maker's mark: a ring holding one cycle of a wave between two dots. No lettering. */
void drawMakerMark (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    juce::Path ring;
    ring.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    dropShadow (g, ring, juce::Colours::black.withAlpha (0.5f), 2, {1, 1});

    g.setColour (juce::Colour (0xffd9e2ea));
    g.strokePath (ring, juce::PathStrokeType (2.4f));

    juce::Path wave;
    const auto left = centre.x - radius * 0.62f;
    const auto span = radius * 1.24f;

    for (int i = 0; i <= 48; ++i)
    {
        const auto t = (float)i / 48.0f;
        const auto y = centre.y - std::sin (t * juce::MathConstants<float>::twoPi) * radius * 0.38f;

        if (i == 0)
            wave.startNewSubPath (left + t * span, y);
        else
            wave.lineTo (left + t * span, y);
    }

    g.setColour (juce::Colour (0xffef5a43));
    g.strokePath (wave, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xffd9e2ea));
    g.fillEllipse (left - 4.5f, centre.y - 1.8f, 3.6f, 3.6f);
    g.fillEllipse (left + span + 0.9f, centre.y - 1.8f, 3.6f, 3.6f);
}

/** A stretch of piano keys from x0 to x1 with the top edge at y0 and the bottom edge at y1. */
void drawKeys (juce::Graphics& g, float x0, float x1, float y0, float y1)
{
    constexpr float whiteWidth = 17.0f;
    const auto blackHeight = (y1 - y0) * 0.6f;

    // Ivory keys with a dark gap between them, shaded darker towards the player.
    for (float x = x0; x < x1; x += whiteWidth)
    {
        const juce::Rectangle<float> key (x + 0.5f, y0, whiteWidth - 1.0f, y1 - y0);
        fillVertical (g, roundedRect (key, 2.0f, false, false, true, true), juce::Colour (0xfff1ece0),
                      juce::Colour (0xffc9c2b2), y0, y1);
    }

    // Black keys after the first, second, fourth, fifth and sixth white key of each octave.
    int index = 0;

    for (float x = x0; x < x1; x += whiteWidth, ++index)
    {
        const auto inOctave = index % 7;

        if (inOctave == 2 || inOctave == 6)
            continue;

        const juce::Rectangle<float> key (x + whiteWidth - 5.5f, y0, 11.0f, blackHeight);
        dropShadow (g, roundedRect (key, 1.5f), juce::Colours::black.withAlpha (0.5f), 2, {1, 1});
        fillVertical (g, roundedRect (key, 1.5f, false, false, true, true), juce::Colour (0xff2c2c2e),
                      juce::Colour (0xff0c0c0d), y0, y0 + blackHeight);
        g.setColour (shade (0.18f));
        g.fillRect (key.getX() + 2.0f, key.getBottom() - 5.0f, key.getWidth() - 4.0f, 1.0f);
    }
}
} // namespace

//==============================================================================
juce::Image paintAboutMain()
{
    constexpr int w = 460;
    constexpr int h = 260;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    // Grey-blue, lighter at the top, with a soft diagonal light from the upper left.
    const juce::Rectangle<float> whole (0.0f, 0.0f, (float)w, (float)h);
    juce::Path body;
    body.addRectangle (whole);
    juce::ColourGradient base (juce::Colour (0xff71839a), 0.0f, 0.0f, juce::Colour (0xff253140), 0.0f, (float)h, false);
    base.addColour (0.55, juce::Colour (0xff40506a));
    g.setGradientFill (base);
    g.fillPath (body);
    g.setGradientFill (juce::ColourGradient (shade (0.12f), 0.0f, 0.0f, shade (0.0f).withAlpha (0.0f), (float)w * 0.6f,
                                             (float)h * 0.8f, false));
    g.fillPath (body);

    // Frame: a dark outer line and a light inner line.
    g.setColour (juce::Colour (0xff10161c));
    g.drawRect (whole, 1.0f);
    g.setColour (juce::Colour (0x80c8d4e0));
    g.drawRect (whole.reduced (2.0f), 1.0f);

    // The synthesizer's logo: the emblem, "DIRAD" in light letters and "X4" in red on one base line.
    drawEmblem (g, {58.0f, 54.0f}, 30.0f);

    constexpr float sx = 4.2f, sy = 4.0f, stroke = 5.0f, tracking = 2.9f, top = 34.0f;
    constexpr float nameLeft = 104.0f;
    const auto name = strokedText ("DIRAD", tracking, sx, sy, nameLeft, top, stroke);
    const auto modelLeft = nameLeft + (textWidth ("DIRAD", tracking) + 4.6f) * sx;
    const auto model = strokedText ("X4", tracking * 0.8f, sx * 0.9f, sy, modelLeft, top, stroke);

    dropShadow (g, name, juce::Colours::black.withAlpha (0.7f), 3, {2, 2});
    dropShadow (g, model, juce::Colours::black.withAlpha (0.7f), 3, {2, 2});
    fillVertical (g, name, juce::Colour (0xfff6f7f8), juce::Colour (0xffb9c0c8), top, top + 10.0f * sy);
    fillVertical (g, model, juce::Colour (0xffef5a43), juce::Colour (0xffb12a1a), top, top + 10.0f * sy);

    // A red rule under the logo, fading out to the right.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb12a1a), 28.0f, 0.0f, juce::Colour (0x00b12a1a),
                                             (float)w - 28.0f, 0.0f, false));
    g.fillRect (28.0f, 96.0f, (float)w - 56.0f, 2.0f);

    // The band behind the version line: darker, so that white text reads on it.
    g.setColour (juce::Colour (0x50000000));
    g.fillPath (roundedRect ({28.0f, 108.0f, 216.0f, 34.0f}, 6.0f));

    // The synthesizer maker's mark in the lower right corner, and a fine rule across the foot.
    drawMakerMark (g, {(float)w - 56.0f, (float)h - 52.0f}, 26.0f);
    g.setColour (shade (-0.35f));
    g.fillRect (28.0f, (float)h - 18.0f, (float)w - 120.0f, 1.0f);
    g.setColour (shade (0.15f));
    g.fillRect (28.0f, (float)h - 17.0f, (float)w - 120.0f, 1.0f);
    return image;
}

juce::Image paintAboutKeys()
{
    constexpr int w = 389;
    constexpr int h = 162;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    const juce::Rectangle<float> whole (0.0f, 0.0f, (float)w, (float)h);
    const auto panel = roundedRect (whole.reduced (0.5f), 8.0f);
    fillVertical (g, panel, juce::Colour (0xff1c2027), juce::Colour (0xff0d0f12), 0.0f, (float)h);

    // The keyboard, fading into the panel at the bottom and under the logo at the top.
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (panel);
        drawKeys (g, 6.0f, (float)w - 6.0f, 62.0f, (float)h - 4.0f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0x000d0f12), 0.0f, 110.0f, juce::Colour (0xf00d0f12),
                                                 0.0f, (float)h, false));
        g.fillRect (whole);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xe01c2027), 0.0f, 62.0f, juce::Colour (0x401c2027),
                                                 0.0f, 96.0f, false));
        g.fillRect (0.0f, 62.0f, (float)w, 34.0f);
    }

    // The plug-in maker's logo: a ring with a spring of water rising in it, and the name in wide letters.
    const juce::Point<float> mark (38.0f, 36.0f);
    juce::Path ring;
    ring.addEllipse (mark.x - 22.0f, mark.y - 22.0f, 44.0f, 44.0f);
    dropShadow (g, ring, juce::Colours::black.withAlpha (0.8f), 3, {1, 2});
    g.setColour (juce::Colour (0xff7fc3e8));
    g.strokePath (ring, juce::PathStrokeType (3.0f));

    juce::Path spring;
    spring.startNewSubPath (mark.x, mark.y + 14.0f);
    spring.cubicTo (mark.x, mark.y + 2.0f, mark.x - 10.0f, mark.y - 2.0f, mark.x - 11.0f, mark.y - 10.0f);
    spring.startNewSubPath (mark.x, mark.y + 14.0f);
    spring.cubicTo (mark.x, mark.y + 2.0f, mark.x + 10.0f, mark.y - 2.0f, mark.x + 11.0f, mark.y - 10.0f);
    spring.startNewSubPath (mark.x, mark.y + 14.0f);
    spring.lineTo (mark.x, mark.y - 14.0f);
    g.setColour (juce::Colour (0xffe9f4fa));
    g.strokePath (spring, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The ring's tail, which makes it read as a Q.
    g.setColour (juce::Colour (0xff7fc3e8));
    g.drawLine (mark.x + 13.0f, mark.y + 13.0f, mark.x + 24.0f, mark.y + 24.0f, 3.0f);

    constexpr float sx = 2.6f, sy = 2.4f, stroke = 3.2f, tracking = 3.0f, top = 14.0f;
    const auto name = strokedText ("QUELLHAVEN", tracking, sx, sy, 76.0f, top, stroke);
    dropShadow (g, name, juce::Colours::black.withAlpha (0.8f), 2, {1, 1});
    fillVertical (g, name, juce::Colour (0xfff4f8fb), juce::Colour (0xffa9c6d8), top, top + 10.0f * sy);

    // The plug-in's own name under it, small and spaced.
    constexpr float smallSx = 1.0f, smallSy = 0.9f, smallTracking = 6.0f;
    const auto small = strokedText ("TESSEL", smallTracking, smallSx, smallSy, 78.0f, 46.0f, 1.4f);
    g.setColour (juce::Colour (0xffef5a43));
    g.fillPath (small);

    g.setColour (juce::Colour (0xff3a4350));
    g.strokePath (panel, juce::PathStrokeType (1.0f));
    return image;
}
} // namespace tessel::images
