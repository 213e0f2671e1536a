#include "processor/ProcessorFixture.h"

#include "midi/MidiOutputQueue.h"
#include "support/AudioThread.h"
#include "support/Snapshot.h"

#include <thread>

/*
    What the audio thread sends to the synthesizer goes through the port handler's queue and its sender
    thread. These tests hold the synthesizer's port the way a stuck driver would, so that the sender thread
    hangs inside the output: the audio thread must still finish every block and host write, and once the
    port is let go the synthesizer must receive exactly what a direct send would have given it.
*/
namespace
{
using namespace tessel::test;

using Bytes = std::vector<juce::uint8>;

/**
    The processor and the simulated synthesizer, prepared at 48 kHz, forwarding on, with the controller
    state's millisecond counter and the port handler's clock reading clockMs, which stands still until a test
    lets time pass (passTime): what is due later than it waits for that.
*/
class RealtimeHandOff : public ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        state().millisecondCounter = [this] { return (juce::uint32) clockMs.load(); };
        state().portHandler->clock = [this] { return clockMs.load(); };
        state().thruHostToOut = true;
        state().clockOn = false;
        processor->refreshClockSetting();
    }

    void TearDown() override
    {
        // Whatever a test left held goes before the processor closes its output.
        midi.holdOutput (synth.outputIdentifier(), false);
        ProcessorWithSynth::TearDown();
    }

    MidiCntrState& state() { return processor->midiState; }
    MIDI_PORTS_Control& ports() { return *state().portHandler; }

    int editBufferByte (int index)
    {
        const juce::ScopedLock sl (state().lock);
        return state().workingBank->getEditBufferRecord().bytes[(size_t) index];
    }

    /** Runs one 512-sample block with the given host MIDI on the audio thread; false if it did not finish. */
    bool runBlock (const juce::MidiBuffer& hostMidi)
    {
        return audio.run ([this, hostMidi]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            auto midiCopy = hostMidi;
            processor->processBlock (buffer, midiCopy);
        });
    }

    /** Holds the synthesizer's port and gets the sender thread stuck in it with one forwarded note. */
    void getSenderStuck (juce::uint8 note)
    {
        midi.holdOutput (synth.outputIdentifier(), true);
        juce::MidiBuffer one;
        const juce::uint8 noteOn[] = { 0x90, note, 100 };
        one.addEvent (noteOn, 3, 0);
        ASSERT_TRUE (runBlock (one));
        passTime (processor->midiLatencyMs());
        ASSERT_TRUE (midi.waitUntilHandOverIsHeld (synth.outputIdentifier()));
    }

    /** Lets the clock run on by ms. */
    void passTime (double ms) { clockMs = clockMs.load() + ms; }

    AudioThread audio;
    std::atomic<double> clockMs { 1000.0 };
};

/** Polyphonic aftertouch numbered i: key i mod 128, pressure i / 128 (up to 16,383). */
Bytes numberedAftertouch (int i)
{
    return { 0xa0, (juce::uint8) (i % 128), (juce::uint8) ((i / 128) % 128) };
}

int numberOf (const Bytes& b) { return b[1] + 128 * b[2]; }

/** Draws a notice as the editor's message box shows it into NAME.png. */
void drawNotice (const SettingsNotices::Notice& notice, const juce::String& name)
{
    juce::AlertWindow box (notice.title, notice.text, juce::MessageBoxIconType::WarningIcon);
    box.addButton ("OK", 1);
    EXPECT_TRUE (writeSnapshot (box, name).existsAsFile());
}

/** Set while a host thread is held inside the port handler's queue by slowFilter. */
std::atomic<bool> heldInsideTheQueue { false };

/** A filter that holds its thread inside the push for 200 ms, as a host thread the system preempted there. */
bool slowFilter (const juce::uint8*, int)
{
    heldInsideTheQueue = true;
    juce::Thread::sleep (200);
    return true;
}
} // namespace

