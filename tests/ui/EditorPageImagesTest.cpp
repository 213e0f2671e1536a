// The program editor page's pictures play their parts: the background tile has no seam where tiles meet,
// the side strips are opaque warm wood lit on their outer edge, the logo and nameplate leave the page
// showing around them.

#include "ui/toolkit/TesselImages.h"

#include <gtest/gtest.h>

namespace
{
/** Mean absolute brightness step between two columns (or rows) of an image. */
double meanStep (const juce::Image& image, bool columns, int a, int b)
{
    const int n = columns ? image.getHeight() : image.getWidth();
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const auto p = columns ? image.getPixelAt (a, i) : image.getPixelAt (i, a);
        const auto q = columns ? image.getPixelAt (b, i) : image.getPixelAt (i, b);
        sum += std::abs (p.getPerceivedBrightness() - q.getPerceivedBrightness());
    }

    return sum / n;
}

bool opaque (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 255)
                return false;

    return true;
}

/** Mean of red minus blue over a column. */
double warmth (const juce::Image& image, int x)
{
    double sum = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        sum += (int)image.getPixelAt (x, y).getRed() - (int)image.getPixelAt (x, y).getBlue();

    return sum / image.getHeight();
}

double brightness (const juce::Image& image, int x)
{
    double sum = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        sum += image.getPixelAt (x, y).getPerceivedBrightness();

    return sum / image.getHeight();
}
} // namespace

TEST (EditorPageImages, TileMeetsItsNeighboursWithoutASeam)
{
    const auto tile = TesselImages::get (TesselImages::editorTile);
    ASSERT_TRUE (tile.isValid());
    EXPECT_TRUE (opaque (tile));

    // Where two tiles meet, the step from the last column (row) to the first is no larger than a step
    // inside the picture.
    for (const bool columns : {true, false})
    {
        double inside = 0.0;
        for (int i = 20; i < 180; i += 16)
            inside = std::max (inside, meanStep (tile, columns, i, i + 1));

        EXPECT_LE (meanStep (tile, columns, 199, 0), inside * 1.2) << (columns ? "columns" : "rows");
    }

    // A dark, neutral grey: the sections and their white titles stand out on it.
    const auto centre = tile.getPixelAt (100, 100);
    EXPECT_LT (centre.getPerceivedBrightness(), 0.45f);
    EXPECT_LT (std::abs ((int)centre.getRed() - (int)centre.getBlue()), 6);
}

TEST (EditorPageImages, SideStripsAreOpaqueWoodLitOnTheirOuterEdge)
{
    const auto left = TesselImages::get (TesselImages::editorSideLeft);
    const auto right = TesselImages::get (TesselImages::editorSideRight);
    ASSERT_TRUE (left.isValid() && right.isValid());
    EXPECT_TRUE (opaque (left));
    EXPECT_TRUE (opaque (right));

    for (int x = 2; x < 30; x += 5)
    {
        EXPECT_GT (warmth (left, x), 20.0) << x;
        EXPECT_GT (warmth (right, x), 20.0) << x;
    }

    // The catch of light lies near the page's edge; the edge against the panel falls into shade.
    EXPECT_GT (brightness (left, 3), brightness (left, 31));
    EXPECT_GT (brightness (right, 29), brightness (right, 1));
}

TEST (EditorPageImages, LogoAndNameplateLeaveThePageAroundThem)
{
    const auto logo = TesselImages::get (TesselImages::editorLogo);
    const auto plate = TesselImages::get (TesselImages::editorNameplate);
    ASSERT_TRUE (logo.isValid() && plate.isValid());

    for (const auto& corner : {juce::Point<int> (0, 0), juce::Point<int> (225, 0), juce::Point<int> (225, 30)})
        EXPECT_EQ (logo.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();

    int covered = 0;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
            covered += logo.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

    EXPECT_GT (covered, 226 * 31 / 10); // the lettering is there
    EXPECT_LT (covered, 226 * 31 / 2);  // and the page shows between its letters

    EXPECT_EQ (plate.getPixelAt (0, 0).getAlpha(), 0); // rounded corners
    EXPECT_EQ (plate.getPixelAt (89, 45).getAlpha(), 255);
    EXPECT_GT (plate.getPixelAt (89, 45).getPerceivedBrightness(), 0.5f); // a light metal face
}
