// The program editor page's own pictures: the background tile, the wooden side strips, the logo above the
// display and the nameplate in the envelope 3 section. The lettering is drawn from a small stroke alphabet
// of our own (StrokeLettering), so no font is needed at build time.

#include "ImagePainters.h"
#include "PaintHelpers.h"
#include "StrokeLettering.h"

#include <cmath>

namespace tessel::images
{
namespace
{
//==============================================================================
/** Writes a colour into one pixel. */
void put (juce::Image::BitmapData& data, int x, int y, juce::Colour c)
{
    data.setPixelColour (x, y, c);
}

/** A grey of the given brightness (0 to 1). */
juce::Colour grey (float v)
{
    const auto b = (juce::uint8)juce::jlimit (0, 255, juce::roundToInt (v * 255.0f));
    return juce::Colour (b, b, b);
}

/** A smooth random curve over [0, period) that wraps around: the sum of a few sines of whole frequencies. */
struct WrappingNoise
{
    WrappingNoise (juce::Random& random, int period)
        : length ((float)period)
    {
        for (int i = 0; i < 4; ++i)
        {
            const auto phase = random.nextFloat() * juce::MathConstants<float>::twoPi;
            const auto amount = random.nextFloat();
            phases[i] = phase;
            amounts[i] = amount;
        }
    }

    float at (float x) const
    {
        float v = 0.0f;

        for (int i = 0; i < 4; ++i)
            v += amounts[i] * std::sin (juce::MathConstants<float>::twoPi * (float)(i + 1) * x / length + phases[i]);

        return v * 0.25f;
    }

    float length;
    float phases[4]{};
    float amounts[4]{};
};

//==============================================================================
/** The wooden strip of one side: dark walnut with vertical grain, the rounded outer edge lit, the inner
    edge in shade where it meets the panel. */
juce::Image paintSideStrip (bool leftSide)
{
    constexpr int w = 33;
    constexpr int h = 682;
    auto image = blankImage (w, h);

    {
        juce::Random random (leftSide ? 0x51de : 0x52de);

        // Grain: each column position carries a line of its own brightness; the lines wander slowly.
        float lines[64];
        for (auto& line : lines)
            line = random.nextFloat();

        float wander[4];
        for (auto& phase : wander)
            phase = random.nextFloat() * juce::MathConstants<float>::twoPi;

        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        const juce::Colour dark (0xff2b1a0f), light (0xff6e4629);

        for (int y = 0; y < h; ++y)
        {
            const auto fy = (float)y;
            const auto shift = 2.2f * std::sin (fy / 97.0f + wander[0]) + 1.1f * std::sin (fy / 31.0f + wander[1]) +
                               0.5f * std::sin (fy / 11.0f + wander[2]);

            for (int x = 0; x < w; ++x)
            {
                // The strip's own x runs from its outer edge (0) to the panel (32).
                const int u = leftSide ? x : w - 1 - x;
                const auto position = juce::jlimit (0.0f, 62.0f, (float)u * 1.6f + shift + 8.0f);
                const auto i0 = (int)position;
                const auto frac = position - (float)i0;
                const auto grain = lines[i0] * (1.0f - frac) + lines[i0 + 1] * frac;
                const auto fleck = random.nextFloat() * 0.08f;

                auto c = dark.interpolatedWith (light, juce::jlimit (0.0f, 1.0f, 0.25f + 0.55f * grain + fleck));

                // Rounded outer edge: dark rim, a bright catch of light, then the face.
                if (u == 0)
                    c = c.darker (0.9f);
                else if (u == 1)
                    c = c.darker (0.3f);
                else if (u == 3 || u == 4)
                    c = c.brighter (u == 3 ? 0.35f : 0.2f);

                // The inner edge falls into shade towards the panel.
                if (u >= 28)
                    c = c.darker (0.18f * (float)(u - 27));

                put (data, x, y, c);
            }
        }
    }

    return image;
}

} // namespace

//==============================================================================
juce::Image paintEditorTile()
{
    // Brushed dark metal with a faint embossed diamond lattice. Every feature repeats within the 200 pixels
    // of the picture in both directions, so tiles placed side by side meet without a seam.
    constexpr int size = 200;
    auto image = blankImage (size, size);
    juce::Random random (0x7e55e1);

    std::vector<WrappingNoise> rows;
    rows.reserve ((size_t)size);
    for (int y = 0; y < size; ++y)
        rows.emplace_back (random, size);

    std::vector<float> rowLevels ((size_t)size);
    for (auto& level : rowLevels)
        level = (random.nextFloat() - 0.5f) * 0.03f;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    constexpr int latticePitch = 50;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            auto v = 0.300f + rowLevels[(size_t)y] + rows[(size_t)y].at ((float)x) * 0.05f;
            v += (random.nextFloat() - 0.5f) * 0.035f;

            // The lattice: lines along both diagonals, a dark groove with a light lip below it.
            const auto a = (x + y) % latticePitch;
            const auto b = (x - y + size) % latticePitch;

            if (a == 0 || b == 0)
                v -= 0.045f;
            else if (a == 1 || b == 1)
                v += 0.03f;

            put (data, x, y, grey (v));
        }
    }

    return image;
}

juce::Image paintEditorSideLeft()
{
    return paintSideStrip (true);
}

juce::Image paintEditorSideRight()
{
    return paintSideStrip (false);
}

