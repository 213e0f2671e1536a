/*
 * Checks a default-constructed processor with no synthesizer or MIDI ports behind it: its name,
 * that it takes and gives MIDI, its zero tail, one stereo input bus and one stereo output bus, and
 * that processBlock leaves every audio sample as it was.
 */
#include <gtest/gtest.h>

#include "processor/TesselAudioProcessor.h"

TEST (TesselAudioProcessor, DeclaresStereoBusesAndMidiBothWays)
{
    TesselAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Dirad VST");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (TesselAudioProcessor, PassesAudioThroughUnchanged)
{
    TesselAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    // Each sample gets its own value, channel times 100 plus index over 1000, so any altered,
    // swapped or zeroed sample fails the comparison.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, (float) (ch * 100 + i) / 1000.0f);

    const juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));

    processor.releaseResources();
}
