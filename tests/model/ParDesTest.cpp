/*
 * Pins the text the editor shows for parameter values, note numbers, modulation destinations, host
 * parameter names and program categories, and the look and answers of the category popup menu.
 * Most tests are tables of input and expected string fed to one static ParDes function, each
 * failing row printing its inputs. The menu test drives ParDes::showCategoryMenu through a
 * tessel::test::ScriptedChooser, which is told the item id the next menu answers with and records
 * the ids and texts of each menu shown.
 */
#include <gtest/gtest.h>

#include "model/ParDes.h"
#include "model/ProgramCategoryNames.h"
#include "support/ScriptedChooser.h"

TEST (ParDes, ValueTextsAcrossEveryDisplayType)
{
    struct Case
    {
        int displayType, value;
        const char* expected;
    };

    const Case cases[] = {
        { 0, 7, "7" },            { 222, 7, "7" },           { 567, 7, "7" },            { 222, 0, "0" },
        { 12345, 200, "200" },
        { 2, 0, "OFF" },          { 2, 1, "SAW" },           { 2, 2, "TRI" },            { 2, 3, "SAW/TRI" },
        { 2, 4, "PW 00" },        { 2, 13, "PW 09" },        { 2, 14, "PW 10" },         { 2, 103, "PW 99" },
        { 11, 0, "Fixed Rate" },  { 11, 1, "Fixed Rate Auto" }, { 11, 2, "Fixed Time" }, { 11, 3, "Fixed Time Auto" },
        { 11, 4, "*/*" },
        { 37, 0, "0" },           { 37, 150, "150" },        { 37, 151, "32 st" },       { 37, 152, "16 st" },
        { 37, 153, "8 st" },      { 37, 154, "6 st" },       { 37, 155, "4 st" },        { 37, 156, "3 st" },
        { 37, 157, "2 st" },      { 37, 158, "1.5 st" },     { 37, 159, "1 st" },        { 37, 160, "2/3 st" },
        { 37, 161, "1/2 st" },    { 37, 162, "1/3 st" },     { 37, 163, "1/4 st" },      { 37, 164, "1/6 st" },
        { 37, 165, "1/8 st" },    { 37, 166, "1/16 st" },    { 37, 167, "167" },
        { 38, 0, "Triangle" },    { 38, 1, "Reverse Sawtooth" }, { 38, 2, "Sawtooth" },  { 38, 3, "Pulse (square)" },
        { 38, 4, "Random" },      { 38, 5, "*/*" },
        { 65, 0, "OFF" },         { 65, 1, "Sequence Track 1" }, { 65, 4, "Sequence Track 4" }, { 65, 5, "LFO 1" },
        { 65, 8, "LFO 4" },       { 65, 9, "Filter Envelope" }, { 65, 10, "Amp Envelope" }, { 65, 11, "Envelope 3" },
        { 65, 12, "Pitch Bend" }, { 65, 13, "Mod Wheel" },   { 65, 14, "Pressure" },     { 65, 15, "MIDI Breath" },
        { 65, 16, "MIDI Foot" },  { 65, 17, "MIDI Expression" }, { 65, 18, "Velocity" }, { 65, 19, "Note Number" },
        { 65, 20, "Noise" },      { 65, 21, "*/*" },         { 65, 22, "*/*" },
        { 92, 0, "Half Note" },   { 92, 1, "Quarter Note" }, { 92, 2, "8th Note" },      { 92, 3, "8th N 1/2S" },
        { 92, 4, "8th N FS" },    { 92, 5, "8th N T" },      { 92, 6, "16th N" },        { 92, 7, "16th N 1/2S" },
        { 92, 8, "16th N S" },    { 92, 9, "16th N T" },     { 92, 10, "32nd N" },       { 92, 11, "32nd N T" },
        { 92, 12, "64th N T" },   { 92, 13, "*/*" },
        { 93, 0, "Range   0" },   { 93, 12, "Range   12" },
        { 94, 0, "Normal" },      { 94, 1, "No Reset" },     { 94, 2, "No Gate" },       { 94, 3, "No G/R" },
        { 94, 4, "Key Step" },    { 94, 5, "Audio In" },     { 94, 6, "*/*" },
        { 95, 0, "1 voice" },     { 95, 1, "All voice" },    { 95, 2, "All detune 1" },  { 95, 3, "All detune 2" },
        { 95, 4, "All detune 3" }, { 95, 5, "*/*" },
        { 96, 0, "Low Note " },   { 96, 1, "Low Note RT" },  { 96, 2, "High Note " },    { 96, 3, "High Note RT" },
        { 96, 4, "Last Note Hit" }, { 96, 5, "Last Note Hit RT" }, { 96, 6, "*/*" },
        { 97, 0, "Up" },          { 97, 1, "Down" },         { 97, 2, "Up/Down" },       { 97, 3, "Assign" },
        { 97, 4, "Random" },      { 97, 5, "2 Oct Up" },     { 97, 6, "2 Oct Down" },    { 97, 7, "2 Oct Up/Down" },
        { 97, 8, "2 Oct Assign" }, { 97, 9, "2 Oct Random" }, { 97, 10, "3 Oct Up" },    { 97, 11, "3 Oct Down" },
        { 97, 12, "3 Oct Up/Down" }, { 97, 13, "3 Oct Assign" }, { 97, 14, "3 Oct Random" }, { 97, 15, "*/*" },
        { 111, 60, "C5" },        { 111, 127, "G10" },
        { 113, 0, "NORMAL" },     { 113, 1, "TOGGLE" },      { 113, 2, "*/*" },
        { 333, 0, "OFF" },        { 333, 1, "ON" },          { 333, 2, "ON" },
        { 400, 0, "OFF" },        { 400, 47, "Feedback Gain" }, { 400, 48, "" },
        { 444, 30, "30 bpm" },    { 444, 250, "250 bpm" },
        { 555, 0, "-127" },       { 555, 127, "0" },         { 555, 254, "127" },
        { 778, 0, "C0" },         { 778, 120, "C10" },
        { 888, 0, "-50" },        { 888, 50, "0" },          { 888, 100, "50" },
        { 4008, 48, "Sequencer 1 Slew" }, { 4008, 47, "Feedback Gain" }, { 4008, 0, "OFF" }, { 4008, 49, "" },
        { 4010, 48, "Sequencer 2 Slew" }, { 4010, 47, "Feedback Gain" }, { 4010, 9, "Low Pass" },
    };

    // Comparing as juce::String keeps trailing spaces significant, so "Low Note " must keep its
    // space and "Range   0" its three.
    for (const auto& c : cases)
        EXPECT_EQ (ParDes::valueText (c.displayType, c.value), juce::String (c.expected))
            << "display type " << c.displayType << ", value " << c.value;
}

