/*
 * A press flips the checked value and sends the change message at once; the release only ends the
 * pressed look. Paint picks one of three pictures by state, and the label goes either into the
 * box's own paint or into the parent's.
 */
#include "ui/toolkit/Check_But.h"

#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

Check_But::Check_But()
{
    litImage = TesselImages::get (TesselImages::checkLit);
    unlitImage = TesselImages::get (TesselImages::checkUnlit);
    pressedImage = TesselImages::get (TesselImages::checkPressed);
    setSize (30, 30);
}

Check_But::~Check_But() = default;

void Check_But::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    // The value flips on the press, so a press dragged off the box before release still toggles
    // it.
    checked = !checked;
    repaint();
    sendChangeMessage();
}

void Check_But::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void Check_But::paint (juce::Graphics& g)
{
    if (drawLabelSelf)
    {
        g.setColour (labelColour);
        g.setFont (TesselFonts::arial (labelFontHeight));
        g.drawText (label, 30, 0, 300, 15, juce::Justification::centredLeft, true);
    }

    // The pressed picture takes precedence over checked, so during a press the box shows it
    // whatever its value.
    if (pressed)
        WidgetImages::drawWhole (g, pressedImage, 2, 2, 20, 11, juce::Colour (0xff5a0a0a));
    else if (checked)
        WidgetImages::drawWhole (g, litImage, 2, 2, 20, 11, juce::Colour (0xffff2a2a));
    else
        WidgetImages::drawWhole (g, unlitImage, 2, 2, 20, 11, juce::Colour (0xff5c5c5c));
}

void Check_But::drawLabelInParent (juce::Graphics& parentGraphics)
{
    if (drawLabelSelf)
        return;

    parentGraphics.setColour (labelColour);
    parentGraphics.setFont (TesselFonts::arial (labelFontHeight));
    // The parent draws in its own coordinates, so the label is offset by the box's position, 30
    // pixels right of its left edge.
    parentGraphics.drawText (label, getX() + 30, getY(), 300, 15, juce::Justification::centredLeft, true);
}
