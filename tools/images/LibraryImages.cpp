// Pictures of the library window: the text buttons' face and right end, and the category buttons.

#include "ImagePainters.h"
#include "PaintHelpers.h"

namespace tessel::images
{
namespace
{
// The text buttons are drawn at half size (100 by 24 on screen); every measure here is doubled.
const juce::Colour buttonRim (0xff0c0c0e);
const juce::Colour buttonTop (0xff5c6068);
const juce::Colour buttonBottom (0xff2c2f35);
} // namespace

juce::Image paintLibButBody()
{
    auto image = blankImage (200, 48);
    juce::Graphics g (image);

    // Rounded at the left only: the right end is the cap, drawn at the button's own right edge.
    const juce::Rectangle<float> outer (0.0f, 1.0f, 200.0f, 46.0f);
    g.setColour (buttonRim);
    g.fillPath (roundedRect (outer, 10.0f, true, false, true, false));

    const auto face = outer.reduced (0.0f, 3.0f).withTrimmedLeft (3.0f);
    fillVertical (g, roundedRect (face, 8.0f, true, false, true, false), buttonTop, buttonBottom, face.getY(),
                  face.getBottom());

    // A thin highlight under the top edge and a shadow above the bottom one.
    g.setColour (shade (0.28f));
    g.fillRect (juce::Rectangle<float> (face.getX() + 8.0f, face.getY() + 1.0f, face.getWidth() - 8.0f, 2.0f));
    g.setColour (shade (-0.3f));
    g.fillRect (juce::Rectangle<float> (face.getX() + 8.0f, face.getBottom() - 3.0f, face.getWidth() - 8.0f, 2.0f));
    return image;
}

juce::Image paintLibButCap()
{
    auto image = blankImage (10, 48);
    juce::Graphics g (image);

    const juce::Rectangle<float> outer (-10.0f, 1.0f, 20.0f, 46.0f);
    g.setColour (buttonRim);
    g.fillPath (roundedRect (outer, 10.0f, false, true, false, true));

    const auto face = outer.reduced (0.0f, 3.0f).withTrimmedRight (3.0f);
    fillVertical (g, roundedRect (face, 8.0f, false, true, false, true), buttonTop, buttonBottom, face.getY(),
                  face.getBottom());

    g.setColour (shade (0.28f));
    g.fillRect (juce::Rectangle<float> (0.0f, face.getY() + 1.0f, 2.0f, 2.0f));
    g.setColour (shade (-0.3f));
    g.fillRect (juce::Rectangle<float> (0.0f, face.getBottom() - 3.0f, 2.0f, 2.0f));
    return image;
}

juce::Image paintCategoryButton()
{
    // Only the top nine rows are drawn, stretched to the button's height: a light key with darker ends
    // (columns 0-1 and 98-99) and a plain middle whose columns 2-11 stretch across the button. The lower
    // half repeats it a shade darker, as a spare.
    auto image = blankImage (100, 18);
    juce::Graphics g (image);

    for (int half = 0; half < 2; ++half)
    {
        const float y0 = 9.0f * (float) half;
        const float dim = half == 0 ? 0.0f : -0.12f;

        const juce::Rectangle<float> key (0.0f, y0, 100.0f, 9.0f);
        juce::Path keyPath;
        keyPath.addRectangle (key);
        fillVertical (g, keyPath, juce::Colour (0xffd6d8da).withMultipliedBrightness (1.0f + dim),
                      juce::Colour (0xff9ea2a6).withMultipliedBrightness (1.0f + dim), y0, y0 + 9.0f);

        g.setColour (juce::Colour (0xff55595e));
        g.fillRect (juce::Rectangle<float> (0.0f, y0, 1.0f, 9.0f));
        g.fillRect (juce::Rectangle<float> (99.0f, y0, 1.0f, 9.0f));
        g.setColour (juce::Colour (0xff7c8086));
        g.fillRect (juce::Rectangle<float> (1.0f, y0, 1.0f, 9.0f));
        g.fillRect (juce::Rectangle<float> (98.0f, y0, 1.0f, 9.0f));

        g.setColour (juce::Colour (0xff55595e));
        g.fillRect (juce::Rectangle<float> (0.0f, y0, 100.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (0.0f, y0 + 8.0f, 100.0f, 1.0f));
    }

    return image;
}
} // namespace tessel::images
