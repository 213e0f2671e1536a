/*
 * Implements ScreenDriver on Xlib through one connection, opened by the constructor on the display
 * that DISPLAY names and checked for the XTest extension. Each method returns empty or does
 * nothing when that display couldn't be opened. Pixels and coordinates are read relative to the
 * root window, so other clients' windows are included. Methods that send requests call XSync so
 * the server has acted before results are read or later steps rely on them.
 */
#include "ScreenDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// Keeps the Xlib types out of the header, which only forward-declares this struct.
struct ScreenDriver::Connection
{
    Display* display = nullptr;
    bool hasTestExtension = false;
};

ScreenDriver::ScreenDriver() : connection (std::make_unique<Connection>())
{
    // A null name opens the display given by the DISPLAY environment variable.
    connection->display = XOpenDisplay (nullptr);

    if (connection->display != nullptr)
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        // Only the extension's presence matters; the version and event bases are not used.
        connection->hasTestExtension = XTestQueryExtension (connection->display, &eventBase, &errorBase, &major,
                                                            &minor) != 0;
    }
}

ScreenDriver::~ScreenDriver()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool ScreenDriver::isReady() const noexcept
{
    return connection->display != nullptr && connection->hasTestExtension;
}

std::vector<juce::uint32> ScreenDriver::grab (juce::Rectangle<int> area) const
{
    std::vector<juce::uint32> pixels;
    auto* display = connection->display;

    if (display == nullptr)
        return pixels;

    // A rectangle reaching past the screen would be a protocol error, which ends the process.
    const auto screen = DefaultScreen (display);
    area = area.getIntersection ({ 0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen) });

    if (area.isEmpty())
        return pixels;

    // What the screen shows, so the plug-in's own windows inside the host's are part of it.
    XSync (display, False);
    auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                             (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    // Reserved as width × height, one word per pixel.
    pixels.reserve ((size_t) (area.getWidth() * area.getHeight()));

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            pixels.push_back ((juce::uint32) (XGetPixel (image, x, y) & 0xffffff));

    XDestroyImage (image);
    return pixels;
}

int ScreenDriver::countDifferences (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b)
{
    // Grabs of different sizes count as entirely different. For example, 100 and 120 pixels give
    // 120.
    if (a.size() != b.size())
        return (int) std::max (a.size(), b.size());

    int count = 0;

    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;

    return count;
}

juce::Rectangle<int> ScreenDriver::screenBoundsOf (juce::Component& component) const
{
    auto* display = connection->display;
    auto* peer = component.getPeer();

    if (display == nullptr || peer == nullptr)
        return {};

    // The component's area, in the coordinates of the top-level component that owns the native
    // window.
    const auto inWindow = peer->getComponent().getLocalArea (&component, component.getLocalBounds());
    int x = 0, y = 0;
    Window child = 0;
    XSync (display, False);
    // Finds the native window's origin in root-window coordinates; the child window returned is
    // not used.
    XTranslateCoordinates (display, (Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                           DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return inWindow + juce::Point<int> (x, y);
}

namespace
{
// Counts the viewable descendants of the window that have exactly this size, recursing
// depth-first. Subtrees under a window that isn't viewable are skipped whole.
int countShownBelow (Display* display, Window window, int width, int height)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;

    int count = 0;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        count += attributes.width == width && attributes.height == height ? 1 : 0;
        count += countShownBelow (display, children[i], width, height);
    }

    if (children != nullptr)
        XFree (children);

    return count;
}
} // namespace

int ScreenDriver::countShownWindowsOfSize (int width, int height) const
{
    auto* display = connection->display;

    if (display == nullptr)
        return 0;

    // Windows of other clients may go while the tree is walked: the errors about them are ignored.
    XSync (display, False);
    // The handler is restored only after the second XSync, so that errors caused by the walk are
    // delivered to the ignoring handler.
    auto* previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    const auto count = countShownBelow (display, DefaultRootWindow (display), width, height);
    XSync (display, False);
    XSetErrorHandler (previous);
    return count;
}

void ScreenDriver::setWindowMapped (unsigned long window, bool shouldBeMapped) const
{
    auto* display = connection->display;

    // A window id of 0 is treated as no window.
    if (display == nullptr || window == 0)
        return;

    if (shouldBeMapped)
        XMapWindow (display, (Window) window);
    else
        XUnmapWindow (display, (Window) window);

    XSync (display, False);
}

void ScreenDriver::click (juce::Point<int> screenPosition) const
{
    auto* display = connection->display;

    if (! isReady())
        return;

    // Screen -1 moves the pointer on the screen it is currently on.
    XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (display, False);
    // Left button press, then release, each synced so they reach the server as separate events.
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}
