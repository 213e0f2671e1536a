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
    using ErrorHandler = int (*) (Display*, XErrorEvent*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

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

        // The window may be gone by the time the server reads the question; the error that answers it then
        // is ours to pass over, not the host's (a process without a handler of its own would end on it).
        // Swapped only around this one round trip, on the message thread, where every X call is made.
        const auto previous = setErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        const auto status = getWindowAttributes (display, (Window) (juce::pointer_sized_uint) nativeHandle,
                                                 &attributes);
        setErrorHandler (previous);

        if (status == 0)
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
        setErrorHandler = (SetErrorHandler) library.getFunction ("XSetErrorHandler");

        if (open == nullptr || closeDisplay == nullptr || getWindowAttributes == nullptr || setErrorHandler == nullptr)
            return false;

        display = open (nullptr);
        return display != nullptr;
    }

    juce::DynamicLibrary library;
    Display* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
    GetWindowAttributes getWindowAttributes = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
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

void OnScreenWatcher::setPollingWanted (std::function<bool()> wanted)
{
    pollingWanted = std::move (wanted);
    pollWhileWanted();
}

void OnScreenWatcher::pollWhileWanted()
{
    if (pollingWanted == nullptr || pollingWanted())
    {
        if (! isTimerRunning())
            startTimer (pollMilliseconds);
    }
    else
    {
        stopTimer();
    }
}

void OnScreenWatcher::timerCallback()
{
    update();
    pollWhileWanted();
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
