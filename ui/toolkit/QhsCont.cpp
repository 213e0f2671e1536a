/*
 * A program-parameter control that paints one of four forms and turns mouse input into parameter
 * changes for the processor. setupControl stores the parameter and the design rectangle and loads
 * the form's images. applyScale sets uiScale, which every paint and hit zone multiplies in.
 * Presses, drags, wheel steps and value-list choices all go out through sendValue, while the shown
 * value changes only through setDisplayValue. paint records what it drew, so setDisplayValue can
 * skip a repaint that would show the same pixels.
 */
#include "ui/toolkit/QhsCont.h"

#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/toolkit/PopupClick.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/WidgetImages.h"

#include <cmath>

QhsCont::QhsCont (TesselAudioProcessor* processorToUse)
    : processor (processorToUse)
{
}

QhsCont::~QhsCont() = default;

void QhsCont::setupControl (int index, const juce::String& caption, int x, int y, int width, int height,
                            int minimumValue, int maximumValue, int controlType, int displayTypeCode, int tagToKeep)
{
    parameterIndex = index;
    label = caption;
    minimum = minimumValue;
    maximum = maximumValue;
    ControlType = controlType;
    displayType = displayTypeCode;
    tag = tagToKeep;
    widthUnits = width;
    heightUnits = height;

    designLeft = (float)x;
    // The stored top sits 16 units above y: y 50 gives a design top of 34.
    designTop = (float)(y - 16);
    designWidth = (float)width;
    designHeight = (float)height;
    setBounds (x, y - 16, width, height);

    value = 0;
    knobFrame = 0;
    knobRange = maximum - minimum;

    switch (ControlType)
    {
        case 0:
            selectorBar = TesselImages::get (TesselImages::selectorBar);
            selectorArrow = TesselImages::get (TesselImages::selectorArrow);
            selectorOverlay = TesselImages::get (TesselImages::selectorOverlay);
            break;

        case 1:
        case 101:
            ledStrip = TesselImages::get (TesselImages::ledStrip);
            break;

        case 3:
            knobImage = TesselImages::get (TesselImages::knobFilmstrip);
            knobShadowImage = TesselImages::get (TesselImages::knobShadow);
            break;

        default:
            break;
    }
}

