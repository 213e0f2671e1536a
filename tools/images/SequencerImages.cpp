// The sequencer page: the panel behind each track. (Its side strips are the program editor page's.)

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

} // namespace tessel::images
