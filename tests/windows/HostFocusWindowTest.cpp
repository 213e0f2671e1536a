// The editor embedded in a host's window the way a host toolkit builds one: a top-level window of the host's
// own connection to the display server, with a 1x1 child that the toolkit gives the keyboard focus when the
// window manager hands it the focus, and a strip of the host's own above the editor. Real clicks and keys
// through the X server decide who gets them: the player, or the host (its focus child records every key).

#include "EditorWithRealInput.h"

#include "ui/pages/KeyBrd.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/shell/OnScreenWatcher.h"
#include "ui/toolkit/QhsBut.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

using namespace tessel::test;

namespace
{
constexpr int hostStripHeight = 40;

bool isWindowViewable (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

/** The host's side: its window, its focus child and the keys that reach them, on a connection of its own. */
class ToolkitHostWindow
{
public:
    ToolkitHostWindow (int width, int height)
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        const auto root = DefaultRootWindow (display);
        window = XCreateSimpleWindow (display, root, 40, 40, (unsigned) width, (unsigned) height, 0, 0, 0x303030);
        XSelectInput (display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);

        XWMHints hints {};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints (display, window, &hints);
        XStoreName (display, window, "host");

        // The toolkit's focus child: out of sight, one pixel, where the host's keys arrive.
        focusChild = XCreateSimpleWindow (display, window, -1, -1, 1, 1, 0, 0, 0);
        XSelectInput (display, focusChild, KeyPressMask | KeyReleaseMask);
        XMapWindow (display, focusChild);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~ToolkitHostWindow()
    {
        if (display == nullptr)
            return;

        if (window != 0)
            XDestroyWindow (display, window);

        XCloseDisplay (display);
    }

    bool isViewable() { return isWindowViewable (display, window); }

    /** Gives a window the focus, as the host's toolkit does when the window manager tells it to take it. */
    void focus (Window target)
    {
        XSetInputFocus (display, target, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    /** The window that has the keyboard focus now. */
    Window focusedWindow()
    {
        Window focused = 0;
        int revertTo = 0;
        XGetInputFocus (display, &focused, &revertTo);
        return focused;
    }

    /** The key presses that reached the host's windows since the last call. */
    int takeKeyPresses()
    {
        countKeyPresses();
        return std::exchange (keyPresses, 0);
    }

    /** Reads what reached the host's windows so far, without taking the count. */
    int countKeyPresses()
    {
        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);
            keyPresses += event.type == KeyPress ? 1 : 0;
        }

        return keyPresses;
    }

    Display* display = nullptr;
    Window window = 0;
    Window focusChild = 0;

private:
    int keyPresses = 0;
};

/** Another application's window, to move the focus away from the host. */
class OtherApplicationWindow
{
public:
    explicit OtherApplicationWindow (Display* d)
        : display (d)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 1300, 40, 200, 200, 0, 0, 0x808080);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~OtherApplicationWindow()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    bool isViewable() { return isWindowViewable (display, window); }

    Display* display;
    Window window = 0;
};

class EditorInToolkitHost : public EditorWithRealInput
{
protected:
    void SetUp() override
    {
        EditorWithRealInput::SetUp();

        if (setUpStopped())
            return;

        auto& e = *editor;
        host = std::make_unique<ToolkitHostWindow> (e.getWidth(), e.getHeight() + hostStripHeight);
        ASSERT_NE (host->display, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return host->isViewable(); }, 3000));

