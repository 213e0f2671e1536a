// What is drawn once and kept: scaled widget pictures, a component's unchanging layer, and a control that
// shows again what it last drew. Kept drawings must give what drawing afresh gives.

#include <gtest/gtest.h>

#include "ui/pages/EditorPanel.h"
#include "ui/toolkit/CachedLayer.h"
#include "ui/toolkit/QhsCont.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

namespace
{
/** The largest difference of any channel of any pixel of two images of one size (-1 for another size). */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;

    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()));
            largest =
                juce::jmax (largest, std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
        }

    return largest;
}

/** A grey page with one picture drawn on it, through WidgetImages or straight by the framework. */
juce::Image drawnOnPage (bool throughWidgetImages, const juce::Image& picture, juce::Rectangle<int> dest,
                         juce::Rectangle<int> source, float opacity)
{
    juce::Image page (juce::Image::ARGB, 300, 200, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (0xff525252));
    g.setColour (juce::Colours::black);

    if (throughWidgetImages)
    {
        WidgetImages::draw (g, picture, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(), source.getX(),
                            source.getY(), source.getWidth(), source.getHeight(), juce::Colours::red, opacity);
    }
    else
    {
        g.setOpacity (opacity);
        g.drawImage (picture, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(), source.getX(), source.getY(),
                     source.getWidth(), source.getHeight());
    }

    return page;
}
} // namespace

TEST (ScaledPictures, DrawAsScalingOnEveryDrawAndAreMadeOnce)
{
    struct Case
    {
        TesselImages::Id id;
        juce::Rectangle<int> dest, source;
        float opacity;
    };

    const Case cases[] = {
        {TesselImages::editorTile, {100, 100, 100, 100}, {0, 0, 200, 200}, 1.0f},      // halved
        {TesselImages::editorSideLeft, {3, 0, 28, 199}, {0, 0, 33, 682}, 1.0f},        // squeezed and stretched
        {TesselImages::selectorOverlay, {17, 40, 131, 18}, {0, 0, 100, 17}, 1.0f},     // a part, stretched
        {TesselImages::knobFilmstrip, {200, 120, 39, 39}, {49 * 12, 0, 47, 47}, 1.0f}, // one frame, smaller
        {TesselImages::knobShadow, {60, 20, 56, 56}, {0, 0, 47, 47}, 0.5f},            // with an opacity
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int)c.id);
        const auto picture = TesselImages::get (c.id);
        ASSERT_TRUE (picture.isValid());

        const auto kept = drawnOnPage (true, picture, c.dest, c.source, c.opacity);
        const auto afresh = drawnOnPage (false, picture, c.dest, c.source, c.opacity);

        // Scaled at another place, a picture can land a fraction of a step apart: at most 2 of 255.
        EXPECT_LE (largestDifference (kept, afresh), 2);
        EXPECT_GE (largestDifference (kept, afresh), 0);

        // The second draw copies the same kept picture.
        const auto first = WidgetImages::scaled (picture, c.source, c.dest.getWidth(), c.dest.getHeight());
        const auto again = WidgetImages::scaled (picture, c.source, c.dest.getWidth(), c.dest.getHeight());
        EXPECT_EQ (first.getPixelData(), again.getPixelData());
        EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (c.dest.getWidth(), c.dest.getHeight()));
        EXPECT_EQ (largestDifference (drawnOnPage (true, picture, c.dest, c.source, c.opacity), kept), 0);
    }
}

TEST (ScaledPictures, FallBackAndOddRequestsDrawAsBefore)
{
    const auto tile = TesselImages::get (TesselImages::editorTile);

    // A null picture fills its place with the fallback colour; no size, nothing.
    EXPECT_EQ (largestDifference (drawnOnPage (true, {}, {10, 10, 50, 50}, {0, 0, 20, 20}, 1.0f),
                                  []
                                  {
                                      juce::Image page (juce::Image::ARGB, 300, 200, true);
                                      juce::Graphics g (page);
                                      g.fillAll (juce::Colour (0xff525252));
                                      g.setColour (juce::Colours::red);
                                      g.fillRect (10, 10, 50, 50);
                                      return page;
                                  }()),
               0);
    EXPECT_TRUE (WidgetImages::scaled ({}, {0, 0, 10, 10}, 20, 20).isNull());
    EXPECT_TRUE (WidgetImages::scaled (tile, {0, 0, 10, 10}, 0, 20).isNull());

    // A source reaching past the picture is drawn the framework's way, exactly, and nothing is kept for it.
    const auto keptBefore = WidgetImages::numScaledKept();
    EXPECT_EQ (largestDifference (drawnOnPage (true, tile, {0, 0, 120, 120}, {150, 150, 100, 100}, 1.0f),
                                  drawnOnPage (false, tile, {0, 0, 120, 120}, {150, 150, 100, 100}, 1.0f)),
               0);
    EXPECT_EQ (WidgetImages::numScaledKept(), keptBefore);

    // Unscaled, the picture is drawn straight (no copy kept either).
    EXPECT_EQ (largestDifference (drawnOnPage (true, tile, {5, 5, 200, 200}, {0, 0, 200, 200}, 1.0f),
                                  drawnOnPage (false, tile, {5, 5, 200, 200}, {0, 0, 200, 200}, 1.0f)),
               0);
    EXPECT_EQ (WidgetImages::numScaledKept(), keptBefore);
}

