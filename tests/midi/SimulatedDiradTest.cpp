/*
 * Drives the MIDI port handler against a simulated synthesizer through an in-process MIDI layer:
 * requests, NRPNs, dumps and program changes go out through MIDI_PORTS_Control, the simulation
 * records and answers them, and a Receiver collects whatever comes back on the open input. The
 * SimulatedSynth fixture opens both ports in SetUp, so every test starts with the input routed to
 * its Receiver and the output routed to the synth. Answers arrive on another thread, so tests poll
 * with waitFor, waitForReceived or waitUntilIdle before looking at results.
 */
#include "midi/MIDI_PORTS_Control.h"
#include "model/DiradSysex.h"
#include "model/ParameterTables.h"
#include "support/InProcessMidi.h"
#include "support/SimulatedDirad.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace
{
using tessel::test::InProcessMidi;
using tessel::test::SimulatedDirad;

/** The receiving end of the port handler's input: records what arrives and on which thread. */
struct Receiver : juce::MidiInputCallback
{
    // Runs on the input's thread; it copies the raw bytes and notes the calling thread under the
    // mutex it shares with waitFor and received.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> sl (mutex);
        messages.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
        threads.insert (juce::Thread::getCurrentThreadId());
    }

    // Polls every millisecond until at least count messages are held, and returns false once
    // timeoutMs has passed; the lock is released before each sleep so the input thread can keep
    // appending.
    bool waitFor (size_t count, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (juce::Time::getMillisecondCounter() < end)
        {
            {
                const std::lock_guard<std::mutex> sl (mutex);

                if (messages.size() >= count)
                    return true;
            }
            juce::Thread::sleep (1);
        }

        return false;
    }

    // Returns a copy taken under the lock, so callers can index it while more messages arrive.
    std::vector<std::vector<juce::uint8>> received()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return messages;
    }

    std::mutex mutex;
    std::vector<std::vector<juce::uint8>> messages;
    std::set<juce::Thread::ThreadID> threads;
};

/** The port handler wired to the simulated synthesizer, without a controller state in between. */
class SimulatedSynth : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both device lists are refreshed first because openDevice takes an index into the names
        // they produce, found here from the simulation's port names.
        ports.updateDeviceList (true);
        ports.updateDeviceList (false);
        // The input delivers to the receiver; the output needs no callback.
        ASSERT_TRUE (ports.openDevice (true, ports.getAvailableNames (true).indexOf (synth.inputName()), &receiver));
        ASSERT_TRUE (ports.openDevice (false, ports.getAvailableNames (false).indexOf (synth.outputName()), nullptr));
    }

    void sendSysEx (std::vector<juce::uint8> bytes) { ports.sendSysEx (bytes.data(), (int) bytes.size()); }

    void sendNrpn (int number, int value)
    {
        // Splits both 14-bit numbers into 7-bit halves on controllers 99, 98, 6 and 38, all on
        // channel 1; for example number 205 and value 300 give 1, 77, 2 and 44.
        for (auto [cc, v] : { std::pair { 99, number >> 7 }, { 98, number & 127 }, { 6, value >> 7 }, { 38, value & 127 } })
            ports.sendControlChange (1, cc, v);
    }

    InProcessMidi midi;
    SimulatedDirad synth { midi };
    Receiver receiver;
    // Members are built in declaration order, so the in-process layer exists before the synth and
    // the port handler that use it, and the port handler is destroyed first.
    MIDI_PORTS_Control ports { midi };
};

