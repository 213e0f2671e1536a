#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A component's drawing that does not change between two values, made once into an image and copied on
    each paint. The owner says what the drawing depends on (its size, its scale and whatever else, as a key);
    a paint with another key draws it again. A context that scales (a high-density screen) gets the drawing
    made at its own pixel density.

    Threads: message thread.
*/
class CachedLayer
{
public:
    /** Copies the kept drawing into g, first drawing it with paintLayer when the key, the size or the
        context's pixel density differs from the kept one. */
    void draw (juce::Graphics& g, int width, int height, const juce::String& key,
               const std::function<void (juce::Graphics&)>& paintLayer);

    /** Drops the kept drawing; the next draw makes it again. */
    void clear() { image = {}; }

    /** True while a drawing is kept. */
    bool isKept() const noexcept { return image.isValid(); }

private:
    juce::Image image;
    juce::String keptKey;
    int keptWidth = 0, keptHeight = 0;
    float keptDensity = 0.0f;
};
