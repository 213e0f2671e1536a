/*
 * Supplies fonts that render as Arial: the system Arial when it is installed, otherwise one of
 * four faces embedded in the binary, chosen by the bold and italic flags. The install check and
 * the embedded faces are each built once, on first use, in function-local statics. font routes
 * Arial-like names through arial. typefaceFor returns the embedded face only when system Arial is
 * missing, and nullptr otherwise.
 */
#include "ui/toolkit/TesselFonts.h"

#include "BinaryData.h"

namespace
{
const char* const arialName = "Arial";
const char* const standInName = "Liberation Sans";

struct EmbeddedFaces
{
    EmbeddedFaces()
        : regular (make (BinaryData::LiberationSansRegular_ttf, BinaryData::LiberationSansRegular_ttfSize))
        , bold (make (BinaryData::LiberationSansBold_ttf, BinaryData::LiberationSansBold_ttfSize))
        , italic (make (BinaryData::LiberationSansItalic_ttf, BinaryData::LiberationSansItalic_ttfSize))
        , boldItalic (make (BinaryData::LiberationSansBoldItalic_ttf, BinaryData::LiberationSansBoldItalic_ttfSize))
    {
    }

    static juce::Typeface::Ptr make (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t)size);
    }

    juce::Typeface::Ptr regular, bold, italic, boldItalic;
};

const EmbeddedFaces& embeddedFaces()
{
    // Built on the first call and kept for the program's life, so the font data is parsed only
    // once.
    static const EmbeddedFaces faces;
    return faces;
}

bool namesArial (const juce::String& name)
{
    // An empty name, "Arial" or the embedded family's name, compared without regard to case, all
    // count as Arial.
    return name.isEmpty() || name.equalsIgnoreCase (arialName) || name.equalsIgnoreCase (standInName);
}
} // namespace

bool TesselFonts::isArialInstalled()
{
    // The typeface list is scanned once, so fonts installed later are not seen.
    static const bool installed = juce::Font::findAllTypefaceNames().contains (arialName, true);
    return installed;
}

juce::Typeface::Ptr TesselFonts::embeddedTypeface (int styleFlags)
{
    const auto& faces = embeddedFaces();
    const bool isBold = (styleFlags & juce::Font::bold) != 0;
    const bool isItalic = (styleFlags & juce::Font::italic) != 0;

    if (isBold && isItalic)
        return faces.boldItalic;

    if (isBold)
        return faces.bold;

    return isItalic ? faces.italic : faces.regular;
}

juce::Font TesselFonts::arial (float height, int styleFlags)
{
    if (isArialInstalled())
        return juce::Font (arialName, height, styleFlags);

    auto face = embeddedTypeface (styleFlags);

    // A null face means the embedded data gave no typeface, so the default font at this height is
    // used.
    if (face == nullptr)
        return juce::Font (height, styleFlags);

    juce::Font f (face);
    f.setHeight (height);
    // A font built from a typeface carries no underline, so the flag is applied separately.
    f.setUnderline ((styleFlags & juce::Font::underlined) != 0);
    return f;
}

juce::Font TesselFonts::font (const juce::String& typefaceName, float height, int styleFlags)
{
    if (namesArial (typefaceName))
        return arial (height, styleFlags);

    return juce::Font (typefaceName, height, styleFlags);
}

juce::Typeface::Ptr TesselFonts::typefaceFor (const juce::Font& font)
{
    // A nullptr result tells the caller to use normal lookup, either because Arial is installed or
    // because the font names another family.
    if (isArialInstalled() || !namesArial (font.getTypefaceName()))
        return nullptr;

    return embeddedTypeface (font.getStyleFlags());
}
