#include "midi/MIDI_PORTS_Control.h"
#include "processor/ProcessorFixture.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

/*
    The audio thread's road to the synthesizer with every other thread of a host at it at once: the audio
    thread runs blocks (clock, forwarded MIDI, answered program changes) and host writes between them and
    fills the port handler's queue; the sender thread empties it into the output; the synthesizer's MIDI
    arrives on the input thread; a second host thread writes parameters into the same queue; and the message
    thread sends notes, drains both event channels and switches the output between two synthesizers. Run in the
    normal build and under ThreadSanitizer, where any unguarded access is reported.
*/
namespace
{
using tessel::test::InProcessMidi;
using tessel::test::MidiCapture;
using tessel::test::SimulatedDirad;
using Bytes = std::vector<juce::uint8>;

constexpr int outputSwitches = 60; // the message thread's rounds of switching the output, as the test's length

/** A transport that plays on by one 64-sample block at every look, at a tempo that ticks often. */
class PlayingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (300.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        ppq += 64.0 * 300.0 / 60.0 / 48000.0;
        return info;
    }

    mutable double ppq = 0.0; // audio thread only
};

/** The forwarded events carry a running number: SysEx for non-commercial use with three 7-bit digits. */
Bytes numbered (int i)
{
    return { 0xf0, 0x7d, (juce::uint8) (i & 127), (juce::uint8) ((i >> 7) & 127), (juce::uint8) ((i >> 14) & 127), 0xf7 };
}

bool isNumbered (const Bytes& b) { return b.size() == 6 && b[0] == 0xf0 && b[1] == 0x7d && b[5] == 0xf7; }

int numberOf (const Bytes& b) { return b[2] + 128 * b[3] + 16384 * b[4]; }

/** Whole messages of the kinds this test sends, and nothing torn. */
bool isWhole (const Bytes& b)
{
    if (b.empty())
        return false;

    if (b[0] == 0xf8 || b[0] == 0xfa || b[0] == 0xfb || b[0] == 0xfc)
        return b.size() == 1;

    if (b[0] == 0xf2)
        return b.size() == 3;

    if (b[0] == 0xf0)
        return isNumbered (b);

    switch (b[0] & 0xf0)
    {
        case 0x80: case 0x90: case 0xa0: case 0xb0: case 0xe0:
            return b.size() == 3 && (b[1] & 0x80) == 0 && (b[2] & 0x80) == 0;
        case 0xc0: case 0xd0:
            return b.size() == 2 && (b[1] & 0x80) == 0;
        default:
            return false;
    }
}

