/*
 * Shows and edits the owner's keyboard velocity as a bar. loadFromOwner pulls the value in,
 * mouseDown decides whether a drag may change it, and mouseDrag writes each new value straight to
 * the owner and repaints only the bar. Sizes are design units multiplied by the scale set through
 * setUiScale.
 */
#include "ui/pages/VelIndClass.h"

#include "midi/MidiCntrState.h"
#include "ui/pages/KeyStripImages.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/WidgetImages.h"

VelIndClass::VelIndClass (MidiCntrState* ownerState)
    : owner (ownerState)
    , valueBox (KeyStripImages::get (KeyStripImages::velocityBox))
{
    setSize (70, 118);
}

VelIndClass::~VelIndClass() = default;

void VelIndClass::loadFromOwner()
{
    if (owner == nullptr)
        return;

    // Writing the limited value back keeps the owner within 0 to 127, even if it held a value
    // outside that range.
    value = juce::jlimit (0, 127, owner->keyboardVelocity.load());
    owner->keyboardVelocity = value;
    repaint();
}

void VelIndClass::setUiScale (float s)
{
    scale = s;
    setBounds ((int)((float)baseX * s), (int)((float)baseY * s), (int)((float)baseWidth * s),
               (int)((float)baseHeight * s));
}

void VelIndClass::mouseDown (const juce::MouseEvent& e)
{
    // Only presses within the left 40 design units arm a drag; a press elsewhere disarms it.
    armed = (float)e.x < 40.0f * scale;
}

void VelIndClass::mouseDrag (const juce::MouseEvent& e)
{
    if (!armed)
        return;

    // e.y is not scaled, so 127 is at the component's top. e.y 27 gives 100, and 127 pixels or
    // lower gives 0.
    const auto v = juce::jlimit (0, 127, 127 - e.y);

    if (v == value)
        return;

    value = v;

    if (owner != nullptr)
        owner->keyboardVelocity = v;

    // Repaints only the bar's area, clipped to the component.
    repaint (juce::Rectangle<int> (0, (int)(16.0f * scale), (int)(60.0f * scale), (int)(102.0f * scale))
                 .getIntersection (getLocalBounds()));
}

void VelIndClass::paint (juce::Graphics& g)
{
    const auto s = scale;
    // The initial −1 paints as 0.
    const auto shown = juce::jmax (0, value);

    g.setColour (juce::Colours::black);
    WidgetImages::drawWhole (g, valueBox, (int)(26.0f * s), (int)(16.0f * s), (int)(27.0f * s), (int)(13.0f * s),
                             juce::Colour (0xff101010));

    const juce::Rectangle<float> bar (0.0f, 16.0f * s, 15.0f * s, 103.0f * s);
    g.setColour (juce::Colour (0x66374c53));
    g.fillRoundedRectangle (bar, 3.0f * s);

    // The empty part from the top down, so the bar looks filled from the bottom in proportion.
    g.setColour (juce::Colour (0xff101010));
    // At shown 100 and scale 1, this paints 27·103/127 ≈ 21.9 pixels dark from the top.
    g.fillRoundedRectangle (0.0f, 16.0f * s, 15.0f * s, (float)(127 - shown) * 103.0f * s / 127.0f, 3.0f * s);

    g.setColour (juce::Colour (0xff4d5051));
    g.drawRoundedRectangle (bar, 3.0f * s, 1.6f * s);

    g.setColour (juce::Colour (0xff76bdd2));
    g.setFont (TesselFonts::arial (11.0f * s));
    g.drawText (juce::String (shown), (int)(26.0f * s), (int)(16.0f * s), (int)(25.0f * s), (int)(13.0f * s),
                juce::Justification::centred, true);

    g.setColour (juce::Colours::white);
    g.setFont (TesselFonts::arial (10.0f * s));
    g.drawText ("Note Velocity", 0, 0, (int)(80.0f * s), (int)(13.0f * s), juce::Justification::centredLeft, false);
}
