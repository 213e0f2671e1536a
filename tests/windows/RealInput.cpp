#include "RealInput.h"

#include "support/TempHome.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tessel::test
{
namespace
{
/** Where a point of the component is on the screen, as the display server has it. The framework's own idea
    can be out of date for a window inside another application's window: it is not told when that window is
    moved (by the window manager placing it, say). So the point is taken within the component's window, and
    that window's place is asked of the server. */
juce::Point<int> onScreen (Display* display, juce::Component& component, juce::Point<int> local)
{
    const auto believed = component.localPointToGlobal (local);
    auto* peer = component.getPeer();

    if (display == nullptr || peer == nullptr)
        return believed;

    int x = 0, y = 0;
    Window child = 0;
    const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    if (! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child))
        return believed;

    return juce::Point<int> (x, y) + (believed - peer->getComponent().getScreenPosition());
}
} // namespace

struct RealInput::Connection
{
    Connection()
        : display (XOpenDisplay (nullptr))
    {
    }

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        settle();
    }

    void key (KeySym keySym, bool down)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, keySym), down ? True : False, CurrentTime);
        settle();
    }

    void tap (KeySym keySym)
    {
        key (keySym, true);
        key (keySym, false);
    }

    /** The server has the event, and the framework has had the time to read and dispatch it. */
    void settle()
    {
        XSync (display, False);
        runMessageLoopFor (30);
    }

    Display* display = nullptr;
};

RealInput::RealInput()
    : connection (std::make_unique<Connection>())
{
}

RealInput::~RealInput() = default;

bool RealInput::isAvailable() const
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return connection->display != nullptr &&
           XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor);
}

void RealInput::moveTo (juce::Component& component, juce::Point<int> local)
{
    const auto screen = onScreen (connection->display, component, local);
    XTestFakeMotionEvent (connection->display, -1, screen.x, screen.y, CurrentTime);
    connection->settle();
}

void RealInput::click (juce::Component& component, juce::Point<int> local)
{
    // The pointer rests a moment first, as a hand does: the framework learns what lies under it from
    // the motion before the press.
    moveTo (component, local);
    runMessageLoopFor (100);
    connection->button (true);
    connection->button (false);
}

void RealInput::drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to)
{
    moveTo (component, from);
    runMessageLoopFor (100);
    connection->button (true);

    for (int step = 1; step <= 4; ++step)
        moveTo (component, from + (to - from) * step / 4);

    connection->button (false);
}

void RealInput::type (const juce::String& text)
{
    for (const auto c : text)
    {
        const auto upper = juce::CharacterFunctions::isUpperCase (c);
        const auto keySym = c == ' ' ? (KeySym)XK_space : (KeySym)juce::CharacterFunctions::toLowerCase (c);

        if (upper)
            connection->key (XK_Shift_L, true);

        connection->tap (keySym);

        if (upper)
            connection->key (XK_Shift_L, false);
    }
}

void RealInput::tap (Key key)
{
    connection->tap (key == Key::returnKey ? XK_Return : XK_Escape);
}

void RealInput::waitUntilPlaced (juce::Component& component)
{
    const Connection connection;
    const auto where = [&] { return onScreen (connection.display, component, {}); };

    for (auto last = where();;)
    {
        runMessageLoopFor (250);

        if (where() == last)
            break;

        last = where();
    }
}
} // namespace tessel::test
