#include "processor/ProcessorFixture.h"

#include "processor/TesselAudioProcessorEditor.h"

#include <thread>

/*
    The audio thread's state events and answers with an editor open and everything else at it at once: the
    audio thread plays 64-sample blocks with the host's notes, wheels, bank selects and program changes and
    automates program parameters, the "PROGRAM" parameter and the host's program selection between them; a
    host thread automates from outside the audio thread; the synthesizer streams NRPN changes, notes and
    edit-buffer dumps into our input; and the message thread opens and closes editors, lets them drain, and
    now and then holds the controller state's lock as a slow page refresh would, so that the audio thread
    meets a busy state and leaves its work for a later block. Run in the normal build and under
    ThreadSanitizer, where any unguarded access is reported.
*/
namespace
{
using namespace tessel::test;

class AudioThreadEventThreads : public ProcessorWithSynth
{
};
} // namespace

TEST_F (AudioThreadEventThreads, EditorsDrainTheAudioThreadsEventsWhileEveryThreadKeepsGoing)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    auto& state = processor->midiState;
    processor->setRateAndBufferSizeDetails (48000.0, 64);
    processor->prepareToPlay (48000.0, 64);
    state.thruHostToOut = true;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer host;
        host.ensureSize (1024);

        for (int b = 0; ! stop; ++b)
        {
            host.clear();

            for (int k = 0; k < 8; ++k)
            {
                host.addEvent (juce::MidiMessage::noteOn (1, 48 + (b + k) % 24, (juce::uint8) 100), k);
                host.addEvent (juce::MidiMessage::noteOff (1, 48 + (b + k) % 24), 32 + k);
            }

            host.addEvent (juce::MidiMessage::pitchWheel (1, (b * 97) % 16384), 10);
            host.addEvent (juce::MidiMessage::controllerEvent (1, 1, b % 128), 20);

            if (b % 20 == 0)
                host.addEvent (juce::MidiMessage::programChange (1, b / 20 % 128), 40);

            if (b % 50 == 0)
                host.addEvent (juce::MidiMessage::controllerEvent (1, 32, b / 50 % 4), 39);

            buffer.clear();
            processor->processBlock (buffer, host);
            ++blocks;

            // The host's automation arrives on this thread between blocks.
            processor->getParameter (b % 184);
            processor->setParameter (b % 184, (float) (b % 11) / 10.0f);

            if (b % 30 == 0)
                processor->setParameter (HostParameterTable::programIndex, (float) (b / 30 % 128) / 127.0f);

            if (b % 45 == 0)
                processor->setCurrentProgram (b / 45 % 128);

            if (b % 4 == 3)
                juce::Thread::sleep (1);
        }
    });

    std::thread automation ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            processor->setParameter ((i * 7) % 184, (float) (i % 5) / 4.0f);
            processor->setParameter (HostParameterTable::pitchBendIndex, (float) (i % 100) / 99.0f);
            juce::Thread::sleep (1);
        }
    });

    auto synthesizer = streamFromSynth (synth, stop);

    for (int round = 0; round < 8; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        for (int step = 0; step < 5; ++step)
        {
            runMessageLoopFor (8);

            // A long page refresh: the audio thread finds the state busy meanwhile.
            const juce::ScopedLock sl (state.lock);
            juce::Thread::sleep (3);
        }

        processor->editorBeingDeleted (editor.get());
        editor.reset();
        runMessageLoopFor (3);
    }

    const auto blocksBeforeStop = blocks.load();
    stop = true;
    audio.join();
    automation.join();
    synthesizer.join();
    synth.waitUntilIdle (3000);

    EXPECT_GT (blocksBeforeStop, 40);

    // One last block on a free state does what earlier blocks left waiting.
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer host;
        processor->processBlock (buffer, host);
    }

    EXPECT_FALSE (processor->waitingHostWork.hasWaiting());

    // An editor opened now finds what the audio thread posted and drains it.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! state.hasRealtimeEvents(); }));
        processor->editorBeingDeleted (editor.get());
    }

    const juce::ScopedLock sl (state.lock);
    EXPECT_TRUE (state.eventListeners.isEmpty());
    EXPECT_TRUE (state.stateListeners.isEmpty());

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
