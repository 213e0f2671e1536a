// The control edition's audio callback and its share of the processor: no MIDI clock, no forwarding of the
// host's MIDI and no latency. The host's MIDI is dropped unread, the synthesizer's notes are spread over the
// block for the host, and every message to the synthesizer leaves at once.
//
// Threads: processBlock runs on the host's audio thread and holds midiState's lock only while it moves the
// waiting notes.

#include "processor/TesselAudioProcessor.h"

#include <cmath>

namespace
{
/** Rounds to the nearest whole number, halfway cases to the even neighbour. */
double roundHalfEven (double x) noexcept
{
    const auto down = std::floor (x);
    const auto fraction = x - down;

    if (fraction != 0.5)
        return fraction < 0.5 ? down : down + 1.0;

    return std::fmod (down, 2.0) == 0.0 ? down : down + 1.0;
}
} // namespace

//==============================================================================
// There is no clock state in this edition: none is ever made, so there is none to delete.
void TesselAudioProcessor::ClockStateDeleter::operator() (MidiClockState*) const noexcept {}

MidiClockState* TesselAudioProcessor::createClockState()
{
    return nullptr;
}

juce::MidiBuffer TesselAudioProcessor::reservedMidiBuffer (int)
{
    return {};
}

void TesselAudioProcessor::refreshClockSetting() {}

int TesselAudioProcessor::midiLatencyMs() const
{
    return 0;
}

//==============================================================================
void TesselAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    {
        const juce::ScopedLock sl (midiState.lock);

        // What the host sent stays here: nothing is forwarded, answered or passed back.
        midi.clear();

        auto& notes = midiState.hostNoteBuffer;

        // A block without samples has no place for a note; the notes wait for the next block.
        if (numSamples > 0 && ! notes.isEmpty())
        {
            const auto first = (juce::int64) notes.getFirstEventTime();
            const auto last = (juce::int64) notes.getLastEventTime();
            const auto scale = (double) numSamples / (double) (last - first + 1);

            for (const auto meta : notes)
            {
                const auto p = roundHalfEven ((double) ((juce::int64) meta.samplePosition - first) * scale);
                midi.addEvent (meta.data, meta.numBytes, (int) juce::jlimit (0.0, (double) (numSamples - 1), p));
            }

            notes.clear();
        }
    }

    // Audio passes unchanged; output channels without an input are silent.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}
