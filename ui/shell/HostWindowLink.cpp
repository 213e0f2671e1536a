#include "ui/shell/HostWindowLink.h"

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>

 #include <atomic>

namespace
{
using ErrorHandler = int (*) (Display*, XErrorEvent*);

/** The connection whose errors are ours, and the handler ours replaced; read on any thread that reads an
    error from any connection of the process. */
std::atomic<Display*> ownDisplay { nullptr };
std::atomic<ErrorHandler> replacedHandler { nullptr };

int passOverOwnErrors (Display* display, XErrorEvent* error)
{
    if (display != nullptr && display == ownDisplay.load())
        return 0;

    if (auto handler = replacedHandler.load())
        return handler (display, error);

    return 0;
}
} // namespace

struct HostWindowLink::Native
{
    ~Native() { disconnect(); }

    bool connect()
    {
        if (display != nullptr)
            return true;

        if (triedToConnect)
            return false;

        triedToConnect = true;

        if (! library.open ("libX11.so.6") || ! loadFunctions())
            return false;

        display = xOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        root = xDefaultRootWindow (display);
        ownDisplay = display;

        // Installed once: when a connection of an earlier object left it in place (a later handler came after
        // it), the handler it replaced then is still the one to hand on to.
        const auto previous = xSetErrorHandler (passOverOwnErrors);

        if (previous != passOverOwnErrors)
            replacedHandler = previous;

        return true;
    }

    void disconnect()
    {
        if (display == nullptr)
            return;

        ownDisplay = nullptr;

        // Our handler goes only when it is still the one installed; a handler installed after it stays, and
        // ours, left behind it, hands every error on.
        const auto current = xSetErrorHandler (replacedHandler.load());

        if (current != passOverOwnErrors)
            xSetErrorHandler (current);

        xCloseDisplay (display);
        display = nullptr;
    }

    bool loadFunctions()
    {
        const auto load = [this] (auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (library.getFunction (name));
            return function != nullptr;
        };

        return load (xOpenDisplay, "XOpenDisplay") && load (xCloseDisplay, "XCloseDisplay")
            && load (xDefaultRootWindow, "XDefaultRootWindow") && load (xConnectionNumber, "XConnectionNumber")
            && load (xSetErrorHandler, "XSetErrorHandler") && load (xGetWindowAttributes, "XGetWindowAttributes")
            && load (xSelectInput, "XSelectInput") && load (xQueryTree, "XQueryTree") && load (xFree, "XFree")
            && load (xPending, "XPending") && load (xEventsQueued, "XEventsQueued")
            && load (xNextEvent, "XNextEvent") && load (xGetInputFocus, "XGetInputFocus")
            && load (xSetInputFocus, "XSetInputFocus") && load (xQueryPointer, "XQueryPointer")
            && load (xFlush, "XFlush");
    }

