/*
 * Draws a toggle LED from one image strip, showing the unlit or lit frame, plus an optional label
 * to its right. Each press flips isOn before notifying listeners.
 */
#include "ui/toolkit/SwitchLED.h"

#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

SwitchLED::SwitchLED()
{
    stripImage = TesselImages::get (TesselImages::switchLedStrip);
}

SwitchLED::~SwitchLED() = default;

void SwitchLED::mouseDown (const juce::MouseEvent&)
{
    isOn = !isOn;
    sendChangeMessage();
    repaint();
}

void SwitchLED::paint (juce::Graphics& g)
{
    // The lit frame starts at column 15: the strip's last column is 27.
    WidgetImages::draw (g, stripImage, 0, 5, 14, 9, isOn ? 15 : 0, 0, 14, 9,
                        juce::Colour (isOn ? 0xff8fd8ff : 0xff2c3440));

    // An empty label draws nothing; otherwise it starts 20 pixels in, to the right of the LED.
    if (label.isNotEmpty())
    {
        g.setColour (labelColour);
        g.setFont (TesselFonts::arial (labelFontHeight));
        g.drawText (label, 20, 0, 140, 18, juce::Justification::centredLeft, true);
    }
}
