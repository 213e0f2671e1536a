/*
 * Checks the per-parameter tables ParameterTables builds: maximum value, display type, NRPN number
 * and the reverse map from NRPN to parameter. builtTables runs buildAll on a fresh object, while
 * the steps test calls the individual build steps one by one to show what each sets and that a
 * later step overwrites an earlier one. Lookups outside the 200-entry tables must return 0, and
 * the default DRD_Program record is checked against the built maxima.
 */
#include <gtest/gtest.h>

#include "model/DRD_Program.h"
#include "model/ParDes.h"
#include "model/ParameterTables.h"

namespace
{
// Returns the tables by value, so each test works on its own fully built copy.
ParameterTables builtTables()
{
    ParameterTables tables;
    tables.buildAll();
    return tables;
}
} // namespace

TEST (ParameterTables, SampleOfParametersAsTheSynthesizerDefinesThem)
{
    struct Row
    {
        int index;
        const char* name;
        int nrpn, max, displayType;
    };

    // Parameters 99 and 100 share NRPNs 94 and 101 with parameters 105 and 106, and 111-119 keep
    // an NRPN equal to their index with maximum 127. Sequencer step maxima differ by track: 127
    // for track 1 (120-135), 126 for tracks 2-4.
    const Row rows[] = {
        { 0, "OSC1 FREQ", 0, 120, 778 },        { 1, "OSC1 Fine Tune", 1, 100, 888 },
        { 5, "Sub OSC 1", 114, 127, 222 },       { 11, "Sub OSC 2", 115, 127, 222 },
        { 15, "P-Bend Range", 93, 12, 93 },      { 18, "FeedBk Vol", 116, 127, 222 },
        { 19, "FeedBk Gain", 110, 127, 222 },    { 20, "Flt Freq", 15, 164, 222 },
        { 24, "Flter Poles", 19, 1, 333 },       { 25, "Flt Env Amount", 20, 254, 555 },
        { 33, "VCA Env Amount", 30, 127, 222 },  { 40, "Pan Spread", 28, 127, 222 },
        { 42, "LFO 1 Freq", 37, 166, 37 },       { 43, "LFO 1 Shape", 38, 4, 38 },
        { 60, "LFO 4 Mod Dst", 55, 47, 400 },    { 70, "Repeat Mode", 98, 1, 333 },
        { 71, "Mod 1 Source", 65, 22, 65 },      { 83, "Mod Wheel Amt", 81, 254, 555 },
        { 87, "Breath Amnt", 85, 254, 555 },     { 93, "Unison Mode", 95, 4, 95 },
        { 94, "Unison Assign", 96, 5, 96 },      { 96, "PushIt Sw Note", 111, 127, 111 },
        { 97, "PushIt Sw Velocity", 112, 127, 222 }, { 98, "PushIt Sw Mode", 113, 2, 113 },
        { 99, "", 94, 127, 0 },                  { 100, "", 101, 127, 0 },
        { 101, "BPM Tempo", 91, 250, 444 },      { 102, "Clock Divide", 92, 12, 92 },
        { 103, "Arp Mode", 97, 14, 97 },         { 105, "Seq Trigger", 94, 5, 94 },
        { 106, "Seq On/Off", 101, 1, 333 },      { 107, "Seq 1 Dest", 77, 47, 400 },
        { 108, "Seq 2 Dest", 78, 48, 4008 },     { 110, "Seq 4 Dest", 80, 48, 4010 },
        { 111, "", 111, 127, 0 },                { 116, "", 116, 127, 0 },
        { 119, "", 119, 127, 0 },                { 120, "Seq 1 Step 1", 120, 127, 567 },
        { 135, "Seq 1 Step 16", 135, 127, 567 }, { 136, "Seq 2 Step 1", 136, 126, 567 },
        { 167, "Seq 3 Step 16", 167, 126, 567 }, { 183, "Seq 4 Step 16", 183, 126, 567 },
    };

    const auto tables = builtTables();

    for (const auto& row : rows)
    {
        EXPECT_EQ (ParDes::hostParameterName (row.index), row.name) << row.index;
        EXPECT_EQ (tables.nrpnNumber (row.index), row.nrpn) << row.index;
        EXPECT_EQ (tables.maxValue (row.index), row.max) << row.index;
        EXPECT_EQ (tables.displayType (row.index), row.displayType) << row.index;
    }
}

