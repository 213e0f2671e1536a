// Pictures of the keyboard strip's own parts: the wheel filmstrip, the recess behind a wheel, the strip's
// title bar, the miniature keyboard of the octave selector and the box behind the velocity number.

#include "ImagePainters.h"
#include "PaintHelpers.h"

#include <algorithm>
#include <cmath>

namespace tessel::images
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** A grey of the given brightness 0 to 1. */
juce::Colour grey (float level)
{
    const auto v = (juce::uint8)juce::jlimit (0, 255, (int)std::lround (level * 255.0f));
    return juce::Colour (v, v, v);
}

/**
    One wheel seen from the front: a rubber rim turning about a horizontal axis, lit from above and in
    front. Ribs run across it every 10 degrees; a light marker stripe shows the wheel's position. Frame 17
    shows the marker in the middle, frame 0 turned fully down and frame 34 fully up.
*/
void paintWheelFrame (juce::Graphics& g, int frame)
{
    constexpr float left = 5.0f, width = 44.0f, top = 4.0f, bottom = 196.0f;
    constexpr float centreY = (top + bottom) * 0.5f;
    constexpr float radius = (bottom - top) * 0.5f;
    const auto originX = (float)(frame * 54);
    const auto x0 = originX + left;

    // Turning range: the marker moves from 62 degrees below the middle to 62 above it.
    const auto markerAngle = (float)(frame - 17) / 17.0f * (62.0f * pi / 180.0f);

    juce::Graphics::ScopedSaveState save (g);
    const auto rim = roundedRect ({x0, top, width, bottom - top}, 5.0f);
    g.reduceClipRegion (rim);

    // The rim's surface: bright where it faces the eye, falling off towards the top and bottom edges.
    for (int row = (int)top; row < (int)bottom; ++row)
    {
        const auto rel = juce::jlimit (-1.0f, 1.0f, (centreY - ((float)row + 0.5f)) / radius);
        const auto facing = std::sqrt (1.0f - rel * rel);
        const auto light = 0.05f + 0.22f * facing + 0.05f * juce::jmax (0.0f, rel);
        g.setColour (grey (light));
        g.fillRect (x0, (float)row, width, 1.0f);
    }

    // Ribs moving with the wheel; each is a dark groove with a lit edge below it, thinner as it turns away.
    constexpr float ribStep = 10.0f * pi / 180.0f;

    for (int k = -20; k <= 20; ++k)
    {
        const auto a = markerAngle + (float)k * ribStep;

        if (std::abs (a) >= 0.47f * pi || k == 0)
            continue;

        const auto y = centreY - radius * std::sin (a);
        const auto thickness = 2.2f * std::cos (a);
        g.setColour (grey (0.02f));
        g.fillRect (x0, y - thickness * 0.5f, width, thickness);
        g.setColour (grey (0.10f + 0.25f * std::cos (a)));
        g.fillRect (x0, y + thickness * 0.5f, width, juce::jmax (0.3f, thickness * 0.45f));
    }

    // The marker stripe.
    if (std::abs (markerAngle) < 0.47f * pi)
    {
        const auto y = centreY - radius * std::sin (markerAngle);
        const auto thickness = 4.0f * std::cos (markerAngle);
        g.setColour (juce::Colour (0xffd8dde0).withMultipliedBrightness (0.6f + 0.4f * std::cos (markerAngle)));
        g.fillRect (x0 + 2.0f, y - thickness * 0.5f, width - 4.0f, thickness);
    }

    // The rim's rounded sides.
    g.setGradientFill (
        juce::ColourGradient (shade (-0.55f), x0, 0.0f, shade (-0.55f).withAlpha (0.0f), x0 + 9.0f, 0.0f, false));
    g.fillRect (x0, top, 9.0f, bottom - top);
    g.setGradientFill (juce::ColourGradient (shade (-0.6f).withAlpha (0.0f), x0 + width - 11.0f, 0.0f, shade (-0.6f),
                                             x0 + width, 0.0f, false));
    g.fillRect (x0 + width - 11.0f, top, 11.0f, bottom - top);
    g.setGradientFill (
        juce::ColourGradient (shade (0.0f).withAlpha (0.0f), x0 + 11.0f, 0.0f, shade (0.07f), x0 + 17.0f, 0.0f, false));
    g.fillRect (x0 + 11.0f, top, 6.0f, bottom - top);
}
} // namespace

juce::Image paintWheelFilmstrip()
{
    auto image = blankImage (1888, 200);
    juce::Graphics g (image);

    for (int frame = 0; frame < 35; ++frame)
        paintWheelFrame (g, frame);

    return image;
}

