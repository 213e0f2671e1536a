#include "processor/HostCallOrder.h"

#include "processor/TesselAudioProcessorEditor.h"

#include <thread>

/*
    A host that runs its process calls on a pool of workers: each call, made the way the framework's VST3
    wrapper makes it (parameter changes, then the block with the host's MIDI), runs on the other of two
    workers than the call before, while the synthesizer streams NRPN changes, notes and dumps into our input
    and the message thread keeps an editor open and now and then holds the controller state's lock through a
    call. No call waits, and the last change of the host lands last. Run in the normal build and under
    ThreadSanitizer, where any unguarded access is reported.
*/
namespace
{
using namespace tessel::test;

class WorkerPoolThreads : public ProcessorWithSynth
{
};
} // namespace

TEST_F (WorkerPoolThreads, CallsAlternatingBetweenTwoWorkersNeverWaitAndLandInOrder)
{
    auto& state = processor->midiState;
    processor->setRateAndBufferSizeDetails (48000.0, 64);
    processor->prepareToPlay (48000.0, 64);
    state.thruHostToOut = true;

    auto parameter = -1;
    for (int i = 0; parameter < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (state.parameterTables.maxValue (i) >= 100)
            parameter = i;

    ASSERT_GE (parameter, 0);
    const auto max = state.parameterTables.maxValue (parameter);

    std::atomic<bool> stop { false };
    auto synthesizer = streamFromSynth (synth, stop);

    AudioThread workers[2];
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    constexpr int numCalls = 300;

    for (int k = 0; k < numCalls; ++k)
    {
        HostProcessCall call;
        call.changes.push_back ({ parameter, (float) (k % 100) / (float) max });
        call.changes.push_back ({ HostParameterTable::pitchBendIndex, (float) (k % 50) / 49.0f });

        if (k % 7 == 0)
            call.changes.push_back ({ HostParameterTable::programIndex, (float) (k % 128) / 127.0f });

        if (k % 11 == 0)
            call.selectProgram = k % 128;

        call.midi = { { 0x90, (juce::uint8) (48 + k % 24), 100 }, { 0x80, (juce::uint8) (48 + k % 24), 0 } };

        if (k % 5 == 0)
            call.midi.push_back ({ 0xc0, (juce::uint8) (k % 128) });

        if (k % 13 == 0)
            call.midi.push_back ({ 0xb0, 32, (juce::uint8) (k % 4) });

        call.stateBusy = k % 3 != 0;

        ASSERT_TRUE (runHostProcessCall (*processor, workers[k % 2], call)) << "call " << k << " waited";

        if (k % 10 == 0)
            runMessageLoopFor (2);
    }

    stop = true;
    synthesizer.join();
    synth.waitUntilIdle (3000);
    runMessageLoopFor (20);

    // The last change: a write while the state is busy, then a call on the other worker with a free state.
    const auto last = (editBuffer().bytes[(size_t) parameter] + 1) % (max + 1);
    ASSERT_TRUE (runHostProcessCall (*processor, workers[0], { { { parameter, (float) last / (float) max } }, {}, {}, true }));
    ASSERT_TRUE (runHostProcessCall (*processor, workers[1], { {}, {}, {}, false }));

    EXPECT_EQ (editBuffer().bytes[(size_t) parameter], last);
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (processor->getParameter (parameter), HostParameterTable::normalisedFor (last, max));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    EXPECT_FALSE (processor->waitingHostWork.hasWaiting());

    processor->editorBeingDeleted (editor.get());
    editor.reset();
}
