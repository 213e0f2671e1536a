#pragma once

#include <juce_core/juce_core.h>

/**
    The 443 host parameters: which index is what, their names, scales and texts, and the conversion between
    the integer values the system keeps and the normalised values a host sees.

    | Index   | Name                                          | Scale                  |
    |---------|-----------------------------------------------|------------------------|
    | 0-183   | the program parameter's host name             | its largest value      |
    | 184     | "PROGRAM"                                     | 127                    |
    | 185-312 | "CC# " and the controller number; 186 "MOD WHEEL", 192 "VOLUME", 217 "BANK" (scale 7) | 127 |
    | 313-440 | "AT# " and the key                            | 127                    |
    | 441     | "PITCHBEND"                                   | 16363                  |
    | 442     | "CHANNELPRESS"                                | 127                    |

    The program parameters that stand for nothing on the synthesizer (99, 100 and 111-119) are named "Unused"
    and their index, and are kept out of the host's automation: a host must be given a name for every
    parameter, and should not offer these.

    Every parameter holds whole numbers from 0 to its scale, so a host sees it as discrete with scale + 1
    steps.

    Threads: plain functions without state; any thread (the host asks for names and texts on its own threads).
*/
class HostParameterTable
{
public:
    static constexpr int numParameters = 443;
    static constexpr int numProgramParameters = 184;
    static constexpr int programIndex = 184;
    static constexpr int firstControllerIndex = 185;
    static constexpr int modWheelIndex = 186;
    static constexpr int volumeIndex = 192;
    static constexpr int bankIndex = 217;
    static constexpr int lastControllerIndex = 312;
    static constexpr int firstAftertouchIndex = 313;
    static constexpr int lastAftertouchIndex = 440;
    static constexpr int pitchBendIndex = 441;
    static constexpr int channelPressureIndex = 442;

    static constexpr int programScale = 127;
    static constexpr int bankScale = 7;
    static constexpr int pitchBendScale = 16363;

    /** True for the program parameters 0-183, whose values live in the edit buffer. */
    static bool isProgramParameter (int index) noexcept { return index >= 0 && index < numProgramParameters; }

    /** True for 184-442, whose values the processor keeps itself. */
    static bool isHostValueParameter (int index) noexcept { return index >= programIndex && index < numParameters; }

    /** The name the host shows for the index: "Unused" and the index for a program parameter that has no name
        of its own; empty for indices outside 0-442. */
    static juce::String name (int index);

    /** True for a program parameter that stands for nothing on the synthesizer (it has no name of its own). */
    static bool isUnusedSlot (int index);

    /** True for the parameters a host may automate: every one of 0-442 except the unused slots. */
    static bool isAutomatable (int index);

    /** The number of values of a parameter that holds whole numbers from 0 to the given scale: scale + 1;
        0 for a scale that is not positive (the parameter then holds only 0 and is not stepped). */
    static int numStepsFor (int scale) noexcept { return scale > 0 ? scale + 1 : 0; }

    /** The value one of the parameters 184-442 starts with: 100 for the volume, 0 for every other (and for
        any index outside 184-442). */
    static int startingValue (int index) noexcept { return index == volumeIndex ? 100 : 0; }

    /** The scale of one of the parameters 184-442 (7 for the bank, 16363 for pitch bend, else 127); 0 for
        any other index (the program parameters take their scale from the largest-value table). */
    static int scaleOf (int index) noexcept;

    /** Rounds to the nearest integer, a value exactly halfway going to the even neighbour. */
    static int roundHalfToEven (float value) noexcept;

    /** The integer value a host write of the normalised value x stands for: scale · x formed in 32-bit
        floating point and rounded half to even. x is taken within 0 to 1 (not a number counts as 0). */
    static int integerFor (float x, int scale) noexcept;

    /** The normalised value the host is shown for an integer value: value / scale, at most 1 and at least 0;
        0 when the scale is not positive. A value above its scale (the synthesizer may report one) shows as 1. */
    static float normalisedFor (int value, int scale) noexcept;

    /** The value the host has been shown for a held value, in integer terms: the held value limited to
        0 to scale. A host write that rounds to it is the host's echo and changes nothing. */
    static int shownValueFor (int heldValue, int scale) noexcept;

    /** "U1" to "U4" for bank values 0-3, "F" followed by value − 3 above 3. */
    static juce::String bankText (int bank);

    /** The text of parameter 184: bank text, ":", the program number + 1 in three digits, a blank and the
        program's name. A bank value that names none of the eight banks (outside 0-7) leaves the bank part
        empty, and the caller passes an empty name for it. */
    static juce::String programText (int bank, int program, const juce::String& programName);

    /** The text of a program parameter's value for its display type. */
    static juce::String programParameterText (int displayType, int value);

    /** True when the bank value names one of the eight banks U1-U4, F1-F4. */
    static bool isBankNumber (int bank) noexcept { return bank >= 0 && bank < 8; }

private:
    HostParameterTable() = delete;
};
