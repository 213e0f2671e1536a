#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The small push button of the category panel: the top half of its picture stretched to the button, its
    text centred over it, a light shade while the mouse is over it and a darker one while pressed. A press
    released over the button (its edges included) sends a change message; a press released elsewhere is
    dropped. The button keeps no selection.

    Threads: message thread only; the change message arrives later through the message loop.
*/
class QhBut : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** A button with the text and id and no picture. */
    QhBut (const juce::String& label, int buttonId);
    ~QhBut() override;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::String text;
    int id = 0;
    juce::Image image;              ///< 100 x 18; only rows 0-8 are drawn
    int imageHeight = 18;           ///< the height by which the picture is centred
    juce::Colour normalTextColour { 0xff000000 };
    juce::Colour pressedTextColour { 0xffffffff };
    float fontHeight = 12.0f;
    bool isMouseOver = false;
    bool isPressed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QhBut)
};
