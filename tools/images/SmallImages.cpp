// Pictures of the small widgets: the on/off box LEDs, the small switch LED strip, the millisecond bar
// and the window buttons.

#include "ImagePainters.h"
#include "PaintHelpers.h"

namespace tessel::images
{
namespace
{
// The three looks of the 20 by 11 box LED, each picked by one of the public paintCheck functions
// below.
enum class CheckState
{
    unlit,
    lit,
    pressed
};

juce::Image paintCheck (CheckState state)
{
    auto image = blankImage (20, 11);
    juce::Graphics g (image);

    const juce::Rectangle<float> bezel (0.0f, 0.0f, 20.0f, 11.0f);
    g.setColour (juce::Colour (0xff0a0a0b));
    // A corner of 5 on an 11-high box rounds both ends into a pill.
    g.fillPath (roundedRect (bezel, 5.0f));

    // Reducing by 1.5 leaves a lens of 17 by 8 at (1.5, 1.5), inside a dark bezel ring of 1.5
    // pixels.
    const auto lens = bezel.reduced (1.5f);
    const auto lensPath = roundedRect (lens, 4.0f);

    switch (state)
    {
        case CheckState::lit:
            fillVertical (g, lensPath, juce::Colour (0xffff6040), juce::Colour (0xffc0140a), lens.getY(),
                          lens.getBottom());
            // The lit glow sits on a 13 by 7 area inside the lens, so it stays clear of the bezel.
            fillGlow (g, lens.reduced (2.0f, 0.5f), juce::Colour (0xffffd8c0), 0.2f);
            break;

        case CheckState::pressed:
            fillVertical (g, lensPath, juce::Colour (0xff6e1a12), juce::Colour (0xff3a0806), lens.getY(),
                          lens.getBottom());
            break;

        // Any other value is drawn as unlit.
        case CheckState::unlit:
        default:
            fillVertical (g, lensPath, juce::Colour (0xff6a6464), juce::Colour (0xff353131), lens.getY(),
                          lens.getBottom());
            break;
    }

    g.setColour (shade (state == CheckState::lit ? 0.5f : 0.22f));
    // The highlight is inset 3 pixels at each side of the lens, so it is 11 wide and 1.8 high, and
    // it is brighter on the lit LED.
    g.fillPath (roundedRect ({lens.getX() + 3.0f, lens.getY() + 0.6f, lens.getWidth() - 6.0f, 1.8f}, 0.9f));
    return image;
}

// One small switch LED, 13 x 9, at the given left edge.
void paintSwitchLed (juce::Graphics& g, float left, bool lit)
{
    // The bezel covers rows 1 to 8 of the 9-row image.
    const juce::Rectangle<float> bezel (left, 1.0f, 13.0f, 7.0f);
    g.setColour (shade (0.1f));
    // A faint light copy of the bezel, drawn 0.7 lower and then mostly covered by the dark bezel,
    // leaves a thin lit lip along the bottom edge.
    g.fillPath (roundedRect (bezel.translated (0.0f, 0.7f), 2.5f));
    g.setColour (juce::Colour (0xff080b0e));
    g.fillPath (roundedRect (bezel, 2.5f));

    // Reducing by 1.2 gives a lens of 10.6 by 4.6.
    const auto lens = bezel.reduced (1.2f);
    const auto lensPath = roundedRect (lens, 1.8f);

    if (lit)
    {
        fillVertical (g, lensPath, juce::Colour (0xffd4f6ff), juce::Colour (0xff4cb8e6), lens.getY(), lens.getBottom());
        fillGlow (g, lens.reduced (1.0f, 0.0f), shade (0.6f), 0.2f);
    }
    else
    {
        fillVertical (g, lensPath, juce::Colour (0xff36475a), juce::Colour (0xff1a232d), lens.getY(), lens.getBottom());
    }

    g.setColour (shade (lit ? 0.5f : 0.18f));
    g.fillRect (lens.getX() + 2.0f, lens.getY() + 0.4f, lens.getWidth() - 4.0f, 1.0f);
}

// The millisecond bar: caps 18 px wide at both ends around a 164 px brown track.
juce::Image paintMsSlider (bool capsPressed)
{
    auto image = blankImage (200, 18);
    juce::Graphics g (image);

    const juce::Rectangle<float> outer (0.0f, 0.0f, 200.0f, 18.0f);
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillPath (roundedRect (outer, 3.0f));

    // The track runs from x 18 to 182, leaving 17 pixels at each end for the caps at 1 to 17 and
    // 183 to 199.
    const juce::Rectangle<float> track (18.0f, 1.0f, 164.0f, 16.0f);
    juce::ColourGradient brown (juce::Colour (0xff96602c), 0.0f, track.getY(), juce::Colour (0xff3c2209), 0.0f,
                                track.getBottom(), false);
    brown.addColour (0.45, juce::Colour (0xff6a3f17));
    g.setGradientFill (brown);
    g.fillRect (track);

    g.setColour (shade (0.22f));
    g.fillRect (track.getX(), track.getY(), track.getWidth(), 1.0f);

    // Scale marks every tenth of the track.
    for (int i = 1; i < 10; ++i)
    {
        // x is 18 + 164 × i / 10, so i = 5 puts a mark at x 100. The loop draws nine marks, none
        // at the track's ends.
        const auto x = track.getX() + track.getWidth() * (float)i / 10.0f;
        g.setColour (shade (-0.3f));
        g.fillRect (x, track.getBottom() - 4.0f, 1.0f, 3.0f);
    }

    // Pressed caps swap to a darker gradient that is lighter at the foot, which reads as pushed
    // in, and turn the glyphs amber.
    const auto capTop = capsPressed ? juce::Colour (0xff1d1f22) : juce::Colour (0xff565b60);
    const auto capBottom = capsPressed ? juce::Colour (0xff34373b) : juce::Colour (0xff25282b);
    const auto glyph = capsPressed ? juce::Colour (0xffffb23c) : juce::Colour (0xffdadada);

    const juce::Rectangle<float> minusCap (1.0f, 1.0f, 16.0f, 16.0f);
    const juce::Rectangle<float> plusCap (183.0f, 1.0f, 16.0f, 16.0f);

    fillVertical (g, roundedRect (minusCap, 2.5f, true, false, true, false), capTop, capBottom, 1.0f, 17.0f);
    fillVertical (g, roundedRect (plusCap, 2.5f, false, true, false, true), capTop, capBottom, 1.0f, 17.0f);

    if (!capsPressed)
    {
        g.setColour (shade (0.25f));
        g.fillRect (2.0f, 1.0f, 15.0f, 1.0f);
        g.fillRect (183.0f, 1.0f, 15.0f, 1.0f);
    }

    if (capsPressed)
    {
        // With no core proportion given, each glow fades from its centre straight away.
        fillGlow (g, minusCap.reduced (1.0f), juce::Colour (0xffffa030).withAlpha (0.35f));
        fillGlow (g, plusCap.reduced (1.0f), juce::Colour (0xffffa030).withAlpha (0.35f));
    }

    juce::Path glyphs;
    glyphs.addRectangle (4.5f, 8.0f, 9.0f, 2.0f);   // minus
    // The plus bars cross at (191, 9), the centre of the plus cap, just as the minus bar is
    // centred at (9, 9) in the minus cap.
    glyphs.addRectangle (186.5f, 8.0f, 9.0f, 2.0f); // plus, across
    glyphs.addRectangle (190.0f, 4.5f, 2.0f, 9.0f); // plus, down
    g.setColour (shade (-0.6f));
    // The glyphs are drawn first in dark, 0.7 lower, so this copy shows as a shadow under the
    // coloured glyphs drawn next.
    g.fillPath (glyphs, juce::AffineTransform::translation (0.0f, 0.7f));
    g.setColour (glyph);
    g.fillPath (glyphs);
    return image;
}

void paintWindowButtons (juce::Graphics& g, bool hover)
{
    const juce::Colour faces[3] = {juce::Colour (0xffe5483f), juce::Colour (0xffeaa824), juce::Colour (0xff41b64c)};
    const juce::Colour marks[3] = {juce::Colour (0xff5a0c07), juce::Colour (0xff5e3c02), juce::Colour (0xff0c4414)};

    for (int i = 0; i < 3; ++i)
    {
        // Centres fall at x 8, 26 and 44. With the 0.8 dark ring around the 6.5 radius, the last
        // disc ends near x 51.3, inside the 53-wide image.
        const juce::Point<float> c ((float)(i * 18) + 8.0f, 8.5f);
        const float r = 6.5f;
        const juce::Rectangle<float> disc (c.x - r, c.y - r, r * 2.0f, r * 2.0f);

        g.setColour (faces[i].darker (0.9f));
        g.fillEllipse (disc.expanded (0.8f));

        juce::Path face;
        face.addEllipse (disc);
        fillVertical (g, face, faces[i].brighter (0.35f), faces[i].darker (0.25f), disc.getY(), disc.getBottom());
        // A small glow above each centre gives the disc a catch of light near its top.
        fillGlow (g, {c.x - 4.0f, c.y - 6.0f, 8.0f, 5.0f}, shade (0.45f));

        // Without hover only the discs are drawn. The marks appear only in the hover picture.
        if (!hover)
            continue;

        juce::Path mark;
        // The first disc gets a cross, the second a bar, and the third the bar plus an upright,
        // making a plus.
        if (i == 0)
        {
            mark.addLineSegment ({c.x - 3.0f, c.y - 3.0f, c.x + 3.0f, c.y + 3.0f}, 1.6f);
            mark.addLineSegment ({c.x - 3.0f, c.y + 3.0f, c.x + 3.0f, c.y - 3.0f}, 1.6f);
        }
        else
        {
            mark.addLineSegment ({c.x - 3.5f, c.y, c.x + 3.5f, c.y}, 1.6f);

            if (i == 2)
                mark.addLineSegment ({c.x, c.y - 3.5f, c.x, c.y + 3.5f}, 1.6f);
        }

        g.setColour (marks[i]);
        g.fillPath (mark);
    }
}
} // namespace

juce::Image paintCheckLit()
{
    return paintCheck (CheckState::lit);
}

juce::Image paintCheckUnlit()
{
    return paintCheck (CheckState::unlit);
}

juce::Image paintCheckPressed()
{
    return paintCheck (CheckState::pressed);
}

juce::Image paintSwitchLedStrip()
{
    // Read as 14 x 9 at x 0 (unlit) and at x 15 (lit): both LEDs are 13 wide, the column after each
    // stays empty, so both reads show the LED at the same place.
    auto image = blankImage (28, 9);
    juce::Graphics g (image);
    paintSwitchLed (g, 0.0f, false);
    paintSwitchLed (g, 15.0f, true);
    return image;
}

juce::Image paintMsBar()
{
    return paintMsSlider (false);
}

juce::Image paintMsArrows()
{
    return paintMsSlider (true);
}

juce::Image paintWinButtons()
{
    auto image = blankImage (53, 17);
    juce::Graphics g (image);
    // This picture and the hover one below are both 53 by 17 and differ only in the marks.
    paintWindowButtons (g, false);
    return image;
}

juce::Image paintWinButtonsHover()
{
    auto image = blankImage (53, 17);
    juce::Graphics g (image);
    paintWindowButtons (g, true);
    return image;
}
} // namespace tessel::images
