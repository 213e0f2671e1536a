#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/toolkit/qhsbutChangeListener.h"
#include "ui/toolkit/qhsbutListener.h"

/**
    The toolkit's push button, drawn in one of four styles:

    - 5:   a flat face with a one-pixel frame, drawn by the button itself; reports on the press.
    - 130: a grey bar (a child juce::TextButton) with a black bottom line; reports on a completed click.
    - 135: as 130, without the bottom line.
    - 140: a dark bar (a child juce::TextButton) with a white caption; reports on a completed click.

    A press is reported synchronously, first to the button listeners (given the button), then to the id
    listeners (given its identifier), each list from the last added to the first. A listener may delete
    the button: the remaining listeners are then not called and the button is not touched again.

    Threads: message thread only.
*/
class QhsBut : public juce::Component, private juce::Button::Listener
{
public:
    /** Stores caption, identifier and style; nothing is drawn or sized until setupButton. */
    QhsBut (const juce::String& caption, int buttonId, int style);
    ~QhsBut() override;

    /** Applies the style's colours, font height and child bar; sets the bounds when applyBounds is set.
        May be called again on every layout: the child bar is made only once. */
    void setupButton (int x, int y, int width, int height, bool applyBounds);

    /** Adds a listener that receives the button itself, unless it is already there. */
    void addListener (qhsbutChangeListener* listener);

    /** Adds a listener that receives the button's identifier, unless it is already there. */
    void addCommandListener (qhsbutListener* listener);

    /** True between a press on the button itself and its release. */
    bool isPressed() const noexcept { return pressed; }

    /** The child bar of styles 130, 135 and 140 (nullptr for style 5 or before setupButton). */
    juce::TextButton* getChildButton() const noexcept { return childButton.get(); }

    //==============================================================================
    /** The text drawn on the button; owners may replace it and repaint. */
    juce::String caption;

    /** The identifier passed to id listeners; several buttons may share one. */
    int buttonId = 0;

    /** The style given at construction: 5, 130, 135 or 140. */
    int Style = 5;

    /** Font height of the caption; pages that scale overwrite it after setupButton. */
    float fontHeight = 13.0f;

    /** Frame colours of style 5: the two edges, the face when up and when pressed. */
    juce::Colour edgeA{0xff000000}, edgeB{0xff000000}, faceUp{0xff202d31}, faceDown{0xff040405};

    /** Caption colours; the down colour serves style 5 only. */
    juce::Colour captionColourUp{0xffffffff}, captionColourDown{0xffffffff};

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

private:
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}

    /** Calls both listener lists; returns false when a listener deleted the button. */
    bool notifyListeners();

    juce::Array<qhsbutListener*> idListeners;
    juce::Array<qhsbutChangeListener*> buttonListeners;
    juce::CriticalSection lock;
    std::unique_ptr<juce::TextButton> childButton;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QhsBut)
};
