// The parameter control's pictures: knob filmstrip and shadow, value-list bar, arrow cap and sheen,
// and the LED toggle strip.

#include "ImagePainters.h"
#include "PaintHelpers.h"

namespace tessel::images
{
namespace
{
constexpr int knobFrames = 60;
constexpr int knobPitch = 49;
constexpr int knobLastUsedFrame = 56; // the frame a knob shows at its maximum
constexpr float knobCentre = 23.5f;   // centre of the 47x47 area a frame is read from
constexpr float skirtRadius = 20.5f;
constexpr float capRadius = 15.0f;

juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle)};
}

juce::Path circle (juce::Point<float> c, float r)
{
    juce::Path p;
    p.addEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    return p;
}

void paintKnob (juce::Graphics& g, juce::Point<float> c, float angle)
{
    // Skirt: the dark knurled ring of the knob, lit from above.
    fillVertical (g, circle (c, skirtRadius), juce::Colour (0xff34373a), juce::Colour (0xff121314), c.y - skirtRadius,
                  c.y + skirtRadius);

    // Knurling turns with the knob; each ridge is lit by where it faces, not by where it started.
    constexpr int ridges = 40;
    for (int i = 0; i < ridges; ++i)
    {
        const auto a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        const auto facing = 0.5f + 0.5f * std::cos (a);
        const auto groove = a + juce::MathConstants<float>::pi / (float)ridges;

        g.setColour (shade (0.05f + 0.16f * facing));
        g.drawLine (juce::Line<float> (polar (c, capRadius + 1.8f, a), polar (c, skirtRadius - 0.6f, a)), 1.1f);
        g.setColour (shade (-0.45f));
        g.drawLine (juce::Line<float> (polar (c, capRadius + 1.8f, groove), polar (c, skirtRadius - 0.6f, groove)),
                    0.9f);
    }

    // Outer edge: a thin bright rim on top, dark below.
    g.setGradientFill (
        juce::ColourGradient (shade (0.32f), c.x, c.y - skirtRadius, shade (-0.3f), c.x, c.y + skirtRadius, false));
    g.strokePath (circle (c, skirtRadius - 0.5f), juce::PathStrokeType (1.0f));
    g.setColour (shade (-0.8f));
    g.strokePath (circle (c, skirtRadius + 0.2f), juce::PathStrokeType (0.7f));

    // Cap: machined face with concentric turning marks and a soft highlight at the upper left.
    g.setColour (shade (-0.75f));
    g.fillPath (circle (c, capRadius + 0.9f));
    fillVertical (g, circle (c, capRadius), juce::Colour (0xff6d7277), juce::Colour (0xff26282b), c.y - capRadius,
                  c.y + capRadius);

    for (float r = 1.5f; r < capRadius - 0.5f; r += 1.25f)
    {
        const bool light = ((int)(r * 4.0f) % 2) == 0;
        g.setColour (shade (light ? 0.045f : -0.06f));
        g.strokePath (circle (c, r), juce::PathStrokeType (0.6f));
    }

    fillGlow (g, {c.x - 13.0f, c.y - 15.0f, 20.0f, 15.0f}, shade (0.22f));

    g.setGradientFill (
        juce::ColourGradient (shade (0.38f), c.x, c.y - capRadius, shade (-0.35f), c.x, c.y + capRadius, false));
    g.strokePath (circle (c, capRadius - 0.5f), juce::PathStrokeType (1.0f));

    // Pointer: a bright line from near the centre across the cap onto the skirt, over a dark shadow,
    // so that it reads at a third of its size.
    const juce::Line<float> pointer (polar (c, 6.5f, angle), polar (c, skirtRadius - 1.2f, angle));
    juce::Path shadowPath;
    shadowPath.addLineSegment (pointer, 4.2f);
    g.setColour (shade (-0.6f));
    g.fillPath (shadowPath, juce::AffineTransform::translation (0.35f, 0.8f));

    juce::Path pointerLine;
    pointerLine.startNewSubPath (pointer.getStart());
    pointerLine.lineTo (pointer.getEnd());
    g.setColour (juce::Colour (0xfff5f1e8));
    g.strokePath (pointerLine,
                  juce::PathStrokeType (2.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// One LED of the toggle strip: a pill lens in a dark bezel, centred in a 37x20 cell whose left
// column stays empty (the lit frame is read from one column before its cell).
void paintToggleLed (juce::Graphics& g, float cellX, bool lit)
{
    const juce::Rectangle<float> bezel (cellX + 5.0f, 4.0f, 27.0f, 12.0f);
    const auto lens = bezel.reduced (2.0f, 2.0f);

    if (lit)
    {
        fillGlow (g, bezel.expanded (4.5f, 3.8f), juce::Colour (0xffff3a1e).withAlpha (0.55f), 0.3f);
    }

    // Recess shadow above, a catch of light on the lower lip.
    g.setColour (shade (0.12f));
    g.fillPath (roundedRect (bezel.translated (0.0f, 0.8f), 6.0f));
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillPath (roundedRect (bezel, 6.0f));

    const auto lensPath = roundedRect (lens, 4.0f);

    if (lit)
    {
        fillVertical (g, lensPath, juce::Colour (0xffff5a3c), juce::Colour (0xffb3120a), lens.getY(), lens.getBottom());
        fillGlow (g, lens.reduced (3.0f, 1.0f), juce::Colour (0xffffd2b4), 0.25f);
    }
    else
    {
        fillVertical (g, lensPath, juce::Colour (0xff57504f), juce::Colour (0xff2f2a2a), lens.getY(), lens.getBottom());
    }

    g.setColour (shade (lit ? 0.45f : 0.2f));
    g.fillPath (roundedRect ({lens.getX() + 4.0f, lens.getY() + 0.8f, lens.getWidth() - 8.0f, 2.2f}, 1.1f));
}
} // namespace

float knobAngleForFrame (int frame)
{
    // Frame 0 is the minimum at lower left, frame 56 the maximum at lower right; the three frames past
    // it keep turning at the same pace.
    const auto span = juce::degreesToRadians (270.0f);
    return juce::degreesToRadians (-135.0f) + span * (float)frame / (float)knobLastUsedFrame;
}

juce::Image paintKnobFilmstrip()
{
    auto image = blankImage (knobFrames * knobPitch - 1, 48);
    juce::Graphics g (image);

    for (int frame = 0; frame < knobFrames; ++frame)
    {
        juce::Graphics::ScopedSaveState save (g);
        const auto x0 = frame * knobPitch;
        g.reduceClipRegion (x0, 0, 47, 47);
        paintKnob (g, {(float)x0 + knobCentre, knobCentre}, knobAngleForFrame (frame));
    }

    return image;
}

juce::Image paintKnobShadow()
{
    auto image = blankImage (48, 48);
    juce::Graphics g (image);

    // Light from above: the shadow falls a little below the knob and spreads softly.
    const juce::Point<float> c (knobCentre + 0.5f, knobCentre + 1.8f);
    juce::ColourGradient grad (shade (-0.75f), c.x, c.y, shade (0.0f).withAlpha (0.0f), c.x + 23.5f, c.y, true);
    grad.addColour (0.78, shade (-0.62f));
    grad.addColour (0.9, shade (-0.22f));
    g.setGradientFill (grad);
    g.fillEllipse (c.x - 23.5f, c.y - 23.5f, 47.0f, 47.0f);
    return image;
}

juce::Image paintSelectorBar()
{
    auto image = blankImage (200, 18);
    juce::Graphics g (image);

    // The right end runs past the image: the arrow cap closes the bar wherever the control ends.
    const juce::Rectangle<float> body (0.5f, 0.5f, 220.0f, 17.0f);
    const auto bodyPath = roundedRect (body, 3.0f);

    g.setColour (juce::Colour (0xff0a0d10));
    g.fillPath (bodyPath);

    const auto inner = roundedRect (body.reduced (1.0f), 2.5f);
    juce::ColourGradient grad (juce::Colour (0xff2f3a45), 0.0f, 1.5f, juce::Colour (0xff1f2830), 0.0f, 16.5f, false);
    grad.addColour (0.55, juce::Colour (0xff161d24));
    g.setGradientFill (grad);
    g.fillPath (inner);

    // Recessed top, lighter bottom edge.
    g.setColour (shade (-0.35f));
    g.fillRect (2.0f, 1.5f, 218.0f, 1.0f);
    g.setColour (juce::Colour (0xff5d7282));
    g.fillRect (2.0f, 15.5f, 218.0f, 1.0f);
    g.setColour (juce::Colour (0xff3b4a56));
    g.fillRect (2.0f, 16.5f, 218.0f, 1.0f);
    return image;
}

juce::Image paintSelectorArrow()
{
    auto image = blankImage (14, 18);
    juce::Graphics g (image);

    // The left end runs past the image, the right end is rounded: the cap closing the bar.
    const juce::Rectangle<float> body (-6.0f, 0.5f, 19.5f, 17.0f);
    g.setColour (juce::Colour (0xff0a0d10));
    g.fillPath (roundedRect (body, 3.0f));

    const auto inner = roundedRect (body.reduced (1.0f), 2.5f);
    juce::ColourGradient grad (juce::Colour (0xff3d4b58), 0.0f, 1.5f, juce::Colour (0xff26313b), 0.0f, 16.5f, false);
    grad.addColour (0.55, juce::Colour (0xff1d262f));
    g.setGradientFill (grad);
    g.fillPath (inner);

    g.setColour (juce::Colour (0xff0a0d10));
    g.fillRect (0.0f, 1.0f, 1.0f, 16.0f);
    g.setColour (shade (0.1f));
    g.fillRect (1.0f, 2.0f, 1.0f, 14.0f);

    g.setColour (juce::Colour (0xff5d7282));
    g.fillRect (1.0f, 15.5f, 11.0f, 1.0f);

    juce::Path arrow;
    arrow.addTriangle (3.5f, 6.5f, 11.0f, 6.5f, 7.25f, 11.5f);
    g.setColour (shade (-0.6f));
    g.fillPath (arrow, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (juce::Colour (0xff9ff0f2));
    g.fillPath (arrow);
    return image;
}

juce::Image paintSelectorOverlay()
{
    auto image = blankImage (113, 17);
    juce::Graphics g (image);

    // Horizontally even, because it is stretched over controls of any width.
    juce::ColourGradient glass (shade (0.2f), 0.0f, 1.0f, shade (0.0f).withAlpha (0.0f), 0.0f, 9.0f, false);
    glass.addColour (0.3, shade (0.1f));
    g.setGradientFill (glass);
    g.fillRect (1.0f, 1.0f, 111.0f, 8.0f);

    g.setColour (shade (0.14f));
    g.fillRect (2.0f, 1.0f, 109.0f, 1.0f);
    g.setColour (shade (0.05f));
    g.fillRect (2.0f, 14.0f, 109.0f, 1.0f);
    return image;
}

juce::Image paintLedStrip()
{
    auto image = blankImage (74, 20);
    juce::Graphics g (image);

    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (0, 0, 36, 20);
        paintToggleLed (g, 0.0f, false);
    }

    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (37, 0, 36, 20);
        paintToggleLed (g, 36.0f, true);
    }

    return image;
}
} // namespace tessel::images
