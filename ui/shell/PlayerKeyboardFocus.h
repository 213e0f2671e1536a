#pragma once

#include "ui/shell/HostWindowLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Keeps the computer-keyboard player the keyboard's home in the editor's window. Buttons take no keyboard
    and a text field holds it only while it is open; whenever the window has the keyboard and no component
    of it holds it (the editor has just been shown, a field or dialog that held it has closed), the player
    takes it. The keyboard is never taken from another window: nothing happens while the editor's window
    does not have it.

    In a host's window the display server's focus may be moved off the editor's window by the host itself: a
    host's toolkit answers the window manager's "take the focus" (sent on a click anywhere in the window) by
    focusing a small window of its own inside its window, after the framework has focused ours on the same
    click. The keys would then go to the host (Space, the player's all-notes-off, starting its transport). So
    after a press in the editor, focus that lands anywhere inside the host's window around the editor while
    the pointer is over the editor is the editor's: its window takes the focus back, and the player the
    keyboard. A host that is given the focus otherwise (its own parts clicked, the window reached from another
    one by the keyboard) keeps it, and the keys the player does not use go where they went before.

    Threads: message thread only.
*/
class PlayerKeyboardFocus : private juce::FocusChangeListener,
                            private juce::ComponentListener,
                            private juce::MouseListener,
                            private HostWindowLink::Listener,
                            private juce::Timer
{
public:
    /** Watches the area (the main component) that holds the player. Both must outlive this object. */
    PlayerKeyboardFocus (juce::Component& area, juce::Component& player);
    ~PlayerKeyboardFocus() override;

    /** The player takes the keyboard when the area's window has it and nothing in that window holds it. */
    void giveToPlayerIfFree();

    /** True from a press in the area until the display server's focus goes to another application's window or
        to the host's own parts. */
    bool keepsHostFocus() const noexcept { return keepingHostFocus; }

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void keyboardFocusMoved() override;

    /** The area's window, 0 while it has none. */
    HostWindowLink::WindowId ourWindow() const;

    /** True when the window is one of this process's own windows on the desktop (a menu, another editor's). */
    static bool isOwnWindow (const juce::Array<HostWindowLink::WindowId>& ancestry);

    /** The window is being shown: it may get the keyboard only a moment later, so the player tries a few
        times over the next two seconds. */
    void giveToPlayerSoon();
    void timerCallback() override;

    static constexpr int retryIntervalMs = 100;
    static constexpr int retries = 20;
    int retriesLeft = 0;

    juce::Component& area;
    juce::Component& player;
    juce::SharedResourcePointer<HostWindowLink> link;
    bool keepingHostFocus = false;
    static constexpr int takesPerPress = 3;
    int takesLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayerKeyboardFocus)
};
