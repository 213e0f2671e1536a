#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    The periodic tick that drives a running bank transmit: it only calls its function. What is due is
    decided from elapsed time read from the injected clock, never from how often the tick came.

    Threads: message thread only.
*/
class TransferTick : private juce::Timer
{
public:
    explicit TransferTick (std::function<void()> onTickToUse)
        : onTick (std::move (onTickToUse))
    {
    }
    ~TransferTick() override { stopTimer(); }

    /** Starts ticking every periodMs milliseconds (again from now when it already runs). */
    void start (int periodMs) { startTimer (periodMs); }

    /** Stops ticking. */
    void stop() { stopTimer(); }

    bool isTicking() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        if (onTick)
            onTick();
    }

    std::function<void()> onTick;

    JUCE_DECLARE_NON_COPYABLE (TransferTick)
};
