#include "ui/toolkit/WidgetImages.h"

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
    g.drawImage (image, destX, destY, destW, destH, srcX, srcY, srcW, srcH);
}

void WidgetImages::drawWhole (juce::Graphics& g, const juce::Image& image, int destX, int destY, int destW, int destH,
                              juce::Colour fallback, float opacity)
{
    draw (g, image, destX, destY, destW, destH, 0, 0, image.getWidth(), image.getHeight(), fallback, opacity);
}
