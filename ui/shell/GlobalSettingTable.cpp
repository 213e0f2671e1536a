/*
 * Holds the nineteen setting rows and the rules the editor's controls apply to them: the value
 * texts for each format, the knob filmstrip frame for a value, the drag step and the value a drag
 * proposes, and the label offset for each kind of control. Every function is stateless and reads
 * only the constant rows array.
 */
#include "ui/shell/GlobalSettingTable.h"

#include <cmath>

namespace
{
using T = GlobalSettingTable;

// Columns follow Row: label, NRPN number, largest value, x, y, width, height, kind, format. A
// row's place in this array is its row number, so the order fixes each setting's byte offset in
// the global block and its control's index; moving a row moves both.
constexpr std::array<T::Row, T::numRows> rows{{
    {"COARSE", 384, 24, 44, 50, 64, 65, T::knobKind, T::semitoneFormat},
    {"FINE", 385, 100, 114, 50, 64, 65, T::knobKind, T::fineTuneFormat},
    {"MIDI CHANNEL:", 386, 16, 340, 50, 100, 30, T::menuKind, T::channelFormat},
    {"MIDI CLOCK MODE", 388, 3, 142, 128, 100, 30, T::menuKind, T::clockModeFormat},
    {"MIDI PARAM SEND", 390, 2, 142, 162, 100, 30, T::menuKind, T::paramSendFormat},
    {"MIDI PARAM RECV", 391, 3, 142, 196, 100, 30, T::menuKind, T::paramReceiveFormat},
    {"MIDI CONTROLLER ENA", 394, 1, 172, 230, 40, 30, T::switchKind, T::offOnFormat},
    {"MIDI SYSEX ENABLE", 395, 1, 172, 264, 40, 30, T::switchKind, T::offOnFormat},
    {"MIDI OUT SELECT", 406, 1, 384, 128, 100, 30, T::menuKind, T::outSelectFormat},
    {"POLY CHAIN", 387, 6, 384, 162, 100, 30, T::menuKind, T::polyChainFormat},
    {"LOCAL CONTROL", 389, 1, 370, 78, 100, 30, T::switchKind, T::offOnFormat},
    {"AUDIO OUTPUT", 400, 1, 626, 230, 100, 30, T::menuKind, T::audioOutputFormat},
    {"POT MODE", 404, 2, 626, 128, 100, 30, T::menuKind, T::potModeFormat},
    {"DUMPER POLARITY", 397, 3, 626, 162, 100, 30, T::menuKind, T::dumperPolarityFormat},
    {"PEDAL", 396, 5, 626, 196, 100, 30, T::menuKind, T::pedalFormat},
    {"PRESSURE ENA", 393, 1, 414, 196, 40, 30, T::switchKind, T::offOnFormat},
    {"PRESSURE CURVE", 399, 3, 384, 230, 100, 30, T::menuKind, T::pressureCurveFormat},
    {"VELOCITY CURVE", 398, 3, 384, 264, 100, 30, T::menuKind, T::velocityCurveFormat},
    {"ARP LATCH MODE", 414, 1, 626, 264, 100, 30, T::menuKind, T::arpLatchFormat},
}};

/** The text at v in a list, or v in decimal outside it. */
template <size_t N> juce::String listed (const std::array<const char*, N>& texts, int value)
{
    // N comes from the array's type, so each list is bounded by its own length: with the four
    // clock-mode texts, 3 gives "EXT + SEND" and 4 gives "4".
    if (value >= 0 && value < (int)N)
        return texts[(size_t)value];

    return juce::String (value);
}
} // namespace

const GlobalSettingTable::Row& GlobalSettingTable::row (int index)
{
    jassert (isRow (index));
    // In release builds an out-of-range index is clamped rather than read past the array: -1 gives
    // row 0 and 19 gives row 18.
    return rows[(size_t)juce::jlimit (0, numRows - 1, index)];
}

