/*
 * Holds the fixed rows for program parameters 0-110 and fills the four per-parameter tables from
 * them in five steps; buildAll runs the steps, and the bounded look-ups read the results. Each
 * row's position is the parameter index, not its NRPN number: row 5 uses NRPN 114 while row 6 uses
 * NRPN 5. Parameters 111-119 and 184-199 keep the values applyDefaults gave them. The NRPN map
 * comes last because it reads nrpnTable. parameterForNrpn then resolves both the direct NRPN range
 * and the second, offset range.
 */
#include "model/ParameterTables.h"

namespace
{
// Program parameters 0-110: the name the host is shown, NRPN number, largest value, display type.
const ParameterTables::ParameterInfo parameterRows[ParameterTables::numDescribedParameters] = {
    { "OSC1 FREQ",             0, 120,  778 }, // 0
    { "OSC1 Fine Tune",        1, 100,  888 }, // 1
    { "OSC1 Shape",            2, 103,    2 }, // 2
    { "OSC1 Glide",            3, 127,  222 }, // 3
    { "OSC1 Kbd On/Off",       4,   1,  333 }, // 4
    { "Sub OSC 1",           114, 127,  222 }, // 5
    { "OSC2 FREQ",             5, 120,  778 }, // 6
    { "OSC2 Fine Tune",        6, 100,  888 }, // 7
    { "OSC2 Shape",            7, 103,    2 }, // 8
    { "OSC2 Glide",            8, 127,  222 }, // 9
    { "OSC2 Kbd On/Off",       9,   1,  333 }, // 10
    { "Sub OSC 2",           115, 127,  222 }, // 11
    { "Sync Osc 2->1",        10,   1,  333 }, // 12
    { "Glide Mode",           11,   3,   11 }, // 13
    { "OSC Slop",             12,   5,  222 }, // 14
    { "P-Bend Range",         93,  12,   93 }, // 15
    { "OSC 1->2 Mix",         13, 127,  222 }, // 16
    { "Noise Level",          14, 127,  222 }, // 17
    { "FeedBk Vol",          116, 127,  222 }, // 18
    { "FeedBk Gain",         110, 127,  222 }, // 19
    { "Flt Freq",             15, 164,  222 }, // 20
    { "Resonance",            16, 127,  222 }, // 21
    { "Flt Kbd Amt",          17, 127,  222 }, // 22
    { "Flt Audio Mod",        18, 127,  222 }, // 23
    { "Flter Poles",          19,   1,  333 }, // 24
    { "Flt Env Amount",       20, 254,  555 }, // 25
    { "Flt Vel Amount",       21, 127,  222 }, // 26
    { "Flt Env Delay",        22, 127,  222 }, // 27
    { "Flt Env Attack",       23, 127,  222 }, // 28
    { "Flt Env Decay",        24, 127,  222 }, // 29
    { "Flt Env Sustain",      25, 127,  222 }, // 30
    { "Flt Env Release",      26, 127,  222 }, // 31
    { "VCA Level",            27, 127,  222 }, // 32
    { "VCA Env Amount",       30, 127,  222 }, // 33
    { "VCA Vel Amount",       31, 127,  222 }, // 34
    { "VCA Env Delay",        32, 127,  222 }, // 35
    { "VCA Env Attack",       33, 127,  222 }, // 36
    { "VCA Env Decay",        34, 127,  222 }, // 37
    { "VCA Env Sustain",      35, 127,  222 }, // 38
    { "VCA Env Release",      36, 127,  222 }, // 39
    { "Pan Spread",           28, 127,  222 }, // 40
    { "Program Volume",       29, 127,  222 }, // 41
    { "LFO 1 Freq",           37, 166,   37 }, // 42
    { "LFO 1 Shape",          38,   4,   38 }, // 43
    { "LFO 1 Amount",         39, 127,  222 }, // 44
    { "LFO 1 Mod Dest",       40,  47,  400 }, // 45
    { "LFO 1 Key Sync",       41,   1,  333 }, // 46
    { "LFO 2 Freq",           42, 166,   37 }, // 47
    { "LFO 2 Shape",          43,   4,   38 }, // 48
    { "LFO 2 Amount",         44, 127,  222 }, // 49
    { "LFO 2 Mod Dest",       45,  47,  400 }, // 50
    { "LFO 2 Key Sync",       46,   1,  333 }, // 51
    { "LFO 3 Freq",           47, 166,   37 }, // 52
    { "LFO 3 Shape",          48,   4,   38 }, // 53
    { "LFO 3 Amount",         49, 127,  222 }, // 54
    { "LFO 3 Mod Dest",       50,  47,  400 }, // 55
    { "LFO 3 Key Sync",       51,   1,  333 }, // 56
    { "LFO 4 Freq",           52, 166,   37 }, // 57
    { "LFO 4 Shape",          53,   4,   38 }, // 58
    { "LFO 4 Amount",         54, 127,  222 }, // 59
    { "LFO 4 Mod Dst",        55,  47,  400 }, // 60
    { "LFO 4 Key Sync",       56,   1,  333 }, // 61
    { "Env 3 Mod Dst",        57,  47,  400 }, // 62
    { "Env 3 Amount",         58, 254,  555 }, // 63
    { "Env 3 Vel Amount",     59, 127,  222 }, // 64
    { "Env 3 Delay",          60, 127,  222 }, // 65
    { "Env 3 Attack",         61, 127,  222 }, // 66
    { "Env 3 Decay",          62, 127,  222 }, // 67
    { "Env 3 Sustain",        63, 127,  222 }, // 68
    { "Env 3 Release",        64, 127,  222 }, // 69
    { "Repeat Mode",          98,   1,  333 }, // 70
    { "Mod 1 Source",         65,  22,   65 }, // 71
    { "Mod 1 Amount",         66, 254,  555 }, // 72
    { "Mod 1 Dest",           67,  47,  400 }, // 73
    { "Mod 2 Source",         68,  22,   65 }, // 74
    { "Mod 2 Amount",         69, 254,  555 }, // 75
    { "Mod 2 Dest",           70,  47,  400 }, // 76
    { "Mod 3 Source",         71,  22,   65 }, // 77
    { "Mod 3 Amount",         72, 254,  555 }, // 78
    { "Mod 3 Dest",           73,  47,  400 }, // 79
    { "Mod 4 Source",         74,  22,   65 }, // 80
    { "Mod 4 Amount",         75, 254,  555 }, // 81
    { "Mod 4 Dest",           76,  47,  400 }, // 82
    { "Mod Wheel Amt",        81, 254,  555 }, // 83
    { "Mod Wheel Dest",       82,  47,  400 }, // 84
    { "Pressure Amt",         83, 254,  555 }, // 85
    { "Pressure Dest",        84,  47,  400 }, // 86
    { "Breath Amnt",          85, 254,  555 }, // 87
    { "Breath Dest",          86,  47,  400 }, // 88
    { "Velocity Amnt",        87, 254,  555 }, // 89
    { "Velocity Dest",        88,  47,  400 }, // 90
    { "Foot Cntr Amt",        89, 254,  555 }, // 91
    { "Foot Cntr Dest",       90,  47,  400 }, // 92
    { "Unison Mode",          95,   4,   95 }, // 93
    { "Unison Assign",        96,   5,   96 }, // 94
    { "Unison ON/OFF",        99,   1,  333 }, // 95
    { "PushIt Sw Note",      111, 127,  111 }, // 96
    { "PushIt Sw Velocity",  112, 127,  222 }, // 97
    { "PushIt Sw Mode",      113,   2,  113 }, // 98
    { "",                     94, 127,    0 }, // 99
    { "",                    101, 127,    0 }, // 100
    { "BPM Tempo",            91, 250,  444 }, // 101
    { "Clock Divide",         92,  12,   92 }, // 102
    { "Arp Mode",             97,  14,   97 }, // 103
    { "Arp On/Off",          100,   1,  333 }, // 104
    { "Seq Trigger",          94,   5,   94 }, // 105
    { "Seq On/Off",          101,   1,  333 }, // 106
    { "Seq 1 Dest",           77,  47,  400 }, // 107
    { "Seq 2 Dest",           78,  48, 4008 }, // 108
    { "Seq 3 Dest",           79,  47,  400 }, // 109
    { "Seq 4 Dest",           80,  48, 4010 }, // 110
};

// Steps 120-135 are track 1, the only track whose steps reach 127, and 136 is where the three
// shorter tracks begin.
constexpr int firstSequencerStep = 120;
constexpr int firstShortTrackStep = 136;
constexpr int lastSequencerStep = 183;
// No case in ParDes::valueText handles this display type, so every step shows its plain number.
constexpr juce::int16 sequencerStepDisplayType = 567;
// The second NRPN range is 200-379, which reuses map entries 0-179.
constexpr int lastSecondRangeNrpn = 379;

// A shared bounded read for the four tables: an index outside 0 to size-1 gives 0. For mapEntry,
// that 0 is indistinguishable from NRPN 0 mapping to parameter 0; parameterForNrpn returns -1
// instead.
template <typename Table>
int lookUp (const Table& table, int index) noexcept
{
    return juce::isPositiveAndBelow (index, (int) table.size()) ? (int) table[(size_t) index] : 0;
}
} // namespace

