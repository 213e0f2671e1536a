#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    A connection of our own to the display server, for what the framework does not tell a plug-in about the
    host's windows around its own: whether they are mapped, and where the keyboard focus is.

    On X11 one connection serves the whole process: the first user's object opens it (through the libxcb that
    the framework's libX11 itself runs on, loaded at run time) and the last one's closes it. Its events are read
    on the message thread: the connection is registered with the framework's event loop, which a plug-in's
    wrapper hands on to the host's run loop. A watched window reports being mapped, unmapped, moved to another
    parent or destroyed, and the keyboard focus entering or leaving it or a window inside it. Elsewhere there is
    no connection and every answer is the neutral one.

    X errors: the connection's own errors come back to it, with the answer to the question that caused them or
    among its events (a window may be gone by the time the server reads a question about it), and are passed
    over there. Nothing is installed in the process for them: the error handler of libX11 is one for the whole
    process, and a handler of ours left in it would point into a library the host may unload. Every other
    connection's errors reach whatever handler the host has, as before the link opened.

    Threads: message thread only. Use through juce::SharedResourcePointer<HostWindowLink>.
*/
class HostWindowLink : private juce::AsyncUpdater
{
public:
    /** A window of the display server (an X11 window id). */
    using WindowId = juce::pointer_sized_uint;

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A watched window was mapped, unmapped, given another parent or destroyed. */
        virtual void watchedWindowsChanged() {}

        /** The keyboard focus entered or left a watched window or a window inside one. */
        virtual void keyboardFocusMoved() {}
    };

    HostWindowLink();
    ~HostWindowLink() override;

    /** True while the connection is open (it opens with the first question). */
    bool isConnected();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Asks for the events of the window and of every window around it, up to the root; again after the window
        or one around it has changed parents. */
    void watch (WindowId window);

    /** True when the window and every window around it are mapped; false when it is gone. Without a connection,
        every window counts as shown. */
    bool isViewable (WindowId window);

    /** The window and every window around it up to the root (not included), the window first; empty when it is
        gone, or is the root, or is none. */
    juce::Array<WindowId> getAncestry (WindowId window);

    /** The window that has the keyboard focus; 0 when none does or the focus follows the pointer. */
    WindowId getFocus();

    /** Gives the window the keyboard focus. */
    void setFocus (WindowId window);

    /** True when the pointer is over the window (inside its rectangle, on the same screen). */
    bool isPointerOver (WindowId window);

private:
    void handleAsyncUpdate() override;

    /** Reads every event the connection holds and tells the listeners what it saw. */
    void readEvents();

    /** Lets go of the connection and its place in the event loop. */
    void closeConnection();

    /** Events may have been read along with the answer to a question: they are read soon, not left waiting for
        the next one to arrive. */
    void readQueuedEventsSoon();

    struct Native;
    std::unique_ptr<Native> native;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (HostWindowLink)
};
