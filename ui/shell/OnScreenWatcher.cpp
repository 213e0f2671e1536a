#include "ui/shell/OnScreenWatcher.h"

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

/** The display server's view of our windows. On X11 a connection of our own, through the same libX11 that the
    framework loads at run time, opened when first needed and closed with the watcher. Elsewhere every
    window the framework shows counts as shown. */
struct OnScreenWatcher::NativeWindows
{
#if JUCE_LINUX || JUCE_BSD
    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using GetWindowAttributes = Status (*) (Display*, Window, XWindowAttributes*);

    ~NativeWindows()
    {
        if (display != nullptr && closeDisplay != nullptr)
            closeDisplay (display);
    }

    bool isViewable (void* nativeHandle)
    {
        if (nativeHandle == nullptr)
            return false;

        if (! connect())
            return true; // no way to ask: what the framework shows counts as shown

        XWindowAttributes attributes {};

        if (getWindowAttributes (display, (Window) (juce::pointer_sized_uint) nativeHandle, &attributes) == 0)
            return false;

        return attributes.map_state == IsViewable;
    }

private:
    bool connect()
    {
        if (display != nullptr)
            return true;

        if (triedToConnect)
            return false;

        triedToConnect = true;

        if (! library.open ("libX11.so.6"))
            return false;

        auto open = (OpenDisplay) library.getFunction ("XOpenDisplay");
        closeDisplay = (CloseDisplay) library.getFunction ("XCloseDisplay");
        getWindowAttributes = (GetWindowAttributes) library.getFunction ("XGetWindowAttributes");

        if (open == nullptr || closeDisplay == nullptr || getWindowAttributes == nullptr)
            return false;

        display = open (nullptr);
        return display != nullptr;
    }

    juce::DynamicLibrary library;
    Display* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
    GetWindowAttributes getWindowAttributes = nullptr;
    bool triedToConnect = false;
#else
    bool isViewable (void* nativeHandle) { return nativeHandle != nullptr; }
#endif
};

OnScreenWatcher::OnScreenWatcher (juce::Component& componentToWatch, std::function<void (bool onScreen)> onChange)
    : juce::ComponentMovementWatcher (&componentToWatch),
      component (componentToWatch),
      callback (std::move (onChange)),
      native (std::make_unique<NativeWindows>())
{
    startTimer (pollMilliseconds);
}

OnScreenWatcher::~OnScreenWatcher()
{
    stopTimer();
}

void OnScreenWatcher::update()
{
    const auto now = looksOnScreen();

    if (now == onScreen)
        return;

    onScreen = now;

    if (callback != nullptr)
        callback (onScreen);
}

bool OnScreenWatcher::looksOnScreen()
{
    auto* peer = component.getPeer();

    if (peer == nullptr || ! component.isShowing())
        return false;

    return native->isViewable (peer->getNativeHandle());
}