TEST_F (SimulatedSynth, AnswersEachRequestWithARealDump)
{
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x05, 0x02, 0x7f, 0xf7 });
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x06, 0xf7 });
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x0e, 0xf7 });
    // The three requests are answered in order, so answers[0], [1] and [2] belong to the first,
    // second and third request.
    ASSERT_TRUE (receiver.waitFor (3));

    const auto answers = receiver.received();

    const auto program = DiradSysex::parse (answers[0].data(), (int) answers[0].size());
    ASSERT_EQ (program.kind, DiradSysex::Kind::programDump);
    EXPECT_EQ (program.bank, 2);
    EXPECT_EQ (program.program, 127);
    EXPECT_EQ (DiradSysex::recordOf (program), SimulatedDirad::initialProgram (2, 127));
    // Bank 2 appears as U3 in the generated name, which is padded to 16 characters.
    EXPECT_EQ (DiradSysex::recordOf (program).getName(), "SIM U3 P127     ");

    const auto edit = DiradSysex::parse (answers[1].data(), (int) answers[1].size());
    ASSERT_EQ (edit.kind, DiradSysex::Kind::editBufferDump);
    EXPECT_EQ (DiradSysex::recordOf (edit), synth.getEditBuffer());

    ASSERT_EQ (answers[2].size(), (size_t) 43);
    const auto values = DiradSysex::decodeGlobalDumpValues (answers[2].data(), (int) answers[2].size());
    ASSERT_EQ (values.size(), (size_t) 19);
    EXPECT_EQ (values[18], 18);

    // Every answer came on one thread, and that thread is not the test's own.
    EXPECT_EQ (receiver.threads.size(), (size_t) 1);
    EXPECT_FALSE (receiver.threads.count (juce::Thread::getCurrentThreadId())) << "answers come on the input's thread";
    EXPECT_EQ (synth.getAnswerCount(), 3);
}

TEST_F (SimulatedSynth, RequestsForOtherDevicesOrBanksGoUnanswered)
{
    sendSysEx ({ 0xf0, 0x01, 0x28, 0x06, 0xf7 });         // another device byte
    sendSysEx ({ 0xf0, 0x02, 0x29, 0x06, 0xf7 });         // another maker
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x05, 0x04, 0x00, 0xf7 });   // no fifth user bank
    // Sent last so that its answer marks the end: once it has arrived and the synth is idle, a
    // single received message shows the first three requests got none.
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x0e, 0xf7 });         // marker
    ASSERT_TRUE (receiver.waitFor (1));
    ASSERT_TRUE (synth.waitUntilIdle());

    EXPECT_EQ (receiver.received().size(), (size_t) 1);
    EXPECT_EQ (synth.getReceivedSysEx().size(), (size_t) 4) << "everything is recorded all the same";
}

TEST_F (SimulatedSynth, SilentSlowAndScriptedAnswers)
{
    synth.setSilent (true);
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x0e, 0xf7 });
    ASSERT_TRUE (synth.waitForReceived (1));
    ASSERT_TRUE (synth.waitUntilIdle());
    // Gives a late answer time to arrive before the check that silence held.
    juce::Thread::sleep (30);
    EXPECT_TRUE (receiver.received().empty());

    synth.setSilent (false);
    synth.setAnswerDelayMs (150);
    const auto sent = juce::Time::getMillisecondCounterHiRes();
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x0e, 0xf7 });
    ASSERT_TRUE (receiver.waitFor (1));
    // Allows 10 ms below the 150 ms delay for timer granularity.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - sent, 140.0);

    synth.setAnswerDelayMs (0);
    // The scripted bytes are returned in place of the normal answer to the next request, which is
    // why the second received message equals them.
    synth.answerWith ({ 0xf0, 0x01, 0x29, 0x0f, 0x01, 0x00, 0xf7 });
    sendSysEx ({ 0xf0, 0x01, 0x29, 0x06, 0xf7 });
    ASSERT_TRUE (receiver.waitFor (2));
    EXPECT_EQ (receiver.received()[1], (std::vector<juce::uint8> { 0xf0, 0x01, 0x29, 0x0f, 0x01, 0x00, 0xf7 }));
}

