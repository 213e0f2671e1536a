#include "ui/toolkit/RateSlider.h"

#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

RateSlider::RateSlider()
{
    arrowsImage = TesselImages::get (TesselImages::msArrows);
    barImage = TesselImages::get (TesselImages::msBar);

    // Its paint fills the whole of its bounds: nothing behind it needs drawing.
    setOpaque (true);
    setSize (200, 18);
}

RateSlider::~RateSlider()
{
    stopTimer();
}

float RateSlider::limitToRange (float v) const noexcept
{
    if (v < 0.0f)
        return 0.0f;

    if (v > maximum)
        return maximum;

    return v;
}

void RateSlider::mouseDown (const juce::MouseEvent& e)
{
    minusHeld = false;
    plusHeld = false;
    dragging = false;
    stopTimer();

    if (e.x <= 17)
    {
        minusHeld = true;
        holdArrow (-1);
    }
    else if (e.x >= 183)
    {
        plusHeld = true;
        holdArrow (1);
    }
    else
    {
        pressX = e.x;
        dragging = true;
    }
}

void RateSlider::holdArrow (int direction)
{
    // A press on an arrow changes nothing by itself; the first step comes when it has been held 100 ms.
    step = direction;
    arrowPressMs = millisecondCounter();
    stepsTaken = 0;
    startTimer (tickMs);
}

void RateSlider::takeStepsDue()
{
    if (! (minusHeld || plusHeld))
        return;

    const auto due = (millisecondCounter() - arrowPressMs) / (juce::uint32) stepIntervalMs;

    for (; stepsTaken < due; ++stepsTaken)
    {
        const auto next = limitToRange ((float)(int)(value + (float)step));
        const bool atEnd = next == value;

        value = next;
        repaint();
        sendChangeMessage();

        // At either end further steps change nothing: one report stands for all of them.
        if (atEnd)
        {
            stepsTaken = due;
            break;
        }
    }
}

void RateSlider::timerCallback()
{
    takeStepsDue();
}

void RateSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    // Single-precision on purpose: x 182 must give exactly the maximum (164 / 0.164f rounds to 1000).
    const float units = (float)(e.x - 18) / pixelsPerUnit;
    value = limitToRange ((float)(int)units);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseUp (const juce::MouseEvent&)
{
    // The steps that came due before the release count, however late the last tick was.
    takeStepsDue();

    minusHeld = false;
    plusHeld = false;
    stopTimer();
    repaint();
}

void RateSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));
    WidgetImages::draw (g, barImage, 0, 0, 200, 18, 0, 0, 200, 18, juce::Colour (0xff6b4a26));

    if (minusHeld)
        WidgetImages::draw (g, arrowsImage, 0, 0, 18, 18, 0, 0, 18, 18, juce::Colour (0xff3a3a3a));

    if (plusHeld)
        WidgetImages::draw (g, arrowsImage, 182, 0, 18, 18, 182, 0, 18, 18, juce::Colour (0xff3a3a3a));

    const int p = (int)(value * pixelsPerUnit);
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (18 + p, 1, 164 - p, 16);

    g.setColour (juce::Colour (0xfffff2ff));
    g.setFont (TesselFonts::arial (13.0f));
    g.drawText (juce::String ((int)value) + " ms", 28, 0, 140, 18, juce::Justification::centred, true);
}
