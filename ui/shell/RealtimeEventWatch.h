#pragma once

#include "midi/MidiCntrState.h"

#include <juce_events/juce_events.h>

#include <functional>

/**
    The open editor's look, on the message thread, for state events that the audio thread posted: those
    call no listener (MidiCntrState::postStateEvent), so every periodMs the watch asks whether any wait and,
    if so, calls its function, which triggers the main component's asynchronous update. A look finds an
    atomic count; nothing is locked or allocated while nothing waits.

    Threads: message thread.
*/
class RealtimeEventWatch final : private juce::Timer
{
public:
    /** How often the watch looks: the host's notes and wheels reach the keyboard strip within it. */
    static constexpr int periodMs = 10;

    RealtimeEventWatch (const MidiCntrState& stateToWatch, std::function<void()> whenWaiting)
        : state (stateToWatch), onWaiting (std::move (whenWaiting))
    {
        startTimer (periodMs);
    }

    ~RealtimeEventWatch() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (state.hasRealtimeEvents() && onWaiting != nullptr)
            onWaiting();
    }

    const MidiCntrState& state;
    std::function<void()> onWaiting;

    JUCE_DECLARE_NON_COPYABLE (RealtimeEventWatch)
};