TEST_F (RealtimeHandOff, AFloodLosesOnlyWhatDoesNotFitInOrderAndNeverStallsTheBlock)
{
    const auto capacity = MidiOutputQueue (MIDI_PORTS_Control::realtimeQueueBytes).getCapacityForBlockOf (3);
    const auto numTail = 1000;

    // Note 60 on, then numbered aftertouch until the queue is full and a thousand beyond it, then note 60 off
    // and note 61 on, which are lost with the tail. Positions climb over the block, so that the host's
    // buffer keeps this order.
    std::vector<Bytes> flood;
    flood.push_back ({ 0x90, 60, 100 });

    for (int i = 0; i < capacity - 1 + numTail; ++i)
        flood.push_back (numberedAftertouch (i));

    flood.push_back ({ 0x80, 60, 0 });
    flood.push_back ({ 0x90, 61, 100 });

    const auto positionOf = [&flood] (size_t k) { return (int) (k * 512 / flood.size()); };
    juce::MidiBuffer host;

    for (size_t k = 0; k < flood.size(); ++k)
        host.addEvent (flood[k].data(), (int) flood[k].size(), positionOf (k));

    getSenderStuck (30);
    const auto droppedBefore = ports().getDroppedMessageCount();

    ASSERT_TRUE (runBlock (host)) << "the block waited for the stuck output";
    EXPECT_EQ (ports().getDroppedMessageCount() - droppedBefore, (juce::int64) (flood.size() - (size_t) capacity));

    {
        // What was lost was never sent, so the synthesizer still holds note 60 and never got note 61.
        const juce::ScopedLock sl (state().lock);
        EXPECT_EQ (state().heldNoteFlags[60], 1);
        EXPECT_EQ (state().heldNoteFlags[61], 0);
    }

    passTime (100.0);
    midi.holdOutput (synth.outputIdentifier(), false);
    ASSERT_TRUE (synth.waitForReceived (1 + capacity, 20000));
    ASSERT_TRUE (ports().waitUntilWritten());
    ASSERT_TRUE (synth.waitUntilIdle());

    const auto received = synth.getReceived();
    ASSERT_EQ ((int) received.size(), 1 + capacity) << "nothing beyond what fitted";

    const auto bytesOf = [] (const MidiCapture::Entry& e)
    {
        const auto* raw = e.message.getRawData();
        return Bytes (raw, raw + e.message.getRawDataSize());
    };

    EXPECT_EQ (bytesOf (received[0]), (Bytes { 0x90, 30, 100 }));
    EXPECT_DOUBLE_EQ (received[0].sentMs, 1000.0);

    for (int k = 0; k < capacity; ++k)
    {
        const auto& entry = received[(size_t) k + 1];
        ASSERT_EQ (bytesOf (entry), flood[(size_t) k]) << k;
        ASSERT_GE (entry.sentMs, 1000.0 + positionOf ((size_t) k) * (1000.0 / 48000.0)) << k << ": before its time";
    }

    // The user is told, in the editor, that the full queue left sends out.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return state().notices.hasWaiting(); }));
    const auto notices = state().notices.take();
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].title, "Dirad MIDI Output");
    EXPECT_TRUE (notices[0].text.contains (juce::String ((int) flood.size() - capacity) + " messages were left out"))
        << notices[0].text;
    drawNotice (notices[0], "MidiOutputQueueFull");

    // The queue has room again: the next block goes through whole.
    synth.clearReceived();
    juce::MidiBuffer next;
    const juce::uint8 noteOff[] = { 0x80, 60, 0 };
    next.addEvent (noteOff, 3, 256);
    ASSERT_TRUE (runBlock (next));
    passTime (100.0);
    ASSERT_TRUE (synth.waitForReceived (1));
    EXPECT_EQ (synth.getReceivedBytes(), (std::vector<Bytes> { { 0x80, 60, 0 } }));
    EXPECT_EQ (ports().getDroppedMessageCount() - droppedBefore, (juce::int64) (flood.size() - (size_t) capacity));

    // A second flood is not told again.
    getSenderStuck (31);
    ASSERT_TRUE (runBlock (host));
    passTime (100.0);
    midi.holdOutput (synth.outputIdentifier(), false);
    ASSERT_TRUE (ports().waitUntilWritten (20000));
    runMessageLoopFor (50);
    EXPECT_FALSE (state().notices.hasWaiting());
}