        // Inside the host's window, below its strip, as a plug-in's editor is put.
        e.addToDesktop (0, (void*) host->window);
        e.setTopLeftPosition (0, hostStripHeight);
        e.setVisible (true);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComp().screenWatcher->isOnScreen(); }, 3000));

        RealInput::waitUntilPlaced (e);

        mainComp().showPopup (102, false, 0);
        runMessageLoopFor (50);
        host->focus (host->focusChild);
        runMessageLoopFor (50);
        host->takeKeyPresses();
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();

        host.reset();
        EditorWithRealInput::TearDown();
    }

    /** What the synthesizer received for one typed key: note-ons and note-offs counted apart. */
    struct Heard
    {
        int noteOns = 0, noteOffs = 0, hostKeys = 0;
    };

    Heard typeAndListen (const juce::String& text)
    {
        synth.clearReceived();
        host->takeKeyPresses();
        input->type (text);

        // The key goes to one side or the other: wait for it to arrive wherever it goes (a loaded machine
        // may take a while), then a little longer for anything more it brings.
        runMessageLoopUntil ([&] { const auto h = heardSoFar(); return h.noteOns + h.noteOffs + h.hostKeys > 0; }, 3000);
        runMessageLoopFor (100);

        auto heard = heardSoFar();
        host->takeKeyPresses();
        return heard;
    }

    Heard heardSoFar()
    {
        Heard heard;

        for (const auto& m : synth.getReceivedBytes())
        {
            if (m.size() == 3 && (m[0] & 0xf0) == 0x90 && m[2] > 0)
                ++heard.noteOns;
            else if (m.size() == 3 && ((m[0] & 0xf0) == 0x80 || ((m[0] & 0xf0) == 0x90 && m[2] == 0)))
                ++heard.noteOffs;
        }

        heard.hostKeys = host->countKeyPresses();
        return heard;
    }

    /** The host's toolkit takes the focus into its focus child, as it does when the window manager hands it the
        focus after a click anywhere in the window. Where the editor is to take it back, waits until it has
        (a loaded machine may take a while); otherwise gives it the time it would take. */
    void hostTakesFocus (bool editorTakesItBack = false)
    {
        host->focus (host->focusChild);

        if (editorTakesItBack)
            runMessageLoopUntil ([&] { return host->focusedWindow() != host->focusChild; }, 3000);

        runMessageLoopFor (150);
    }

    /** Where a window's top left corner is on the screen, as the display server has it. */
    juce::Point<int> whereOnScreen (Window w)
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (host->display, w, DefaultRootWindow (host->display), 0, 0, &x, &y, &child);
        return { x, y };
    }

    /** What stands on the desktop and has the focus, for a failure to say. */
    juce::String whatIsOnScreen()
    {
        juce::String text;
        text << "focus on " << juce::String::toHexString ((juce::pointer_sized_int) host->focusedWindow())
             << ", the editor's window " << juce::String::toHexString ((juce::pointer_sized_int) editor->getWindowHandle())
             << " (at " << whereOnScreen ((Window) (juce::pointer_sized_int) editor->getWindowHandle()).toString()
             << ", the framework says " << editor->getScreenPosition().toString() << ")"
             << ", the host's " << juce::String::toHexString ((juce::pointer_sized_int) host->window)
             << " and its focus child " << juce::String::toHexString ((juce::pointer_sized_int) host->focusChild)
             << "; modal components: " << juce::ModalComponentManager::getInstance()->getNumModalComponents()
             << "; on the desktop:";

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i))
                text << " [" << c->getName() << " " << typeid (*c).name() << " " << c->getScreenBounds().toString() << "]";

        return text;
    }

    std::unique_ptr<ToolkitHostWindow> host;
};
} // namespace

TEST_F (EditorInToolkitHost, AfterAClickInTheEditorThePlayersKeysStayWithItWhenTheHostTakesTheFocus)
{
    // Before any click the host has the keyboard: its keys are its own.
    const auto before = typeAndListen ("z");
    EXPECT_EQ (before.noteOns, 0);
    EXPECT_EQ (before.hostKeys, 1);

    // A click on a button of the editor (the toolbar's WRITE opens its dialog, a second click closes it), then
    // a click on the player itself: each time the host's toolkit moves the focus to its focus child after the
    // click. Z sounds, Space ends every note, and neither reaches the host.
    auto& write = *mainComp().findToolbarButton (969);
    const std::function<void()> clicks[] = {
        [&] { input->click (write); },
        [&] { input->click (write); },
        [&] { input->click (player()); },
    };

    for (size_t i = 0; i < std::size (clicks); ++i)
    {
        SCOPED_TRACE (i);
        clicks[i]();
        hostTakesFocus (true);

        const auto z = typeAndListen ("z");
        EXPECT_EQ (z.noteOns, 1) << whatIsOnScreen();
        EXPECT_EQ (z.hostKeys, 0);
        EXPECT_TRUE (player().hasKeyboardFocus (false));

        const auto space = typeAndListen (" ");
        EXPECT_EQ (space.noteOffs, 128);
        EXPECT_EQ (space.hostKeys, 0);
    }
}

TEST_F (EditorInToolkitHost, TheHostKeepsTheKeysWhenItIsGivenTheFocusOtherwise)
{
    input->click (player());
    hostTakesFocus (true);
    ASSERT_EQ (typeAndListen ("z").noteOns, 1);

    // The user turns to the host's own strip above the editor (the pointer there) and the host's toolkit takes
    // the focus: the host keeps it.
    auto& e = *editor;
    input->moveTo (e, {e.getWidth() / 2, -hostStripHeight / 2});
    hostTakesFocus();
    auto keys = typeAndListen ("z");
    EXPECT_EQ (keys.noteOns, 0);
    EXPECT_EQ (keys.hostKeys, 1);

    // Back in the editor by a click; then another application's window has the focus, and the host's window
    // gets it back without a click in the editor (from the keyboard, the pointer resting over the editor).
    input->click (player());
    hostTakesFocus (true);
    ASSERT_EQ (typeAndListen ("z").noteOns, 1);
    {
        OtherApplicationWindow other (host->display);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return other.isViewable(); }, 3000));
        host->focus (other.window);
        runMessageLoopFor (150);
    }

    input->moveTo (player(), player().getLocalBounds().getCentre());
    hostTakesFocus();
    keys = typeAndListen ("z");
    EXPECT_EQ (keys.noteOns, 0);
    EXPECT_EQ (keys.hostKeys, 1);
}
