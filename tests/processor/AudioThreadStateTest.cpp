#include "processor/ProcessorFixture.h"

#include "support/AudioThread.h"

/*
    The audio thread and the controller state: what the audio thread posts reaches the event list without a
    listener call on that thread and in the order of posting, and a block that finds the state's lock held
    by another thread finishes at once, leaving what needs the state for the next block that gets it.
*/
namespace
{
using namespace tessel::test;

using Bytes = std::vector<juce::uint8>;

/** An event listener that notes on which threads it was called. */
class CallRecorder : public MidiCntrStateListener
{
public:
    void midiCntrStateChanged (MidiCntrState*) override
    {
        const std::lock_guard<std::mutex> sl (mutex);
        threads.push_back (juce::Thread::getCurrentThreadId());
    }

    std::vector<juce::Thread::ThreadID> calls()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return threads;
    }

private:
    std::mutex mutex;
    std::vector<juce::Thread::ThreadID> threads;
};

class AudioThreadState : public ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        processor->setRateAndBufferSizeDetails (48000.0, 64);
        processor->prepareToPlay (48000.0, 64);
        state().thruHostToOut = false;
        state().clockOn = false;
        processor->refreshClockSetting();

        // A first block on the helper thread, the host's audio thread.
        ASSERT_TRUE (runBlock ({}));
        takeEvents();
    }

    MidiCntrState& state() { return processor->midiState; }

    /** Runs one 64-sample block with the given host MIDI on the audio thread, then job there too; false if
        it did not finish within a second. The host's MIDI output of the block is kept in hostOut. */
    bool runBlock (std::vector<Bytes> hostMidi, std::function<void()> job = {})
    {
        return audio.run (
            [this, hostMidi, job]
            {
                juce::AudioBuffer<float> buffer (2, 64);
                buffer.clear();
                juce::MidiBuffer midiBuffer;

                for (const auto& b : hostMidi)
                    midiBuffer.addEvent (b.data(), (int) b.size(), 0);

                processor->processBlock (buffer, midiBuffer);
                hostOut = midiBuffer;

                if (job)
                    job();
            },
            1000);
    }

    AudioThread audio;
    juce::MidiBuffer hostOut;
};

std::vector<juce::uint32> eventTypesOf (const std::vector<juce::uint64>& words)
{
    std::vector<juce::uint32> types;

    for (auto w : words)
        types.push_back (StateEvent::getType (w));

    return types;
}
} // namespace

TEST_F (AudioThreadState, AudioThreadEventsCallNoListenerThereAndKeepTheirPlaceAmongOtherThreadsEvents)
{
    CallRecorder recorder;
    state().addMidiCntrStateListener (&recorder);

    // Message thread, audio thread (notes, controller, pitch bend, a host write), message thread again.
    state().postStateEvent (globalDumpRequestedEvent, 0, 0, 0);
    ASSERT_TRUE (runBlock ({ { 0x90, 60, 100 }, { 0xb1, 7, 20 }, { 0xe0, 0, 64 }, { 0x80, 60, 0 } },
                           [this] { processor->setParameter (HostParameterTable::pitchBendIndex, 1.0f); }));
    EXPECT_TRUE (state().hasRealtimeEvents());
    state().postStateEvent (globalDumpReceivedEvent, 0, 0, 0);

    const auto words = takeEvents();
    EXPECT_EQ (eventTypesOf (words), (std::vector<juce::uint32> { globalDumpRequestedEvent, noteOnEvent, controllerEvent,
                                                             pitchBendEvent, noteOffEvent, pitchBendEvent,
                                                             globalDumpReceivedEvent }));
    ASSERT_EQ (words.size(), 7u);
    EXPECT_EQ (words[1], StateEvent::make (noteOnEvent, 1, 60, 100));
    EXPECT_EQ (words[2], StateEvent::make (controllerEvent, 2, 7, 20));
    EXPECT_FALSE (state().hasRealtimeEvents());

    // The listener heard only the two posts of this (the message) thread.
    const auto calls = recorder.calls();
    EXPECT_EQ (calls, (std::vector<juce::Thread::ThreadID> (2, juce::Thread::getCurrentThreadId())));
    state().removeMidiCntrStateListener (&recorder);
}

