#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class MidiCntrState;

/**
    The synthesizer's notes on their way to the host: the audio callback of either edition moves the notes that
    arrived since the last block (time-stamped in milliseconds) into the host's MIDI buffer, spread over the
    block in the order and with the spacing they arrived with. The first lands at sample 0; a note d ms after
    the first at d * numSamples / (span + 1), halves to the even neighbour, kept inside the block.

    A block of no samples has no place for a note: the notes wait for the next block.

    Threads: the audio thread, with the state's lock held by the caller. Allocates nothing beyond what the
    destination buffer needs to grow.
*/
namespace SynthNoteSpread
{
/** Moves the waiting notes of state.hostNoteBuffer into destination, after what it holds already. */
void moveToHost (MidiCntrState& state, juce::MidiBuffer& destination, int numSamples);

/** Rounds to the nearest whole number, halfway cases to the even neighbour. */
double roundHalfEven (double x) noexcept;
} // namespace SynthNoteSpread
