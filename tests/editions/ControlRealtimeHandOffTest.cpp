// The control edition's host writes on the audio thread take the port handler's queue, as the instrument's
// do: with the synthesizer's port held the way a stuck driver would hold it, the writes still finish, and
// once it is let go the synthesizer receives what a direct send would have given it, in order.

#include <gtest/gtest.h>

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "processor/ProcessorFixture.h"
#include "processor/TesselAudioProcessor.h"
#include "support/AudioThread.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"

namespace
{
using tessel::test::AudioThread;
using tessel::test::InProcessMidi;
using tessel::test::SimulatedDirad;

using Bytes = std::vector<juce::uint8>;

TEST (ControlRealtimeHandOff, HostWritesOnTheAudioThreadNeverWaitForTheOutput)
{
    InProcessMidi midi;
    InProcessMidi::Installed use (midi);
    SimulatedDirad synth (midi);

    auto processor = std::make_unique<TesselAudioProcessor> (tessel::test::hostFactsWithDisplayWidth (1440));
    auto& state = processor->midiState;
    auto& ports = *state.portHandler;
    ports.updateDeviceList (false);
    state.openDevice (false, ports.getAvailableNames (false).indexOf (synth.outputName()));
    ASSERT_TRUE (ports.outputOpen.load());
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);

    auto parameter = -1;
    for (int i = 0; parameter < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (state.parameterTables.maxValue (i) > 1)
            parameter = i;

    ASSERT_GE (parameter, 0);
    const auto max = state.parameterTables.maxValue (parameter);
    const auto nrpn = state.parameterTables.nrpnNumber (parameter);
    int current = 0;
    {
        const juce::ScopedLock sl (state.lock);
        current = state.workingBank->getEditBufferRecord().bytes[(size_t) parameter];
    }
    const auto value = current != max ? max : 0;

    AudioThread audio;
    midi.holdOutput (synth.outputIdentifier(), true);

    // A block (it sends nothing in this edition), then the first write, which gets the
    // sender thread stuck in the held port, and the others queue behind it.
    ASSERT_TRUE (audio.run ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer host;
        processor->processBlock (buffer, host);
        processor->setParameter (HostParameterTable::volumeIndex, 1.0f);
    }));
    ASSERT_TRUE (midi.waitUntilHandOverIsHeld (synth.outputIdentifier()));

    ASSERT_TRUE (audio.run ([&]
    {
        processor->setParameter (parameter, (float) value / (float) max);
        processor->setParameter (HostParameterTable::pitchBendIndex, 1.0f);
        processor->setParameter (HostParameterTable::channelPressureIndex, 1.0f);
        processor->setParameter (HostParameterTable::programIndex, 3.0f / 127.0f);
    })) << "a host write waited for the stuck output";

    midi.holdOutput (synth.outputIdentifier(), false);

    const std::vector<Bytes> expected { { 0xb0, 7, 127 },
                                        { 0xb0, 99, (juce::uint8) ((nrpn >> 7) & 127) },
                                        { 0xb0, 98, (juce::uint8) (nrpn & 127) },
                                        { 0xb0, 6, (juce::uint8) ((value / 128) & 127) },
                                        { 0xb0, 38, (juce::uint8) (value % 128) },
                                        { 0xe0, 0x6b, 0x7f },
                                        { 0xd0, 127 },
                                        { 0xb0, 32, 0 },
                                        { 0xc0, 3 } };

    ASSERT_TRUE (synth.waitForReceived ((int) expected.size()));
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (synth.getReceivedBytes(), expected);
    EXPECT_EQ (ports.getDroppedMessageCount(), 0);

    processor.reset();
}
} // namespace
