#pragma once

#include "midi/MidiCntrState.h"

#include <juce_core/juce_core.h>

#include <functional>

/**
    The open editor's ear for state events that the audio thread posted: those call no listener
    (MidiCntrState::postStateEvent) but wake this watch's own thread through the controller state's semaphore,
    which calls its function (the main component's asynchronous update) from there. The audio thread thus never
    reaches the framework's message queue, and an idle editor has no timer running for it: the thread sleeps
    until the audio thread posts, looking up only a few times a second to see whether it should end.

    Threads: built and destroyed on the message thread; the function runs on the watch's thread.
*/
class RealtimeEventWatch final : private juce::Thread
{
public:
    /** How long the watch sleeps at most before it looks whether it should end. */
    static constexpr int exitLookMs = 250;

    /** While the audio thread keeps posting, the editor is told at most this often: the host's notes and
        wheels reach the keyboard strip within it, and the message thread drains many blocks' words at once. */
    static constexpr int batchMs = 10;

    RealtimeEventWatch (MidiCntrState& stateToWatch, std::function<void()> whenWaiting)
        : juce::Thread ("Tessel audio events"), state (stateToWatch), onWaiting (std::move (whenWaiting))
    {
        startThread();
    }

    ~RealtimeEventWatch() override
    {
        signalThreadShouldExit();
        state.wakeRealtimeEventWaiter();
        stopThread (4 * exitLookMs);
    }

private:
    void run() override
    {
        // Words may already wait (posted before the editor opened): looked at once before the first sleep.
        // While words keep coming the watch looks every batchMs and the audio thread wakes nobody (its wake-up
        // stays pending); after one look that finds none, the watch sleeps until the audio thread posts again.
        auto lookedQuiet = false;

        for (;;)
        {
            if (threadShouldExit())
                return;

            if (state.hasRealtimeEvents())
            {
                if (onWaiting != nullptr)
                    onWaiting();

                lookedQuiet = false;
                wait (batchMs);
                continue;
            }

            if (! lookedQuiet)
            {
                lookedQuiet = true;
                wait (batchMs);
                continue;
            }

            lookedQuiet = false;
            state.waitForRealtimeEvents (exitLookMs);
        }
    }

    MidiCntrState& state;
    std::function<void()> onWaiting;

    JUCE_DECLARE_NON_COPYABLE (RealtimeEventWatch)
};
