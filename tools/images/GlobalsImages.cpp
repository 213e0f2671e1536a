// Pictures of the global settings editor: the dark well behind its two knobs, the value box of its menus,
// the two-state switch strip and the close box.

#include "ImagePainters.h"
#include "PaintHelpers.h"

namespace tessel::images
{
namespace
{
/** One rocker switch, 35 x 22, at the given left edge, its lamp in the given colours. */
void paintSwitchFrame (juce::Graphics& g, float left, float width, juce::Colour lampTop, juce::Colour lampBottom,
                       bool glowing)
{
    const juce::Rectangle<float> body (left + 0.5f, 0.5f, width - 1.0f, 21.0f);

    // The bezel, with a lit lower edge.
    g.setColour (shade (0.12f));
    g.fillPath (roundedRect (body.translated (0.0f, 0.6f), 4.0f));
    g.setColour (juce::Colour (0xff0b0d0f));
    g.fillPath (roundedRect (body, 4.0f));

    // The lamp window across the switch.
    const auto lamp = body.reduced (3.0f, 4.0f);
    const auto lampPath = roundedRect (lamp, 2.5f);
    fillVertical (g, lampPath, lampTop, lampBottom, lamp.getY(), lamp.getBottom());

    if (glowing)
        fillGlow (g, lamp.expanded (1.0f, 0.0f), lampTop.brighter (0.6f).withAlpha (0.55f), 0.25f);

    // A sheen on its upper half.
    g.setColour (shade (glowing ? 0.38f : 0.16f));
    g.fillPath (roundedRect ({lamp.getX() + 2.0f, lamp.getY() + 1.0f, lamp.getWidth() - 4.0f, 2.5f}, 1.2f));

    g.setColour (shade (-0.6f));
    g.drawRoundedRectangle (lamp, 2.5f, 0.8f);
}
} // namespace

juce::Image paintGlobalKnobBack()
{
    auto image = blankImage (48, 48);
    juce::Graphics g (image);

    // A dark recessed well the knob sits in, its rim lit from above.
    const juce::Rectangle<float> well (0.5f, 0.5f, 46.0f, 46.0f);
    juce::ColourGradient rim (juce::Colour (0xff4a5056), 0.0f, 0.0f, juce::Colour (0xff0c0e10), 0.0f, 47.0f, false);
    g.setGradientFill (rim);
    g.fillEllipse (well);

    juce::ColourGradient inner (juce::Colour (0xff050607), 23.5f, 26.0f, juce::Colour (0xff1b1f23), 23.5f, 3.0f, true);
    g.setGradientFill (inner);
    g.fillEllipse (well.reduced (1.5f));

    // Tick marks around the knob's travel, pale against the well.
    g.setColour (juce::Colour (0xff6c747c));

    for (int frame = 0; frame <= 56; frame += 7)
    {
        const auto angle = knobAngleForFrame (frame);
        const juce::Point<float> centre (23.5f, 23.5f);
        const auto outer = centre.getPointOnCircumference (22.0f, angle);
        const auto inside = centre.getPointOnCircumference (19.5f, angle);
        g.drawLine ({inside, outer}, 1.0f);
    }

    return image;
}

juce::Image paintGlobalValueBox()
{
    auto image = blankImage (200, 18);
    juce::Graphics g (image);

    // A dark grey box; the control draws its right-most four pixels again at its own right edge.
    const juce::Rectangle<float> box (0.5f, 0.5f, 199.0f, 17.0f);
    g.setColour (juce::Colour (0xff0c0d0e));
    g.fillPath (roundedRect (box, 3.0f));

    const auto face = box.reduced (1.0f);
    fillVertical (g, roundedRect (face, 2.5f), juce::Colour (0xff4a4c4f), juce::Colour (0xff2a2c2e), face.getY(),
                  face.getBottom());

    g.setColour (shade (0.14f));
    g.fillRect (face.getX() + 2.0f, face.getY() + 0.5f, face.getWidth() - 4.0f, 1.0f);
    g.setColour (shade (-0.35f));
    g.fillRect (face.getX() + 2.0f, face.getBottom() - 1.0f, face.getWidth() - 4.0f, 1.0f);
    return image;
}

juce::Image paintGlobalSwitchStrip()
{
    auto image = blankImage (105, 22);
    juce::Graphics g (image);

    // Off (grey) at x 0, on (orange) at x 36, a red spare at x 72 that the editor never shows; the strip
    // ends at 105, so the spare is two pixels narrower.
    paintSwitchFrame (g, 0.0f, 35.0f, juce::Colour (0xff6d6f72), juce::Colour (0xff3b3d40), false);
    paintSwitchFrame (g, 36.0f, 35.0f, juce::Colour (0xffffb347), juce::Colour (0xffe0680c), true);
    paintSwitchFrame (g, 72.0f, 33.0f, juce::Colour (0xffff5a4a), juce::Colour (0xffc0140a), true);
    return image;
}

juce::Image paintGlobalCloseBox()
{
    auto image = blankImage (30, 30);
    juce::Graphics g (image);

    // A white cross on black, drawn at half size by the editor.
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xffffffff));
    g.drawLine (7.0f, 7.0f, 23.0f, 23.0f, 4.0f);
    g.drawLine (23.0f, 7.0f, 7.0f, 23.0f, 4.0f);
    return image;
}
} // namespace tessel::images
