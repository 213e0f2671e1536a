/*
 * Makes the widgets' text font by naming "Arial" at the requested height and style flags.
 */
#include "ui/toolkit/WidgetFont.h"

juce::Font WidgetFont::get (float height, int styleFlags)
{
    return juce::Font ("Arial", height, styleFlags);
}