const ParameterTables::ParameterInfo* ParameterTables::describe (int parameterIndex) noexcept
{
    return juce::isPositiveAndBelow (parameterIndex, numDescribedParameters) ? &parameterRows[parameterIndex] : nullptr;
}

void ParameterTables::applyDefaults() noexcept
{
    // Covers all 200 entries. Parameters 111-119 and 184-199 therefore end with maximum 127,
    // display type 0 (plain number) and an NRPN equal to their own index.
    for (int i = 0; i < parameterTableSize; ++i)
    {
        maxTable[(size_t) i] = 127;
        displayTypeTable[(size_t) i] = 0;
        nrpnTable[(size_t) i] = (juce::uint16) i;
    }
}

// Must run after applyDefaults, which resets every display type to 0. Rows 99 and 100 set 0 again
// from their own rows.
void ParameterTables::buildDisplayTypeTable() noexcept
{
    for (int i = 0; i < numDescribedParameters; ++i)
        displayTypeTable[(size_t) i] = parameterRows[i].displayType;
}

void ParameterTables::applySequencerSteps() noexcept
{
    // Track 1 takes 0-127, tracks 2 to 4 only 0-126.
    for (int i = firstSequencerStep; i <= lastSequencerStep; ++i)
    {
        // Index 135 is the last step with maximum 127, and 136 is the first with 126.
        maxTable[(size_t) i] = (juce::int16) (i < firstShortTrackStep ? 127 : 126);
        displayTypeTable[(size_t) i] = sequencerStepDisplayType;
    }
}

