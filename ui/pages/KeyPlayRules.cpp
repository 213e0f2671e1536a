/*
 * Pure lookups and arithmetic for the keyboard player. A letter table maps key codes to semitones
 * in either case, small step functions move the velocity and base note within fixed bounds, and
 * text helpers build the status lines.
 */
#include "ui/pages/KeyPlayRules.h"

namespace
{
// Indexed by the semitone above the base note; semitoneForKey searches it linearly, and
// letterForSemitone reads it.
constexpr char noteLetters[KeyPlayRules::numNoteKeys] = {'Z', 'S', 'X', 'D', 'C', 'V', 'G', 'B', 'H', 'N', 'J', 'M'};
const char* const noteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
} // namespace

int KeyPlayRules::letterForSemitone (int semitone) noexcept
{
    return juce::isPositiveAndBelow (semitone, numNoteKeys) ? noteLetters[semitone] : 0;
}

int KeyPlayRules::upperCaseKey (int keyCode) noexcept
{
    return keyCode >= 'a' && keyCode <= 'z' ? keyCode - 'a' + 'A' : keyCode;
}

int KeyPlayRules::semitoneForKey (int keyCode) noexcept
{
    const auto upper = upperCaseKey (keyCode);

    for (int i = 0; i < numNoteKeys; ++i)
        if (noteLetters[i] == upper)
            return i;

    return -1;
}

int KeyPlayRules::velocityUp (int velocity) noexcept
{
    return velocity < 122 ? velocity + 5 : velocity;
}

int KeyPlayRules::velocityDown (int velocity) noexcept
{
    return velocity > 4 ? velocity - 5 : velocity;
}

int KeyPlayRules::octaveDown (int baseNote) noexcept
{
    // Starting from 36, O reaches 0 and P reaches 120, which is above 114, so no step goes past
    // it.
    return baseNote > 0 ? baseNote - 12 : baseNote;
}

int KeyPlayRules::octaveUp (int baseNote) noexcept
{
    return baseNote <= 114 ? baseNote + 12 : baseNote;
}

int KeyPlayRules::sentVelocity (int velocity) noexcept
{
    return juce::jlimit (1, 127, velocity);
}

juce::String KeyPlayRules::noteName (int note)
{
    if (note < 0)
        return {};

    // note / 12 is the octave digit: 61 gives "C#5".
    return juce::String (noteNames[note % 12]) + juce::String (note / 12);
}

juce::String KeyPlayRules::playText (int channel, int note, int velocity)
{
    return "Play Chn: " + juce::String (channel) + " Key: " + noteName (note) + " Vel: " + juce::String (velocity);
}

juce::String KeyPlayRules::velocityText (int velocity)
{
    return "Note Velocity: " + juce::String (velocity);
}

juce::String KeyPlayRules::octaveText (int baseNote)
{
    // Integer division: base note 0 shows "Octave -2", and 120 shows "Octave 8".
    return "Octave " + juce::String (baseNote / 12 - 2);
}

juce::String KeyPlayRules::allNotesOffText()
{
    return "All Notes OFF";
}
