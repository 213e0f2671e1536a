#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    The nineteen global settings of the Dirad x4 as the global settings editor shows them, one row per
    setting. Row r is also the setting's byte offset in the controller state's global parameter block and
    the index of its control in the editor. Every setting's smallest value is 0.

    Besides the table, this holds the plain rules the controls follow: the value texts, the knob's frame
    for a value and the value a knob drag gives.

    Threads: constant data and functions without state; callable anywhere.
*/
struct GlobalSettingTable
{
    /** How a setting is edited. */
    enum GlobalControlKind
    {
        menuKind = 0,   ///< a value box with a pop-up menu
        switchKind = 1, ///< two states, toggled by a click
        knobKind = 3    ///< dragged or turned with the wheel
    };

    /** Which texts a setting's values are shown with (see valueText). */
    enum GlobalValueFormat
    {
        semitoneFormat = 1,
        fineTuneFormat = 2,
        channelFormat = 3,
        clockModeFormat = 4,
        paramSendFormat = 6,
        paramReceiveFormat = 7,
        offOnFormat = 8,
        outSelectFormat = 10,
        potModeFormat = 11,
        pedalFormat = 12,
        audioOutputFormat = 16,
        velocityCurveFormat = 50,
        pressureCurveFormat = 51,
        polyChainFormat = 52,
        arpLatchFormat = 54,
        dumperPolarityFormat = 71
    };

    struct Row
    {
        const char* label;
        int nrpn;
        int maximum;
        int x, y, width, height; ///< the control's bounds in the editor panel
        GlobalControlKind kind;
        GlobalValueFormat format;
    };

    static constexpr int numRows = 19;

    /** The row, for 0 to numRows - 1. */
    static const Row& row (int index);

    /** True for 0 to numRows - 1. */
    static constexpr bool isRow (int index) noexcept { return index >= 0 && index < numRows; }

    /** The text of value v in a format. A value outside the format's list (other than above 16 with the
        channel format, which gives the empty text) and any unknown format give v in decimal. */
    static juce::String valueText (int format, int value);

    /** The frame of the 60-frame knob filmstrip that shows value v of a knob whose largest value is
        maximum: (300 - (maximum - v) * (300 / maximum)) / 5.35, held to 0 .. 60 and rounded to the
        nearest whole number, halves to even. Frame 60 lies past the strip's last frame. */
    static int knobFrame (int maximum, int value);

    /** Pixels of knob travel per value step: 15 for a knob whose largest value is below 30, else 2. */
    static int dragStep (int maximum) noexcept;

    /** The value a knob drag proposes: the start value plus dx / step minus dy / step, each quotient
        truncated toward zero (right and up raise it). Not yet held to the setting's range. */
    static int dragValue (int startValue, int dx, int dy, int maximum) noexcept;

    /** The editor's label offset for a row: 150 for the switches, 120 for the value boxes; the knobs draw
        their own labels (0). */
    static int labelOffset (int index);

private:
    GlobalSettingTable() = delete;
};