TEST_F (RealtimeHandOff, ANoteOffGetsThroughWhileAnotherHostThreadIsHeldInsideTheQueue)
{
    // A second host thread (a parameter thread, another worker of the host's pool) is held inside the
    // queue for 200 ms with one note of its own.
    juce::MidiBuffer otherNote;
    const juce::uint8 noteOn62[] = { 0x90, 62, 100 };
    otherNote.addEvent (noteOn62, 3, 0);
    heldInsideTheQueue = false;
    std::atomic<bool> otherDone { false };

    std::thread other ([&]
    {
        const MustNotWait::HostCall call;
        ports().sendEachAt (otherNote.begin(), otherNote.end(), slowFilter, 1000.0, 48000.0, 512);
        otherDone = true;
    });

    while (! heldInsideTheQueue)
        juce::Thread::yield();

    // Meanwhile the audio thread forwards a note-off: the block finishes at once and nothing is dropped.
    juce::MidiBuffer noteOff;
    const juce::uint8 noteOff60[] = { 0x80, 60, 0 };
    noteOff.addEvent (noteOff60, 3, 0);
    ASSERT_TRUE (runBlock (noteOff));
    EXPECT_FALSE (otherDone) << "the other thread was let out before the block ended: the test proves nothing";

    ASSERT_TRUE (synth.waitForReceived (1, 150)) << "the note-off waited for the other thread";
    EXPECT_EQ (synth.getReceivedBytes().front(), (Bytes { 0x80, 60, 0 }));

    other.join();
    ASSERT_TRUE (synth.waitForReceived (2));
    EXPECT_EQ (synth.getReceivedBytes(), (std::vector<Bytes> { { 0x80, 60, 0 }, { 0x90, 62, 100 } }));
    EXPECT_EQ (ports().getDroppedMessageCount(), 0);
}

