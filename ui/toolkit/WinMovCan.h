#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WinMovCan;

/**
    Told by a WinMovCan that its window is to change: command 122 closes the library manager window
    (120 and 121 are reserved for the strip's other two buttons). Called on the message thread.
*/
class winToolListener
{
public:
    virtual ~winToolListener() = default;

    /** The window button (or the page's "DONE") asks for the command. */
    virtual void windowToolClicked (WinMovCan* source, int command) = 0;
};

/*
    The round close button of the library manager window, drawn from the window-button pictures
    (TesselImages::winButtons and winButtonsHover, 53 x 17, of which the red leftmost 16 x 17 is used).
    It shows the hover picture while the pointer is over it; the release that ends a press on it (wherever
    the pointer is then) tells every winToolListener the command 122, the last added first.

    Threads: message thread only; the listener lock guards additions.
*/
class WinMovCan : public juce::Component
{
public:
    /** Loads the two pictures through the image cache; no listeners, not hovered. */
    WinMovCan();

    ~WinMovCan() override;

    /** Adds a listener unless it is already there (under the lock). */
    void addListener (winToolListener* listener);

    /** Calls windowToolClicked (this, command) on every listener, from the last added to the first,
        synchronously. Stops if a listener deletes this button. */
    void sendCommand (int command);

    /** The first move over the button shows the hover picture. */
    void mouseMove (const juce::MouseEvent& e) override;

    /** Leaving the button takes the hover picture away. */
    void mouseExit (const juce::MouseEvent& e) override;

    /** The release of a press on the button closes the window (command 122). */
    void mouseUp (const juce::MouseEvent& e) override;

    /** Draws the red button, with its cross while hovered. */
    void paint (juce::Graphics& g) override;

    /** True while the pointer is over the button. */
    bool isHovered() const noexcept { return hovered; }

    /** The command sent by the button: close the library manager window. */
    static constexpr int closeCommand = 122;

private:
    juce::Array<winToolListener*> listeners;
    juce::CriticalSection listenerLock;
    juce::Image buttonImage;
    juce::Image hoverImage;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMovCan)
};
