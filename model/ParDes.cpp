/*
 * Turns program parameter values into display texts, gives names for notes, modulation
 * destinations and host parameters, and shows the category pop-up. valueText dispatches on a
 * display type number (the types that ParameterTables' rows carry) and falls back to the plain
 * number for any type it does not list. Lookups in the fixed name lists go through nameFrom, which
 * turns an out-of-range value into noMeaningText. hostParameterName asks ParameterTables::describe
 * for 0-110 and builds the sequencer step names itself. showCategoryMenu builds its items from
 * ProgramCategoryNames and shows them with a look-and-feel from createMenuLookAndFeel, which has
 * to stay alive while the menu runs.
 */
#include "model/ParDes.h"

#include "model/ChooserSeam.h"
#include "model/ParameterTables.h"
#include "model/ProgramCategoryNames.h"

const char* const ParDes::noMeaningText = "*/*";

namespace
{
// Looks a value up in a fixed name list whose length the template takes from the array itself. A
// negative value, or one at or past N, gives noMeaningText; for example, lfoShapeNames with 5
// gives noMeaningText rather than a name.
template <size_t N>
juce::String nameFrom (const char* const (&names)[N], int value)
{
    return juce::isPositiveAndBelow (value, (int) N) ? juce::String (names[value]) : juce::String (ParDes::noMeaningText);
}

// Indexed by noteNumber % 12 in noteName.
const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

const char* const oscillatorShapeNames[] = { "OFF", "SAW", "TRI", "SAW/TRI" };

const char* const glideModeNames[] = { "Fixed Rate", "Fixed Rate Auto", "Fixed Time", "Fixed Time Auto" };

// LFO frequency values 0-150 show as plain numbers. Values from 151 up index
// lfoSyncedFrequencyNames, starting at index 0.
constexpr int lastPlainLfoFrequency = 150;
const char* const lfoSyncedFrequencyNames[] = { "32 st", "16 st",  "8 st",   "6 st",   "4 st",   "3 st",
                                                "2 st",  "1.5 st", "1 st",   "2/3 st", "1/2 st", "1/3 st",
                                                "1/4 st", "1/6 st", "1/8 st", "1/16 st" };

const char* const lfoShapeNames[] = { "Triangle", "Reverse Sawtooth", "Sawtooth", "Pulse (square)", "Random" };

const char* const modSourceNames[] = { "OFF",          "Sequence Track 1", "Sequence Track 2", "Sequence Track 3",
                                       "Sequence Track 4", "LFO 1",         "LFO 2",            "LFO 3",
                                       "LFO 4",        "Filter Envelope",  "Amp Envelope",     "Envelope 3",
                                       "Pitch Bend",   "Mod Wheel",        "Pressure",         "MIDI Breath",
                                       "MIDI Foot",    "MIDI Expression",  "Velocity",         "Note Number",
                                       "Noise" };

const char* const clockDivideNames[] = { "Half Note", "Quarter Note", "8th Note", "8th N 1/2S", "8th N FS",
                                         "8th N T",   "16th N",       "16th N 1/2S", "16th N S", "16th N T",
                                         "32nd N",    "32nd N T",     "64th N T" };

const char* const sequencerTriggerNames[] = { "Normal", "No Reset", "No Gate", "No G/R", "Key Step", "Audio In" };

const char* const unisonModeNames[] = { "1 voice", "All voice", "All detune 1", "All detune 2", "All detune 3" };

// "Low Note " and "High Note " keep their trailing blank.
const char* const unisonAssignNames[] = { "Low Note ", "Low Note RT", "High Note ", "High Note RT", "Last Note Hit",
                                          "Last Note Hit RT" };

const char* const arpeggiatorModeNames[] = { "Up",           "Down",         "Up/Down",       "Assign",
                                             "Random",       "2 Oct Up",     "2 Oct Down",    "2 Oct Up/Down",
                                             "2 Oct Assign", "2 Oct Random", "3 Oct Up",      "3 Oct Down",
                                             "3 Oct Up/Down", "3 Oct Assign", "3 Oct Random" };

const char* const pushItModeNames[] = { "NORMAL", "TOGGLE" };

const char* const modDestinationNames[] = {
    "OFF",          "Osc 1 Freq",    "Osc 2 Freq",      "Osc All Freq",     "Osc Mix",       "Noise Level",
    "Osc 1 Pulse Width", "Osc 2 Pulse Width", "Osc All PW", "Low Pass",     "Resonance",     "Audio Mod",
    "VCA Level",    "Output Pan",    "LFO 1 Freq",      "LFO 2 Freq",       "LFO 3 Freq",    "LFO 4 Freq",
    "LFO All Freq", "LFO 1 Amt",     "LFO 2 Amt",       "LFO 3 Amt",        "LFO 4 Amt",     "LFO All Amt",
    "Env 1 Amt",    "Env 2 Amt",     "Env 3 Amt",       "Env All Amounts",  "Env 1 Attack",  "Env 2 Attack",
    "Env 3 Attack", "Env All Attacks", "Env 1 Decay",   "Env 2 Decay",      "Env 3 Decay",   "Env All Decays",
    "Env 1 Release", "Env 2 Release", "Env 3 Release",  "Env All Releases", "Mod 1 Amt",     "Mod 2 Amt",
    "Mod 3 Amt",    "Mod 4 Amt",     "Feedback Vol",    "Sub Osc 1",        "Sub Osc 2",     "Feedback Gain"
};

// These counts tie the lists to the largest values in ParameterTables' rows: destinations 0-47,
// clock divides 0-12, arpeggiator modes 0-14, and synced LFO values 151-166. If a list changes
// length, compilation fails here.
static_assert (std::size (modDestinationNames) == 48);
static_assert (std::size (modSourceNames) == 21);
static_assert (std::size (clockDivideNames) == 13);
static_assert (std::size (arpeggiatorModeNames) == 15);
static_assert (std::size (lfoSyncedFrequencyNames) == 16);

// Oscillator shape values 0-3 are the named shapes, and from 4 up the value is a pulse width.
// Destination 48 is one past the last listed destination and is named only by display types 4008
// and 4010.
constexpr int firstPulseWidthValue = 4;
constexpr int sequencerSlewDestination = 48;

juce::String oscillatorShapeText (int value)
{
    // Pulse widths are counted from 4 and padded to two digits: 4 gives "PW 00", 13 gives "PW 09",
    // and 103 (the row maximum) gives "PW 99".
    if (value >= firstPulseWidthValue)
        return "PW " + juce::String (value - firstPulseWidthValue).paddedLeft ('0', 2);

    return nameFrom (oscillatorShapeNames, value);
}

juce::String lfoFrequencyText (int value)
{
    // Shifts the value so that 151 becomes index 0: 151 gives "32 st" and 166 gives "1/16 st".
    // Anything below 151 or above 166 falls through to the plain number.
    const auto synced = value - (lastPlainLfoFrequency + 1);

    if (juce::isPositiveAndBelow (synced, (int) std::size (lfoSyncedFrequencyNames)))
        return lfoSyncedFrequencyNames[synced];

    return juce::String (value);
}
} // namespace

