// The embedded picture set: sizes, frame layouts, and that each picture plays its role (a lit LED is
// brighter than an unlit one, a knob's pointer turns from lower left to lower right, ...).

#include "ui/toolkit/TesselImages.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    TesselImages::Id id;
    const char* fileName;
    int width;
    int height;
};

// The sizes the widgets are written for, restated here rather than read from the table under test.
const Expected expectedImages[] = {
    {TesselImages::knobFilmstrip, "KnobFilmstrip.png", 2939, 48},
    {TesselImages::knobShadow, "KnobShadow.png", 48, 48},
    {TesselImages::selectorBar, "SelectorBar.png", 200, 18},
    {TesselImages::selectorArrow, "SelectorArrow.png", 14, 18},
    {TesselImages::selectorOverlay, "SelectorOverlay.png", 113, 17},
    {TesselImages::ledStrip, "LedStrip.png", 74, 20},
    {TesselImages::envelopeBack, "EnvelopeBack.png", 218, 73},
    {TesselImages::sheenOverlay, "SheenOverlay.png", 210, 66},
    {TesselImages::lcdBack, "LcdBack.png", 164, 43},
    {TesselImages::gridBack, "GridBack.png", 246, 360},
    {TesselImages::gridThumb, "GridThumb.png", 25, 43},
    {TesselImages::checkLit, "CheckLit.png", 20, 11},
    {TesselImages::checkUnlit, "CheckUnlit.png", 20, 11},
    {TesselImages::checkPressed, "CheckPressed.png", 20, 11},
    {TesselImages::switchLedStrip, "SwitchLedStrip.png", 28, 9},
    {TesselImages::msBar, "MsBar.png", 200, 18},
    {TesselImages::msArrows, "MsArrows.png", 200, 18},
    {TesselImages::winButtons, "WinButtons.png", 53, 17},
    {TesselImages::winButtonsHover, "WinButtonsHover.png", 53, 17},
    {TesselImages::keyWhiteUp, "KeyWhiteUp.png", 25, 152},
    {TesselImages::keyWhiteDown, "KeyWhiteDown.png", 25, 152},
    {TesselImages::keyBlackUp, "KeyBlackUp.png", 16, 100},
    {TesselImages::keyBlackDown, "KeyBlackDown.png", 16, 100},
    {TesselImages::editorLogo, "EditorLogo.png", 226, 31},
    {TesselImages::editorNameplate, "EditorNameplate.png", 179, 52},
    {TesselImages::editorSideLeft, "EditorSideLeft.png", 33, 682},
    {TesselImages::editorSideRight, "EditorSideRight.png", 33, 682},
    {TesselImages::editorTile, "EditorTile.png", 200, 200},
    {TesselImages::libButBody, "LibButBody.png", 200, 48},
    {TesselImages::libButCap, "LibButCap.png", 10, 48},
    {TesselImages::categoryButton, "CategoryButton.png", 100, 18},
    {TesselImages::seqTrackBack, "SeqTrackBack.png", 458, 155},
};

/** Decodes the embedded bytes directly, without the cache. */
juce::Image decode (TesselImages::Id id)
{
    int size = 0;
    const auto* bytes = TesselImages::data (id, size);
    return bytes == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (bytes, (size_t)size);
}

juce::Image region (const juce::Image& image, int x, int y, int w, int h)
{
    // Reads past the right edge (as the small switch LED's lit frame does) come out transparent.
    juce::Image out (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.drawImageAt (image, -x, -y);
    return out;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}

bool columnIsEmpty (const juce::Image& image, int x)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() != 0)
            return false;

    return true;
}

struct Tone
{
    double brightness = 0.0; // alpha-weighted mean of the pixels' brightness
    double red = 0.0;        // alpha-weighted mean of red minus the mean of green and blue
    double blue = 0.0;       // alpha-weighted mean of blue minus red
    double coverage = 0.0;   // mean alpha
};

