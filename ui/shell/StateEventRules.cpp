/*
 * Plain arithmetic for the main component: a program parameter becomes a sequencer track and step,
 * an event value is clamped to a wheel's range, and the host's program index becomes the preset
 * list's selected row and scroll position.
 */
#include "ui/shell/StateEventRules.h"

StateEventRules::Step StateEventRules::sequencerStepFor (int parameter) noexcept
{
    if (parameter < 120 || parameter > 183)
        return {};

    // For example, parameter 150 is 30 past 120, which gives track 1 and step 14; parameter 183
    // gives track 3 and step 15.
    return { (parameter - 120) / 16, (parameter - 120) % 16 };
}

int StateEventRules::wheelValueFor (int value, float rangeMinimum, float rangeMaximum) noexcept
{
    const auto low = (int) rangeMinimum;
    const auto high = (int) rangeMaximum;
    return juce::jmax (low, juce::jmin (high, value));
}

StateEventRules::PresetRow StateEventRules::presetRowFor (int currentProgramIndex, int rowCount, int selectedRow,
                                                          int listHeight, int rowHeight) noexcept
{
    PresetRow row;
    row.storeIndexBack = currentProgramIndex < 0;
    row.index = juce::jmax (0, currentProgramIndex);

    if (rowCount <= 0 || row.index >= rowCount || row.index == selectedRow)
        return row;

    // A zero row height counts as no rows fitting. For example, 128 rows in 260 pixels of 26 each
    // fit 10, so index 120 scrolls to first row min(120, 118) = 118.
    const auto rowsThatFit = rowHeight > 0 ? juce::jmax (0, listHeight / rowHeight) : 0;

    row.moves = true;
    row.selectedRow = row.index;

    // A list taller than its rows would give a negative first row: the list then starts at its top.
    row.firstVisibleRow = juce::jmax (0, juce::jmin (row.index, rowCount - rowsThatFit));
    return row;
}
