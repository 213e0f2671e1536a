/*
 * Builds the opaque title bar and fills it with one dark grey.
 */
#include "ui/toolkit/AppBar.h"

AppBar::AppBar (MidiCntrState* state)
    : midiState (state)
{
    setOpaque (true);
}

AppBar::~AppBar() = default;

void AppBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff404040));
}
