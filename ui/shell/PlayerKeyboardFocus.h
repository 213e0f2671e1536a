#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Keeps the computer-keyboard player the keyboard's home in the editor's window. Buttons take no keyboard
    and a text field holds it only while it is open; whenever the window has the keyboard and no component
    of it holds it (the editor has just been shown, a field or dialog that held it has closed), the player
    takes it. The keyboard is never taken from another window: nothing happens while the editor's window
    does not have it.

    Threads: message thread only.
*/
class PlayerKeyboardFocus : private juce::FocusChangeListener, private juce::ComponentListener, private juce::Timer
{
public:
    /** Watches the area (the main component) that holds the player. Both must outlive this object. */
    PlayerKeyboardFocus (juce::Component& area, juce::Component& player);
    ~PlayerKeyboardFocus() override;

    /** The player takes the keyboard when the area's window has it and nothing in that window holds it. */
    void giveToPlayerIfFree();

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;

    /** The window is being shown: it may get the keyboard only a moment later, so the player tries a few
        times over the next two seconds. */
    void giveToPlayerSoon();
    void timerCallback() override;

    static constexpr int retryIntervalMs = 100;
    static constexpr int retries = 20;
    int retriesLeft = 0;

    juce::Component& area;
    juce::Component& player;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayerKeyboardFocus)
};