TEST_F (RealtimeHandOff, HostWritesOnTheAudioThreadGoOutAsBeforeWithoutWaitingForTheOutput)
{
    state().latencyMode = 402; // MEDIUM: 64 ms at 48 kHz
    ASSERT_EQ (processor->midiLatencyMs(), 64);

    auto parameter = -1;
    for (int i = 0; parameter < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (state().parameterTables.maxValue (i) > 127)
            parameter = i;

    ASSERT_GE (parameter, 0);
    const auto max = state().parameterTables.maxValue (parameter);
    const auto nrpn = state().parameterTables.nrpnNumber (parameter);
    const auto value = editBufferByte (parameter) != max ? max : max - 1; // a write that changes something

    const struct
    {
        const char* what;
        int index;
        float value;
        std::vector<Bytes> sent;
    } writes[] = {
        { "program parameter: NRPN, late by the latency",
          parameter,
          (float) value / (float) max,
          { { 0xb0, 99, (juce::uint8) ((nrpn >> 7) & 127) },
            { 0xb0, 98, (juce::uint8) (nrpn & 127) },
            { 0xb0, 6, (juce::uint8) ((value / 128) & 127) },
            { 0xb0, 38, (juce::uint8) (value % 128) } } },
        { "volume", HostParameterTable::volumeIndex, 1.0f, { { 0xb0, 7, 127 } } },
        { "mod wheel", HostParameterTable::modWheelIndex, 1.0f, { { 0xb0, 1, 127 } } },
        { "aftertouch of key 60", HostParameterTable::firstAftertouchIndex + 60, 1.0f, { { 0xa0, 60, 127 } } },
        { "pitch bend 16,363", HostParameterTable::pitchBendIndex, 1.0f, { { 0xe0, 0x6b, 0x7f } } },
        { "channel pressure", HostParameterTable::channelPressureIndex, 1.0f, { { 0xd0, 127 } } },
        { "bank U2: nothing sent", HostParameterTable::bankIndex, 1.0f / 7.0f, {} },
        { "program 5 of U2", HostParameterTable::programIndex, 5.0f / 127.0f, { { 0xb0, 32, 1 }, { 0xc0, 5 } } },
    };

    // A first block on the audio thread; the sender thread then hangs in the held port.
    getSenderStuck (30);

    ASSERT_TRUE (audio.run ([&]
    {
        for (const auto& w : writes)
            processor->setParameter (w.index, w.value);
    })) << "a host write waited for the stuck output";

    EXPECT_EQ (ports().getDroppedMessageCount(), 0);

    passTime (100.0);
    midi.holdOutput (synth.outputIdentifier(), false);

    int expectedCount = 1;
    for (const auto& w : writes)
        expectedCount += (int) w.sent.size();

    ASSERT_TRUE (synth.waitForReceived (expectedCount));
    ASSERT_TRUE (synth.waitUntilIdle());
    auto received = synth.getReceived();
    ASSERT_EQ ((int) received.size(), expectedCount);

    // In the order they were handed over: the forwarded note, the NRPN late by the latency, and the writes
    // sent at once behind it, since nothing passes a change that waits.
    std::vector<Bytes> expected { { 0x90, 30, 100 } };
    for (const auto& w : writes)
        expected.insert (expected.end(), w.sent.begin(), w.sent.end());

    for (size_t k = 0; k < received.size(); ++k)
    {
        SCOPED_TRACE (k);
        const auto* raw = received[k].message.getRawData();
        EXPECT_EQ (Bytes (raw, raw + received[k].message.getRawDataSize()), expected[k]);

        if (k > 0)
            EXPECT_GE (received[k].sentMs, 1000.0 + 64.0);
    }

    // The model followed the writes on the audio thread as it always did.
    EXPECT_EQ (state().currentBank.load(), 1);
    EXPECT_EQ (state().currentProgram.load(), 5);
}

TEST_F (RealtimeHandOff, ANrpnChangeTheFullQueueDropsIsSentInFullNextTime)
{
    // Fill the queue behind the stuck sender with one block of aftertouch that takes all its room.
    const auto capacity = MidiOutputQueue (MIDI_PORTS_Control::realtimeQueueBytes).getCapacityForBlockOf (3);
    juce::MidiBuffer host;

    for (int i = 0; i < capacity; ++i)
    {
        const auto b = numberedAftertouch (i);
        host.addEvent (b.data(), 3, i * 512 / capacity);
    }

    auto parameter = -1;
    for (int i = 0; parameter < 0 && i < HostParameterTable::numProgramParameters; ++i)
        if (state().parameterTables.maxValue (i) > 6)
            parameter = i;

    ASSERT_GE (parameter, 0);
    const auto max = (float) state().parameterTables.maxValue (parameter);
    const auto first = editBufferByte (parameter) != 3 ? 3 : 5;
    const auto second = first + 1;

    getSenderStuck (30);
    ASSERT_TRUE (runBlock (host));

    // The first change is lost; the second differs from it only in its low bits, which alone would be sent
    // if the record still believed the first had arrived.
    ASSERT_TRUE (audio.run ([&] { processor->setParameter (parameter, (float) first / max); }));
    EXPECT_EQ (ports().getDroppedMessageCount(), 4);

    passTime (100.0);
    midi.holdOutput (synth.outputIdentifier(), false);
    ASSERT_TRUE (ports().waitUntilWritten());
    ASSERT_TRUE (synth.waitForReceived (1 + capacity));
    ASSERT_TRUE (synth.waitUntilIdle());
    synth.clearReceived();

    ASSERT_TRUE (audio.run ([&] { processor->setParameter (parameter, (float) second / max); }));
    ASSERT_TRUE (synth.waitForReceived (4));

    const auto nrpn = state().parameterTables.nrpnNumber (parameter);
    EXPECT_EQ (synth.getReceivedBytes(), (std::vector<Bytes> { { 0xb0, 99, (juce::uint8) ((nrpn >> 7) & 127) },
                                                               { 0xb0, 98, (juce::uint8) (nrpn & 127) },
                                                               { 0xb0, 6, 0 },
                                                               { 0xb0, 38, (juce::uint8) second } }));
}
