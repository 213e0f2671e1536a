#pragma once

// The instrument edition as a host holds it for the benchmarks: prepared at 48 kHz with its output to the
// synthesizer open, a transport, and the host's audio thread.

#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "support/AudioThread.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"

#include <cmath>
#include <functional>
#include <memory>

namespace tessel::bench
{
/** A transport that stands still, or plays on by one block at every look. */
class BenchPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);

        if (playing)
            ppq += blockSize / 24000.0; // quarter notes per block at 120 bpm and 48 kHz

        return info;
    }

    bool playing = false;
    int blockSize = 512;
    mutable double ppq = 0.0;
};

/** The processor prepared at 48 kHz with its output to the synthesizer open, and the host's audio thread
    that runs its blocks. With a streaming synthesizer, the simulated synthesizer's output is opened as our
    input too, so that what it sends reaches the controller state. */
class CallbackRig
{
public:
    explicit CallbackRig (int numSamples, bool withStreamingSynth = false) : blockSize (numSamples)
    {
        outputId = midi.addOutput (outputName);

        if (withStreamingSynth)
            synth = std::make_unique<tessel::test::SimulatedDirad> (midi);

        ProcessorHostFacts facts;
        facts.mainDisplayUsableWidth = [] { return 1440; };
        facts.hostIsLogic = [] { return false; };
        processor = std::make_unique<TesselAudioProcessor> (facts);

        auto& state = processor->midiState;
        auto& ports = *state.portHandler;
        ports.updateDeviceList (false);
        state.openDevice (false, ports.getAvailableNames (false).indexOf (outputName));

        if (synth != nullptr)
        {
            ports.updateDeviceList (true);
            state.openDevice (true, ports.getAvailableNames (true).indexOf (synth->inputName()));
        }

        processor->setRateAndBufferSizeDetails (48000.0, blockSize);
        processor->prepareToPlay (48000.0, blockSize);
        state.thruHostToOut = true;
        state.clockOn = true;
        processor->refreshClockSetting();

        playHead.blockSize = blockSize;
        processor->setPlayHead (&playHead);

        audio.setSize (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (ch, i, std::sin ((float) i * 0.01f + (float) ch));

        hostMidi.ensureSize (4096);
    }

    ~CallbackRig()
    {
        closeEditor();
        processor.reset();
    }

    bool outputIsOpen() const { return processor->midiState.portHandler->outputOpen; }

    bool inputIsOpen() const { return processor->midiState.portHandler->inputOpen; }

    /** One block; on the audio thread. */
    void run() { processor->processBlock (audio, hostMidi); }

    /** Runs the job on the host's audio thread and returns when it has finished. */
    void onAudioThread (std::function<void()> job) { audioThread.run (std::move (job), 60000); }

    /** The audio thread's identity, for the allocation counter. */
    pthread_t audioThreadId()
    {
        pthread_t id {};
        onAudioThread ([&id] { id = pthread_self(); });
        return id;
    }

    /** Runs a few blocks on the audio thread, so that the transport's first messages have gone. */
    void warmUp()
    {
        onAudioThread ([this]
        {
            for (int k = 0; k < 4; ++k)
                run();
        });

        handOver();
    }

    /** Opens the editor on this (the message) thread, as a host does. */
    void openEditor()
    {
        closeEditor();
        editor.reset (processor->createEditorIfNeeded());
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    /** The synthesizer's stream: edit number k is an NRPN change; every 100th change is followed by an
        edit-buffer dump. Any thread. */
    void streamEdit (int k)
    {
        synth->sendNrpn (k % 100, k % 128);

        if (k % 100 == 99)
            synth->sendEditBufferDump();
    }

    /** Lets the message thread handle what waits (the editor's drain and refresh), for about ms. */
    static void runMessageThreadFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** Fills the host's MIDI with 16 notes, each on and off, spread over the block. */
    void addHostNotes()
    {
        for (int k = 0; k < 16; ++k)
        {
            const auto on = (k * blockSize) / 16;
            const juce::uint8 noteOn[] = { 0x90, (juce::uint8) (48 + k), 100 };
            const juce::uint8 noteOff[] = { 0x80, (juce::uint8) (48 + k), 0 };
            hostMidi.addEvent (noteOn, 3, on);
            hostMidi.addEvent (noteOff, 3, juce::jmin (blockSize - 1, on + blockSize / 32));
        }
    }

    /** Writes what is due by now, as the sender thread does between two blocks; what the latency holds back
        stays for its time. */
    void handOver() { (void) processor->midiState.portHandler->waitUntilWritten (0); }

    juce::int64 dropped() const { return processor->midiState.portHandler->getDroppedMessageCount(); }

    int delivered() const { return midi.getDeliveredCount (outputId); }

    static constexpr const char* outputName = "BENCH DIRAD IN";

    const int blockSize;
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    std::unique_ptr<tessel::test::SimulatedDirad> synth;
    juce::String outputId;
    BenchPlayHead playHead;
    std::unique_ptr<TesselAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer hostMidi;
    tessel::test::AudioThread audioThread;
};
} // namespace tessel::bench
