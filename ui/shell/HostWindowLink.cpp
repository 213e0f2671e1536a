/*
 * On Linux and BSD, asks the X server about host windows through libxcb, which is loaded at run
 * time: whether a window is viewable, its chain of parents, the keyboard focus and whether the
 * pointer is over a window; it can also set the focus. The connection opens on first use, and its
 * socket is read from the JUCE event loop. Map, unmap, reparent, destroy and focus events on
 * watched windows become listener calls. Since a query's answer can pull events off the socket,
 * each query checks xcb's queue and reads those events on an async update. On other platforms
 * every call gives a neutral answer.
 */
#include "ui/shell/HostWindowLink.h"

#if JUCE_LINUX || JUCE_BSD
 #include <xcb/xcb.h>

 #include <cstdlib>

namespace
{
/** Frees what libxcb hands back (answers, events and errors alike). */
struct FreeWithC
{
    // libxcb allocates answers, events and errors with malloc, so they are released with free.
    void operator() (void* p) const noexcept { std::free (p); }
};

template <typename T>
using Reply = std::unique_ptr<T, FreeWithC>;

/** The X window id that stands for "the focus follows the pointer" in a focus answer. */
constexpr xcb_window_t pointerRoot = 1;
} // namespace

struct HostWindowLink::Native
{
    // The fd callback is not unregistered here; HostWindowLink's destructor does that first
    // through closeConnection.
    ~Native() { disconnect(); }

    bool connect()
    {
        if (connection != nullptr)
            return true;

        // Only one attempt is made: after a failed open, load or connect, or after a dropped
        // connection is closed, every later call returns false without retrying.
        if (triedToConnect)
            return false;

        triedToConnect = true;

        // If the library or any function is missing, the link stays unconnected and every query
        // gives its neutral answer.
        if (! library.open ("libxcb.so.1") || ! loadFunctions())
            return false;

        connection = xcbConnect (nullptr, nullptr);

        // xcb_connect returns a connection object in an error state rather than null on failure,
        // so it is checked and dropped here.
        if (connection != nullptr && xcbConnectionHasError (connection) != 0)
        {
            xcbDisconnect (connection);
            connection = nullptr;
        }

        return connection != nullptr;
    }

    void disconnect()
    {
        // A held event belongs to the connection that is going away, so it is dropped even when
        // the connection is already null.
        heldEvent.reset();

        if (connection == nullptr)
            return;

        xcbDisconnect (connection);
        connection = nullptr;
    }

    bool isBroken() const { return connection != nullptr && xcbConnectionHasError (connection) != 0; }

    bool loadFunctions()
    {
        const auto load = [this] (auto& function, const char* name)
        {
            // The cast takes each member's declared pointer type, so one lambda loads every
            // signature.
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (library.getFunction (name));
            return function != nullptr;
        };

        // The && chain stops at the first missing symbol; later members stay null, but connect()
        // then refuses to connect, so none of them is called.
        return load (xcbConnect, "xcb_connect") && load (xcbDisconnect, "xcb_disconnect")
            && load (xcbConnectionHasError, "xcb_connection_has_error")
            && load (xcbGetFileDescriptor, "xcb_get_file_descriptor") && load (xcbFlush, "xcb_flush")
            && load (xcbPollForEvent, "xcb_poll_for_event")
            && load (xcbPollForQueuedEvent, "xcb_poll_for_queued_event")
            && load (xcbChangeWindowAttributes, "xcb_change_window_attributes")
            && load (xcbGetWindowAttributes, "xcb_get_window_attributes")
            && load (xcbGetWindowAttributesReply, "xcb_get_window_attributes_reply")
            && load (xcbGetGeometry, "xcb_get_geometry") && load (xcbGetGeometryReply, "xcb_get_geometry_reply")
            && load (xcbQueryTree, "xcb_query_tree") && load (xcbQueryTreeReply, "xcb_query_tree_reply")
            && load (xcbGetInputFocus, "xcb_get_input_focus")
            && load (xcbGetInputFocusReply, "xcb_get_input_focus_reply")
            && load (xcbSetInputFocus, "xcb_set_input_focus") && load (xcbQueryPointer, "xcb_query_pointer")
            && load (xcbQueryPointerReply, "xcb_query_pointer_reply");
    }

