#include "processor/ProcessorFixture.h"

#include "processor/TesselAudioProcessorEditor.h"

#include <thread>

/*
    Editors opened and closed on the message thread while everything else keeps going: the synthesizer
    sends parameter changes, notes and edit-buffer dumps from its own thread (the MIDI input thread), the
    host plays blocks on an audio thread and automates program parameters from a third. Every one of them
    posts state events and so calls the listeners registered at that moment. A main component that stayed
    registered after its editor closed, or an update delivered to a deleted one, shows here (and under the
    sanitizers, any unguarded access).
*/
namespace
{
using namespace tessel::test;

class EditorThreads : public ProcessorWithSynth
{
};
} // namespace

TEST_F (EditorThreads, EditorsComeAndGoWhileTheSynthesizerAndTheHostKeepSending)
{
    std::atomic<bool> stop { false };

    std::thread synthesizer ([&]
                             {
                                 for (int i = 0; ! stop; ++i)
                                 {
                                     synth.sendNrpn (i % 100, i % 128);
                                     synth.send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
                                     synth.send (juce::MidiMessage::noteOff (1, 60));

                                     if (i % 16 == 0)
                                         synth.sendEditBufferDump();

                                     synth.waitUntilIdle (1000);
                                 }
                             });

    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, 512);
                           juce::MidiBuffer midiBuffer;
                           midiBuffer.ensureSize (1024);

                           while (! stop)
                           {
                               buffer.clear();
                               midiBuffer.clear();
                               midiBuffer.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 0);
                               processor->processBlock (buffer, midiBuffer);
                               std::this_thread::yield();
                           }
                       });

    std::thread automation ([&]
                            {
                                JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

                                for (int i = 0; ! stop; ++i)
                                {
                                    processor->setParameter (i % 50, (float) (i % 10) / 10.0f);
                                    std::this_thread::yield();
                                }

                                JUCE_END_IGNORE_WARNINGS_GCC_LIKE
                            });

    for (int round = 0; round < 10; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        runMessageLoopFor (10);
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        runMessageLoopFor (3);
    }

    stop = true;
    synthesizer.join();
    audio.join();
    automation.join();
    synth.waitUntilIdle (3000);
    runMessageLoopFor (20);

    const juce::ScopedLock sl (processor->midiState.lock);
    EXPECT_TRUE (processor->midiState.eventListeners.isEmpty());
    EXPECT_TRUE (processor->midiState.stateListeners.isEmpty());
}
