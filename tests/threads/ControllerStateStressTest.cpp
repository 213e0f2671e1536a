#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

/*
    Threads meeting on the controller state, as they do in a host: the MIDI input and audio threads post
    events and queue parameter changes, the message thread drains both channels, and editors come and go
    (listeners added and removed, and destroyed right after). Run in the normal build and under
    ThreadSanitizer, where any unguarded access is reported.
*/
namespace
{
using tessel::test::InProcessMidi;
using tessel::test::MidiCapture;
using tessel::test::SimulatedDirad;

constexpr int postsPerRun = 20000;   // below 65,536: the value field never wraps

/** A listener that is destroyed right after its removal: a call after that is a use after free. */
struct CountingListener : MidiCntrStateListener, stateListener
{
    ~CountingListener() override { alive = 0; }

    void midiCntrStateChanged (MidiCntrState* source) override
    {
        EXPECT_EQ (alive, aliveMark);
        EXPECT_NE (source, nullptr);
        ++calls;
    }

    void stateChanged() override
    {
        EXPECT_EQ (alive, aliveMark);
        ++calls;
    }

    static constexpr int aliveMark = 0x5a5a;
    int alive = aliveMark;
    int calls = 0;   // only touched under the state's lock, by the posting thread
};

TEST (ControllerStateThreads, PostingDrainingAndListenersOnThreeThreads)
{
    InProcessMidi midi;
    MidiCntrState state (midi);
    state.initialiseState (false);

    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } changeCounter;
    state.addChangeListener (&changeCounter);

    std::atomic<bool> producerDone { false };
    std::atomic<bool> stop { false };

    // Producer: the MIDI input or audio thread.
    std::thread producer ([&]
    {
        for (int i = 0; i < postsPerRun; ++i)
        {
            state.postStateEvent (23, 0, (juce::uint32) (i % 184), (juce::uint32) (i & 0xffff));
            state.queueParameterChange (i % 443, i & 0x3fff);

            if (i % 64 == 0)
                state.postKeyEvent (726, i % 10);
        }

        producerDone = true;
    });

    // Drainer: the message thread's asynchronous update and change listener, here on a thread of its own.
    std::vector<juce::uint64> drainedEvents;
    std::vector<juce::uint32> drainedChanges;
    std::thread drainer ([&]
    {
        juce::Array<juce::uint64> events;
        juce::Array<juce::uint32> changes;

        for (;;)
        {
            const bool last = producerDone.load();
            events.clearQuick();
            changes.clearQuick();
            state.takeStateEvents (events);
            state.takeParameterChanges (changes);
            drainedEvents.insert (drainedEvents.end(), events.begin(), events.end());
            drainedChanges.insert (drainedChanges.end(), changes.begin(), changes.end());

            if (last)
                break;

            std::this_thread::yield();
        }
    });

    // Editors opening and closing: listeners added, removed and destroyed at once.
    std::thread editors ([&]
    {
        std::mt19937 random (7);

        while (! stop)
        {
            auto listener = std::make_unique<CountingListener>();
            state.addMidiCntrStateListener (listener.get());
            state.addStateListener (listener.get());
            state.addMidiCntrStateListener (listener.get());   // no duplicate

            if (random() % 2 == 0)
                std::this_thread::yield();

            state.removeStateListener (listener.get());
            state.removeMidiCntrStateListener (listener.get());
            listener.reset();
        }
    });

    // The message thread keeps its loop running, so the change messages are delivered meanwhile.
    tessel::test::runMessageLoopUntil ([&] { return producerDone.load(); }, 120000);
    producer.join();
    drainer.join();
    stop = true;
    editors.join();
    tessel::test::runMessageLoopUntil ([&] { return changeCounter.calls > 0; }, 2000);
    state.removeChangeListener (&changeCounter);

    // Every parameter change arrives once, in order (the queue has no cap).
    ASSERT_EQ ((int) drainedChanges.size(), postsPerRun);