juce::String ParDes::valueText (int displayType, int value)
{
    // Offsets turn stored unsigned values into signed texts. Type 555 maps 0-254 to -127..127, so
    // a stored 127 reads "0". Type 888 maps fine tune 0-100 to -50..50. Types without a case, such
    // as 222, 0 and the sequencer steps' 567, show the plain number.
    switch (displayType)
    {
        case 2:    return oscillatorShapeText (value);
        case 11:   return nameFrom (glideModeNames, value);
        case 37:   return lfoFrequencyText (value);
        case 38:   return nameFrom (lfoShapeNames, value);
        case 65:   return nameFrom (modSourceNames, value);
        case 92:   return nameFrom (clockDivideNames, value);
        // The pitch-bend range number follows the label and its blanks, so 12 gives "Range   12".
        case 93:   return "Range   " + juce::String (value);
        case 94:   return nameFrom (sequencerTriggerNames, value);
        case 95:   return nameFrom (unisonModeNames, value);
        case 96:   return nameFrom (unisonAssignNames, value);
        case 97:   return nameFrom (arpeggiatorModeNames, value);
        // Note display types 111 and 778 both use noteName, so 60 reads "C5".
        case 111:  return noteName (value);
        case 113:  return nameFrom (pushItModeNames, value);
        // Any non-zero value reads ON, not only 1.
        case 333:  return value == 0 ? "OFF" : "ON";
        case 400:  return modDestinationName (value);
        case 444:  return juce::String (value) + " bpm";
        case 555:  return juce::String (value - 127);
        case 778:  return noteName (value);
        case 888:  return juce::String (value - 50);
        // Only 48 gets the slew name. Every other value goes to modDestinationName, so a value
        // above 48 gives the empty text rather than noMeaningText.
        case 4008: return value == sequencerSlewDestination ? "Sequencer 1 Slew" : modDestinationName (value);
        case 4010: return value == sequencerSlewDestination ? "Sequencer 2 Slew" : modDestinationName (value);
        default:   return juce::String (value);
    }
}