juce::Image paintWheelWell()
{
    constexpr int w = 81, h = 206;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    g.fillAll (juce::Colour (0xff252525));

    // A shallow recessed plate: dark at the top edge, lit at the bottom edge.
    const juce::Rectangle<float> plate (0.5f, 0.5f, (float)w - 1.0f, (float)h - 1.0f);
    fillVertical (g, roundedRect (plate, 4.0f), juce::Colour (0xff161616), juce::Colour (0xff1f1f1f), 0.0f, (float)h);
    g.setColour (shade (-0.6f));
    g.drawRoundedRectangle (plate, 4.0f, 1.0f);
    g.setColour (shade (0.08f));
    g.drawLine (4.0f, (float)h - 0.5f, (float)w - 4.0f, (float)h - 0.5f, 1.0f);

    // The slot the wheel turns in, on the left.
    const juce::Rectangle<float> slot (1.0f, 2.0f, 60.0f, (float)h - 4.0f);
    g.setColour (juce::Colour (0xff050505));
    g.fillPath (roundedRect (slot, 6.0f));
    g.setGradientFill (juce::ColourGradient (shade (-0.7f), 0.0f, slot.getY(), shade (0.0f).withAlpha (0.0f), 0.0f,
                                             slot.getY() + 14.0f, false));
    g.fillRect (slot.withHeight (14.0f));
    g.setColour (shade (0.07f));
    g.drawRoundedRectangle (slot.reduced (0.5f), 6.0f, 1.0f);

    // A scale of marks on the right, the middle one longest.
    const auto middle = (float)h * 0.5f;

    for (int k = -6; k <= 6; ++k)
    {
        const auto y = middle + (float)k * 15.0f;
        const auto isMiddle = k == 0;
        g.setColour (juce::Colour (0xff76bdd2).withAlpha (isMiddle ? 0.9f : 0.45f));
        g.fillRect (isMiddle ? 64.0f : 67.0f, y - 0.75f, isMiddle ? 13.0f : 8.0f, 1.5f);
    }

    return image;
}

juce::Image paintStripTitleBar()
{
    constexpr int w = 100, h = 20;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    // Plain from left to right: the bar is stretched over the whole width of the strip.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff45494c), 0.0f, 0.0f, juce::Colour (0xff222426), 0.0f, (float)h, false));
    g.fillAll();
    g.setColour (juce::Colour (0xff6a6f72));
    g.fillRect (0, 0, w, 1);
    g.setColour (juce::Colour (0xff313436));
    g.fillRect (0, 1, w, 1);

    // Two fine grooves across the bar, as on a drawer's handle.
    for (const int y : {8, 12})
    {
        g.setColour (juce::Colour (0xff1a1b1c));
        g.fillRect (0, y, w, 1);
        g.setColour (juce::Colour (0xff4e5356));
        g.fillRect (0, y + 1, w, 1);
    }

    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRect (0, h - 1, w, 1);
    return image;
}

juce::Image paintOctaveKeys()
{
    constexpr int w = 269, h = 18;
    constexpr float octaveWidth = 25.0f;
    constexpr float whiteWidth = octaveWidth / 7.0f;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    g.fillAll (juce::Colour (0xff111111));

    // 128 notes: ten octaves and C to G of the eleventh, 75 white keys.
    constexpr int whiteInOctave[7] = {0, 2, 4, 5, 7, 9, 11};
    int whiteIndex = 0;

    for (int note = 0; note < 128; ++note)
    {
        const auto semitone = note % 12;

        if (std::find (std::begin (whiteInOctave), std::end (whiteInOctave), semitone) == std::end (whiteInOctave))
            continue;

        const auto x = (float)whiteIndex * whiteWidth;
        const juce::Rectangle<float> key (x + 0.3f, 0.0f, whiteWidth - 0.6f, (float)h - 1.0f);
        fillVertical (g, roundedRect (key, 0.6f, false, false, true, true), juce::Colour (0xffd9d4c6),
                      juce::Colour (0xfff4f1e8), 0.0f, (float)h);

        // Every C a little darker at its foot, so the octaves can be counted.
        if (semitone == 0)
        {
            g.setColour (juce::Colour (0xff9a948a));
            g.fillRect (key.getX(), (float)h - 4.0f, key.getWidth(), 3.0f);
        }

        ++whiteIndex;
    }

    // Black keys straddle the gaps after C, D, F, G and A.
    for (int note = 0; note < 128; ++note)
    {
        const auto semitone = note % 12;

        if (semitone != 1 && semitone != 3 && semitone != 6 && semitone != 8 && semitone != 10)
            continue;

        const auto octave = note / 12;
        const int whiteBefore = semitone == 1 ? 1 : semitone == 3 ? 2 : semitone == 6 ? 4 : semitone == 8 ? 5 : 6;
        const auto gapX = (float)octave * octaveWidth + (float)whiteBefore * whiteWidth;
        const juce::Rectangle<float> key (gapX - 1.1f, 0.0f, 2.2f, 11.0f);
        g.setColour (juce::Colour (0xff0d0d0d));
        g.fillRect (key);
        g.setColour (juce::Colour (0xff4a4a4a));
        g.fillRect (key.getX() + 0.4f, 9.0f, key.getWidth() - 0.8f, 1.2f);
    }

    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRect (0, h - 1, w, 1);
    return image;
}

juce::Image paintVelocityBox()
{
    constexpr int w = 27, h = 13;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    g.fillAll (juce::Colour (0xff252525));
    const juce::Rectangle<float> box (0.5f, 0.5f, (float)w - 1.0f, (float)h - 1.0f);
    fillVertical (g, roundedRect (box, 2.5f), juce::Colour (0xff070b0d), juce::Colour (0xff121b1f), 0.0f, (float)h);
    g.setColour (juce::Colour (0xff3c4d54));
    g.drawRoundedRectangle (box, 2.5f, 1.0f);
    g.setColour (shade (0.06f));
    g.fillRect (3.0f, 1.5f, (float)w - 6.0f, 1.0f);
    return image;
}
} // namespace tessel::images
