#include "ui/toolkit/AppSetBarBut.h"

AppSetBarBut::AppSetBarBut (MidiCntrState* state)
    : midiState (state)
{
    setSize (36, 36);
}

AppSetBarBut::~AppSetBarBut() = default;

void AppSetBarBut::mouseUp (const juce::MouseEvent&)
{
    // A release always follows a press on this button, even when the pointer has left it meanwhile.
    sendChangeMessage();
}

void AppSetBarBut::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffcccccc));
    g.fillRect (8, 8, 20, 3);
    g.fillRect (8, 14, 20, 3);
    g.fillRect (8, 20, 20, 3);
}

void AppSetBarBut::resized() {}
