/*
 * Checks the host parameter table: the name for each index range, which indices a host may
 * automate, each parameter's integer scale, and the conversion between normalised host values and
 * integers. Writes round half to even on a single-precision product, and reads are clamped to the
 * range 0 to 1. Bank and program labels are checked too.
 */
#include <gtest/gtest.h>

#include "processor/HostParameterTable.h"

namespace
{
struct NameCase
{
    int index;
    const char* name;
};

// Cases sit on the edges of each range. 120 to 183 holds four sequences of 16 steps. 185 to 312
// holds CC# 0 to 127, where three controllers carry names instead. 313 to 440 holds AT# 0 to 127.
// The indices 443 and -1 fall outside the table and name nothing.
const NameCase nameCases[] = {
    { 0, "OSC1 FREQ" },       { 24, "Flter Poles" },     { 99, "Unused 99" },     { 100, "Unused 100" },
    { 101, "BPM Tempo" },     { 111, "Unused 111" },     { 119, "Unused 119" },   { 120, "Seq 1 Step 1" },
    { 136, "Seq 2 Step 1" },
    { 183, "Seq 4 Step 16" }, { 184, "PROGRAM" },        { 185, "CC# 0" },        { 186, "MOD WHEEL" },
    { 187, "CC# 2" },         { 192, "VOLUME" },         { 217, "BANK" },         { 312, "CC# 127" },
    { 313, "AT# 0" },         { 440, "AT# 127" },        { 441, "PITCHBEND" },    { 442, "CHANNELPRESS" },
    { 443, "" },              { -1, "" },
};
} // namespace

TEST (HostParameterTable, NamesEveryRangeOfTheTable)
{
    for (const auto& c : nameCases)
        EXPECT_EQ (HostParameterTable::name (c.index), juce::String (c.name)) << "index " << c.index;
}

TEST (HostParameterTable, OnlyTheUnusedSlotsAreKeptOutOfAutomation)
{
    std::vector<int> notAutomatable;

    // The scan runs one index past each end of the table, so the two out-of-range indices must
    // also report as not automatable.
    for (int index = -1; index <= 443; ++index)
        if (! HostParameterTable::isAutomatable (index))
            notAutomatable.push_back (index);

    // Inside the table, only 99, 100 and 111 to 119 are excluded. The tempo slot at 101 and the
    // slots up to 110 stay automatable.
    EXPECT_EQ (notAutomatable, (std::vector<int> { -1, 99, 100, 111, 112, 113, 114, 115, 116, 117, 118, 119, 443 }));

    // Every parameter a host is shown has a name.
    for (int index = 0; index < HostParameterTable::numParameters; ++index)
        EXPECT_TRUE (HostParameterTable::name (index).isNotEmpty()) << index;
}

TEST (HostParameterTable, ScalesOfTheParametersItKeeps)
{
    // Only the listed parameters carry a scale. A sequencer step (183) and an index outside the
    // table (443) both give 0, which makes later conversions yield 0.
    EXPECT_EQ (HostParameterTable::scaleOf (184), 127);
    EXPECT_EQ (HostParameterTable::scaleOf (192), 127);
    // Bank has scale 7, giving eight values, 0 to 7.
    EXPECT_EQ (HostParameterTable::scaleOf (217), 7);
    EXPECT_EQ (HostParameterTable::scaleOf (441), 16363);
    EXPECT_EQ (HostParameterTable::scaleOf (442), 127);
    EXPECT_EQ (HostParameterTable::scaleOf (183), 0);
    EXPECT_EQ (HostParameterTable::scaleOf (443), 0);
}