TEST (ParDes, NoteNames)
{
    // The octave is note / 12 with C0 at 0, so 59 is B4, 60 is C5 and 127, ten octaves plus seven
    // semitones, is G10; sharps are written with "#" and a negative note gives an empty string.
    const std::pair<int, const char*> cases[] = {
        { 0, "C0" }, { 12, "C1" }, { 24, "C2" }, { 59, "B4" }, { 60, "C5" }, { 61, "C#5" },
        { 66, "F#5" }, { 70, "A#5" }, { 120, "C10" }, { 127, "G10" }, { -1, "" },
    };

    for (const auto& [note, expected] : cases)
        EXPECT_EQ (ParDes::noteName (note), juce::String (expected)) << note;
}

TEST (ParDes, ModulationDestinationNames)
{
    // Destinations 0-47 have names, the same texts display type 400 shows; 48 and negative numbers
    // give an empty string.
    const std::pair<int, const char*> cases[] = {
        { 0, "OFF" },           { 1, "Osc 1 Freq" },       { 3, "Osc All Freq" },     { 6, "Osc 1 Pulse Width" },
        { 8, "Osc All PW" },    { 9, "Low Pass" },         { 11, "Audio Mod" },       { 12, "VCA Level" },
        { 13, "Output Pan" },   { 18, "LFO All Freq" },    { 23, "LFO All Amt" },     { 24, "Env 1 Amt" },
        { 27, "Env All Amounts" }, { 31, "Env All Attacks" }, { 35, "Env All Decays" }, { 36, "Env 1 Release" },
        { 39, "Env All Releases" }, { 40, "Mod 1 Amt" },   { 43, "Mod 4 Amt" },       { 44, "Feedback Vol" },
        { 45, "Sub Osc 1" },    { 46, "Sub Osc 2" },       { 47, "Feedback Gain" },   { 48, "" },
        { -1, "" },
    };

    for (const auto& [destination, expected] : cases)
        EXPECT_EQ (ParDes::modDestinationName (destination), juce::String (expected)) << destination;
}

