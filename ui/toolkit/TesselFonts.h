#pragma once

#include <juce_graphics/juce_graphics.h>

/*
    The text face of the whole user interface.

    Every widget draws its text in "Arial". Where Arial is installed (macOS, Windows) that is what is used;
    where it is not (Linux), the embedded Liberation Sans takes its place: its letters have Arial's widths
    and heights, so every text fits its box as designed. Without this, JUCE finds no face for "Arial" on
    Linux and draws no text at all.

    How to use it:
      - In paint():  g.setFont (TesselFonts::arial (12.0f * scale));
                     g.setFont (TesselFonts::arial (18.0f * scale, juce::Font::bold));
      - A widget that keeps a font name from its owner (such as a label):
                     g.setFont (TesselFonts::font (fontName, height, styleFlags));
      - A LookAndFeel (pop-up menus, framework widgets) that should draw in the same face:
                     juce::Typeface::Ptr getTypefaceForFont (const juce::Font& f) override
                     {
                         if (auto face = TesselFonts::typefaceFor (f))
                             return face;
                         return juce::LookAndFeel_V4::getTypefaceForFont (f);
                     }
    Ask for bold or italic through the style flags here; do not call setBold()/withStyle() on the returned
    font afterwards, as that makes JUCE look the face up again by name.

    Threads: any thread; the embedded faces are created once, on first use, behind a function-local static.
*/
class TesselFonts
{
public:
    /** The "Arial" font at the given height and juce::Font style flags (plain, bold, italic, underlined). */
    static juce::Font arial (float height, int styleFlags = juce::Font::plain);

    /** A font of the given typeface name, height and style flags. "Arial" (and an empty name) go through
        arial(); other names are left to the framework. */
    static juce::Font font (const juce::String& typefaceName, float height, int styleFlags = juce::Font::plain);

    /** For LookAndFeel::getTypefaceForFont: the embedded face that stands in for the font's typeface when
        that is "Arial" (or "Liberation Sans") and Arial is not installed; null otherwise. */
    static juce::Typeface::Ptr typefaceFor (const juce::Font& font);

    /** True when the system has its own "Arial" (checked once). */
    static bool isArialInstalled();

    /** The embedded Liberation Sans face for the style flags (bold and italic honoured). */
    static juce::Typeface::Ptr embeddedTypeface (int styleFlags);

private:
    TesselFonts() = delete;
};
