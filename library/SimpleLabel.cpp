/*
 * Fills the label with its colour, then draws any non-empty text with the stored font, style and
 * justification.
 */
#include "library/SimpleLabel.h"

#include "ui/toolkit/TesselFonts.h"

SimpleLabel::SimpleLabel() = default;

SimpleLabel::~SimpleLabel() = default;

void SimpleLabel::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void SimpleLabel::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);

    if (text.isEmpty())
        return;

    g.setColour (textColour);
    g.setFont (TesselFonts::arial (fontHeight, fontStyle));
    // The text gets a 20-pixel-high row from the top, with an ellipsis when it is too wide.
    g.drawText (text, 0, 0, getWidth(), 20, juce::Justification (justification), true);
}