    /** The window's parent; 0 when the window is gone or is the root. */
    Window parentOf (Window window)
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (xQueryTree (display, window, &rootReturn, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            xFree (children);

        return parent;
    }

    juce::DynamicLibrary library;
    Display* display = nullptr;
    Window root = 0;
    bool triedToConnect = false;

    Display* (*xOpenDisplay) (const char*) = nullptr;
    int (*xCloseDisplay) (Display*) = nullptr;
    Window (*xDefaultRootWindow) (Display*) = nullptr;
    int (*xConnectionNumber) (Display*) = nullptr;
    ErrorHandler (*xSetErrorHandler) (ErrorHandler) = nullptr;
    Status (*xGetWindowAttributes) (Display*, Window, XWindowAttributes*) = nullptr;
    int (*xSelectInput) (Display*, Window, long) = nullptr;
    Status (*xQueryTree) (Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*xFree) (void*) = nullptr;
    int (*xPending) (Display*) = nullptr;
    int (*xEventsQueued) (Display*, int) = nullptr;
    int (*xNextEvent) (Display*, XEvent*) = nullptr;
    int (*xGetInputFocus) (Display*, Window*, int*) = nullptr;
    int (*xSetInputFocus) (Display*, Window, int, Time) = nullptr;
    Bool (*xQueryPointer) (Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*) = nullptr;
    int (*xFlush) (Display*) = nullptr;
};

HostWindowLink::HostWindowLink()
    : native (std::make_unique<Native>())
{
}

HostWindowLink::~HostWindowLink()
{
    cancelPendingUpdate();

    if (native->display != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (native->xConnectionNumber (native->display));
}

bool HostWindowLink::isConnected()
{
    if (native->display != nullptr)
        return true;

    if (! native->connect())
        return false;

    juce::LinuxEventLoop::registerFdCallback (native->xConnectionNumber (native->display),
                                              [this] (int) { readEvents(); });
    return true;
}

void HostWindowLink::watch (WindowId window)
{
    if (window == 0 || ! isConnected())
        return;

    for (auto w : getAncestry (window))
        native->xSelectInput (native->display, (Window) w, StructureNotifyMask | FocusChangeMask);

    native->xFlush (native->display);
    readQueuedEventsSoon();
}

bool HostWindowLink::isViewable (WindowId window)
{
    if (window == 0)
        return false;

    if (! isConnected())
        return true;

    XWindowAttributes attributes {};
    const auto known = native->xGetWindowAttributes (native->display, (Window) window, &attributes) != 0;
    readQueuedEventsSoon();
    return known && attributes.map_state == IsViewable;
}

juce::Array<HostWindowLink::WindowId> HostWindowLink::getAncestry (WindowId window)
{
    juce::Array<WindowId> ancestry;

    if (window == 0 || ! isConnected())
        return ancestry;

    for (auto w = (Window) window; w != 0 && w != native->root && w != PointerRoot;)
    {
        const auto parent = native->parentOf (w);

        if (parent == 0)
            return {}; // gone

        ancestry.add ((WindowId) w);
        w = parent;
    }

    readQueuedEventsSoon();
    return ancestry;
}

HostWindowLink::WindowId HostWindowLink::getFocus()
{
    if (! isConnected())
        return 0;

    Window focus = 0;
    int revertTo = 0;
    native->xGetInputFocus (native->display, &focus, &revertTo);
    readQueuedEventsSoon();
    return focus == PointerRoot ? 0 : (WindowId) focus;
}

void HostWindowLink::setFocus (WindowId window)
{
    if (window == 0 || ! isConnected())
        return;

    native->xSetInputFocus (native->display, (Window) window, RevertToParent, CurrentTime);
    native->xFlush (native->display);
}

bool HostWindowLink::isPointerOver (WindowId window)
{
    if (window == 0 || ! isConnected())
        return false;

    XWindowAttributes attributes {};
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;

    const auto over = native->xGetWindowAttributes (native->display, (Window) window, &attributes) != 0
                   && native->xQueryPointer (native->display, (Window) window, &rootReturn, &child, &rootX, &rootY,
                                             &x, &y, &buttons) != 0
                   && juce::isPositiveAndBelow (x, attributes.width) && juce::isPositiveAndBelow (y, attributes.height);
    readQueuedEventsSoon();
    return over;
}

void HostWindowLink::readQueuedEventsSoon()
{
    if (native->display != nullptr && native->xEventsQueued (native->display, QueuedAlready) > 0)
        triggerAsyncUpdate();
}

void HostWindowLink::handleAsyncUpdate()
{
    readEvents();
}

void HostWindowLink::readEvents()
{
    if (native->display == nullptr)
        return;

    bool structureChanged = false, focusMoved = false;

    while (native->xPending (native->display) > 0)
    {
        XEvent event {};
        native->xNextEvent (native->display, &event);

        switch (event.type)
        {
            case MapNotify:
            case UnmapNotify:
            case ReparentNotify:
            case DestroyNotify:
                structureChanged = true;
                break;

            case FocusIn:
            case FocusOut:
                focusMoved = true;
                break;

            default: // moves and resizes tell nothing of what is shown or focused
                break;
        }
    }

    if (structureChanged)
        listeners.call ([] (Listener& l) { l.watchedWindowsChanged(); });

    if (focusMoved)
        listeners.call ([] (Listener& l) { l.keyboardFocusMoved(); });
}

#else

struct HostWindowLink::Native
{
};

HostWindowLink::HostWindowLink() : native (std::make_unique<Native>()) {}
HostWindowLink::~HostWindowLink() { cancelPendingUpdate(); }
bool HostWindowLink::isConnected() { return false; }
void HostWindowLink::watch (WindowId) {}
bool HostWindowLink::isViewable (WindowId window) { return window != 0; }
juce::Array<HostWindowLink::WindowId> HostWindowLink::getAncestry (WindowId) { return {}; }
HostWindowLink::WindowId HostWindowLink::getFocus() { return 0; }
void HostWindowLink::setFocus (WindowId) {}
bool HostWindowLink::isPointerOver (WindowId) { return false; }
void HostWindowLink::readQueuedEventsSoon() {}
void HostWindowLink::handleAsyncUpdate() {}
void HostWindowLink::readEvents() {}

#endif