TEST (CachedLayerTest, DrawsOncePerKeyAndSizeAndGivesWhatDrawingGives)
{
    int drawn = 0;
    juce::String shownKey;
    const auto paintLayer = [&] (juce::Graphics& g)
    {
        ++drawn;
        g.fillAll (juce::Colour (0xff303030));
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (5.5f, 6.25f, 40.0f, 20.0f, 3.0f);
        g.drawText (shownKey, 0, 0, 60, 30, juce::Justification::centred);
    };

    CachedLayer layer;
    auto through = [&] (int w, int h, const juce::String& key)
    {
        shownKey = key;
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        layer.draw (g, w, h, key, paintLayer);
        return image;
    };
    auto direct = [&] (int w, int h, const juce::String& key)
    {
        shownKey = key;
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        const auto before = drawn;
        paintLayer (g);
        drawn = before;
        return image;
    };

    EXPECT_EQ (largestDifference (through (60, 30, "a"), direct (60, 30, "a")), 0);
    EXPECT_EQ (drawn, 1);
    EXPECT_EQ (largestDifference (through (60, 30, "a"), direct (60, 30, "a")), 0);
    EXPECT_EQ (drawn, 1); // copied

    EXPECT_EQ (largestDifference (through (60, 30, "b"), direct (60, 30, "b")), 0);
    EXPECT_EQ (drawn, 2); // another key
    EXPECT_EQ (largestDifference (through (70, 30, "b"), direct (70, 30, "b")), 0);
    EXPECT_EQ (drawn, 3); // another size

    layer.clear();
    EXPECT_FALSE (layer.isKept());
    through (70, 30, "b");
    EXPECT_EQ (drawn, 4);

    // Nothing to draw into: nothing drawn, nothing kept.
    CachedLayer empty;
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    empty.draw (g, 0, 10, "a", paintLayer);
    EXPECT_FALSE (empty.isKept());
    EXPECT_EQ (drawn, 4);
}

TEST (CachedLayerTest, OnADenseScreenIsDrawnAtThatDensity)
{
    CachedLayer layer;
    const auto paintLayer = [] (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.fillRect (10, 0, 10, 20); // the right half white
    };

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        layer.draw (g, 20, 20, "k", paintLayer);
    }

    // Sharp at the doubled density: the edge falls between pixel columns 19 and 20.
    EXPECT_EQ (image.getPixelAt (19, 20), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::white);
}

TEST (QhsContRepaint, AForcedValueThatShowsWhatWasDrawnLeavesThePixelsAlone)
{
    QhsCont knob (nullptr);
    knob.setupControl (21, "Resonance", 0, 16, 60, 60, 0, 127, 3, 0);
    knob.setBackgroundFill (true, juce::Colour (0xff303030));
    knob.repaintEnabled = false;
    knob.setDisplayValue (40, "40");
    ASSERT_TRUE (knob.repaintPending);

    // Drawn as the page draws it; the owner then clears its note.
    knob.createComponentSnapshot (knob.getLocalBounds());
    knob.repaintPending = false;

    struct Step
    {
        int value;
        const char* text;
        bool repaints;
    };

    const Step steps[] = {
        {40, "40", false},   // the same again, forced: nothing to draw
        {40, "forty", true}, // another text
        {41, "41", true},    // another value
        {40, "40", true},    // back to a value drawn before, but not the last one drawn
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.text);
        knob.value = -1;
        knob.setDisplayValue (step.value, step.text);
        EXPECT_EQ (knob.repaintPending, step.repaints);

        if (knob.repaintPending)
        {
            knob.createComponentSnapshot (knob.getLocalBounds());
            knob.repaintPending = false;
        }
    }

    // Another scale draws anew even with the same value.
    knob.applyScale (0.85f);
    knob.value = -1;
    knob.setDisplayValue (40, "40");
    EXPECT_TRUE (knob.repaintPending);
}

TEST (EditorPageBackground, FollowsTheScaleAndTheSize)
{
    // A page drawn at one scale, then laid out at another, draws what a page built at the second draws.
    auto drawnAt = [] (EditorPanel& page, float s)
    {
        page.setUiScale (s);
        page.setSize ((int)(1191.0f * s), (int)(700.0f * s));
        return page.createComponentSnapshot (page.getLocalBounds());
    };

    EditorPanel reused (nullptr);
    drawnAt (reused, 1.0f);

    for (const auto s : {0.85f, 0.38f, 1.2f})
    {
        SCOPED_TRACE (s);
        EditorPanel fresh (nullptr);
        EXPECT_EQ (largestDifference (drawnAt (reused, s), drawnAt (fresh, s)), 0);
    }

    // The number of sections drawn is part of what is kept.
    EditorPanel fewer (nullptr);
    const auto all = drawnAt (fewer, 1.0f);
    fewer.sectionCount = 3;
    EXPECT_GT (largestDifference (drawnAt (fewer, 1.0f), all), 0);
}
