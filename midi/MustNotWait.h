#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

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

    Which thread is the message thread can change while the plug-in lives: on Linux the framework's VST3
    wrapper moves it to the host's user-interface thread when the first editor opens and back to a thread of
    its own after the last one closes. The answer therefore follows the framework (MessageThreadWatch): an
    atomic copy of the message thread's id, refreshed from callbacks that the message loop itself dispatches,
    so that a host call never takes the framework's lock to ask. A thread the copy names is asked again of
    the framework (it may wait, being the message thread as far as anyone knew), so that one the message
    thread has just left is marked at once; a thread the message thread has just moved to is taken for the
    message thread from the copy's next refresh on, at most refreshMs later, and its work waits until then.

    Threads: each thread has its own mark; reading and setting it takes no lock.
*/
class MustNotWait
{
public:
    /** True while the calling thread runs a host call and is not the message thread. */
    static bool onThisThread() noexcept { return depth > 0; }

    /** Marks the calling thread for the length of one host call, unless it is the message thread. Calls
        nest (the framework calls back into the processor from within a host call). */
    class HostCall
    {
    public:
        HostCall() noexcept : marks (! isMessageThread())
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

    /** Keeps the copy of the message thread's id in step with the framework while it exists: one for the
        process, shared by every processor (juce::SharedResourcePointer<MessageThreadWatch>). Built on any
        thread; its timer's callbacks come on whatever thread the framework's message loop runs on. */
    class MessageThreadWatch final : private juce::Timer
    {
    public:
        MessageThreadWatch()
        {
            // Built on the message thread (as in most hosts), the copy is right from the start; otherwise the
            // first refresh brings it.
            if (auto* manager = juce::MessageManager::getInstanceWithoutCreating(); manager != nullptr
                                                                                    && manager->isThisTheMessageThread())
                refresh();

            startTimer (refreshMs);
        }

        ~MessageThreadWatch() override
        {
            stopTimer();
            messageThread.store (nullptr);
        }

    private:
        void timerCallback() override { refresh(); }

        JUCE_DECLARE_NON_COPYABLE (MessageThreadWatch)
    };

    /** How often the copy of the message thread's id is refreshed. */
    static constexpr int refreshMs = 10;

    /** Takes the calling thread as the message thread: for callbacks the message loop dispatches. */
    static void refresh() noexcept { messageThread.store (juce::Thread::getCurrentThreadId()); }

private:
    /** Whether the calling thread is the message thread. A thread the copy does not name is not, without
        asking anyone; one it names is asked again of the framework, which takes a lock of its own. While
        no copy is kept yet (no watch), the framework is asked. */
    static bool isMessageThread() noexcept
    {
        const auto known = messageThread.load();

        if (known != nullptr && known != juce::Thread::getCurrentThreadId())
            return false;

        return juce::MessageManager::existsAndIsCurrentThread();
    }

    static inline std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    static inline thread_local int depth = 0;
};
