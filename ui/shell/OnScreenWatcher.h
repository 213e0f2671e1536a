#pragma once

#include "ui/shell/HostWindowLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Tells whether a component is actually on screen: showing in a window on the desktop that the display
    server shows. A plug-in's window lives inside the host's; a host that hides its plug-in window without
    deleting the editor unmaps a window around ours and tells the plug-in nothing, so on X11 the watcher also
    follows the display server: our window and every window around it report being mapped, unmapped or given
    another parent (see HostWindowLink), and the watcher looks again then, as it does whenever the component's
    visibility, parents or window change. Nothing is asked while nothing changes, so an idle editor costs
    nothing.

    The callback runs on the message thread, once for every change, starting from "not on screen".

    Threads: message thread only.
*/
class OnScreenWatcher : private juce::ComponentMovementWatcher, private HostWindowLink::Listener
{
public:
    /** Starts watching the component, which must outlive the watcher. */
    OnScreenWatcher (juce::Component& componentToWatch, std::function<void (bool onScreen)> onChange);
    ~OnScreenWatcher() override;

    /** What the watcher last found. */
    bool isOnScreen() const noexcept { return onScreen; }

    /** Looks again now and reports a change. */
    void update();

private:
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    using juce::ComponentMovementWatcher::componentMovedOrResized;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { update(); }
    void componentVisibilityChanged() override { update(); }
    void watchedWindowsChanged() override { update(); }

    /** True when the component shows in a window that the display server shows. */
    bool looksOnScreen();

    juce::Component& component;
    std::function<void (bool)> callback;
    juce::SharedResourcePointer<HostWindowLink> link;
    bool onScreen = false;

    JUCE_DECLARE_NON_COPYABLE (OnScreenWatcher)
};