    /** Hands the answer back, or null when the question caused an error, which is passed over here. */
    template <typename T>
    static Reply<T> answerOrNothing (T* answer, xcb_generic_error_t* error)
    {
        // The error is freed and ignored; the caller sees only a null answer, which each query
        // treats as a window that is gone or a value that is unknown.
        std::free (error);
        return Reply<T> (answer);
    }

    Reply<xcb_get_window_attributes_reply_t> attributesOf (xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        // The request and its reply are paired in one expression, so every query waits for a round
        // trip to the server.
        auto* answer = xcbGetWindowAttributesReply (connection, xcbGetWindowAttributes (connection, window), &error);
        return answerOrNothing (answer, error);
    }

    Reply<xcb_get_geometry_reply_t> geometryOf (xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        auto* answer = xcbGetGeometryReply (connection, xcbGetGeometry (connection, window), &error);
        return answerOrNothing (answer, error);
    }

    Reply<xcb_query_tree_reply_t> treeOf (xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        auto* answer = xcbQueryTreeReply (connection, xcbQueryTree (connection, window), &error);
        return answerOrNothing (answer, error);
    }

    Reply<xcb_get_input_focus_reply_t> focus()
    {
        xcb_generic_error_t* error = nullptr;
        auto* answer = xcbGetInputFocusReply (connection, xcbGetInputFocus (connection), &error);
        return answerOrNothing (answer, error);
    }

    Reply<xcb_query_pointer_reply_t> pointerOn (xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        auto* answer = xcbQueryPointerReply (connection, xcbQueryPointer (connection, window), &error);
        return answerOrNothing (answer, error);
    }

    juce::DynamicLibrary library;
    xcb_connection_t* connection = nullptr;
    bool triedToConnect = false;

    /** An event read along with an answer, kept for the next reading of events. */
    Reply<xcb_generic_event_t> heldEvent;

    // Filled by loadFunctions; null until then.
    xcb_connection_t* (*xcbConnect) (const char*, int*) = nullptr;
    void (*xcbDisconnect) (xcb_connection_t*) = nullptr;
    int (*xcbConnectionHasError) (xcb_connection_t*) = nullptr;
    int (*xcbGetFileDescriptor) (xcb_connection_t*) = nullptr;
    int (*xcbFlush) (xcb_connection_t*) = nullptr;
    xcb_generic_event_t* (*xcbPollForEvent) (xcb_connection_t*) = nullptr;
    xcb_generic_event_t* (*xcbPollForQueuedEvent) (xcb_connection_t*) = nullptr;
    xcb_void_cookie_t (*xcbChangeWindowAttributes) (xcb_connection_t*, xcb_window_t, uint32_t, const void*) = nullptr;
    xcb_get_window_attributes_cookie_t (*xcbGetWindowAttributes) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_get_window_attributes_reply_t* (*xcbGetWindowAttributesReply) (xcb_connection_t*, xcb_get_window_attributes_cookie_t,
                                                                       xcb_generic_error_t**) = nullptr;
    xcb_get_geometry_cookie_t (*xcbGetGeometry) (xcb_connection_t*, xcb_drawable_t) = nullptr;
    xcb_get_geometry_reply_t* (*xcbGetGeometryReply) (xcb_connection_t*, xcb_get_geometry_cookie_t,
                                                      xcb_generic_error_t**) = nullptr;
    xcb_query_tree_cookie_t (*xcbQueryTree) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_query_tree_reply_t* (*xcbQueryTreeReply) (xcb_connection_t*, xcb_query_tree_cookie_t, xcb_generic_error_t**) = nullptr;
    xcb_get_input_focus_cookie_t (*xcbGetInputFocus) (xcb_connection_t*) = nullptr;
    xcb_get_input_focus_reply_t* (*xcbGetInputFocusReply) (xcb_connection_t*, xcb_get_input_focus_cookie_t,
                                                           xcb_generic_error_t**) = nullptr;
    xcb_void_cookie_t (*xcbSetInputFocus) (xcb_connection_t*, uint8_t, xcb_window_t, xcb_timestamp_t) = nullptr;
    xcb_query_pointer_cookie_t (*xcbQueryPointer) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_query_pointer_reply_t* (*xcbQueryPointerReply) (xcb_connection_t*, xcb_query_pointer_cookie_t,
                                                        xcb_generic_error_t**) = nullptr;
};

