#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/toolkit/QhsContListener.h"

class TesselAudioProcessor;

/**
    The control bound to one program parameter, in one of four forms (`ControlType`):

    - 0:   a value selector: a bar with the value text; a click opens the list of the parameter's value texts.
    - 1:   an LED toggle with its label to the right.
    - 101: the same toggle centred, its label below.
    - 3:   a rotary knob drawn from a filmstrip, the value text over its lower part, the label below.

    Every user change goes straight to TesselAudioProcessor::setParameterFromEditor, which stores the value,
    tells the host, sends the NRPN change and posts the event through which every display of the parameter
    (this one included) follows. The control never changes its shown value itself: the owner hands it the
    model's value through setDisplayValue. A pop-up click (right button, or any button with Ctrl) is
    reported to the QhsContListeners with code 100 instead and sends nothing.

    Threads: message thread only.
*/
class QhsCont : public juce::Component
{
public:
    /** A control bound to the processor (not owned): no listeners, repainting on, scale 1, no value shown
        (-1), background fill off. */
    explicit QhsCont (TesselAudioProcessor* processor);
    ~QhsCont() override;

    /** Binds the control to a program parameter: stores index, label, range, form, display type and tag,
        keeps the design rectangle (x, y - 16, width, height) and sets the bounds to it, shows value 0 at
        knob frame 0 and loads the pictures of the form. */
    void setupControl (int parameterIndex, const juce::String& label, int x, int y, int width, int height, int minimum,
                       int maximum, int controlType, int displayType, int tag = 0);

    /** Shows a value that came from the model without sending anything: limited to the range; when it
        equals the shown value nothing happens (not even the text); otherwise value, knob frame and text
        are stored and the control repaints (or marks a pending repaint while repainting is off), unless the
        last paint already showed this value and text at this scale. */
    void setDisplayValue (int newValue, const juce::String& text);

    /** Adds a listener for pop-up clicks, unless it is already there. */
    void addListener (QhsContListener* listener);

    /** Sets the scale and the bounds: the design rectangle times the scale, each product truncated. */
    void applyScale (float scale);

    /** Switches the background fill on or off with its colour; the control is opaque while it is on. */
    void setBackgroundFill (bool shouldFill, juce::Colour colour);

    /** The filmstrip frame for a value of a knob with the given range: frame 0 at the minimum, 56 at the
        maximum. */
    static int knobFrameFor (int value, int minimum, int maximum);

    /** The filmstrip frame the knob shows. */
    int getKnobFrame() const noexcept { return knobFrame; }

    /** The text shown for the value. */
    const juce::String& getValueText() const noexcept { return valueText; }

    /** The tag given to setupControl; nothing in the control depends on it. */
    int getTag() const noexcept { return tag; }

    /** True while a knob drag runs. */
    bool isDragging() const noexcept { return dragging; }

    /** True between a press on a value selector's bar and its release. */
    bool isPopupArmed() const noexcept { return popupArmed; }

    /** The processor the control sends its changes to (not owned). */
    TesselAudioProcessor* getProcessor() const noexcept { return processor; }

    //==============================================================================
    /** The shown value; -1 for none. Owners set it to -1 to force the next setDisplayValue to take effect. */
    int value = -1;

    /** The program parameter (0-183) this control edits; also its host-parameter index. */
    int parameterIndex = 0;

    /** The parameter's range, inclusive. */
    int minimum = 0, maximum = 0;

    /** The parameter's display type, for the texts of the value list. */
    int displayType = 0;

    /** A number the owner assigns (the editor page's section); 0 unless set. */
    int groupId = 0;

    /** When set, paint first fills the whole control with the background colour. */
    bool fillBackground = false;
    juce::Colour backgroundColour{0xff303030};

    /** The parameter's caption. */
    juce::String label;

    /** The design rectangle at scale 1: x, y - 16, width and height as given to setupControl. */
    float designLeft = 0.0f, designTop = 0.0f, designWidth = 0.0f, designHeight = 0.0f;

    /** While false a display change only marks a pending repaint; owners repaint the marked controls. */
    bool repaintEnabled = true;
    bool repaintPending = false;

    /** The form: 0 value selector, 1 LED toggle, 101 centred LED toggle, 3 knob. */
    int ControlType = 0;

    /** The scale every design unit is drawn at. */
    float uiScale = 1.0f;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    /** Sends a user change to the processor's editor entry. */
    void sendValue (int newValue, bool endGestureNow);

    /** Shows the list of value texts and sends the choice; returns false when the control is gone. */
    bool showValueList();

    TesselAudioProcessor* processor = nullptr;
    juce::Array<QhsContListener*> listeners;
    juce::CriticalSection listenerLock;

    juce::Image knobImage, knobShadowImage, selectorBar, selectorArrow, selectorOverlay, ledStrip;

    /** Design width and height in whole units (the W and H of the drawing and hit zones). */
    int widthUnits = 0, heightUnits = 0;

    int tag = 0;
    juce::String valueText;

    /** What the last paint showed: a value that shows the same again needs no repaint. */
    int paintedValue = -1;
    juce::String paintedText;
    float paintedScale = 0.0f;
    bool dragging = false, popupArmed = false, popupPress = false;
    int knobFrame = 0;
    int pressX = 0, pressY = 0, dragStartValue = 0;
    int knobRange = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QhsCont)
};