Tone toneOf (const juce::Image& image)
{
    Tone t;
    double weight = 0.0;
    const auto count = (double)(image.getWidth() * image.getHeight());

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto a = c.getFloatAlpha();
            weight += a;
            t.brightness += a * (c.getRed() + c.getGreen() + c.getBlue()) / 3.0;
            t.red += a * (c.getRed() - 0.5 * (c.getGreen() + c.getBlue()));
            t.blue += a * (c.getBlue() - c.getRed());
        }
    }

    if (weight > 0.0)
    {
        t.brightness /= weight;
        t.red /= weight;
        t.blue /= weight;
    }

    t.coverage = weight / count;
    return t;
}

/** The direction (clockwise from straight up, in degrees) of the knob's bright pointer in a frame. */
double pointerAngle (const juce::Image& frame)
{
    double sx = 0.0, sy = 0.0;
    int n = 0;

    for (int y = 0; y < frame.getHeight(); ++y)
    {
        for (int x = 0; x < frame.getWidth(); ++x)
        {
            const auto c = frame.getPixelAt (x, y);

            if (c.getAlpha() > 200 && c.getRed() > 215 && c.getGreen() > 215 && c.getBlue() > 200)
            {
                sx += x + 0.5 - 23.5;
                sy += y + 0.5 - 23.5;
                ++n;
            }
        }
    }

    return n == 0 ? 999.0 : juce::radiansToDegrees (std::atan2 (sx, -sy));
}
} // namespace

TEST (Images, EveryPictureDecodesAtItsStatedSize)
{
    ASSERT_EQ ((int)std::size (expectedImages), (int)TesselImages::numImages);

    for (const auto& e : expectedImages)
    {
        SCOPED_TRACE (e.fileName);
        const auto image = decode (e.id);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), e.width);
        EXPECT_EQ (image.getHeight(), e.height);

        const auto& info = TesselImages::info (e.id);
        EXPECT_STREQ (info.fileName, e.fileName);
        EXPECT_EQ (info.width, e.width);
        EXPECT_EQ (info.height, e.height);

        // Nothing is blank: even the mostly transparent sheens have something to show.
        EXPECT_GT (toneOf (image).coverage, 0.01);
    }
}

TEST (Images, KnobFilmstripHasSixtyDistinctFramesOnA49PixelPitch)
{
    const auto strip = decode (TesselImages::knobFilmstrip);
    ASSERT_TRUE (strip.isValid());
    EXPECT_EQ (TesselImages::info (TesselImages::knobFilmstrip).frames, 60);
    EXPECT_EQ (TesselImages::info (TesselImages::knobFilmstrip).framePitch, 49);

    std::vector<juce::Image> frames;
    for (int f = 0; f < 60; ++f)
        frames.push_back (region (strip, f * 49, 0, 47, 47));

    for (int a = 0; a < 60; ++a)
        for (int b = a + 1; b < 60; ++b)
            EXPECT_FALSE (samePixels (frames[(size_t)a], frames[(size_t)b])) << "frames " << a << " and " << b;

    // Between two 47-pixel reads lie two columns no read uses: a knob never bleeds into its neighbour.
    for (int f = 0; f < 59; ++f)
    {
        EXPECT_TRUE (columnIsEmpty (strip, f * 49 + 47)) << f;
        EXPECT_TRUE (columnIsEmpty (strip, f * 49 + 48)) << f;
    }
}

TEST (Images, KnobPointerTurnsClockwiseFromLowerLeftToLowerRight)
{
    const auto strip = decode (TesselImages::knobFilmstrip);
    ASSERT_TRUE (strip.isValid());

    // {frame, expected angle}: the full range of a control spans frames 0 to 56.
    const std::pair<int, double> cases[] = {{0, -135.0}, {14, -67.5}, {28, 0.0}, {42, 67.5}, {56, 135.0}};

    for (const auto& [frame, angle] : cases)
        EXPECT_NEAR (pointerAngle (region (strip, frame * 49, 0, 47, 47)), angle, 6.0) << "frame " << frame;

    double previous = -999.0;
    for (int f = 0; f <= 56; ++f)
    {
        const auto a = pointerAngle (region (strip, f * 49, 0, 47, 47));
        EXPECT_GT (a, previous) << "frame " << f;
        previous = a;
    }
}