TEST (ParameterTables, EveryDisplayTypeBelongsToExactlyItsParameters)
{
    // The list of parameters per display type; every parameter 0-110 not listed shows as a number (222).
    const std::map<int, std::vector<int>> owners = {
        { 0, { 99, 100, 111, 112, 113, 114, 115, 116, 117, 118, 119 } },
        { 2, { 2, 8 } },
        { 11, { 13 } },
        { 37, { 42, 47, 52, 57 } },
        { 38, { 43, 48, 53, 58 } },
        { 65, { 71, 74, 77, 80 } },
        { 92, { 102 } },
        { 93, { 15 } },
        { 94, { 105 } },
        { 95, { 93 } },
        { 96, { 94 } },
        { 97, { 103 } },
        { 111, { 96 } },
        { 113, { 98 } },
        { 333, { 4, 10, 12, 24, 46, 51, 56, 61, 70, 95, 104, 106 } },
        { 400, { 45, 50, 55, 60, 62, 73, 76, 79, 82, 84, 86, 88, 90, 92, 107, 109 } },
        { 444, { 101 } },
        { 555, { 25, 63, 72, 75, 78, 81, 83, 85, 87, 89, 91 } },
        { 778, { 0, 6 } },
        { 888, { 1, 7 } },
        { 4008, { 108 } },
        { 4010, { 110 } },
    };

    // 222 is filled first for 0-110 and 567 for the steps 120-183, then the owners overwrite their
    // entries, so a parameter listed under a code ends with that code.
    std::map<int, int> expected;
    for (int p = 0; p <= 110; ++p)
        expected[p] = 222;
    for (int p = 120; p <= 183; ++p)
        expected[p] = 567;
    for (const auto& [code, parameters] : owners)
        for (auto p : parameters)
            expected[p] = code;

    const auto tables = builtTables();

    // expected.at throws for a missing parameter; 111-119 come only from the code-0 list, so every
    // index 0-183 is present.
    for (int p = 0; p < 184; ++p)
        EXPECT_EQ (tables.displayType (p), expected.at (p)) << "parameter " << p;
}

