#pragma once

#include <juce_core/juce_core.h>

/**
    The computer keyboard as a one-octave note keyboard: which key plays which semitone, how the
    velocity and the octave step, and the texts the player shows. Letters are compared without case, since
    a key arrives as its upper-case letter on some systems and as the lower-case one on others.

    | Key                         | Z | S | X | D | C | V | G | B | H | N | J | M  |
    | Semitone above the base note | 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 |

    Threads: plain functions, callable anywhere.
*/
struct KeyPlayRules
{
    /** Note keys, one per semitone of the octave. */
    static constexpr int numNoteKeys = 12;

    /** The upper-case letter of the note key for a semitone 0 to 11 (0 otherwise). */
    static int letterForSemitone (int semitone) noexcept;

    /** The semitone a key code plays (either case), or -1 for a key that plays no note. */
    static int semitoneForKey (int keyCode) noexcept;

    /** The key code with a lower-case letter turned into its upper-case letter; other codes unchanged. */
    static int upperCaseKey (int keyCode) noexcept;

    /** I: a velocity below 122 rises by 5. */
    static int velocityUp (int velocity) noexcept;

    /** U: a velocity above 4 falls by 5. */
    static int velocityDown (int velocity) noexcept;

    /** O: a base note above 0 falls by 12. */
    static int octaveDown (int baseNote) noexcept;

    /** P: a base note at most 114 rises by 12. */
    static int octaveUp (int baseNote) noexcept;

    /** The velocity a note-on carries: a note-on of velocity 0 would end the note instead, so it is 1 at
        least, and 127 at most. */
    static int sentVelocity (int velocity) noexcept;

    /** "C", "C#", ... "B" followed by note / 12: note 36 is "C3". */
    static juce::String noteName (int note);

    /** "Play Chn: 1 Key: C3 Vel: 100". */
    static juce::String playText (int channel, int note, int velocity);

    /** "Note Velocity: 125". */
    static juce::String velocityText (int velocity);

    /** "Octave 1" for base note 36: base note / 12 - 2, signed. */
    static juce::String octaveText (int baseNote);

    /** "All Notes OFF". */
    static juce::String allNotesOffText();
};
