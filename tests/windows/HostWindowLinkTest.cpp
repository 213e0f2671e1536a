// Our own connection to the display server beside a host's: the X errors it causes stay with it, nothing of
// ours is installed in the process, every other connection's errors reach the host's handler, and the mapping
// of the windows around ours is told through events.

#include "ui/shell/HostWindowLink.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using namespace tessel::test;

namespace
{
/** What a host's handlers saw: the connection of each error. */
std::vector<Display*> firstHandlerSaw, secondHandlerSaw;

int firstHostHandler (Display* display, XErrorEvent*)
{
    firstHandlerSaw.push_back (display);
    return 0;
}

int secondHostHandler (Display* display, XErrorEvent*)
{
    secondHandlerSaw.push_back (display);
    return 0;
}

/** A window id that no window has. */
constexpr Window noSuchWindow = 0x1fffff3;

/** An X error on the connection: a question about a window that does not exist, answered. */
void causeAnError (Display* display)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, noSuchWindow, &attributes);
    XSync (display, False);
}

class HostWindowLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (the test command starts Xvfb)";

        hostDisplay = XOpenDisplay (nullptr);
        ASSERT_NE (hostDisplay, nullptr);
        firstHandlerSaw.clear();
        secondHandlerSaw.clear();
        testsHandler = XSetErrorHandler (firstHostHandler);
    }

    void TearDown() override
    {
        if (hostDisplay == nullptr)
            return;

        XSetErrorHandler (testsHandler);
        XCloseDisplay (hostDisplay);
    }

    /** The handler installed now (read by swapping it out and back). */
    static XErrorHandler installedHandler()
    {
        const auto current = XSetErrorHandler (nullptr);
        XSetErrorHandler (current);
        return current;
    }

    Display* hostDisplay = nullptr;
    XErrorHandler testsHandler = nullptr;
};
} // namespace

TEST_F (HostWindowLinkTest, KeepsItsOwnErrorsAndInstallsNoHandlerInTheProcess)
{
    {
        juce::SharedResourcePointer<HostWindowLink> link;
        ASSERT_TRUE (link->isConnected());
        EXPECT_EQ (installedHandler(), firstHostHandler);

        // Questions about a window that is not there: answered "no", and the host hears nothing of them.
        EXPECT_FALSE (link->isViewable (noSuchWindow));
        EXPECT_TRUE (link->getAncestry (noSuchWindow).isEmpty());
        link->watch (noSuchWindow);
        link->setFocus (noSuchWindow);
        EXPECT_FALSE (link->isPointerOver (noSuchWindow));
        EXPECT_FALSE (link->isViewable (noSuchWindow)); // (the watch's and the focus's errors have come back by now)
        runMessageLoopFor (100);
        EXPECT_TRUE (firstHandlerSaw.empty());

        // The host's own error reaches the host's handler, once, with the host's connection.
        causeAnError (hostDisplay);
        ASSERT_EQ (firstHandlerSaw.size(), 1u);
        EXPECT_EQ (firstHandlerSaw[0], hostDisplay);

        // The host installs another handler while the link is open: its errors reach it, and the link's
        // questions leave it alone.
        XSetErrorHandler (secondHostHandler);
        EXPECT_FALSE (link->isViewable (noSuchWindow));
        EXPECT_EQ (installedHandler(), secondHostHandler);
        causeAnError (hostDisplay);
        ASSERT_EQ (secondHandlerSaw.size(), 1u);
        EXPECT_EQ (secondHandlerSaw.back(), hostDisplay);
        EXPECT_EQ (firstHandlerSaw.size(), 1u);
    }

    // Closed: the host's later handler is still the one installed, and the link's errors never reached either.
    EXPECT_EQ (installedHandler(), secondHostHandler);
    EXPECT_EQ (firstHandlerSaw.size() + secondHandlerSaw.size(), 2u);
}

TEST_F (HostWindowLinkTest, TellsTheMappingOfTheWindowsAroundOneThroughEvents)
{
    juce::SharedResourcePointer<HostWindowLink> link;
    ASSERT_TRUE (link->isConnected());

    // A host's window with a child of its child, the way a plug-in's window sits inside a host's.
    const auto root = DefaultRootWindow (hostDisplay);
    const auto outer = XCreateSimpleWindow (hostDisplay, root, 0, 0, 300, 200, 0, 0, 0);
    const auto middle = XCreateSimpleWindow (hostDisplay, outer, 0, 0, 300, 200, 0, 0, 0);
    const auto inner = XCreateSimpleWindow (hostDisplay, middle, 10, 10, 100, 100, 0, 0, 0);
    XMapWindow (hostDisplay, inner);
    XMapWindow (hostDisplay, middle);
    XSync (hostDisplay, False);

    struct Counter : HostWindowLink::Listener
    {
        void watchedWindowsChanged() override { ++changes; }
        int changes = 0;
    } counter;

    link->addListener (&counter);
    link->watch (inner);
    const auto ancestry = link->getAncestry (inner);
    ASSERT_GE (ancestry.size(), 3);
    EXPECT_EQ (ancestry[0], inner);
    EXPECT_EQ (ancestry[1], middle);
    EXPECT_EQ (ancestry[2], outer);
    EXPECT_FALSE (link->isViewable (inner)); // the outer window is not mapped yet

    // Each change of a window around ours is told, without a question asked in between.
    const auto toldAfter = [&] (auto change)
    {
        const auto before = counter.changes;
        change();
        XSync (hostDisplay, False);
        return runMessageLoopUntil ([&] { return counter.changes > before; }, 2000);
    };

    EXPECT_TRUE (toldAfter ([&] { XMapWindow (hostDisplay, outer); }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return link->isViewable (inner); }, 2000));
    EXPECT_TRUE (toldAfter ([&] { XUnmapWindow (hostDisplay, middle); }));
    EXPECT_FALSE (link->isViewable (inner));
    EXPECT_TRUE (toldAfter ([&] { XMapWindow (hostDisplay, middle); }));
    EXPECT_TRUE (link->isViewable (inner));
    EXPECT_TRUE (toldAfter ([&] { XDestroyWindow (hostDisplay, outer); }));
    EXPECT_FALSE (link->isViewable (inner));
    EXPECT_TRUE (link->getAncestry (inner).isEmpty());

    link->removeListener (&counter);
}