juce::Image paintEditorLogo()
{
    constexpr int w = 226;
    constexpr int h = 31;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    drawEmblem (g, {15.0f, 15.5f}, 12.5f);

    // "DIRAD" in wide light letters, "X4" in the emblem's red, on one base line.
    constexpr float sx = 2.55f, sy = 2.0f, stroke = 3.0f, tracking = 2.9f, top = 5.5f;
    const float nameLeft = 36.0f;
    const auto name = strokedText ("DIRAD", tracking, sx, sy, nameLeft, top, stroke);
    const auto modelLeft = nameLeft + (textWidth ("DIRAD", tracking) + 4.6f) * sx;
    const auto model = strokedText ("X4", tracking * 0.8f, sx * 0.9f, sy, modelLeft, top, stroke);

    dropShadow (g, name, juce::Colours::black.withAlpha (0.7f), 2, {1, 1});
    dropShadow (g, model, juce::Colours::black.withAlpha (0.7f), 2, {1, 1});
    fillVertical (g, name, juce::Colour (0xfff4f5f6), juce::Colour (0xffb9bdc1), top, top + 10.0f * sy);
    fillVertical (g, model, juce::Colour (0xffef5a43), juce::Colour (0xffb12a1a), top, top + 10.0f * sy);

    // A thin rule under the model number, to the right edge.
    const auto ruleLeft = modelLeft + (textWidth ("X4", tracking * 0.8f) * sx * 0.9f) + 8.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb12a1a), ruleLeft, 0.0f, juce::Colour (0x00b12a1a),
                                             (float)w, 0.0f, false));
    g.fillRect (ruleLeft, top + 10.0f * sy - 2.0f, (float)w - ruleLeft - 2.0f, 2.0f);
    return image;
}

juce::Image paintEditorNameplate()
{
    constexpr int w = 179;
    constexpr int h = 52;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    const juce::Rectangle<float> outer (0.5f, 0.5f, (float)w - 1.0f, (float)h - 1.0f);
    const auto outerPath = roundedRect (outer, 4.0f);
    g.setColour (juce::Colour (0xff0b0b0b));
    g.fillPath (outerPath);

    // Brushed aluminium: horizontal streaks over a vertical sheen.
    const auto face = outer.reduced (1.5f);
    const auto facePath = roundedRect (face, 3.0f);
    juce::ColourGradient metal (juce::Colour (0xffc4c8cc), 0.0f, face.getY(), juce::Colour (0xff8e9398), 0.0f,
                                face.getBottom(), false);
    metal.addColour (0.45, juce::Colour (0xffdfe2e5));
    g.setGradientFill (metal);
    g.fillPath (facePath);

    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (facePath);
        juce::Random random (0x9a7e);

        for (int y = 0; y < h; ++y)
        {
            const auto amount = (random.nextFloat() - 0.5f) * 0.16f;
            g.setColour (shade (amount));
            g.fillRect (0, y, w, 1);
        }

        g.setColour (shade (0.5f));
        g.fillRect (face.getX(), face.getY(), face.getWidth(), 1.0f);
        g.setColour (shade (-0.3f));
        g.fillRect (face.getX(), face.getBottom() - 1.0f, face.getWidth(), 1.0f);
    }

    // Four screws, slotted at different angles.
    juce::Random screwAngles (0x5c8e);
    for (const auto& p :
         {juce::Point<float> (8.0f, 8.0f), juce::Point<float> ((float)w - 8.0f, 8.0f),
          juce::Point<float> (8.0f, (float)h - 8.0f), juce::Point<float> ((float)w - 8.0f, (float)h - 8.0f)})
    {
        const auto angle = screwAngles.nextFloat() * juce::MathConstants<float>::pi;
        juce::Path head;
        head.addEllipse (p.x - 3.5f, p.y - 3.5f, 7.0f, 7.0f);
        g.setColour (shade (-0.45f));
        g.fillEllipse (p.x - 3.5f, p.y - 3.0f, 7.0f, 7.0f);
        fillVertical (g, head, juce::Colour (0xffe9ebed), juce::Colour (0xff7b8085), p.y - 3.5f, p.y + 3.5f);
        juce::Path slot;
        slot.addRectangle (-3.0f, -0.6f, 6.0f, 1.2f);
        g.setColour (juce::Colour (0xff3a3d40));
        g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (p.x, p.y));
    }

    // Engraved lettering: a dark cut with a light lip under it.
    auto engrave = [&g] (const juce::Path& letters)
    {
        g.setColour (shade (0.55f));
        g.fillPath (letters, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (juce::Colour (0xff24272a));
        g.fillPath (letters);
    };

    constexpr float bigTracking = 3.2f, bigSx = 2.1f, bigSy = 1.9f;
    const auto bigWidth = textWidth ("TESSEL", bigTracking) * bigSx;
    engrave (strokedText ("TESSEL", bigTracking, bigSx, bigSy, ((float)w - bigWidth) * 0.5f, 7.0f, 2.6f));

    constexpr float smallTracking = 2.6f, smallSx = 0.75f, smallSy = 0.7f;
    const auto smallWidth = textWidth ("DIRAD X4 EDITOR", smallTracking) * smallSx;
    engrave (
        strokedText ("DIRAD X4 EDITOR", smallTracking, smallSx, smallSy, ((float)w - smallWidth) * 0.5f, 35.0f, 1.1f));

    // Rules either side of the small line.
    g.setColour (juce::Colour (0xff3a3d40));
    g.fillRect (18.0f, 38.0f, ((float)w - smallWidth) * 0.5f - 24.0f, 1.0f);
    g.fillRect (((float)w + smallWidth) * 0.5f + 6.0f, 38.0f, ((float)w - smallWidth) * 0.5f - 24.0f, 1.0f);
    return image;
}
} // namespace tessel::images