juce::String GlobalSettingTable::valueText (int format, int value)
{
    switch (format)
    {
        case semitoneFormat:
            // COARSE stores 0 .. 24 and shows -12 .. 12; a stored 12 shows "0".
            return juce::String (value - 12);

        case fineTuneFormat:
            // FINE stores 0 .. 100 and shows -50 .. 50.
            return juce::String (value - 50);

        case channelFormat:
            if (value == 0)
                return "ALL CHANNELS";

            if (value >= 1 && value <= 16)
                return "CHANNEL " + juce::String (value);

            return value > 16 ? juce::String() : juce::String (value);

        case clockModeFormat:
            return listed (std::array<const char*, 4>{"INTERNAL", "INT + SEND", "EXTERNAL", "EXT + SEND"}, value);

        case paramSendFormat:
            return listed (std::array<const char*, 3>{"NRPN", "CC", "OFF"}, value);

        case paramReceiveFormat:
            return listed (std::array<const char*, 4>{"ALL", "NRPN", "CC", "OFF"}, value);

        case offOnFormat:
            return listed (std::array<const char*, 2>{"OFF", "ON"}, value);

        case outSelectFormat:
            return listed (std::array<const char*, 2>{"MIDI OUT", "MIDI THRU"}, value);

        case potModeFormat:
            return listed (std::array<const char*, 3>{"RELATIVE", "PASSTHRU", "JUMP"}, value);

        case pedalFormat:
            return listed (
                std::array<const char*, 6>{"FOOT CNTRL", "BREATH", "EXPRESSION", "VOLUME", "LP FILTER", "LP F. HALFf"},
                value);

        case audioOutputFormat:
            return listed (std::array<const char*, 2>{"STEREO", "MONO"}, value);

        case velocityCurveFormat:
        case pressureCurveFormat:
            // Both curve formats share one text: stored 0 .. 3 shows CURVE 1 .. 4.
            return (value >= 0 && value <= 3) ? "CURVE " + juce::String (value + 1) : juce::String (value);

        case polyChainFormat:
            return listed (std::array<const char*, 7>{"OFF", "OUT 1", "OUT 4", "OUT 5", "OUT 8", "OUT 12", "OUT 16"},
                           value);

        case arpLatchFormat:
            return listed (std::array<const char*, 2>{"NORMAL", "RELATCH"}, value);

        case dumperPolarityFormat:
            return listed (std::array<const char*, 4>{"SUST OPEN", "SUST CLOSED", "ARP LATCH OP", "ARP LATCH CL"},
                           value);

        default:
            return juce::String (value);
    }
}

int GlobalSettingTable::knobFrame (int maximum, int value)
{
    // A zero or negative maximum would make the division below meaningless, so it gives frame 0.
    if (maximum <= 0)
        return 0;

    // Worked example for COARSE (maximum 24): each value step is 12.5. Value 12 gives (300 - 12 *
    // 12.5) / 5.35 = 150 / 5.35 ≈ 28.04, which is frame 28. Value 24 gives 300 / 5.35 ≈ 56.07,
    // which is frame 56. Value 0 gives frame 0.
    const double stepPerValue = 300.0 / (double)maximum;
    const double frame = (300.0 - (double)(maximum - value) * stepPerValue) / 5.35;

    // The default rounding mode rounds halves to even.
    return (int)std::nearbyint (juce::jlimit (0.0, 60.0, frame));
}

int GlobalSettingTable::dragStep (int maximum) noexcept
{
    // Knobs with few values need more travel per step: COARSE (24) moves one value per 15 pixels,
    // FINE (100) one per 2.
    return maximum < 30 ? 15 : 2;
}

int GlobalSettingTable::dragValue (int startValue, int dx, int dy, int maximum) noexcept
{
    const auto step = dragStep (maximum);
    // Screen y grows downward, so dy is subtracted. Each axis is divided separately, truncating:
    // on COARSE, starting from 10 with dx 29 and dy -16, 29 / 15 = 1 and -16 / 15 = -1, giving 10
    // + 1 + 1 = 12.
    return startValue + dx / step - dy / step;
}

int GlobalSettingTable::labelOffset (int index)
{
    if (!isRow (index))
        return 0;

    // Invalid rows returned above, so row() is reached only with an index in the table.
    switch (row (index).kind)
    {
        case switchKind:
            return 150;
        case menuKind:
            return 120;
        case knobKind:
        default:
            return 0;
    }
}
