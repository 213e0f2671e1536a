#pragma once

#include "midi/StateEvent.h"

/**
    The arithmetic the main component applies to StateEvent words: which fields it reads, how a wheel
    follows a controller or pitch-bend value, and where the preset list moves when the host selects a
    program. Plain code without any component in it.

    Threads: plain functions without state, callable anywhere.
*/
struct StateEventRules
{
    /** The low eight bits of the index field: the parameter of event 23, the bank of event 37. */
    static constexpr int indexByte (juce::uint64 word) noexcept { return (int) (StateEvent::getIndex (word) & 0xffu); }

    /** The low seven bits of the index field: the controller number of event 18. */
    static constexpr int indexSevenBits (juce::uint64 word) noexcept { return (int) (StateEvent::getIndex (word) & 0x7fu); }

    /** The low eight bits of the value field: the value of event 23, the program of event 37. */
    static constexpr int valueByte (juce::uint64 word) noexcept { return (int) (StateEvent::getValue (word) & 0xffu); }

    /** The low seven bits of the value field: controller, pitch-bend and global-parameter events. */
    static constexpr int valueSevenBits (juce::uint64 word) noexcept { return (int) (StateEvent::getValue (word) & 0x7fu); }

    /** The sequencer step a program parameter 120-183 stands for. */
    struct Step
    {
        int track = -1;
        int step = -1;
    };

    /** Track (p - 120) / 16 and step (p - 120) mod 16 for p 120 to 183; track -1 for any other parameter. */
    static Step sequencerStepFor (int parameter) noexcept;

    /** The value a wheel of the given range takes for an event value: at least the minimum, at most the
        maximum, both taken as whole numbers. */
    static int wheelValueFor (int value, float rangeMinimum, float rangeMaximum) noexcept;

    /** Where the preset list goes when the host selects a program. */
    struct PresetRow
    {
        /** The index to act on (a negative one becomes 0) and whether it must be stored back as 0. */
        int index = 0;
        bool storeIndexBack = false;

        /** False: the list stays as it is. */
        bool moves = false;
        int selectedRow = 0;
        int firstVisibleRow = 0;
    };

    /** The list of rowCount rows, with selectedRow selected, shown in listHeight pixels of rowHeight-pixel
        rows, follows the working bank's current program index: when the list has rows, the index is
        below the row count and differs from the selected row, that row becomes selected and the first
        visible row becomes the smaller of the index and (row count - the rows that fit), never below 0. */
    static PresetRow presetRowFor (int currentProgramIndex, int rowCount, int selectedRow, int listHeight,
                                   int rowHeight) noexcept;
};