void ParameterTables::buildRangeAndNrpnTables() noexcept
{
    // Touches only 0-110, so the sequencer maxima from applySequencerSteps stay in place whatever
    // the order of these two steps.
    for (int i = 0; i < numDescribedParameters; ++i)
    {
        // Parameters 99 and 100 keep the default maximum of 127.
        if (i != 99 && i != 100)
            maxTable[(size_t) i] = parameterRows[i].maximum;

        // NRPN numbers come from the row even for parameters 99 and 100, so nrpnNumber (99) is 94
        // and nrpnNumber (100) is 101.
        nrpnTable[(size_t) i] = parameterRows[i].nrpn;
    }
}

// Must run after buildRangeAndNrpnTables because it reads nrpnTable. Numbers that no row claims
// keep their identity entry, so NRPN 120-183 reach sequencer steps 120-183 directly. NRPN 5 maps
// to parameter 6 because row 6 carries NRPN 5; parameter 5 is reached through NRPN 114.
void ParameterTables::buildNrpnParameterMap() noexcept
{
    for (int n = 0; n < nrpnParameterMapSize; ++n)
        nrpnMap[(size_t) n] = (juce::uint8) n;

    // Ascending, so where two parameters share a number (94, 101) the higher index wins. Parameters 111-119
    // take no part: NRPN 111-116 belong to the parameters that own them.
    for (int p = 0; p < numDescribedParameters; ++p)
        if (const auto number = (int) nrpnTable[(size_t) p]; number < nrpnParameterMapSize)
            nrpnMap[(size_t) number] = (juce::uint8) p;
}

// The order matters: defaults first, display types after them, and the map last, because it needs
// the finished nrpnTable.
void ParameterTables::buildAll() noexcept
{
    applyDefaults();
    buildDisplayTypeTable();
    applySequencerSteps();
    buildRangeAndNrpnTables();
    buildNrpnParameterMap();
}

int ParameterTables::maxValue (int parameterIndex) const noexcept { return lookUp (maxTable, parameterIndex); }
int ParameterTables::displayType (int parameterIndex) const noexcept { return lookUp (displayTypeTable, parameterIndex); }
int ParameterTables::nrpnNumber (int parameterIndex) const noexcept { return lookUp (nrpnTable, parameterIndex); }
int ParameterTables::mapEntry (int nrpnNumber) const noexcept { return lookUp (nrpnMap, nrpnNumber); }

// Examples: NRPN 5 gives 6, NRPN 205 gives 200 + map[5] = 206, and NRPN 380 or a negative number
// gives -1. A result from the second range is always 200 plus a map entry.
int ParameterTables::parameterForNrpn (int nrpnNumber) const noexcept
{
    if (juce::isPositiveAndBelow (nrpnNumber, nrpnParameterMapSize))
        return nrpnMap[(size_t) nrpnNumber];

    // Program NRPNs 200-379 arrive as a second range that maps like the first, offset by 200.
    if (nrpnNumber >= nrpnParameterMapSize && nrpnNumber <= lastSecondRangeNrpn)
        return nrpnParameterMapSize + nrpnMap[(size_t) (nrpnNumber - nrpnParameterMapSize)];

    return -1;
}
