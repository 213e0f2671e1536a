/*
 * Moves waiting notes into the block by scaling each note's offset from the first, rounding half
 * to even and clamping, then empties the waiting buffer.
 */
#include "processor/SynthNoteSpread.h"

#include "midi/MidiCntrState.h"

#include <cmath>

namespace SynthNoteSpread
{
double roundHalfEven (double x) noexcept
{
    const auto down = std::floor (x);
    const auto fraction = x - down;

    if (fraction != 0.5)
        return fraction < 0.5 ? down : down + 1.0;

    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return std::fmod (down, 2.0) == 0.0 ? down : down + 1.0;
}

void moveToHost (MidiCntrState& state, juce::MidiBuffer& destination, int numSamples)
{
    auto& notes = state.hostNoteBuffer;

    if (numSamples <= 0 || notes.isEmpty())
        return;

    const auto first = (juce::int64) notes.getFirstEventTime();
    // The span counts both end stamps, so stamps 0 and 9 over 512 samples put the last at 460.8,
    // rounded 461.
    const auto span = (double) ((juce::int64) notes.getLastEventTime() - first + 1);

    for (const auto meta : notes)
    {
        const auto spread = roundHalfEven ((double) ((juce::int64) meta.samplePosition - first) * numSamples / span);
        destination.addEvent (meta.data, meta.numBytes, (int) juce::jlimit (0.0, (double) (numSamples - 1), spread));
    }

    notes.clear();
}
} // namespace SynthNoteSpread