TEST (HostParameterTable, RoundsScaledWritesToNearestWithHalvesToEven)
{
    struct Case
    {
        float x;
        int scale;
        int expected;
    };

    // The value is clamped to 0 to 1 before scaling, and NaN counts as 0. Ties at .5 go to the
    // even neighbour.
    const Case cases[] = {
        { 0.5f, 16363, 8182 }, // 8181.5 goes to the even neighbour
        { 1.0f, 16363, 16363 },
        { 0.5f, 7, 4 },        // 3.5: bank 4, shown as F1
        { 0.5f, 127, 64 },     // 63.5
        { 0.5f, 5, 2 },        // 2.5 goes down to 2
        { 0.5f, 3, 2 },        // 1.5 goes up to 2
        { 0.48f, 250, 120 },   // a tempo of 120
        { 0.0f, 127, 0 },
        { 1.0f, 0, 0 },        // no table entry
        { 2.0f, 127, 127 },    // outside the normalised range: taken as 1
        { -1.0f, 127, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 127, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HostParameterTable::integerFor (c.x, c.scale), c.expected) << c.x << " of " << c.scale;
}

TEST (HostParameterTable, ProductIsFormedInSinglePrecision)
{
    // 0.1f * 25 is exactly 2.5 in single precision (it is 2.5000000372529 in double), so it rounds to 2.
    EXPECT_EQ (HostParameterTable::integerFor (0.1f, 25), 2);
    // Negative ties also go to even: -2.5 becomes -2, and -3.5 becomes -4.
    EXPECT_EQ (HostParameterTable::roundHalfToEven (-2.5f), -2);
    EXPECT_EQ (HostParameterTable::roundHalfToEven (-3.5f), -4);
    EXPECT_EQ (HostParameterTable::roundHalfToEven (2.4999f), 2);
}

TEST (HostParameterTable, NormalisedValuesStayWithinZeroAndOne)
{
    // The integer is divided by the scale and clamped to 0 to 1. A zero scale gives 0, not a
    // division fault.
    EXPECT_FLOAT_EQ (HostParameterTable::normalisedFor (8182, 16363), 8182.0f / 16363.0f);
    EXPECT_EQ (HostParameterTable::normalisedFor (16363, 16363), 1.0f);
    // The synthesizer's full bend of 16383 lies above the scale: the host sees at most 1.
    EXPECT_EQ (HostParameterTable::normalisedFor (16383, 16363), 1.0f);
    EXPECT_EQ (HostParameterTable::normalisedFor (100, 0), 0.0f);
    EXPECT_EQ (HostParameterTable::normalisedFor (-5, 127), 0.0f);

    // The shown value is capped at the scale. Values within it pass through unchanged, as 5 of 7
    // does.
    EXPECT_EQ (HostParameterTable::shownValueFor (16383, 16363), 16363);
    EXPECT_EQ (HostParameterTable::shownValueFor (20, 7), 7);
    EXPECT_EQ (HostParameterTable::shownValueFor (5, 7), 5);
}

TEST (HostParameterTable, EveryValueWithinScaleSurvivesTheRoundTrip)
{
    // Every integer from 0 to its scale must come back unchanged after normalising and rounding.
    // ASSERT stops at the first miss, so a bad scale does not flood the output.
    for (int scale : { 1, 7, 12, 127, 164, 250, 254, 16363 })
        for (int v = 0; v <= scale; ++v)
            ASSERT_EQ (HostParameterTable::integerFor (HostParameterTable::normalisedFor (v, scale), scale), v)
                << v << " of " << scale;
}

TEST (HostParameterTable, BankAndProgramTexts)
{
    // Banks 0 to 3 read U1 to U4, and banks 4 to 7 read F1 to F4.
    EXPECT_EQ (HostParameterTable::bankText (0), "U1");
    EXPECT_EQ (HostParameterTable::bankText (3), "U4");
    EXPECT_EQ (HostParameterTable::bankText (4), "F1");
    EXPECT_EQ (HostParameterTable::bankText (7), "F4");

    // The label is the bank, a colon, the program number plus one padded to three digits, a space,
    // and the name kept as given, trailing spaces included.
    EXPECT_EQ (HostParameterTable::programText (0, 4, "Untitled        "), "U1:005 Untitled        ");
    EXPECT_EQ (HostParameterTable::programText (5, 120, "Bass"), "F2:121 Bass");
    EXPECT_EQ (HostParameterTable::programText (3, 9, "X"), "U4:010 X");
    EXPECT_EQ (HostParameterTable::programText (3, 98, "X"), "U4:099 X");
    EXPECT_EQ (HostParameterTable::programText (3, 99, "X"), "U4:100 X");
    EXPECT_EQ (HostParameterTable::programText (3, 127, "X"), "U4:128 X");

    // A bank value that names none of the eight banks leaves the bank part empty.
    EXPECT_EQ (HostParameterTable::programText (8, 4, {}), ":005 ");
    EXPECT_EQ (HostParameterTable::programText (127, 0, {}), ":001 ");
}

TEST (HostParameterTable, ProgramParameterTextsComeFromTheDisplayType)
{
    // The first argument chooses how the value is written. Here it gives a name "C0", a tempo with
    // "bpm", or a plain number.
    EXPECT_EQ (HostParameterTable::programParameterText (778, 0), "C0");
    EXPECT_EQ (HostParameterTable::programParameterText (444, 120), "120 bpm");
    EXPECT_EQ (HostParameterTable::programParameterText (567, 7), "7");
}
