#pragma once

#include <gtest/gtest.h>

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"
#include "support/StateReads.h"
#include "support/TempHome.h"

#include <atomic>
#include <thread>
#include <vector>

namespace tessel::test
{
/** Host facts a test chooses: a main display of the given usable width, never Logic. */
inline ProcessorHostFacts hostFactsWithDisplayWidth (int usableWidth)
{
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [usableWidth] { return usableWidth; };
    facts.hostIsLogic = [] { return false; };
    return facts;
}

/** What a host hears from the processor: parameter changes and change gestures, in order. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    struct Change
    {
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
        log.push_back ("change " + juce::String (index));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        begins.push_back (index);
        log.push_back ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ends.push_back (index);
        log.push_back ("end " + juce::String (index));
    }

    void clear()
    {
        changes.clear();
        begins.clear();
        ends.clear();
        log.clear();
    }

    std::vector<Change> changes;
    std::vector<int> begins, ends;
    std::vector<juce::String> log;
};

/**
    A processor as a host holds it, with the simulated synthesizer behind in-process MIDI ports: the
    processor's output goes to the synthesizer and the synthesizer's output comes into the processor.
*/
class ProcessorWithSynth : public testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
        beforePortsOpen();
        openPort (false, synth.outputName());
        openPort (true, synth.inputName());
        processor->addListener (&host);
        processor->prepareToPlay (48000.0, 512);
        takeEvents();
    }

    void TearDown() override
    {
        if (processor != nullptr)
            processor->removeListener (&host);

        processor.reset();
    }

    /** What a fixture does to the processor before anything reaches it from the synthesizer. */
    virtual void beforePortsOpen() {}

    void openPort (bool isInput, const juce::String& name)
    {
        auto& ports = *processor->midiState.portHandler;
        ports.updateDeviceList (isInput);
        const auto names = ports.getAvailableNames (isInput);
        processor->midiState.openDevice (isInput, names.indexOf (name));
        ASSERT_TRUE (isInput ? ports.inputOpen.load() : ports.outputOpen.load()) << name;
    }

    /** The StateEvent words posted since the last call. */
    std::vector<juce::uint64> takeEvents()
    {
        juce::Array<juce::uint64> words;
        processor->midiState.takeStateEvents (words);
        return { words.begin(), words.end() };
    }

    /** What the synthesizer received, each message as its bytes, once count messages have come. */
    std::vector<std::vector<juce::uint8>> received (int count)
    {
        EXPECT_TRUE (synth.waitForReceived (count, 3000)) << "expected " << count << " messages";
        return synth.getReceivedBytes();
    }

    /** The edit buffer, one of our copies of the synthesizer's programs and a whole such bank. */
    ProgramRecord editBuffer() { return editBufferOf (processor->midiState); }
    ProgramRecord ourProgram (int bank, int program) { return ourProgramOf (processor->midiState, bank, program); }
    std::vector<ProgramRecord> ourBank (int bank) { return ourBankOf (processor->midiState, bank); }

    /** True when the synthesizer received nothing within the given time. */
    bool receivesNothingWithin (int milliseconds)
    {
        runMessageLoopFor (milliseconds);
        return synth.getReceivedBytes().empty();
    }

    InProcessMidi midi;
    InProcessMidi::Installed use { midi };
    SimulatedDirad synth { midi };
    HostRecorder host;
    std::unique_ptr<TesselAudioProcessor> processor;
};

using Bytes = std::vector<juce::uint8>;

/** A thread of the synthesizer's talking into our input until stop is set: an NRPN change and a note each
    round, an edit-buffer dump every 25th, a round about every millisecond. For the thread stress tests. */
inline std::thread streamFromSynth (SimulatedDirad& synth, const std::atomic<bool>& stop)
{
    return std::thread ([&synth, &stop]
    {
        for (int i = 0; ! stop; ++i)
        {
            synth.sendNrpn (i % 100, i % 128);
            synth.send (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 90));

            if (i % 25 == 0)
                synth.sendEditBufferDump();

            synth.waitUntilIdle (1000);
            juce::Thread::sleep (1);
        }
    });
}

/** A StateEvent word's fields as a tuple for comparisons. */
inline std::tuple<juce::uint32, juce::uint32, juce::uint32, juce::uint32> fieldsOf (juce::uint64 word)
{
    return { StateEvent::getType (word), StateEvent::getChannelBits (word), StateEvent::getIndex (word),
             StateEvent::getValue (word) };
}

/** The types of a list of StateEvent words. */
inline std::vector<juce::uint32> typesOf (const std::vector<juce::uint64>& words)
{
    std::vector<juce::uint32> types;

    for (auto w : words)
        types.push_back (StateEvent::getType (w));

    return types;
}
} // namespace tessel::test