TEST (Images, LedStripShowsAWholeLedAtBothReadOffsets)
{
    const auto strip = decode (TesselImages::ledStrip);
    ASSERT_TRUE (strip.isValid());

    // The unlit LED is read at x 0 and the lit one at x 36, 37 pixels each: the column both reads
    // share stays empty, and so does the column past the lit read.
    EXPECT_TRUE (columnIsEmpty (strip, 36));
    EXPECT_TRUE (columnIsEmpty (strip, 73));

    const auto unlit = region (strip, 0, 0, 37, 20);
    const auto lit = region (strip, 36, 0, 37, 20);
    EXPECT_FALSE (samePixels (unlit, lit));

    const auto unlitTone = toneOf (unlit);
    const auto litTone = toneOf (lit);
    EXPECT_GT (litTone.red, unlitTone.red + 40.0);
    EXPECT_GT (litTone.brightness, unlitTone.brightness);

    // Both reads put the LED body at the same place, so switching does not make it jump.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 37; ++x)
            if (unlit.getPixelAt (x, y).getAlpha() == 255)
                EXPECT_GT (lit.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST (Images, SwitchLedStripShowsTwoFramesAtItsReadOffsets)
{
    const auto strip = decode (TesselImages::switchLedStrip);
    ASSERT_TRUE (strip.isValid());

    // Read 14 x 9 at x 0 (off) and x 15 (on); the second read runs one column past the strip.
    const auto off = region (strip, 0, 0, 14, 9);
    const auto on = region (strip, 15, 0, 14, 9);
    EXPECT_FALSE (samePixels (off, on));
    EXPECT_TRUE (columnIsEmpty (strip, 13));
    EXPECT_TRUE (columnIsEmpty (strip, 14));

    const auto offTone = toneOf (off);
    const auto onTone = toneOf (on);
    EXPECT_GT (onTone.brightness, offTone.brightness + 40.0);
    EXPECT_GT (onTone.blue, 0.0);
    EXPECT_GT (offTone.blue, 0.0); // dark blue-grey
    EXPECT_NEAR (onTone.coverage, offTone.coverage, 0.05);
}

TEST (Images, OnOffBoxImagesAreLitUnlitAndPressed)
{
    const auto lit = toneOf (decode (TesselImages::checkLit));
    const auto unlit = toneOf (decode (TesselImages::checkUnlit));
    const auto pressed = toneOf (decode (TesselImages::checkPressed));

    EXPECT_GT (lit.red, 80.0);
    EXPECT_GT (pressed.red, 20.0);
    EXPECT_LT (std::abs (unlit.red), 15.0);                // grey
    EXPECT_GT (lit.brightness, pressed.brightness + 20.0); // pressed is a dark red
    EXPECT_GT (lit.brightness, unlit.brightness);
}

TEST (Images, MillisecondArrowsDifferFromTheBarOnlyInTheCaps)
{
    const auto bar = decode (TesselImages::msBar);
    const auto arrows = decode (TesselImages::msArrows);
    ASSERT_TRUE (bar.isValid() && arrows.isValid());

    EXPECT_TRUE (samePixels (region (bar, 18, 0, 164, 18), region (arrows, 18, 0, 164, 18)));
    EXPECT_FALSE (samePixels (region (bar, 0, 0, 18, 18), region (arrows, 0, 0, 18, 18)));
    EXPECT_FALSE (samePixels (region (bar, 182, 0, 18, 18), region (arrows, 182, 0, 18, 18)));

    // The track is brown: red over green over blue.
    const auto track = bar.getPixelAt (100, 6);
    EXPECT_GT (track.getRed(), track.getGreen());
    EXPECT_GT (track.getGreen(), track.getBlue());
}

TEST (Images, WindowButtonsAreRedAmberGreenAndHoverAddsTheirMarks)
{
    const auto plain = decode (TesselImages::winButtons);
    const auto hover = decode (TesselImages::winButtonsHover);
    ASSERT_TRUE (plain.isValid() && hover.isValid());

    const auto red = toneOf (region (plain, 0, 0, 16, 17));
    EXPECT_GT (red.red, 80.0);
    EXPECT_FALSE (samePixels (region (plain, 0, 0, 16, 17), region (hover, 0, 0, 16, 17)));

    const auto amber = plain.getPixelAt (26, 8);
    const auto green = plain.getPixelAt (44, 10);
    EXPECT_GT (amber.getRed(), amber.getBlue() + 80);
    EXPECT_GT (amber.getGreen(), amber.getBlue() + 40);
    EXPECT_GT (green.getGreen(), green.getRed() + 60);

    for (int button = 0; button < 3; ++button)
        EXPECT_FALSE (samePixels (region (plain, button * 18, 0, 17, 17), region (hover, button * 18, 0, 17, 17)))
            << button;
}

TEST (Images, KeysAreOpaqueAndDarkerWhenPressed)
{
    const std::pair<TesselImages::Id, TesselImages::Id> pairs[] = {
        {TesselImages::keyWhiteUp, TesselImages::keyWhiteDown}, {TesselImages::keyBlackUp, TesselImages::keyBlackDown}};

    for (const auto& [up, down] : pairs)
    {
        const auto upImage = decode (up);
        const auto downImage = decode (down);
        SCOPED_TRACE (TesselImages::info (up).fileName);

        // The keys are opaque components: every pixel must be painted.
        for (const auto* image : {&upImage, &downImage})
            for (int y = 0; y < image->getHeight(); ++y)
                for (int x = 0; x < image->getWidth(); ++x)
                    ASSERT_EQ (image->getPixelAt (x, y).getAlpha(), 255) << x << "," << y;

        EXPECT_LT (toneOf (downImage).brightness, toneOf (upImage).brightness);
    }

    EXPECT_GT (toneOf (decode (TesselImages::keyWhiteUp)).brightness, 180.0);
    EXPECT_LT (toneOf (decode (TesselImages::keyBlackUp)).brightness, 60.0);
}

TEST (Images, LcdIsLightBlueInsideADarkFrame)
{
    const auto lcd = decode (TesselImages::lcdBack);
    ASSERT_TRUE (lcd.isValid());

    const auto glass = lcd.getPixelAt (60, 20);
    EXPECT_GT (glass.getBlue(), glass.getRed() + 20);
    EXPECT_GT (glass.getBrightness(), 0.6f);
    EXPECT_LT (lcd.getPixelAt (1, 20).getBrightness(), 0.2f);

    // Amber along the lower and the right edge of the glass.
    for (const auto& p : {juce::Point<int> (80, 38), juce::Point<int> (159, 20)})
    {
        const auto c = lcd.getPixelAt (p.x, p.y);
        EXPECT_GT (c.getRed(), c.getBlue() + 80) << p.toString();
    }
}

TEST (Images, TheCacheHandsOutOneDecodedPicturePerImage)
{
    const auto a = TesselImages::get (TesselImages::knobFilmstrip);
    const auto b = TesselImages::get (TesselImages::knobFilmstrip);
    ASSERT_TRUE (a.isValid());
    EXPECT_EQ (a.getPixelData(), b.getPixelData());
    EXPECT_NE (a.getPixelData(), TesselImages::get (TesselImages::knobShadow).getPixelData());
}

TEST (Images, SequencerTrackPanelIsOpaqueAndDark)
{
    // A track is an opaque component that draws this panel over its whole area.
    const auto panel = decode (TesselImages::seqTrackBack);
    ASSERT_TRUE (panel.isValid());

    for (int y = 0; y < panel.getHeight(); ++y)
        for (int x = 0; x < panel.getWidth(); ++x)
            ASSERT_EQ (panel.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;

    // Dark enough for the light-blue value boxes and the grey grid lines to stand out.
    EXPECT_LT (toneOf (panel).brightness, 50.0);
}
