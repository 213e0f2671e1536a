// The four key pictures of the on-screen keyboard. Keys are opaque components, so every pixel of these
// pictures is opaque: the corners show the keyboard's dark bed instead of being transparent.

#include "ImagePainters.h"
#include "PaintHelpers.h"

namespace tessel::images
{
namespace
{
const juce::Colour keyBed (0xff111111);

juce::Image paintWhiteKey (bool pressed)
{
    constexpr int w = 25;
    constexpr int h = 152;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    g.fillAll (keyBed);

    // The key occupies all but the rightmost column, which is the gap to the next key.
    const juce::Rectangle<float> key (0.0f, -4.0f, (float)w - 1.0f, (float)h + 4.0f - 0.5f);
    const auto keyPath = roundedRect (key, 2.5f);
    const auto lipHeight = pressed ? 4.0f : 9.0f;
    const auto lipTop = (float)h - 0.5f - lipHeight;

    juce::ColourGradient ivory (pressed ? juce::Colour (0xffcfc8b7) : juce::Colour (0xffe6e0d0), 0.0f, 0.0f,
                                pressed ? juce::Colour (0xffd8d2c2) : juce::Colour (0xfff3efe4), 0.0f, lipTop, false);
    ivory.addColour (0.65, pressed ? juce::Colour (0xffe2dccd) : juce::Colour (0xfffcfaf3));
    g.setGradientFill (ivory);
    g.fillPath (keyPath);

    // Shadow of the key bed's felt over the back of the key; deeper when the key is down.
    const auto shadowDepth = pressed ? 16.0f : 7.0f;
    g.setGradientFill (juce::ColourGradient (shade (pressed ? -0.45f : -0.35f), 0.0f, 0.0f,
                                             shade (0.0f).withAlpha (0.0f), 0.0f, shadowDepth, false));
    g.fillRect (0.0f, 0.0f, key.getWidth(), shadowDepth);

    // Sides: light on the left edge, shade towards the right.
    g.setGradientFill (juce::ColourGradient (shade (0.0f).withAlpha (0.0f), 17.0f, 0.0f,
                                             shade (pressed ? -0.16f : -0.1f), key.getRight(), 0.0f, false));
    g.fillRect (17.0f, 0.0f, key.getRight() - 17.0f, lipTop);
    g.setColour (shade (pressed ? 0.2f : 0.6f));
    g.fillRect (0.0f, 0.0f, 1.0f, lipTop);

    // Front lip: the rounded front edge of the key, in shade below a fine highlight.
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (keyPath);
        juce::ColourGradient lip (pressed ? juce::Colour (0xffbab3a2) : juce::Colour (0xffdcd6c6), 0.0f, lipTop,
                                  pressed ? juce::Colour (0xff8f897b) : juce::Colour (0xffa8a293), 0.0f, (float)h,
                                  false);
        g.setGradientFill (lip);
        g.fillRect (0.0f, lipTop, key.getWidth(), lipHeight + 1.0f);
        g.setColour (shade (pressed ? 0.25f : 0.7f));
        g.fillRect (1.0f, lipTop, key.getWidth() - 2.0f, 1.0f);
    }

    g.setColour (juce::Colour (0xff2a2724));
    g.fillRect ((float)w - 1.0f, 0.0f, 1.0f, (float)h);
    return image;
}

juce::Image paintBlackKey (bool pressed)
{
    constexpr int w = 16;
    constexpr int h = 100;
    auto image = blankImage (w, h);
    juce::Graphics g (image);

    g.fillAll (juce::Colour (0xff0b0b0b));

    const juce::Rectangle<float> body (0.0f, -3.0f, (float)w, (float)h + 3.0f - 0.5f);
    g.setColour (juce::Colour (0xff050505));
    g.fillPath (roundedRect (body, 2.0f));

    // The slanted front of the key catches the light; it is shorter when the key is down.
    const auto frontHeight = pressed ? 5.0f : 11.0f;
    const auto frontTop = (float)h - 1.5f - frontHeight;
    const juce::Rectangle<float> top (2.0f, 0.0f, (float)w - 4.0f, frontTop);
    const juce::Rectangle<float> front (1.5f, frontTop, (float)w - 3.0f, frontHeight);

    juce::ColourGradient face (pressed ? juce::Colour (0xff141414) : juce::Colour (0xff222222), 0.0f, 0.0f,
                               pressed ? juce::Colour (0xff1b1b1b) : juce::Colour (0xff2c2c2c), 0.0f, frontTop, false);
    face.addColour (0.7, pressed ? juce::Colour (0xff202020) : juce::Colour (0xff3a3a3a));
    g.setGradientFill (face);
    g.fillRect (top);

    fillVertical (g, roundedRect (front, 1.5f, false, false, true, true),
                  pressed ? juce::Colour (0xff2e2e2e) : juce::Colour (0xff5a5a5a),
                  pressed ? juce::Colour (0xff101010) : juce::Colour (0xff1c1c1c), front.getY(), front.getBottom());

    // A soft gloss stripe down the top face, and darker flanks.
    g.setGradientFill (juce::ColourGradient (shade (0.0f).withAlpha (0.0f), 4.0f, 0.0f, shade (pressed ? 0.06f : 0.14f),
                                             6.0f, 0.0f, false));
    g.fillRect (4.0f, 2.0f, 2.0f, frontTop - 6.0f);
    g.setColour (shade (pressed ? 0.05f : 0.1f));
    g.fillRect (2.0f, 0.0f, 1.0f, frontTop);
    g.setColour (shade (-0.5f));
    g.fillRect ((float)w - 3.0f, 0.0f, 1.0f, frontTop);

    // Shadow at the back where the key disappears under the panel.
    g.setGradientFill (juce::ColourGradient (shade (-0.6f), 0.0f, 0.0f, shade (0.0f).withAlpha (0.0f), 0.0f,
                                             pressed ? 12.0f : 6.0f, false));
    g.fillRect (0, 0, w, pressed ? 12 : 6);
    return image;
}
} // namespace

juce::Image paintKeyWhiteUp()
{
    return paintWhiteKey (false);
}

juce::Image paintKeyWhiteDown()
{
    return paintWhiteKey (true);
}

juce::Image paintKeyBlackUp()
{
    return paintBlackKey (false);
}

juce::Image paintKeyBlackDown()
{
    return paintBlackKey (true);
}
} // namespace tessel::images
