#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The listeners of one of the library window's widgets: each added once, kept under a lock of their own, and
    called from the last added to the first on a copy of the list. A listener may therefore add listeners,
    hide or close the window that holds the widget, or delete the widget itself: once the widget is gone, no
    further listener is called.

    Threads: add and getCopy from any thread; call on the message thread.
*/
template <typename ListenerType>
class LibraryListeners
{
public:
    void add (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.addIfNotAlreadyThere (listener);
    }

    /** The listeners as they are now, in the order they were added. */
    juce::Array<ListenerType*> getCopy() const
    {
        const juce::ScopedLock sl (lock);
        return listeners;
    }

    /** Calls callback (listener) for each listener, the last added first, while owner (the widget that
        holds this list) still exists. Nothing of this list is touched once the first listener is called. */
    template <typename Callback>
    void call (juce::Component& owner, Callback&& callback) const
    {
        const auto toCall = getCopy();
        const juce::Component::SafePointer<juce::Component> alive (&owner);

        for (int i = toCall.size(); --i >= 0 && alive != nullptr;)
            callback (*toCall.getUnchecked (i));
    }

private:
    juce::Array<ListenerType*> listeners;
    juce::CriticalSection lock;
};
