#pragma once

#include "processor/ProcessorFixture.h"

#include "support/AudioThread.h"

#include <optional>

namespace tessel::test
{
/**
    A host's process calls as the framework's VST3 wrapper makes them: the call's parameter changes first,
    each through setParameter unless getParameter already answers its value (the wrapper skips those), the
    host's program selection among them, then processBlock with the call's MIDI. Each call runs on a worker
    thread of the host's, and may find the controller state held by another thread (the message thread, as
    across MIDI output or a page refresh).
*/
struct HostProcessCall
{
    struct Change
    {
        int index;
        float value;
    };

    std::vector<Change> changes;
    std::optional<int> selectProgram;
    std::vector<Bytes> midi;
    bool stateBusy = false;
};

/** Runs one call the wrapper's way on the given worker; false when it did not finish within a second. */
inline bool runHostProcessCall (TesselAudioProcessor& processor, AudioThread& worker, const HostProcessCall& call,
                                int blockSize = 64)
{
    const auto run = [&]
    {
        return worker.run (
            [&]
            {
                JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

                for (const auto& change : call.changes)
                    if (processor.getParameter (change.index) != change.value)
                        processor.setParameter (change.index, change.value);

                JUCE_END_IGNORE_WARNINGS_GCC_LIKE

                if (call.selectProgram.has_value())
                    processor.setCurrentProgram (*call.selectProgram);

                juce::AudioBuffer<float> buffer (2, blockSize);
                buffer.clear();
                juce::MidiBuffer midiBuffer;

                for (const auto& bytes : call.midi)
                    midiBuffer.addEvent (bytes.data(), (int) bytes.size(), 0);

                processor.processBlock (buffer, midiBuffer);
            },
            1000);
    };

    if (! call.stateBusy)
        return run();

    const juce::ScopedLock sl (processor.midiState.lock);
    return run();
}
} // namespace tessel::test
