#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Draws the pictures the widgets are made of (TesselImages). A picture that failed to decode is a null
    image; drawing one fills its place with a plain colour instead, so a widget always shows its shape.

    A picture drawn at another size than its source is scaled once and kept: later draws of the same source
    rectangle at the same size copy the kept picture unscaled. The result is the same pixels as scaling on
    every draw; a context that itself scales (a high-density screen) still scales on every draw.

    Threads: message thread.
*/
struct WidgetImages
{
    /** Draws the source rectangle of the image stretched into the destination rectangle at the given
        opacity, or fills the destination with the fallback colour when the image is null. */
    static void draw (juce::Graphics& g, const juce::Image& image, int destX, int destY, int destW, int destH, int srcX,
                      int srcY, int srcW, int srcH, juce::Colour fallback, float opacity = 1.0f);

    /** Draws the whole image stretched into the destination rectangle (or the fallback fill). */
    static void drawWhole (juce::Graphics& g, const juce::Image& image, int destX, int destY, int destW, int destH,
                           juce::Colour fallback, float opacity = 1.0f);

    /** The source rectangle of the image scaled to the given size, made on the first request and kept (a
        null image when the image is null or a size is not positive). */
    static juce::Image scaled (const juce::Image& image, juce::Rectangle<int> source, int width, int height);

    /** The number of scaled pictures kept now. */
    static int numScaledKept();
};
