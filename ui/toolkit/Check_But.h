#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    An LED-style on/off box with a label. Every press toggles `checked` and sends one change message;
    the owner reads `checked` in its change callback.

    The label is drawn by the box itself when `drawLabelSelf` is set, otherwise by the parent calling
    drawLabelInParent from its own paint.

    Threads: message thread only.
*/
class Check_But : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** A box of 30 by 30 pixels, unchecked, with an empty label. */
    Check_But();
    ~Check_But() override;

    /** Draws the label beside the box into the parent's graphics, unless the box draws it itself. */
    void drawLabelInParent (juce::Graphics& parentGraphics);

    /** True while the box is on; read and written by the owner. */
    bool checked = false;

    juce::Colour labelColour{0xff000000};
    float labelFontHeight = 14.0f;

    /** When set, the box draws its label itself to its right. */
    bool drawLabelSelf = false;

    juce::String label;

    /** True between a press and its release. */
    bool isPressed() const noexcept { return pressed; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool pressed = false;
    juce::Image litImage, unlitImage, pressedImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Check_But)
};
