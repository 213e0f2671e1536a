#include "ui/toolkit/WidgetImages.h"

#include <map>
#include <tuple>

namespace
{
/** The scaled pictures, each with the source it was made from (which keeps the source's pixel data, and
    so the key's address, alive). */
struct ScaledEntry
{
    juce::Image source;
    juce::Image scaled;
};

using ScaledKey = std::tuple<const juce::ImagePixelData*, int, int, int, int, int, int>;

/** The kept scaled pictures, released when the framework shuts down. */
struct ScaledPictures : juce::DeletedAtShutdown
{
    ~ScaledPictures() override { clearSingletonInstance(); }

    std::map<ScaledKey, ScaledEntry> pictures;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ScaledPictures)
};

JUCE_IMPLEMENT_SINGLETON (ScaledPictures)

std::map<ScaledKey, ScaledEntry>& scaledPictures()
{
    return ScaledPictures::getInstance()->pictures;
}

/** What the widgets of every page need at several scales (about 80 pictures a scale, most of them knob
    frames); past it, as while a window is dragged through many sizes, the kept pictures start again. */
constexpr size_t maxScaledKept = 512;

/** True when the context draws one unit to one pixel, so that a copy at whole coordinates is exact. */
bool drawsUnscaled (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
}
} // namespace

juce::Image WidgetImages::scaled (const juce::Image& image, juce::Rectangle<int> source, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};

    auto& pictures = scaledPictures();
    const ScaledKey key{image.getPixelData(), source.getX(), source.getY(), source.getWidth(),
                        source.getHeight(),   width,         height};

    if (auto found = pictures.find (key); found != pictures.end())
        return found->second.scaled;

    if (pictures.size() >= maxScaledKept)
        pictures.clear();

    // Drawn exactly as a scaled draw at the destination draws it: onto nothing, the pixels are the same.
    juce::Image picture (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics pg (picture);
        pg.drawImage (image, 0, 0, width, height, source.getX(), source.getY(), source.getWidth(), source.getHeight());
    }

    pictures[key] = {image, picture};
    return picture;
}

int WidgetImages::numScaledKept()
{
    return (int)scaledPictures().size();
}

void WidgetImages::draw (juce::Graphics& g, const juce::Image& image, int destX, int destY, int destW, int destH,
                         int srcX, int srcY, int srcW, int srcH, juce::Colour fallback, float opacity)
{
    if (destW <= 0 || destH <= 0)
        return;

    const juce::Graphics::ScopedSaveState saved (g);

    if (image.isNull())
    {
        g.setColour (fallback.withMultipliedAlpha (opacity));
        g.fillRect (destX, destY, destW, destH);
        return;
    }

    g.setOpacity (opacity);

    const juce::Rectangle<int> source (srcX, srcY, srcW, srcH);
    const bool stretched = srcW != destW || srcH != destH;

    // A source rectangle that lies inside the picture is scaled once; anything else draws as given.
    if (stretched && drawsUnscaled (g) && image.getBounds().contains (source) && !source.isEmpty())
    {
        g.drawImageAt (scaled (image, source, destW, destH), destX, destY);
        return;
    }

    g.drawImage (image, destX, destY, destW, destH, srcX, srcY, srcW, srcH);
}

void WidgetImages::drawWhole (juce::Graphics& g, const juce::Image& image, int destX, int destY, int destW, int destH,
                              juce::Colour fallback, float opacity)
{
    draw (g, image, destX, destY, destW, destH, 0, 0, image.getWidth(), image.getHeight(), fallback, opacity);
}