TEST_F (AudioThreadState, ABlockThatFindsTheStateBusyFinishesAndTheNextBlockDoesWhatWaited)
{
    // A note from the synthesizer waits for the host.
    synth.send (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90));
    ASSERT_TRUE (runMessageLoopUntil ([this] { const juce::ScopedLock sl (state().lock); return ! state().hostNoteBuffer.isEmpty(); }));
    takeEvents();

    auto parameter = -1;
    for (int i = 0; parameter < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (state().parameterTables.maxValue (i) > 1)
            parameter = i;

    ASSERT_GE (parameter, 0);
    const auto max = state().parameterTables.maxValue (parameter);
    const auto before = editBuffer();
    const auto expectedProgram = ourProgram (1, 5);
    const auto written = expectedProgram.bytes[(size_t) parameter] != max ? max : max - 1;
    synth.clearReceived();

    {
        // The message thread holds the lock, as it does across MIDI output and page refreshes: the block,
        // a host write after it and the framework's read before such a write all finish at once.
        const juce::ScopedLock sl (state().lock);
        ASSERT_TRUE (runBlock ({ { 0xb0, 32, 1 }, { 0xc0, 5 }, { 0x90, 64, 100 } },
                               [&]
                               {
                                   processor->getParameter (parameter);
                                   processor->setParameter (parameter, (float) written / (float) max);
                               }))
            << "the audio thread waited for the lock";

        // The note was reported, and what the synthesizer hears went out at once, in the host's order: the
        // bank select's answer (bank 1 with the program current then), the program change's, the write's
        // NRPN change. The edit buffer waits, while the host reads the program it selected with the write.
        EXPECT_TRUE (hostOut.isEmpty());
        EXPECT_EQ (state().workingBank->getEditBufferRecord().bytes, before.bytes);
        EXPECT_EQ (state().currentBank.load(), 1);
        EXPECT_EQ (state().currentProgram.load(), 5);
        EXPECT_EQ (processor->getParameter (parameter), HostParameterTable::normalisedFor (written, max));

        const auto nrpn = state().parameterTables.nrpnNumber (parameter);
        const auto sent = received (8);
        EXPECT_EQ (sent, (std::vector<Bytes> { { 0xb0, 32, 1 }, { 0xc0, 0 }, { 0xb0, 32, 1 }, { 0xc0, 5 },
                                               { 0xb0, 99, (juce::uint8) ((nrpn >> 7) & 127) },
                                               { 0xb0, 98, (juce::uint8) (nrpn & 127) },
                                               { 0xb0, 6, (juce::uint8) ((written >> 7) & 127) },
                                               { 0xb0, 38, (juce::uint8) (written & 127) } }));
        synth.clearReceived();
    }

    EXPECT_EQ (eventTypesOf (takeEvents()), (std::vector<juce::uint32> { noteOnEvent }));

    // The next block gets the lock: the selection's load, then the write made after it, then the waiting
    // note; nothing more goes to the synthesizer.
    ASSERT_TRUE (runBlock ({}));

    auto expected = expectedProgram;
    expected.bytes[(size_t) parameter] = (juce::uint8) written;
    EXPECT_EQ (editBuffer().bytes, expected.bytes);
    EXPECT_EQ (eventTypesOf (takeEvents()), (std::vector<juce::uint32> { editBufferReplacedEvent, programParameterEvent }));

    ASSERT_EQ (hostOut.getNumEvents(), 1);
    EXPECT_TRUE ((*hostOut.begin()).getMessage().isNoteOn());
    EXPECT_TRUE (receivesNothingWithin (20));
}

TEST_F (AudioThreadState, AHostProgramSelectionOnABusyAudioThreadLoadsWithTheNextBlock)
{
    {
        const juce::ScopedLock sl (state().lock);
        ASSERT_TRUE (runBlock ({}, [this] { processor->setCurrentProgram (7); }));
    }

    EXPECT_EQ (processor->getCurrentProgram(), 7);
    EXPECT_TRUE (takeEvents().empty());

    ASSERT_TRUE (runBlock ({}));
    EXPECT_EQ (eventTypesOf (takeEvents()), (std::vector<juce::uint32> { editBufferReplacedEvent, hostSelectedProgramEvent }));

    const juce::ScopedLock sl (state().lock);
    EXPECT_EQ (state().workingBank->getEditBufferRecord().bytes, state().workingBank->programAt (7).bytes);
}

TEST_F (AudioThreadState, WithNoOneDrainingTheAudioThreadsEventsStopAtTheRingsSize)
{
    std::vector<Bytes> notes;

    for (int k = 0; k < 512; ++k)
        notes.push_back ({ 0x90, (juce::uint8) (k % 128), 100 });

    const auto blocks = MidiCntrState::realtimeEventCapacity / 512 + 2;

    for (int b = 0; b < blocks; ++b)
        ASSERT_TRUE (runBlock (notes));

    EXPECT_EQ (state().getDroppedRealtimeEventCount(), (juce::int64) (blocks * 512 - MidiCntrState::realtimeEventCapacity));
    EXPECT_EQ ((int) takeEvents().size(), MidiCntrState::realtimeEventCapacity);
}
