/*
 * Paints a single-line label with an optional fill and frame, and sends a change message for
 * presses strictly inside its bounds.
 */
#include "ui/toolkit/QhsLabel.h"

#include "ui/toolkit/TesselFonts.h"

QhsLabel::QhsLabel() = default;

QhsLabel::~QhsLabel() = default;

void QhsLabel::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the border row or column do not count.
    if (e.x > 0 && e.x < getWidth() && e.y > 0 && e.y < getHeight())
        sendChangeMessage();
}

void QhsLabel::paint (juce::Graphics& g)
{
    // Frame mode 0 and any other value paint no background, only the text.
    if (frameMode == 1 || frameMode == 2)
    {
        g.setColour (fillColour);
        g.fillRect (0, 0, getWidth(), getHeight());

        if (frameMode == 2)
        {
            g.setColour (frameColour);
            g.drawRect (0, 0, getWidth(), getHeight(), 1);
        }
    }

    g.setFont (TesselFonts::font (fontName, fontHeight, fontStyle));
    g.setColour (textColour);
    // The int flags are turned back into a juce::Justification. The text is not squashed to fit,
    // so overflow is clipped at the bounds.
    g.drawText (text, 0, 0, getWidth(), getHeight(), juce::Justification (justification), false);
}