TEST (RealtimeHandOffThreads, AudioMidiHostAndMessageThreadsMeetAtTheOutput)
{
    InProcessMidi midi;
    InProcessMidi::Installed use (midi);
    SimulatedDirad synth (midi);
    MidiCapture other;
    midi.addOutput ("Synth B", &other);

    auto processor = std::make_unique<TesselAudioProcessor> (tessel::test::hostFactsWithDisplayWidth (1440));
    auto& state = processor->midiState;
    auto& ports = *state.portHandler;

    const auto openOutput = [&] (const juce::String& name)
    {
        ports.updateDeviceList (false);
        state.openDevice (false, ports.getAvailableNames (false).indexOf (name));
    };

    ports.updateDeviceList (true);
    state.openDevice (true, ports.getAvailableNames (true).indexOf (synth.inputName()));
    openOutput (synth.outputName());
    ASSERT_TRUE (ports.inputOpen.load());
    ASSERT_TRUE (ports.outputOpen.load());

    processor->setRateAndBufferSizeDetails (48000.0, 64);
    processor->prepareToPlay (48000.0, 64);
    state.thruHostToOut = true;
    state.clockOn = true;
    processor->refreshClockSetting();
    PlayingHead playHead;
    processor->setPlayHead (&playHead);

    std::atomic<bool> audioDone { false };
    std::atomic<int> numberedSent { 0 };
    std::atomic<int> switchRounds { 0 };

    // The host's audio thread: blocks with forwarded MIDI, now and then a program change or bank select to
    // answer, and automation between blocks.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer host;
        host.ensureSize (4096);

        for (int block = 0; switchRounds < outputSwitches; ++block)
        {
            host.clear();

            // All at position 0, so that stamps never fall back within a block and the output keeps order.
            for (int k = 0; k < 8; ++k)
            {
                const auto b = numbered (numberedSent++);
                host.addEvent (b.data(), (int) b.size(), 0);
            }

            if (block % 50 == 0)
            {
                const juce::uint8 programChange[] = { 0xc0, (juce::uint8) (block / 50 % 128) };
                host.addEvent (programChange, 2, 0);
            }

            buffer.clear();
            processor->processBlock (buffer, host);

            processor->setParameter (HostParameterTable::volumeIndex, (float) (block % 128) / 127.0f);
            processor->setParameter (block % 184, (float) (block % 7) / 6.0f);

            // A host's blocks come at intervals; a few in a row, then the thread gives the others a turn.
            if (block % 4 == 3)
                juce::Thread::sleep (1);
        }

        audioDone = true;
    });

    // A host thread writing parameters outside the audio thread: it must not wait either, so its sends meet
    // the audio thread's in the port handler's queue.
    std::thread hostThread ([&]
    {
        for (int i = 0; ! audioDone; ++i)
        {
            processor->setParameter (HostParameterTable::pitchBendIndex, (float) (i % 100) / 99.0f);
            processor->setParameter (HostParameterTable::channelPressureIndex, (float) (i % 128) / 127.0f);

            // A host's automation thread comes at intervals too: spinning here, now that its calls never
            // wait, would only starve the other threads of the machine.
            if (i % 4 == 3)
                juce::Thread::sleep (1);
            else
                std::this_thread::yield();
        }
    });

    // The synthesizer keeps talking into our input: notes, NRPN changes and unasked program dumps.
    std::thread synthSender ([&]
    {
        for (int i = 0; ! audioDone; ++i)
        {
            synth.send (juce::MidiMessage::noteOn (1, 40 + i % 20, (juce::uint8) 90));
            synth.sendNrpn (i % 180, i % 100);

            if (i % 20 == 0)
                synth.sendProgramDump (i % 4, i % 128);

            juce::Thread::sleep (1);
        }
    });

    // The message thread: notes from the on-screen keyboard, the event channels drained, and the user
    // switching the output in the MIDI setup window.
    juce::Array<juce::uint64> events;
    juce::Array<juce::uint32> changes;

    for (int round = 0; ! audioDone; ++round)
    {
        state.sendNoteOn (1, 60 + round % 12, 100);
        state.sendNoteOff (1, 60 + round % 12);
        events.clearQuick();
        changes.clearQuick();
        state.takeStateEvents (events);
        state.takeParameterChanges (changes);

        if (round % 12 == 3)
            openOutput ("Synth B");
        else if (round % 12 == 6)
            ports.closeDevice (false, ports.openOutputIndex.load());
        else if (round % 12 == 9)
        {
            openOutput (synth.outputName());
            ++switchRounds;
        }

        tessel::test::runMessageLoopFor (1);
    }

    audio.join();
    hostThread.join();
    synthSender.join();

    openOutput (synth.outputName());
    ASSERT_TRUE (ports.waitUntilWritten());
    ASSERT_TRUE (synth.waitUntilIdle());
    ASSERT_TRUE (midi.waitUntilIdle (synth.outputIdentifier()));

    // Every message arrived whole, and the audio thread's numbered messages in the order it sent them on
    // each synthesizer (some went nowhere while the output was closed or switched, some may have been
    // dropped by a full queue, and those are counted).
    int numberedReceived = 0;

    for (const auto& received : { synth.getReceivedBytes(), other.getBytes() })
    {
        int previous = -1;

        for (const auto& b : received)
        {
            ASSERT_TRUE (isWhole (b)) << juce::String::toHexString (b.data(), (int) b.size()).toStdString();

            if (isNumbered (b))
            {
                ASSERT_GT (numberOf (b), previous);
                previous = numberOf (b);
                ++numberedReceived;
            }
        }
    }

    EXPECT_GT (numberedReceived, 0);
    EXPECT_LE (numberedReceived, numberedSent.load());
    EXPECT_GT (synth.getReceivedBytes().size(), 0u);

    processor.reset();
}
} // namespace