    for (int i = 0; i < postsPerRun; ++i)
        ASSERT_EQ (drainedChanges[(size_t) i], ParameterChangeWord::make (i % 443, i & 0x3fff)) << i;

    // Events arrive in order; while the drainer lagged the cap may have dropped the oldest, never the newest.
    juce::uint32 previous = 0;
    int parameterEvents = 0, keyEvents = 0;

    for (auto word : drainedEvents)
    {
        if (StateEvent::getType (word) == keyCommandEvent)
        {
            ++keyEvents;
            continue;
        }

        ASSERT_EQ (StateEvent::getType (word), (juce::uint32) programParameterEvent);
        const auto value = StateEvent::getValue (word);

        if (parameterEvents > 0)
            ASSERT_GT (value, previous) << "events keep their order";

        previous = value;
        ++parameterEvents;
    }

    EXPECT_GT (parameterEvents, 0);
    EXPECT_EQ (previous, (juce::uint32) ((postsPerRun - 1) & 0xffff));
    EXPECT_GT (changeCounter.calls, 0);
    EXPECT_TRUE (state.eventListeners.isEmpty());
    EXPECT_TRUE (state.stateListeners.isEmpty());
}

TEST (ControllerStateThreads, SendingWhileTheOutputIsSwitchedAndClosed)
{
    InProcessMidi midi;
    MidiCapture first, second;
    const auto a = midi.addOutput ("Synth A", &first);
    const auto b = midi.addOutput ("Synth B", &second);

    MidiCntrState state (midi);
    state.initialiseState (false);
    auto& ports = *state.portHandler;

    std::atomic<bool> stop { false };
    std::atomic<int> sent { 0 };

    // The audio and host threads send while the user switches ports in the GLOBALS window.
    auto sender = [&] (int controller)
    {
        while (! stop)
        {
            ports.sendControlChange (1, controller, 1);
            ports.sendPitchBend (1, 8192);
            ++sent;
        }
    };

    std::thread audio (sender, 1);
    std::thread host (sender, 2);

    for (int round = 0; round < 200; ++round)
    {
        ports.updateDeviceList (false);
        state.openDevice (false, round % 2);
        juce::Thread::sleep (round % 3);
        ports.closeDevice (false, ports.openOutputIndex.load());

        if (round % 50 == 25)
        {
            // A device disappears while its output may be open.
            midi.removePort (b);
            ports.updateDeviceList (false);
        }
    }

    state.openDevice (false, 0);
    stop = true;
    audio.join();
    host.join();

    EXPECT_GT (sent.load(), 0);
    EXPECT_TRUE (midi.waitUntilIdle (a));
    EXPECT_GT (first.size() + second.size(), 0);

    // Every message arrived whole.
    for (const auto& bytes : first.getBytes())
        EXPECT_TRUE (bytes == std::vector<juce::uint8> ({ 0xb0, 1, 1 }) || bytes == std::vector<juce::uint8> ({ 0xb0, 2, 1 })
                     || bytes == std::vector<juce::uint8> ({ 0xe0, 0, 0x40 }));
}

TEST (ControllerStateThreads, ShutDownWhileTheSynthesizerSends)
{
    for (int round = 0; round < 10; ++round)
    {
        InProcessMidi midi;
        SimulatedDirad synth (midi);

        {
            MidiCntrState state (midi);
            state.initialiseState (false);

            ASSERT_EQ (state.portHandler->getAvailableNames (true).indexOf (synth.inputName()), 0);
            state.portHandler->updateDeviceList (true);
            state.openDevice (true, 0);
            ASSERT_TRUE (state.portHandler->inputOpen.load());

            // Unasked dumps, notes and controllers keep arriving while the state is destroyed.
            for (int i = 0; i < 60; ++i)
            {
                synth.sendProgramDump (i % 4, i % 128);
                synth.send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
                synth.sendNrpn (384, i);
            }

            juce::Thread::sleep (round);
        }

        EXPECT_FALSE (midi.isOpen (synth.inputIdentifier()));
    }
}
} // namespace
