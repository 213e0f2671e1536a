#pragma once

#include <juce_graphics/juce_graphics.h>

/*
    Small drawing helpers shared by the picture painters: blank software images, gradients, soft glows
    and shadows. Everything draws into juce::Image with SoftwareImageType, so it runs without a display.
*/
namespace tessel::images
{
/** A transparent ARGB image drawn in memory. */
juce::Image blankImage (int width, int height);

/** Fills a path with a vertical gradient from top colour to bottom colour over [y0, y1]. */
void fillVertical (juce::Graphics& g, const juce::Path& path, juce::Colour top, juce::Colour bottom, float y0,
                   float y1);

/** Fills a path with a horizontal gradient from left colour to right colour over [x0, x1]. */
void fillHorizontal (juce::Graphics& g, const juce::Path& path, juce::Colour left, juce::Colour right, float x0,
                     float x1);

/** Fills an ellipse with a radial glow: the colour at the centre fading to transparent at its edge. */
void fillGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour centre, float coreProportion = 0.0f);

/** Draws a blurred shadow of a path (offset and blur radius in pixels). */
void dropShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset);

/** A rounded rectangle path. */
juce::Path roundedRect (juce::Rectangle<float> area, float corner);

/** A rounded rectangle path with only the chosen corners rounded. */
juce::Path roundedRect (juce::Rectangle<float> area, float corner, bool topLeft, bool topRight, bool bottomLeft,
                        bool bottomRight);

/** A white (positive amount) or black (negative amount) colour of the given opacity. */
juce::Colour shade (float amount);

/** True when every pixel of the image is fully opaque. */
bool isOpaque (const juce::Image& image);
} // namespace tessel::images