TEST (ParDes, HostParameterNames)
{
    // Indices 99, 100 and 111-119 have no name; sequencer steps run from 120 as 120 + 16 × (track
    // − 1) + (step − 1), so 151 is track 2 step 16 and 183 is track 4 step 16, and 184 and beyond
    // are empty. Spellings such as "Flter Poles" are the stored names.
    const std::pair<int, const char*> cases[] = {
        { 0, "OSC1 FREQ" },      { 12, "Sync Osc 2->1" },   { 24, "Flter Poles" },    { 97, "PushIt Sw Velocity" },
        { 99, "" },              { 100, "" },               { 111, "" },              { 119, "" },
        { 120, "Seq 1 Step 1" }, { 136, "Seq 2 Step 1" },   { 151, "Seq 2 Step 16" }, { 183, "Seq 4 Step 16" },
        { 184, "" },             { -1, "" },
    };

    for (const auto& [index, expected] : cases)
        EXPECT_EQ (ParDes::hostParameterName (index), juce::String (expected)) << index;
}

TEST (ProgramCategoryNames, TwentySixNamesAndEmptyOutsideThem)
{
    // Valid categories are 0-25; 26, 255 and -1 all give an empty string.
    EXPECT_EQ (ProgramCategoryNames::nameFor (0), "- Not Assigned -");
    EXPECT_EQ (ProgramCategoryNames::nameFor (9), "Bright Bass");
    EXPECT_EQ (ProgramCategoryNames::nameFor (15), "Motion");
    EXPECT_EQ (ProgramCategoryNames::nameFor (23), "Sound FX");
    EXPECT_EQ (ProgramCategoryNames::nameFor (25), "Arpeggiator");
    EXPECT_EQ (ProgramCategoryNames::nameFor (26), "");
    EXPECT_EQ (ProgramCategoryNames::nameFor (255), "");
    EXPECT_EQ (ProgramCategoryNames::nameFor (-1), "");
}

TEST (ParDes, MenuLookAndFeelIsWhiteOnBlackWithGreyHighlight)
{
    // Each call builds a new object, so every menu owns its own look-and-feel.
    const auto first = ParDes::createMenuLookAndFeel();
    const auto second = ParDes::createMenuLookAndFeel();

    // ASSERT stops the test before first is dereferenced below if it is null.
    ASSERT_NE (first, nullptr);
    EXPECT_NE (first.get(), second.get()) << "one object per menu";

    // Of these five colour ids one must be opaque black, three opaque white and one opaque mid
    // grey, 0xff808080.
    EXPECT_EQ (first->findColour (0x1000700).getARGB(), 0xff000000u);
    EXPECT_EQ (first->findColour (0x1000600).getARGB(), 0xffffffffu);
    EXPECT_EQ (first->findColour (0x1000601).getARGB(), 0xffffffffu);
    EXPECT_EQ (first->findColour (0x1000900).getARGB(), 0xff808080u);
    EXPECT_EQ (first->findColour (0x1000800).getARGB(), 0xffffffffu);
}

TEST (ParDes, CategoryMenuListsAllNamesAndReturnsTheChoice)
{
    tessel::test::ScriptedChooser chooser;

    // Each pair is the item id the menu answers with and the index showCategoryMenu must return:
    // ids 1-26 map to categories 0-25 by subtracting one, while 0, 27 and -5 all give -1.
    const std::pair<int, int> answers[] = { { 1, 0 }, { 26, 25 }, { 10, 9 }, { 0, -1 }, { 27, -1 }, { -5, -1 } };

    for (const auto& [itemId, expected] : answers)
    {
        // The answer is set before the call, so the menu shown inside it returns that id.
        chooser.answerMenu (itemId);
        EXPECT_EQ (ParDes::showCategoryMenu(), expected) << "item " << itemId;
    }

    // One recorded menu per answer shows that each call opens exactly one menu.
    ASSERT_EQ (chooser.menus.size(), std::size (answers));

    for (const auto& menu : chooser.menus)
    {
        ASSERT_EQ (menu.ids.size(), 26u);

        for (int i = 0; i < 26; ++i)
        {
            EXPECT_EQ (menu.ids[(size_t) i], i + 1);
            // Item i + 1 carries the name of category i, which is why ids and returned indices
            // stay one apart.
            EXPECT_EQ (menu.texts[i], ProgramCategoryNames::nameFor (i));
        }
    }
}