HostWindowLink::HostWindowLink()
    : native (std::make_unique<Native>())
{
}

HostWindowLink::~HostWindowLink()
{
    // A pending async update is cancelled before the connection goes, so handleAsyncUpdate cannot
    // run on a closed link.
    cancelPendingUpdate();
    closeConnection();
}

void HostWindowLink::closeConnection()
{
    // The fd is unregistered while the connection can still report its descriptor; after
    // disconnect it cannot.
    if (native->connection != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (native->xcbGetFileDescriptor (native->connection));

    native->disconnect();
}

bool HostWindowLink::isConnected()
{
    if (native->isBroken())
        closeConnection(); // the server went away: every answer is the neutral one from now on

    if (native->connection != nullptr)
        return true;

    if (! native->connect())
        return false;

    // The socket callback is registered only on a fresh connection and reads every waiting event
    // when the socket is readable.
    juce::LinuxEventLoop::registerFdCallback (native->xcbGetFileDescriptor (native->connection),
                                              [this] (int) { readEvents(); });
    return true;
}

void HostWindowLink::watch (WindowId window)
{
    if (window == 0 || ! isConnected())
        return;

    // Structure events report map, unmap, reparent and destroy; focus-change events report focus
    // in and out. The mask is set on each ancestor as well, so a parent being unmapped or
    // reparented is also reported. Event masks belong to each client, so this connection's mask
    // does not change what other connections receive.
    const uint32_t events[] = { XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE };

    for (auto w : getAncestry (window))
        native->xcbChangeWindowAttributes (native->connection, (xcb_window_t) w, XCB_CW_EVENT_MASK, events);

    // The attribute changes have no reply; the flush sends them now.
    native->xcbFlush (native->connection);
    // The tree queries in getAncestry may have queued events.
    readQueuedEventsSoon();
}

bool HostWindowLink::isViewable (WindowId window)
{
    if (window == 0)
        return false;

    // Without a server link, a nonzero window is reported viewable rather than hidden.
    if (! isConnected())
        return true;

    const auto attributes = native->attributesOf ((xcb_window_t) window);
    readQueuedEventsSoon();
    // Only VIEWABLE counts: a mapped window under an unmapped parent reports UNVIEWABLE.
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

juce::Array<HostWindowLink::WindowId> HostWindowLink::getAncestry (WindowId window)
{
    juce::Array<WindowId> ancestry;

    if (window == 0 || ! isConnected())
        return ancestry;

    // Walks upward until it reaches the root, collecting the window itself and each ancestor below
    // the root. For a plugin window inside a host window inside a frame under the root, the result
    // is [plugin, host, frame]. The None and pointerRoot checks end the walk on a parent value of
    // 0 or 1.
    for (auto w = (xcb_window_t) window; w != XCB_NONE && w != pointerRoot;)
    {
        const auto tree = native->treeOf (w);

        if (tree == nullptr)
        {
            // If any window vanishes mid-walk, the partial chain is discarded, so callers get the
            // whole chain or none.
            ancestry.clear(); // gone
            break;
        }

        if (w == tree->root)
            break;

        ancestry.add ((WindowId) w);
        w = tree->parent;
    }

    readQueuedEventsSoon();
    return ancestry;
}

HostWindowLink::WindowId HostWindowLink::getFocus()
{
    if (! isConnected())
        return 0;

    const auto focus = native->focus();
    readQueuedEventsSoon();
    // A failed query, a focus of None and PointerRoot all read as 0, meaning no known focus.
    return focus == nullptr || focus->focus == pointerRoot ? 0 : (WindowId) focus->focus;
}

void HostWindowLink::setFocus (WindowId window)
{
    if (window == 0 || ! isConnected())
        return;

    // With PARENT, focus reverts to the window's parent if the window becomes unviewable;
    // CURRENT_TIME applies the change at the server's current time.
    native->xcbSetInputFocus (native->connection, XCB_INPUT_FOCUS_PARENT, (xcb_window_t) window, XCB_CURRENT_TIME);
    native->xcbFlush (native->connection);
}

bool HostWindowLink::isPointerOver (WindowId window)
{
    if (window == 0 || ! isConnected())
        return false;

    // The pointer is queried only if the window still exists, since its geometry supplies the size
    // to test against.
    const auto geometry = native->geometryOf ((xcb_window_t) window);
    const auto pointer = geometry != nullptr ? native->pointerOn ((xcb_window_t) window) : nullptr;
    readQueuedEventsSoon();

    // win_x and win_y are relative to the window, so the pointer is over it when 0 <= x < width
    // and 0 <= y < height: on a 400x300 window, (399, 0) counts and (400, 0) does not. A pointer
    // on another screen never counts.
    return pointer != nullptr && pointer->same_screen != 0
        && juce::isPositiveAndBelow ((int) pointer->win_x, (int) geometry->width)
        && juce::isPositiveAndBelow ((int) pointer->win_y, (int) geometry->height);
}

void HostWindowLink::readQueuedEventsSoon()
{
    // An answer may have brought events with it, which the connection's socket will not announce again.
    if (native->connection == nullptr)
        return;

    // At most one event is taken and held. Polling the queue does not read the socket; it finds
    // only events that an answer already pulled in. If an event is already held, one async update
    // is enough.
    if (native->heldEvent == nullptr)
        native->heldEvent.reset (native->xcbPollForQueuedEvent (native->connection));

    // The rest are read by readEvents on a later message-loop turn, outside the caller's query.
    if (native->heldEvent != nullptr)
        triggerAsyncUpdate();
}

void HostWindowLink::handleAsyncUpdate()
{
    // Reads everything waiting on the connection, as the fd callback does.
    readEvents();
}

void HostWindowLink::readEvents()
{
    if (native->connection == nullptr)
        return;

    bool structureChanged = false, focusMoved = false;

    // take only sets flags, so a burst of events leads to at most one call of each listener method
    // per reading.
    const auto take = [&] (const xcb_generic_event_t& event)
    {
        // The top bit of response_type marks events delivered by SendEvent; masking it off counts
        // those as well.
        switch (event.response_type & 0x7f)
        {
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_REPARENT_NOTIFY:
            case XCB_DESTROY_NOTIFY:
                structureChanged = true;
                break;

            case XCB_FOCUS_IN:
            case XCB_FOCUS_OUT:
                focusMoved = true;
                break;

            default: // our own errors (type 0), moves and resizes tell nothing of what is shown or focused
                break;
        }
    };

    // The held event is handled first, keeping queue order; moving it out empties heldEvent for
    // the next readQueuedEventsSoon.
    if (const auto held = std::move (native->heldEvent))
        take (*held);

    // Reads the socket without blocking until nothing is left; each event is freed when its Reply
    // goes out of scope.
    while (const auto event = Reply<xcb_generic_event_t> (native->xcbPollForEvent (native->connection)))
        take (*event);

    // A connection the server dropped stays readable for ever: it is let go rather than read in a loop.
    if (native->isBroken())
        closeConnection();

    // Listeners are called only after reading ends and any dropped connection is closed, so a
    // listener that queries again gets neutral answers.
    if (structureChanged)
        listeners.call ([] (Listener& l) { l.watchedWindowsChanged(); });

    if (focusMoved)
        listeners.call ([] (Listener& l) { l.keyboardFocusMoved(); });
}

#else

// Other platforms never ask a server: a nonzero window counts as viewable, and nothing else is
// known.
struct HostWindowLink::Native
{
};

HostWindowLink::HostWindowLink() : native (std::make_unique<Native>()) {}
// The async update is still cancelled, matching the Linux destructor.
HostWindowLink::~HostWindowLink() { cancelPendingUpdate(); }
void HostWindowLink::closeConnection() {}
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