juce::String ParDes::noteName (int noteNumber)
{
    // The check keeps noteNumber % 12 from producing a negative index. For 61: 61 % 12 = 1 picks
    // "C#" and 61 / 12 = 5, giving "C#5".
    if (noteNumber < 0)
        return {};

    return juce::String (noteNames[noteNumber % 12]) + juce::String (noteNumber / 12);
}

juce::String ParDes::modDestinationName (int destination)
{
    // Unlike nameFrom, an out-of-range destination gives the empty text, not noMeaningText.
    return juce::isPositiveAndBelow (destination, (int) std::size (modDestinationNames))
               ? juce::String (modDestinationNames[destination])
               : juce::String();
}

juce::String ParDes::hostParameterName (int parameterIndex)
{
    // Rows 0-110 answer first, including rows 99 and 100, whose host names are empty.
    if (const auto* info = ParameterTables::describe (parameterIndex))
        return info->hostName;

    constexpr int firstStep = 120, lastStep = 183, stepsPerTrack = 16;

    // Steps are numbered in tracks of 16 from 120. For example, 137 gives step 17, which is track
    // 17 / 16 + 1 = 2 and step 17 % 16 + 1 = 2, so "Seq 2 Step 2". Indices 111-119 and 184 up fall
    // through to the empty text.
    if (parameterIndex >= firstStep && parameterIndex <= lastStep)
    {
        const auto step = parameterIndex - firstStep;
        return "Seq " + juce::String (step / stepsPerTrack + 1) + " Step " + juce::String (step % stepsPerTrack + 1);
    }

    return {};
}

std::unique_ptr<juce::LookAndFeel_V2> ParDes::createMenuLookAndFeel()
{
    // Sets an opaque black background, white item and header text, and a mid-grey highlight behind
    // white text.
    auto lookAndFeel = std::make_unique<juce::LookAndFeel_V2>();
    lookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    lookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    lookAndFeel->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffffff));
    lookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    lookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    return lookAndFeel;
}

int ParDes::showCategoryMenu()
{
    // Declared before the menu so that it outlives it.
    const auto lookAndFeel = createMenuLookAndFeel();

    juce::PopupMenu menu;

    // Item ids are the category plus 1, because the menu returns 0 when it is dismissed.
    for (int i = 0; i < ProgramCategoryNames::count; ++i)
        menu.addItem (i + 1, ProgramCategoryNames::nameFor (i), true, false);

    menu.setLookAndFeel (lookAndFeel.get());

    // Blocks until the menu closes and returns the chosen item id, so the look-and-feel local must
    // outlive this call.
    const auto result = ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options());

    // Only the 26 item ids count as a choice: anything else (0 when dismissed) is no choice.
    return juce::isPositiveAndNotGreaterThan (result, ProgramCategoryNames::count) && result > 0 ? result - 1 : -1;
}
