/*
 * Holds the 26 category names in the order of the stored category byte, and maps a category number
 * to its name.
 */
#include "model/ProgramCategoryNames.h"

const std::array<const char*, ProgramCategoryNames::count> ProgramCategoryNames::names {
    "- Not Assigned -", "Keys",        "Organs",     "Strings",  "Soft Lead", "Bright Lead", "Res Lead",
    "Sync",             "Soft Bass",   "Bright Bass", "Res Bass", "Sub Bass",  "Brass",       "Instruments",
    "Evolution",        "Motion",      "Synth",      "Vox",      "Bells",     "Harmonics",   "Sequence",
    "Percussion",       "Noise",       "Sound FX",   "Pads",     "Arpeggiator"
};

juce::String ProgramCategoryNames::nameFor (int category)
{
    // Negative numbers and 26 or more give the empty text; 0 gives "- Not Assigned -" and 25 gives
    // "Arpeggiator".
    return juce::isPositiveAndBelow (category, count) ? juce::String (names[(size_t) category]) : juce::String();
}
