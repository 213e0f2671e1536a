#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    Tells whether a component is actually on screen: showing in a window on the desktop that the display
    server shows. A plug-in's window lives inside the host's; a host that hides its plug-in window without
    deleting the editor unmaps a window around ours and tells the plug-in nothing, so on X11 the watcher also
    asks the server whether our window is viewable (itself and every window around it mapped). That question
    is asked at once whenever the component's visibility, parents or window change, and a few times a second
    while the owner wants it (so that an idle editor that needs no such answer costs nothing).

    The callback runs on the message thread, once for every change, starting from "not on screen".

    Threads: message thread only.
*/
class OnScreenWatcher : private juce::ComponentMovementWatcher, private juce::Timer
{
public:
    /** Starts watching the component, which must outlive the watcher. */
    OnScreenWatcher (juce::Component& componentToWatch, std::function<void (bool onScreen)> onChange);
    ~OnScreenWatcher() override;

    /** What the watcher last found. */
    bool isOnScreen() const noexcept { return onScreen; }

    /** Looks again now and reports a change. */
    void update();

    /** The test of whether the server is still to be asked every pollMilliseconds; without one it always is. */
    void setPollingWanted (std::function<bool()> wanted);

    /** Starts asking again (when the test wants it), for example when something new depends on the answer. */
    void pollWhileWanted();

    /** How often the display server is asked while nothing else tells of a change. */
    static constexpr int pollMilliseconds = 250;

private:
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    using juce::ComponentMovementWatcher::componentMovedOrResized;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { update(); }
    void componentVisibilityChanged() override { update(); }
    void timerCallback() override;

    /** True when the component shows in a window that the display server shows. */
    bool looksOnScreen();

    struct NativeWindows;

    juce::Component& component;
    std::function<void (bool)> callback;
    std::function<bool()> pollingWanted;
    std::unique_ptr<NativeWindows> native;
    bool onScreen = false;

    JUCE_DECLARE_NON_COPYABLE (OnScreenWatcher)
};