void QhsCont::addListener (QhsContListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void QhsCont::applyScale (float scale)
{
    uiScale = scale;
    // Each product is truncated on its own: a design rectangle (100, 34, 60, 50) at scale 1.5
    // becomes (150, 51, 90, 75).
    setBounds ((int)(designLeft * scale), (int)(designTop * scale), (int)(designWidth * scale),
               (int)(designHeight * scale));
}

void QhsCont::setBackgroundFill (bool shouldFill, juce::Colour colour)
{
    fillBackground = shouldFill;
    backgroundColour = colour;
    setOpaque (shouldFill);
}

int QhsCont::knobFrameFor (int shownValue, int minimumValue, int maximumValue)
{
    const int range = maximumValue - minimumValue;

    // A knob without a range always stands at its end (and never divides by zero).
    const double turned = range > 0 ? 300.0 - (double)(maximumValue - shownValue) * 300.0 / (double)range : 300.0;
    // For range 0-127 and value 64, turned = 300 - 63 * 300 / 127 ≈ 151.18 and q ≈ 28.26, giving
    // frame 28. The maximum gives 300 / 5.35 ≈ 56.07, so frame 56.
    const double q = juce::jlimit (0.0, 60.0, turned / 5.35);
    return (int)std::nearbyint (q); // halves go to the even neighbour
}

void QhsCont::setDisplayValue (int newValue, const juce::String& text)
{
    // The clamped value lies in the range, so a shown value of -1 never matches it when the
    // minimum is 0 or more; this is how owners force an update.
    newValue = juce::jmin (newValue, maximum);
    newValue = juce::jmax (newValue, minimum);

    if (newValue == value)
        return;

    value = newValue;

    if (ControlType == 3)
        knobFrame = knobFrameFor (value, minimum, maximum);

    valueText = text;

    // A forced value that shows what was last drawn (a refresh with the same program) leaves the pixels alone.
    if (paintedValue == value && paintedText == valueText && paintedScale == uiScale)
        return;

    if (repaintEnabled)
        repaint();
    else
        repaintPending = true;
}

void QhsCont::sendValue (int newValue, bool endGestureNow)
{
    if (processor != nullptr)
        processor->setParameterFromEditor (parameterIndex, newValue, endGestureNow, true);
}

void QhsCont::mouseDown (const juce::MouseEvent& e)
{
    const float s = uiScale;
    popupPress = PopupClick::is (e);

    if (popupPress)
    {
        dragging = false;

        // Listeners are copied under the lock and the index and group are read first, so a
        // listener that deletes this control ends the loop before any member is touched.
        juce::Array<QhsContListener*> listenersNow;
        {
            const juce::ScopedLock sl (listenerLock);
            listenersNow = listeners;
        }

        const auto index = parameterIndex;
        const auto group = groupId;
        juce::Component::SafePointer<QhsCont> alive (this);

        for (int i = listenersNow.size(); --i >= 0;)
        {
            listenersNow.getUnchecked (i)->controlAction (100, index, group);

            if (alive == nullptr)
                return;
        }

        return;
    }

    pressX = e.x;
    pressY = e.y;
    bool toggle = false;

    switch (ControlType)
    {
        case 0:
            // Only a press in the top 18 design units, the bar, arms the value list; mouseUp
            // checks the same band again before opening it.
            if ((float)e.y < 18.0f * s)
                popupArmed = true;
            break;

        case 1:
            toggle = (float)e.x < 25.0f * s;
            break;

        case 101:
        {
            // The hit zone is 20 units wide and centred: width 60 gives zoneLeft 20, so at scale
            // 1.5 only presses with 30 < x < 60 toggle.
            const int zoneLeft = (widthUnits - 20) / 2;
            toggle = (float)zoneLeft * s < (float)e.x && (float)e.x < (float)(zoneLeft + 20) * s;
            break;
        }

        case 3:
            dragging = true;
            dragStartValue = value;
            break;

        default:
            break;
    }

    if (toggle)
        sendValue (value == 0 ? 1 : 0, false);
}

void QhsCont::mouseDrag (const juce::MouseEvent& e)
{
    if (ControlType != 3 || !dragging)
        return;

    // Ranges whose maximum is under 15 need 15 pixels per step; larger ranges move one step per
    // pixel.
    const int pixelsPerStep = maximum < 15 ? 15 : 1;

    // Each quotient is truncated on its own; moving right or up raises the value.
    int newValue = dragStartValue + (e.x - pressX) / pixelsPerStep - (e.y - pressY) / pixelsPerStep;
    newValue = juce::jmin (newValue, maximum);
    newValue = juce::jmax (newValue, minimum);

    if (newValue != value)
        sendValue (newValue, false);
}

bool QhsCont::showValueList()
{
    juce::PopupMenu menu;

    // Items run from 0 to the maximum whatever the minimum. Each item's id is its value + 1,
    // because a result of 0 means the menu closed without a choice.
    for (int v = 0; v <= maximum; ++v)
    {
        const auto text = ParDes::valueText (displayType, v);

        if (text != ParDes::noMeaningText)
            menu.addItem (v + 1, text, true, false);
    }

    // One look-and-feel for this menu, alive until the menu has closed.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    menu.setLookAndFeel (lookAndFeel.get());

    juce::Component::SafePointer<QhsCont> alive (this);
    const int result = ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));
    // The menu drops its pointer to the look-and-feel before the local one is destroyed at the end
    // of the function.
    menu.setLookAndFeel (nullptr);

    // The host may have closed the editor while the menu was open.
    if (alive == nullptr)
        return false;

    // Only a real choice is sent, and it ends the gesture at once.
    if (result > 0)
        sendValue (result - 1, true);

    return alive != nullptr;
}

void QhsCont::mouseUp (const juce::MouseEvent& e)
{
    if (popupPress)
    {
        popupPress = false;
        return;
    }

    if (ControlType == 0 && popupArmed && (float)e.y < 18.0f * uiScale)
    {
        popupArmed = false;

        // False means this control was deleted while the menu was open, so none of its members may
        // be touched.
        if (!showValueList())
            return;
    }

    dragging = false;
    popupArmed = false;
}

void QhsCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;

    // Each wheel event moves exactly one step, whatever its size; a positive deltaY raises the
    // value.
    int proposal = wheel.deltaY > 0.0f ? value + 1 : value - 1;
    proposal = juce::jmin (proposal, maximum);
    proposal = juce::jmax (proposal, minimum);

    if (proposal != value)
        sendValue (proposal, false);
}

void QhsCont::paint (juce::Graphics& g)
{
    const float s = uiScale;
    auto u = [s] (float units) { return (int)(units * s); };
    const auto W = (float)widthUnits;
    const auto H = (float)heightUnits;

    // These are recorded before drawing, so setDisplayValue can tell when a new value would draw
    // the same thing.
    paintedValue = value;
    paintedText = valueText;
    paintedScale = uiScale;

    if (fillBackground)
        g.fillAll (backgroundColour);

    switch (ControlType)
    {
        case 0:
        {
            // The bar is always drawn 200 units wide. The arrow keeps to the right 14 units, and
            // the overlay is stretched from 100 by 17 to the full width.
            WidgetImages::draw (g, selectorBar, 0, 0, u (200), u (18), 0, 0, 200, 18, juce::Colour (0xff27323d));
            WidgetImages::draw (g, selectorArrow, u (W - 14.0f), 0, u (14), u (18), 0, 0, 14, 18,
                                juce::Colour (0xff3b4a57));
            WidgetImages::draw (g, selectorOverlay, 0, 0, u (W), u (18), 0, 0, 100, 17, juce::Colour (0x00000000));

            g.setFont (TesselFonts::arial (12.0f * s));
            g.setColour (juce::Colour (0xffb6fffd));
            g.drawText (valueText, u (4), 0, u (W), u (20), juce::Justification::centred, false);
            g.setColour (juce::Colour (0xffffffff));
            g.drawText (label, 0, u (10), u (W), u (H), juce::Justification::centred, false);
            break;
        }

        case 1:
        case 101:
        {
            // Integer halving centres the 37-unit LED: width 60 gives (60 - 37) / 2 = 11 units.
            const int x = ControlType == 1 ? 0 : u ((float)((widthUnits - 37) / 2));

            // Only 0 and 1 have LED frames; any other value leaves the LED undrawn.
            if (value == 0 || value == 1)
            {
                // The lit frame is read from column 36, not 37.
                WidgetImages::draw (g, ledStrip, x, 0, u (37), u (20), value == 1 ? 36 : 0, 0, 37, 20,
                                    juce::Colour (value == 1 ? 0xffd02020 : 0xff505050));
            }

            if (value == 1)
            {
                g.setColour (juce::Colour (0x33814141));
                g.fillEllipse ((float)x, 0.0f, (float)u (ControlType == 1 ? 37.0f : 36.0f), (float)u (20));
            }

            g.setFont (TesselFonts::arial (12.0f * s));
            g.setColour (juce::Colour (0xffffffff));

            if (ControlType == 1)
                g.drawText (label, u (36), 0, u (W), u (H), juce::Justification::centredLeft, false);
            else
                g.drawText (label, 0, u (10), u (W), u (H), juce::Justification::centred, false);

            break;
        }

        case 3:
        {
            const int kx = u ((float)(widthUnits / 2 - 16));
            WidgetImages::draw (g, knobShadowImage, kx, 0, u (47), u (47), 0, 0, 47, 47, juce::Colour (0x40000000));
            // Frames are read 49 pixels apart and 47 wide, so frame 28 is taken from column 1372.
            WidgetImages::draw (g, knobImage, kx, 0, u (47), u (47), knobFrame * 49, 0, 47, 47,
                                juce::Colour (0xff707070));

            g.setColour (juce::Colour (0xffffffff));
            g.setFont (TesselFonts::arial (11.0f * s));
            g.drawText (valueText, 0, u (9), u (W), u (H), juce::Justification::centred, false);
            g.setFont (TesselFonts::arial (12.0f * s));
            g.drawText (label, 0, u (21), u (W), u (H), juce::Justification::centred, false);
            break;
        }

        default:
            break;
    }
}
