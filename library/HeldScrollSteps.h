#pragma once

#include <juce_core/juce_core.h>

/**
    The timing of a list's scroll track held down: the press itself takes one step, then one more comes due
    for every whole stepMs of the list's clock since the last, however often the list's tick (every tickMs)
    comes and asks.

    Threads: message thread only.
*/
class HeldScrollSteps
{
public:
    static constexpr int stepMs = 200;
    static constexpr int tickMs = 20;

    /** The track is pressed at now; the caller takes the press's own step. */
    void start (juce::uint32 now) noexcept
    {
        held = true;
        lastStep = now;
    }

    void stop() noexcept { held = false; }

    bool isHeld() const noexcept { return held; }

    /** Whether one more step has come due by now; if so it counts as taken. Asked until it says no. */
    bool takeDueStep (juce::uint32 now) noexcept
    {
        if (! held || now - lastStep < (juce::uint32) stepMs)
            return false;

        lastStep += (juce::uint32) stepMs;
        return true;
    }

private:
    bool held = false;
    juce::uint32 lastStep = 0;
};
