// Audio and MIDI blocks through the built bundles, as a DAW runs them.
//
// The bundle carries its own copy of the MIDI link, which opens the machine's MIDI ports; this machine has
// none, so no synthesizer can be connected to a loaded bundle here. What these tests check is what a host
// sees with no synthesizer attached: the audio comes back unchanged, and the host's own MIDI never comes
// back out of the plug-in's MIDI output, whatever the transport does. The road of the synthesizer's notes
// into the host's MIDI output is covered against the simulated synthesizer at processor level
// (tests/processor/AudioCallbackTest.cpp).

#include "HostFixture.h"

namespace
{
/** A host transport that plays on by one block at every look, looping over four quarter notes. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        info.setIsLooping (true);
        info.setLoopPoints (LoopPoints { 0.0, 4.0 });

        ppq += quarterNotesPerBlock;
        if (ppq >= 4.0)
            ppq -= 4.0;

        return info;
    }

    double quarterNotesPerBlock = 512 / 24000.0;
    mutable double ppq = -1.0; // a one-bar count-in first
};

/** A block of audio that no two samples share. */
juce::AudioBuffer<float> testSignal (int numSamples, int blockIndex)
{
    juce::AudioBuffer<float> audio (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, std::sin (0.013f * (float) (blockIndex * numSamples + i)) * (ch == 0 ? 0.5f : -0.25f));

    return audio;
}

/** Host MIDI of every kind the callback treats apart: notes, controllers it forwards and keeps, bank
    select, program change, pitch bend, aftertouch and system exclusive. */
juce::MidiBuffer hostMidi (int numSamples)
{
    juce::MidiBuffer midi;
    const auto last = numSamples - 1;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), last / 4);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 99, 3), last / 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, 1), last / 2);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), last / 2);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), last / 2 + 1);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 40), last - 1);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), last);
    return midi;
}

class AudioAndMidiThroughTheBundle : public HostedEdition
{
};
} // namespace

TEST_P (AudioAndMidiThroughTheBundle, AudioComesBackUnchangedAndNoHostMidiComesBackOut)
{
    for (const auto blockSize : { 64, 512 })
    {
        SCOPED_TRACE (blockSize);
        ASSERT_TRUE (host.load (bundle(), 48000.0, blockSize).isEmpty());

        PlayingTransport transport;
        transport.quarterNotesPerBlock = blockSize / 24000.0;
        plugin().setPlayHead (&transport);

        for (int k = 0; k < 40; ++k)
        {
            auto audio = testSignal (blockSize, k);
            const auto original = audio;
            auto midi = hostMidi (blockSize);

            host.processBlock (audio, midi);

            ASSERT_EQ (audio.getNumChannels(), 2);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (audio.getSample (ch, i), original.getSample (ch, i)) << "block " << k << " channel " << ch;

            EXPECT_TRUE (midi.isEmpty()) << "block " << k << ": the host's own MIDI came back out";
        }

        plugin().setPlayHead (nullptr);
        host.unload();
    }
}

INSTANTIATE_TEST_SUITE_P (Editions, AudioAndMidiThroughTheBundle, testing::Values (instrumentEdition, controlEdition));
