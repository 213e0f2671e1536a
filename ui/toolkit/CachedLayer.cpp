/*
 * Draws a layer once into an off-screen image and copies that image on later paints until the key,
 * the size or the context's pixel density changes.
 */
#include "ui/toolkit/CachedLayer.h"

void CachedLayer::draw (juce::Graphics& g, int width, int height, const juce::String& key,
                        const std::function<void (juce::Graphics&)>& paintLayer)
{
    if (width <= 0 || height <= 0)
        return;

    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (image.isNull() || keptWidth != width || keptHeight != height || keptKey != key || keptDensity != density)
    {
        const auto pixelWidth = juce::roundToInt ((float)width * density);
        const auto pixelHeight = juce::roundToInt ((float)height * density);

        // A tiny layer at low density can round to no pixels; then nothing is kept or drawn.
        if (pixelWidth <= 0 || pixelHeight <= 0)
            return;

        image = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true);
        {
            juce::Graphics lg (image);

            if (density != 1.0f)
                lg.addTransform (juce::AffineTransform::scale (density));

            paintLayer (lg);
        }

        keptKey = key;
        keptWidth = width;
        keptHeight = height;
        keptDensity = density;
    }

    // At density 2 a 100-wide layer is held as 200 pixels and drawn back into 100 logical units.
    if (density == 1.0f)
        g.drawImageAt (image, 0, 0);
    else
        g.drawImage (image, juce::Rectangle<float> (0.0f, 0.0f, (float)width, (float)height));
}
