#pragma once

#include <gtest/gtest.h>

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"
#include "support/StateReads.h"

#include <atomic>
#include <thread>

namespace tessel::test
{
/**
    A controller state connected to the simulated synthesizer through the in-process MIDI service: the
    state's input reads "DIRAD X4 OUT", its output sends to "DIRAD X4 IN", and the processor's working bank
    is in place. The state's millisecond counter (note-buffer positions) is the fixture's clockMs.

    Threads: the test thread; the synthesizer and the MIDI input run on their own threads, so every check of
    what crossed the wire waits for it.
*/
class SynthRoad : public testing::Test
{
protected:
    void SetUp() override { buildState (true, true); }

    void TearDown() override
    {
        // The state's ports close before the synthesizer's ports go.
        state.reset();
    }

    void buildState (bool openInput, bool openOutput)
    {
        state = std::make_unique<MidiCntrState> (midi);
        state->millisecondCounter = [this] { return clockMs.load(); };
        state->initialiseState (false);
        state->workingBank = std::make_unique<Bank_Program> ("Program Bank");
        state->workingBank->initWithDefaultProgram();

        if (openInput)
            openPort (true);

        if (openOutput)
            openPort (false);
    }

    void openPort (bool isInput)
    {
        const auto name = isInput ? synth.inputName() : synth.outputName();
        const auto index = state->portHandler->getAvailableNames (isInput).indexOf (name);
        ASSERT_GE (index, 0);
        state->portHandler->updateDeviceList (isInput);
        state->openDevice (isInput, index);
        ASSERT_TRUE (isInput ? state->portHandler->inputOpen.load() : state->portHandler->outputOpen.load());
    }

    void closeOutput()
    {
        state->portHandler->closeDevice (false, state->portHandler->openOutputIndex.load());
        ASSERT_FALSE (state->portHandler->outputOpen.load());
    }

    //==============================================================================
    /** Moves the waiting events into `events` and returns all collected so far. */
    const std::vector<juce::uint64>& collectEvents()
    {
        juce::Array<juce::uint64> words;
        state->takeStateEvents (words);
        events.insert (events.end(), words.begin(), words.end());
        return events;
    }

    int countEvents (juce::uint32 type)
    {
        collectEvents();
        return (int) std::count_if (events.begin(), events.end(),
                                    [type] (auto word) { return StateEvent::getType (word) == type; });
    }

    /** Waits until `count` events of the type have been posted in all. */
    bool waitForEvents (juce::uint32 type, int count = 1, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (countEvents (type) < count)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }

    std::vector<juce::uint32> eventTypes()
    {
        std::vector<juce::uint32> types;

        for (auto word : collectEvents())
            types.push_back (StateEvent::getType (word));

        return types;
    }

    /** Every parameter change queued so far, as (parameter, value) pairs, oldest first. */
    std::vector<std::pair<int, int>> takeQueued()
    {
        juce::Array<juce::uint32> words;
        state->takeParameterChanges (words);
        std::vector<std::pair<int, int>> pairs;

        for (auto word : words)
            pairs.emplace_back (ParameterChangeWord::getParameter (word), ParameterChangeWord::getValue (word));

        return pairs;
    }

    //==============================================================================
    /** Sends a note that nothing else sends and waits until the synthesizer has it: everything sent before
        it has arrived by then. Returns what the synthesizer received before the marker, and clears it. */
    std::vector<std::vector<juce::uint8>> receivedBeforeMarker()
    {
        return synth.receivedBeforeMarker ([this] { state->sendNoteOn (1, 0x7f, 1); });
    }

    /** Sends bytes from the synthesizer and waits until the state's input callback has had them. */
    void fromSynth (const std::vector<juce::uint8>& bytes)
    {
        synth.sendBytes (bytes);
        ASSERT_TRUE (synth.waitUntilIdle());
    }

    void fromSynth (const juce::MidiMessage& message)
    {
        synth.send (message);
        ASSERT_TRUE (synth.waitUntilIdle());
    }

    ProgramRecord editBuffer() { return tessel::test::editBufferOf (*state); }

    ProgramRecord ourProgram (int bank, int program) { return tessel::test::ourProgramOf (*state, bank, program); }

    juce::uint8 globalByte (int offset)
    {
        const juce::ScopedLock sl (state->lock);
        return static_cast<const juce::uint8*> (state->globalParameters.getData())[offset];
    }

    InProcessMidi midi;
    InProcessMidi::Installed use { midi };
    SimulatedDirad synth { midi };
    std::atomic<juce::uint32> clockMs { 100000 };
    std::unique_ptr<MidiCntrState> state;
    std::vector<juce::uint64> events;
};

using Bytes = std::vector<juce::uint8>;
using ByteList = std::vector<Bytes>;
} // namespace tessel::test
