// The sequencer page: the panel behind each track and the two end cheeks down the page's sides.

#include "ImagePainters.h"
#include "PaintHelpers.h"

namespace tessel::images
{
namespace
{
// A track draws this panel stretched over its whole area; its step cells sit in the top 15 of 155 rows,
// whatever the track's size, so the band behind them lines up in every view.
constexpr int trackWidth = 458;
constexpr int trackHeight = 155;
constexpr int cellBandHeight = 16;

constexpr int stripWidth = 33;
constexpr int stripHeight = 682;

/** One screw head centred at (cx, cy): a dark recess, a domed head and a slot. */
void screw (juce::Graphics& g, float cx, float cy)
{
    g.setColour (shade (-0.6f));
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);

    juce::Path head;
    head.addEllipse (cx - 5.0f, cy - 5.0f, 10.0f, 10.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa7adb1), cx - 3.0f, cy - 4.0f, juce::Colour (0xff3e4347),
                                             cx + 4.0f, cy + 5.0f, false));
    g.fillPath (head);

    g.setColour (juce::Colour (0xff202426));
    g.fillRect (cx - 4.0f, cy - 0.75f, 8.0f, 1.5f);
}

/** An end cheek: brushed dark metal, its bevelled edge towards the page. */
juce::Image paintStrip (bool bevelOnRight)
{
    auto image = blankImage (stripWidth, stripHeight);
    juce::Graphics g (image);

    const auto w = (float)stripWidth;
    const auto h = (float)stripHeight;

    // Rounded across its width, lit from the upper left.
    juce::ColourGradient body (juce::Colour (0xff2a2e31), 0.0f, 0.0f, juce::Colour (0xff15181a), w, 0.0f, false);
    body.addColour (0.35, juce::Colour (0xff4a5055));
    body.addColour (0.6, juce::Colour (0xff33383b));
    g.setGradientFill (body);
    g.fillRect (0.0f, 0.0f, w, h);

    // Brushing: faint lengthwise streaks, a fixed pattern.
    for (int x = 1; x < stripWidth - 1; ++x)
    {
        const float amount = ((x * 7) % 5 == 0) ? 0.05f : (((x * 3) % 4 == 0) ? -0.06f : 0.0f);

        if (amount != 0.0f)
        {
            g.setColour (shade (amount));
            g.fillRect ((float)x, 0.0f, 1.0f, h);
        }
    }

    // Top and bottom ends catch and lose the light.
    g.setGradientFill (
        juce::ColourGradient (shade (0.18f), 0.0f, 0.0f, shade (0.0f).withAlpha (0.0f), 0.0f, 24.0f, false));
    g.fillRect (0.0f, 0.0f, w, 24.0f);
    g.setGradientFill (
        juce::ColourGradient (shade (0.0f).withAlpha (0.0f), 0.0f, h - 30.0f, shade (-0.45f), 0.0f, h, false));
    g.fillRect (0.0f, h - 30.0f, w, 30.0f);

    // The bevel towards the page, and a dark seam on the outer edge.
    const float bevelX = bevelOnRight ? w - 3.0f : 0.0f;
    const float seamX = bevelOnRight ? 0.0f : w - 1.0f;
    g.setColour (shade (0.22f));
    g.fillRect (bevelX, 0.0f, 1.0f, h);
    g.setColour (shade (-0.5f));
    g.fillRect (bevelOnRight ? w - 2.0f : 1.0f, 0.0f, 2.0f, h);
    g.setColour (juce::Colour (0xff08090a));
    g.fillRect (seamX, 0.0f, 1.0f, h);

    const float cx = bevelOnRight ? w * 0.5f - 1.0f : w * 0.5f + 1.0f;
    screw (g, cx, 26.0f);
    screw (g, cx, h - 26.0f);
    return image;
}
} // namespace

juce::Image paintSeqTrackBack()
{
    auto image = blankImage (trackWidth, trackHeight);
    juce::Graphics g (image);

    const auto w = (float)trackWidth;
    const auto h = (float)trackHeight;

    // A recessed well, darker towards its foot.
    juce::ColourGradient well (juce::Colour (0xff20282e), 0.0f, 0.0f, juce::Colour (0xff0d1114), 0.0f, h, false);
    well.addColour (0.3, juce::Colour (0xff182026));
    g.setGradientFill (well);
    g.fillRect (0.0f, 0.0f, w, h);

    // The band of the step cells.
    g.setColour (juce::Colour (0xff101417));
    g.fillRect (0.0f, 0.0f, w, (float)cellBandHeight);
    g.setColour (juce::Colour (0xff2b353c));
    g.fillRect (0.0f, (float)cellBandHeight, w, 1.0f);

    // Shade under the top edge and along the sides.
    g.setGradientFill (juce::ColourGradient (shade (-0.5f), 0.0f, (float)cellBandHeight + 1.0f,
                                             shade (0.0f).withAlpha (0.0f), 0.0f, (float)cellBandHeight + 9.0f, false));
    g.fillRect (0.0f, (float)cellBandHeight + 1.0f, w, 8.0f);

    juce::ColourGradient sides (shade (-0.35f), 0.0f, 0.0f, shade (-0.35f), w, 0.0f, false);
    sides.addColour (0.03, shade (0.0f).withAlpha (0.0f));
    sides.addColour (0.97, shade (0.0f).withAlpha (0.0f));
    g.setGradientFill (sides);
    g.fillRect (0.0f, 0.0f, w, h);

    // Frame: dark outer line, a faint catch of light on the lower lip.
    g.setColour (juce::Colour (0xff050607));
    g.drawRect (0, 0, trackWidth, trackHeight, 1);
    g.setColour (shade (0.07f));
    g.fillRect (1.0f, h - 2.0f, w - 2.0f, 1.0f);
    return image;
}

juce::Image paintSeqStripLeft()
{
    return paintStrip (true);
}

juce::Image paintSeqStripRight()
{
    return paintStrip (false);
}
} // namespace tessel::images
