/*
 * Shared drawing helpers for the picture painters. Each painter starts from blankImage, draws on a
 * juce::Graphics bound to it, and builds its shapes with roundedRect. It tints them with shade or
 * fills them through fillVertical, fillHorizontal, fillGlow and dropShadow. isOpaque reads a
 * finished image back pixel by pixel. The helpers keep no state between calls, so they can be
 * called in any order.
 */
#include "PaintHelpers.h"

namespace tessel::images
{
juce::Image blankImage (int width, int height)
{
    // The clear-image flag starts every pixel fully transparent, so whatever a painter leaves
    // untouched stays see-through.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

void fillVertical (juce::Graphics& g, const juce::Path& path, juce::Colour top, juce::Colour bottom, float y0, float y1)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false));
    g.fillPath (path);
}

void fillHorizontal (juce::Graphics& g, const juce::Path& path, juce::Colour left, juce::Colour right, float x0,
                     float x1)
{
    g.setGradientFill (juce::ColourGradient (left, x0, 0.0f, right, x1, 0.0f, false));
    g.fillPath (path);
}

void fillGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour centre, float coreProportion)
{
    // isEmpty is true when the width or height is zero or less, so this return also keeps the
    // height-over-width division below from dividing by zero.
    if (area.isEmpty())
        return;

    // A radial gradient is circular; an elliptic glow is a circle squeezed by a transform.
    const auto radius = area.getWidth() * 0.5f;
    const auto squeeze = area.getHeight() / area.getWidth();
    const auto c = area.getCentre();

    juce::Graphics::ScopedSaveState save (g);
    // Scales only vertically, about the centre, so a circle of radius width/2 becomes an ellipse
    // that exactly fills the area. For example, 160 by 70 gives radius 80 and a squeeze of 0.4375,
    // so the 160-high circle becomes 70 high.
    g.addTransform (juce::AffineTransform::scale (1.0f, squeeze, c.x, c.y));

    juce::ColourGradient grad (centre, c.x, c.y, centre.withAlpha (0.0f), c.x + radius, c.y, true);

    // A core proportion above zero keeps the full colour out to that fraction of the radius. It is
    // clamped below 1 so the fade still has room before the edge.
    if (coreProportion > 0.0f)
        grad.addColour (juce::jlimit (0.0, 0.99, (double)coreProportion), centre);

    // The fixed stop at 0.55 drops the glow to 35% of its alpha about halfway out, softening the
    // fall-off towards the transparent edge.
    grad.addColour (0.55, centre.withMultipliedAlpha (0.35f));
    g.setGradientFill (grad);
    g.fillEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
}

void dropShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset)
{
    juce::DropShadow (colour, radius, offset).drawForPath (g, path);
}

juce::Path roundedRect (juce::Rectangle<float> area, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (area, corner);
    return p;
}

juce::Path roundedRect (juce::Rectangle<float> area, float corner, bool topLeft, bool topRight, bool bottomLeft,
                        bool bottomRight)
{
    juce::Path p;
    p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner, topLeft,
                           topRight, bottomLeft, bottomRight);
    return p;
}

juce::Colour shade (float amount)
{
    // Zero counts as white, and amounts beyond ±1 are clamped to full opacity. For example, shade
    // (-0.3f) is black at alpha 0.3, and shade (0.0f) is fully transparent white.
    return amount >= 0.0f ? juce::Colours::white.withAlpha (juce::jmin (1.0f, amount))
                          : juce::Colours::black.withAlpha (juce::jmin (1.0f, -amount));
}

bool isOpaque (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    // Stops at the first pixel whose alpha is below 255. An image with no pixels finds none and
    // counts as opaque.
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 255)
                return false;

    return true;
}
} // namespace tessel::images
