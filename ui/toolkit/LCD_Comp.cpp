/*
 * setProgramDisplay stores the values and texts and repaints. Paint draws them, scaled by uiScale,
 * between a background picture and a sheen at half strength. A press classifies its position into
 * one of three zones and notifies listeners.
 */
#include "ui/toolkit/LCD_Comp.h"

#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

LCD_Comp::LCD_Comp (MidiCntrState* ownerToUse)
    : owner (ownerToUse)
{
    overlayImage = TesselImages::get (TesselImages::sheenOverlay);
    backgroundImage = TesselImages::get (TesselImages::lcdBack);

    // Its paint fills the whole of its bounds: nothing behind it needs drawing.
    setOpaque (true);
    setSize (180, 43);
}

LCD_Comp::~LCD_Comp() = default;

juce::String LCD_Comp::formatBankProgram (int bank, int program)
{
    // Banks 0 to 3 read U1 to U4 and 4 to 7 read F1 to F4; bank 5, program 41 gives "F2:042".
    juce::String text = bank >= 4 ? "F" + juce::String (bank - 3) : "U" + juce::String (bank + 1);
    text << ":";

    const auto number = program + 1;

    // Numbers of three or more digits get no padding.
    if (number < 10)
        text << "00";
    else if (number < 100)
        text << "0";

    return text + juce::String (number);
}

void LCD_Comp::setProgramDisplay (int newBank, int newProgram, int newValue, const juce::String& name,
                                  const juce::String& rightText)
{
    bank = newBank;
    program = newProgram;
    value = newValue;
    firstLineLeftText = formatBankProgram (newBank, newProgram);
    nameText = name;
    firstLineRightText = rightText;
    repaint();
}

int LCD_Comp::zoneAt (int x, int y, float scale) noexcept
{
    // The name line wins: anything below 22 scaled pixels is zone 2 whatever its x. At scale 1.5,
    // y 40 is zone 2, and (100, 20) is zone 3 because 100 > 93.
    if ((float)y > 22.0f * scale)
        return 2;

    if ((float)x > 62.0f * scale)
        return 3;

    return 1;
}

void LCD_Comp::mouseDown (const juce::MouseEvent& e)
{
    // The zone is stored before the message so the listener can read it in its callback.
    clickZone = zoneAt (e.x, e.y, uiScale);
    sendChangeMessage();
}

void LCD_Comp::paint (juce::Graphics& g)
{
    const float s = uiScale;
    // Layout coordinates are given at scale 1 and truncated after scaling; at scale 1.5, 10
    // becomes 15 and 43 becomes 64.
    auto u = [s] (float v) { return (int)(v * s); };

    g.fillAll (juce::Colour (0xffffffff));
    WidgetImages::drawWhole (g, backgroundImage, 0, 0, u (180), u (43), juce::Colour (0xff9fd2e6));

    g.setColour (juce::Colour (0xff202020));
    g.setFont (TesselFonts::arial (13.0f * s));
    g.drawText (firstLineLeftText, u (10), u (5), u (104), u (14), juce::Justification::centredLeft, true);
    g.drawText (firstLineRightText, u (62), u (5), u (108), u (13), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff101010));
    g.setFont (TesselFonts::arial (18.0f * s, juce::Font::bold));
    g.drawText (nameText, u (10), u (22), u (170), u (12), juce::Justification::centredLeft, true);

    // The sheen at 50 % (colour 0x80000000).
    WidgetImages::drawWhole (g, overlayImage, 0, 0, u (180), u (43), juce::Colour (0x00000000), (float)0x80 / 255.0f);
}
