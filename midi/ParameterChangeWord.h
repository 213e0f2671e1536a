#pragma once

#include <juce_core/juce_core.h>

/**
    A 32-bit item of the parameter queue: host-parameter index (0 to 442) × 65,536 + value (up to 14 bits).

    Threads: plain arithmetic, callable anywhere.
*/
struct ParameterChangeWord
{
    /** Builds the item in 32-bit arithmetic. */
    static constexpr juce::uint32 make (int parameter, int value) noexcept
    {
        return (juce::uint32) parameter * 65536u + (juce::uint32) value;
    }

    /** The host-parameter index (bits 16 to 31). */
    static constexpr int getParameter (juce::uint32 word) noexcept { return (int) (word >> 16); }

    /** The value (low 16 bits). */
    static constexpr int getValue (juce::uint32 word) noexcept { return (int) (word & 0xffffu); }
};
