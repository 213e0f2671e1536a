// The text face: "Arial" where installed, the embedded Liberation Sans in its place elsewhere, with
// Arial's letter widths either way so that texts fit their boxes.

#include "ui/toolkit/TesselFonts.h"

#include <gtest/gtest.h>

namespace
{
int inkedPixels (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::RGB, 200, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (text, 0, 0, 200, 40, juce::Justification::centred, false);

    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                ++n;

    return n;
}
} // namespace

TEST (ChromeFonts, ArialDrawsVisibleTextInEveryStyle)
{
    for (int style : {(int)juce::Font::plain, (int)juce::Font::bold, (int)juce::Font::italic,
                      juce::Font::bold | juce::Font::italic})
    {
        const auto font = TesselFonts::arial (18.0f, style);
        SCOPED_TRACE (style);
        EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
        EXPECT_EQ (font.isBold(), (style & juce::Font::bold) != 0);
        EXPECT_EQ (font.isItalic(), (style & juce::Font::italic) != 0);
        EXPECT_GT (inkedPixels (font, "DRD:  DIRAD X4 ON-LINE"), 100);
    }

    if (!TesselFonts::isArialInstalled())
        EXPECT_EQ (TesselFonts::arial (13.0f).getTypefaceName(), "Liberation Sans");
}

TEST (ChromeFonts, TextHasArialsWidths)
{
    // Arial's advance widths in font units of 2048 per em; JUCE's font height is ascent plus descent,
    // 2288 units (1854 + 434), so at height 22.88 one unit is a hundredth of a pixel.
    const struct
    {
        const char* text;
        int style;
        double units;
    } cases[] = {{"A", juce::Font::plain, 1366},
                 {"i", juce::Font::plain, 455},
                 {"W", juce::Font::plain, 1933},
                 {"0", juce::Font::plain, 1139},
                 {"A", juce::Font::bold, 1479},
                 {"m", juce::Font::bold, 1821},
                 {"U1:001", juce::Font::plain, 1479 + 1139 * 4 + 569}};

    for (const auto& c : cases)
        EXPECT_NEAR (TesselFonts::arial (22.88f, c.style).getStringWidthFloat (c.text), c.units / 100.0, 0.05)
            << c.text << " style " << c.style;
}

TEST (ChromeFonts, OtherNamesAreLeftToTheFramework)
{
    EXPECT_EQ (TesselFonts::font ("Arial", 12.0f).getTypefaceName(), TesselFonts::arial (12.0f).getTypefaceName());
    EXPECT_EQ (TesselFonts::font ({}, 12.0f).getTypefaceName(), TesselFonts::arial (12.0f).getTypefaceName());
    EXPECT_EQ (TesselFonts::font ("Courier New", 12.0f).getTypefaceName(), "Courier New");
    EXPECT_EQ (TesselFonts::typefaceFor (juce::Font ("Courier New", 12.0f, 0)), nullptr);

    if (TesselFonts::isArialInstalled())
    {
        EXPECT_EQ (TesselFonts::typefaceFor (juce::Font ("Arial", 12.0f, 0)), nullptr);
    }
    else
    {
        // A look-and-feel that asks gets the embedded face of the right style.
        const auto regular = TesselFonts::typefaceFor (juce::Font ("Arial", 12.0f, juce::Font::plain));
        const auto bold = TesselFonts::typefaceFor (juce::Font ("Arial", 12.0f, juce::Font::bold));
        ASSERT_NE (regular, nullptr);
        ASSERT_NE (bold, nullptr);
        EXPECT_EQ (regular->getName(), "Liberation Sans");
        EXPECT_EQ (bold->getStyle(), "Bold");
        EXPECT_EQ (regular, TesselFonts::embeddedTypeface (juce::Font::plain));
    }
}