TEST_F (SimulatedSynth, AppliesNrpnChangesProgramChangesAndDumps)
{
    ParameterTables tables;
    tables.buildAll();

    sendNrpn (5, 77);      // a program parameter, through the NRPN map
    sendNrpn (384, 389);   // global offset 0: the low eight bits are kept
    sendNrpn (414, 9);     // global offset 18
    sendNrpn (392, 50);    // no global setting: nothing
    // Four NRPNs of four controller messages each make 16.
    ASSERT_TRUE (synth.waitForReceived (16));

    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t) tables.mapEntry (5)], 77);
    EXPECT_EQ (synth.getGlobal (0), 389 & 0xff);
    EXPECT_EQ (synth.getGlobal (18), 9);

    // Offsets past 18 staying zero shows that number 392 wrote no global setting.
    for (int offset = 19; offset < 100; ++offset)
        EXPECT_EQ (synth.getGlobal (offset), 0);

    auto record = SimulatedDirad::initialProgram (0, 0);
    record.setName ("Stored Here");
    const auto dump = DiradSysex::buildProgramDump (1, 64, record.bytes.data(), 256);
    ports.sendSysEx (dump.data(), (int) dump.size());

    ports.sendControlChange (1, 32, 3);
    juce::MidiBuffer programChange;
    programChange.addEvent (juce::MidiMessage::programChange (1, 9), 0);
    ports.sendBlockNow (programChange);

    // The 16 NRPN messages, then the program dump, the bank-select controller 32 and the program
    // change.
    ASSERT_TRUE (synth.waitForReceived (4 * 4 + 1 + 2));

    EXPECT_EQ (synth.getProgram (1, 64), record);
    EXPECT_EQ (synth.getCurrentBank(), 3);
    // Bank 3 from controller 32 together with program 9 selects the program that is copied into
    // the edit buffer.
    EXPECT_EQ (synth.getEditBuffer(), SimulatedDirad::initialProgram (3, 9)) << "program change loads the program";
}

TEST_F (SimulatedSynth, RecordsWhenTheSenderWroteEachMessage)
{
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    block.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    // Scheduling 80 ms ahead lets the checks below see that sentMs follows the requested start and
    // not the moment of the call.
    const auto start = juce::Time::getMillisecondCounterHiRes() + 80.0;
    // Both events sit at sample 0 of the block, so they share one send time.
    ports.sendBlockAt (block, start, 44100.0);

    ASSERT_TRUE (synth.waitForReceived (2));
    const auto entries = synth.getReceived();
    EXPECT_GE (entries[0].sentMs, start);
    EXPECT_LT (entries[0].sentMs, start + 100.0);
    EXPECT_GE (entries[0].arrivalMs, start);
    EXPECT_TRUE (entries[0].message.isNoteOn());
    EXPECT_TRUE (entries[1].message.isNoteOff()) << "equal times keep their order";
}

TEST_F (SimulatedSynth, SendsOnItsOwnIntoTheInput)
{
    // Goes the other way: these messages enter the port handler's input and reach the receiver.
    synth.sendNrpn (205, 300);
    synth.sendProgramDump (0, 1);
    synth.sendGlobalDump();
    ASSERT_TRUE (synth.waitUntilIdle());

    const auto got = receiver.received();
    ASSERT_EQ (got.size(), (size_t) 6);
    // 0xb0 is a control change on channel 1; the data bytes are 205 and 300 split as in the
    // fixture's sendNrpn.
    EXPECT_EQ (got[0], (std::vector<juce::uint8> { 0xb0, 99, 1 }));
    EXPECT_EQ (got[1], (std::vector<juce::uint8> { 0xb0, 98, 77 }));
    EXPECT_EQ (got[2], (std::vector<juce::uint8> { 0xb0, 6, 2 }));
    EXPECT_EQ (got[3], (std::vector<juce::uint8> { 0xb0, 38, 44 }));
    // The program dump is 300 bytes and the global dump 43, the same sizes as the answers above.
    EXPECT_EQ (got[4].size(), (size_t) 300);
    EXPECT_EQ (got[5].size(), (size_t) 43);
}

TEST_F (SimulatedSynth, MessagesForAStoppedInputAreLost)
{
    // Once the input is closed, the in-process layer reports the message as undelivered and the
    // receiver gets nothing.
    ports.closeDevice (true, ports.openInputIndex.load());
    EXPECT_FALSE (midi.sendToInput (synth.inputIdentifier(), juce::MidiMessage::noteOn (1, 1, 1.0f)));
    EXPECT_TRUE (receiver.received().empty());
}
} // namespace
