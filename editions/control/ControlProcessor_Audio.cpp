// The control edition's audio callback and its share of the processor: no MIDI clock, no forwarding of the
// host's MIDI and no latency. The host's MIDI is dropped unread, the synthesizer's notes are spread over the
// block for the host, and every message to the synthesizer leaves at once.
//
// Threads: processBlock runs on the host's audio thread or any worker of its process graph, a thread that
// must not wait (MustNotWait) unless it is the message thread: it never waits on a lock that another thread
// may hold across MIDI output, painting, file work or a page refresh, never allocates and never calls a
// listener. midiState's lock is only tried (withControllerState): held, the block does the host work that
// earlier host calls left waiting (see TesselAudioProcessor::waitingHostWork) and moves the synthesizer's
// notes to the host; busy, the notes wait for the next block and the waiting work for the next holder.

#include "processor/TesselAudioProcessor.h"

#include "midi/MIDI_PORTS_Control.h"
#include "processor/SynthNoteSpread.h"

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
    // Whatever thread the host chose for this block: unless it is the message thread, it must not wait.
    const MustNotWait::HostCall call;
    const auto numSamples = buffer.getNumSamples();
    auto* const ports = midiState.portHandler.get();

    if (ports != nullptr)
        ports->beginAudioBlock();

    // What the host sent stays here: nothing is forwarded, answered or passed back.
    midi.clear();

    withControllerState ([&] (WaitingHostWork* waiting)
    {
        if (waiting == nullptr)
            SynthNoteSpread::moveToHost (midiState, midi, numSamples);
    });

    // Audio passes unchanged; output channels without an input are silent.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (ports != nullptr)
        ports->endAudioBlock();
}