TEST (ParameterTables, NrpnMapGivesTheParameterThatOwnsEachNumber)
{
    const auto tables = builtTables();

    struct Case
    {
        int nrpn, parameter;
    };

    // Where an NRPN belongs to a parameter with another index the map gives that parameter: NRPN 5
    // is parameter 6, and NRPN 94, shared by parameters 99 and 105, gives 105. Unclaimed numbers
    // such as 117 and 120-199 map to themselves.
    const Case cases[] = {
        { 0, 0 },     { 4, 4 },     { 5, 6 },     { 9, 10 },   { 10, 12 },  { 13, 16 },  { 15, 20 },  { 27, 32 },
        { 28, 40 },   { 29, 41 },   { 30, 33 },   { 36, 39 },  { 37, 42 },  { 64, 69 },  { 65, 71 },  { 76, 82 },
        { 77, 107 },  { 80, 110 },  { 81, 83 },   { 90, 92 },  { 91, 101 }, { 92, 102 }, { 93, 15 },  { 94, 105 },
        { 95, 93 },   { 96, 94 },   { 97, 103 },  { 98, 70 },  { 99, 95 },  { 100, 104 }, { 101, 106 }, { 102, 102 },
        { 109, 109 }, { 110, 19 },  { 111, 96 },  { 112, 97 }, { 113, 98 }, { 114, 5 },  { 115, 11 }, { 116, 18 },
        { 117, 117 }, { 120, 120 }, { 150, 150 }, { 183, 183 }, { 199, 199 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tables.mapEntry (c.nrpn), c.parameter) << "NRPN " << c.nrpn;

    EXPECT_EQ (tables.parameterForNrpn (94), 105);
    // NRPNs 200-379 repeat the first range offset by 200: 294 is 94 + 200, which maps to 105 + 200
    // = 305.
    EXPECT_EQ (tables.parameterForNrpn (200 + 94), 305) << "the second range maps like the first, plus 200";
    EXPECT_EQ (tables.parameterForNrpn (379), 200 + 179);
    // Unlike mapEntry, which answers 0 outside its table, parameterForNrpn answers -1 for numbers
    // outside 0-379.
    EXPECT_EQ (tables.parameterForNrpn (380), -1);
    EXPECT_EQ (tables.parameterForNrpn (-1), -1);
}

TEST (ParameterTables, LookupsOutsideATableYieldZero)
{
    const auto tables = builtTables();

    // Indices below 0 or at 200 and beyond lie outside every table.
    for (int index : { -1, 200, 5000 })
    {
        EXPECT_EQ (tables.maxValue (index), 0);
        EXPECT_EQ (tables.displayType (index), 0);
        EXPECT_EQ (tables.nrpnNumber (index), 0);
        EXPECT_EQ (tables.mapEntry (index), 0);
    }

    // Entry 199 is inside the tables, but no later step touches it, so it keeps applyDefaults'
    // maximum of 127 and an NRPN equal to its index.
    EXPECT_EQ (tables.maxValue (199), 127) << "the spare entries keep their defaults";
    EXPECT_EQ (tables.nrpnNumber (199), 199);
    EXPECT_EQ (ParameterTables::describe (111), nullptr);
    EXPECT_EQ (ParameterTables::describe (-1), nullptr);
}

TEST (ParameterTables, StepsRunInTheirOrderAndLaterStepsWin)
{
    ParameterTables tables;
    // Tables that have not been built read 0 for every entry.
    EXPECT_EQ (tables.maxValue (0), 0) << "empty until built";

    tables.applyDefaults();
    EXPECT_EQ (tables.maxValue (0), 127);
    EXPECT_EQ (tables.nrpnNumber (6), 6);

    tables.buildDisplayTypeTable();
    EXPECT_EQ (tables.displayType (0), 778);
    EXPECT_EQ (tables.maxValue (0), 127) << "maxima come later";

    tables.applySequencerSteps();
    EXPECT_EQ (tables.maxValue (136), 126);

    // This step overwrites what applyDefaults set: parameter 0's maximum goes from 127 to 120 and
    // parameter 6's NRPN from 6 to 5.
    tables.buildRangeAndNrpnTables();
    EXPECT_EQ (tables.maxValue (0), 120);
    EXPECT_EQ (tables.nrpnNumber (6), 5);

    tables.buildNrpnParameterMap();
    // The map answers 6 for NRPN 5 only once parameter 6 carries NRPN 5, so this step runs after
    // buildRangeAndNrpnTables.
    EXPECT_EQ (tables.mapEntry (5), 6);

    // With a maximum of 250 the host sees a tempo of 120 as 0.48.
    EXPECT_FLOAT_EQ (120.0f / (float) tables.maxValue (101), 0.48f);
}

TEST (ParameterTables, EveryDefaultProgramValueIsWithinItsParameterRange)
{
    const auto tables = builtTables();
    const DRD_Program program;

    // Every byte of a new program must fit its parameter's maximum; parameter 0, for example,
    // holds 24 against a maximum of 120.
    for (int p = 0; p < ProgramRecord::numParameters; ++p)
        EXPECT_LE (program.data[p], tables.maxValue (p)) << p;
}
