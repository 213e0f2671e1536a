#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

/**
    The one mark of a thread that must not wait: a host call made on any thread but the message thread (the
    host's audio thread, the workers of its process graph, its parameter threads). Such a call only tries the
    controller state's lock and leaves its work waiting when the lock is busy; it never calls a listener,
    never posts to the framework's message queue and never allocates. The MIDI controller state, the port
    handler and the processor all ask this mark, so that the three always agree on a thread.

    A host call marks its thread for its own length (HostCall, at the top of each host entry that needs the
    state); the mark therefore holds from a block's first parameter change on, whichever thread the host
    picks for that block, and does not depend on which thread ran an earlier block. Threads of our own (the
    MIDI input thread, the sender thread) and the message thread are never marked.

    Which thread is the message thread is known from a copy of its id, so that a host call asks nobody and
    takes no lock: a thread the copy does not name is marked, and while the copy is empty every host call is
    (the safe side: its work only waits for the next holder of the lock). The copy is taken only on the
    message thread, from what runs there anyway: a processor or an editor made there, the editor put in its
    window, the editor's updates, and one callback posted whenever the copy had to be forgotten.

    The message thread moves only with editors (the framework's VST3 wrapper on Linux makes the host's
    user-interface thread the message thread when it shows the first editor, and starts a thread of its own
    again once the host has let go of the last one, which no longer runs the message loop meanwhile) and
    when a first instance is made (the wrapper's thread started anew). So the copy is forgotten then, before
    the message thread may leave the thread it names:
    - an editor made: while editors live, only the thread that made the last one can be taken (the host
      shows it there);
    - the last editor gone: only the message loop's own callbacks take a thread; the thread that let the
      editor go is not taken from a processor made on it, since the framework may leave it at any later
      moment without a word;
    - a first processor made: the copy may name a thread that ended with the last instance.
    A thread the message thread has left is thus never taken for it, even if a new thread gets its id.

    Threads: the mark is per thread and reading it takes no lock. ForProcessor and ForEditor are made and
    destroyed where the host makes and releases processors and editors; refresh is for the message thread.
*/
class MustNotWait
{
public:
    /** True while the calling thread runs a host call and is not the message thread. */
    static bool onThisThread() noexcept { return depth > 0; }

    /** Marks the calling thread for the length of one host call, unless the copy names it as the message
        thread. Calls nest (the framework calls back into the processor from within a host call). */
    class HostCall
    {
    public:
        HostCall() noexcept : marks (messageThread.load() != juce::Thread::getCurrentThreadId())
        {
            if (marks)
                ++depth;
        }

        ~HostCall()
        {
            if (marks)
                --depth;
        }

    private:
        const bool marks;

        JUCE_DECLARE_NON_COPYABLE (HostCall)
    };

    /** Held by every processor for its life. The first one starts afresh; each takes its own thread as the
        message thread when made there, or posts the callback that takes the message thread, while the copy
        is empty. */
    class ForProcessor
    {
    public:
        ForProcessor()
        {
            const std::lock_guard<std::mutex> sl (rules);

            if (processors++ == 0)
            {
                leftBehind = nullptr;
                messageThread.store (nullptr);
            }

            if (messageThread.load() == nullptr && ! takeIfAllowed (false))
                postRefresh();
        }

        ~ForProcessor()
        {
            const std::lock_guard<std::mutex> sl (rules);
            --processors;
        }

    private:
        JUCE_DECLARE_NON_COPYABLE (ForProcessor)
    };

    /** Held by every editor for its life: the copy is forgotten when the first is made and when the last
        goes, since the message thread may move then. */
    class ForEditor
    {
    public:
        ForEditor()
        {
            const std::lock_guard<std::mutex> sl (rules);
            ++editors;
            shownOn = juce::Thread::getCurrentThreadId();
            forget();
        }

        ~ForEditor()
        {
            const std::lock_guard<std::mutex> sl (rules);

            if (--editors == 0)
            {
                leftBehind = juce::Thread::getCurrentThreadId();
                forget();
            }
        }

    private:
        JUCE_DECLARE_NON_COPYABLE (ForEditor)
    };

    /** Takes the calling thread as the message thread when it is, as far as the framework and the rules
        above tell: for callbacks of ours that the message loop runs. Never from a host call. */
    static void refresh()
    {
        if (messageThread.load() == juce::Thread::getCurrentThreadId())
            return;

        const std::lock_guard<std::mutex> sl (rules);
        takeIfAllowed (true);
    }

private:
    /** Under rules: the calling thread becomes the copy when the rules allow it and the framework says it is
        the message thread (this asks the framework, which takes a lock of its own). fromLoop: called from a
        callback the message loop runs. */
    static bool takeIfAllowed (bool fromLoop)
    {
        const auto thisThread = juce::Thread::getCurrentThreadId();
        const auto allowed = editors > 0 ? thisThread == shownOn : (fromLoop || thisThread != leftBehind);

        if (! allowed || ! juce::MessageManager::existsAndIsCurrentThread())
            return false;

        messageThread.store (thisThread);
        return true;
    }

    /** Under rules: empties the copy, then takes the calling thread again or posts the callback that takes
        the message thread. */
    static void forget()
    {
        messageThread.store (nullptr);

        if (! takeIfAllowed (false))
            postRefresh();
    }

    /** Under rules: posts one callback (at a time) that refreshes the copy on the message thread. */
    static void postRefresh()
    {
        if (refreshPosted)
            return;

        refreshPosted = juce::MessageManager::callAsync ([]
        {
            {
                const std::lock_guard<std::mutex> sl (rules);
                refreshPosted = false;
            }

            refresh();
        });
    }

    static inline std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    static inline thread_local int depth = 0;

    /** Guards what follows: the rules by which a thread may be taken for the message thread. */
    static inline std::mutex rules;
    static inline int processors = 0;
    static inline int editors = 0;
    static inline juce::Thread::ThreadID shownOn = nullptr;    ///< while editors live: the one thread taken
    static inline juce::Thread::ThreadID leftBehind = nullptr; ///< while none lives: taken from the loop only
    static inline bool refreshPosted = false;
};
