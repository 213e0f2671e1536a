// Receiving whole user banks: a chain of program requests and dumps driven from the MIDI input thread.

#include "MidiInputOutputFixture.h"

#include "model/DiradSysex.h"

namespace tessel::test
{
namespace
{
// Builds the request bytes the simulated synthesizer should log for one program, copied from
// DiradSysex into Bytes so they compare directly with the logged messages.
Bytes programRequest (int bank, int program)
{
    const auto request = DiradSysex::buildProgramDumpRequest (bank, program);
    return { request.begin(), request.end() };
}
} // namespace

// Each test starts with program 77 of every simulated bank altered, the edit buffer remembered,
// and both the state-event list and the synthesizer's log emptied, so expectations see only what
// the test itself causes.
class BulkReceive : public SynthRoad
{
protected:
    void SetUp() override
    {
        SynthRoad::SetUp();

        // Some programs with bytes above 127 on the synthesizer's side, so the packing is exercised.
        for (int b = 0; b < SimulatedDirad::numBanks; ++b)
        {
            auto record = SimulatedDirad::initialProgram (b, 77);
            record.bytes[20] = 148;
            record.bytes[255] = 255;
            synth.setProgram (b, 77, record);
        }

        // Kept so expectReceived can show that a bank receive left the edit buffer as it was.
        editBufferBefore = editBuffer();
        // Pending events from the set-up are pulled in and thrown away, then the synthesizer's log
        // is cleared, so the first request a test sees is its own.
        collectEvents();
        events.clear();
        synth.clearReceived();
    }

    /** What the main component does to start a receive. */
    void startReceive (int kind, int bank)
    {
        // Flags and the awaited slot are set before the first request goes out, because the dump
        // answering it is matched against awaitedReceiveSlot; program 0 of the bank starts the
        // chain.
        state->transferActive = true;
        state->transferKind = kind;
        state->bulkReceive = true;
        state->awaitedReceiveSlot = MidiCntrState::receiveSlotOf (bank, 0);
        state->requestProgramDump (5, bank, 0);
    }

    /** The requests the synthesizer received, and nothing else. */
    ByteList requests()
    {
        ByteList sysEx;

        // Only system-exclusive messages (first byte 0xf0) are kept, so other traffic the
        // synthesizer logged does not disturb the comparison.
        for (auto& bytes : synth.getReceivedBytes())
            if (! bytes.empty() && bytes[0] == 0xf0)
                sysEx.push_back (bytes);

        return sysEx;
    }

    void expectReceived (int firstBank, int lastBank)
    {
        // The chain runs by itself, so the test waits for the finished event, with 20000 as the
        // limit, before comparing anything.
        ASSERT_TRUE (waitForEvents (bulkTransferFinishedEvent, 1, 20000));

        ByteList expectedRequests;
        std::vector<juce::uint64> expectedEvents;

        // One request and one progress event per program, bank by bank, program 0 to 127:
        // receiving banks 0 to 3 expects 512 of each, in that order.
        for (int b = firstBank; b <= lastBank; ++b)
        {
            for (int p = 0; p < 128; ++p)
            {
                expectedRequests.push_back (programRequest (b, p));
                expectedEvents.push_back (StateEvent::make (bulkReceiveProgressEvent, 0, (juce::uint32) b, (juce::uint32) p));
            }
        }

        // The store and finish events come once, after the last progress event, not once per
        // program.
        expectedEvents.push_back (StateEvent::make (programStoredEvent, 0, 0, 0));
        expectedEvents.push_back (StateEvent::make (bulkTransferFinishedEvent, 0, 0, 0));

        // Only what the synthesizer asked for has arrived: once the chain ends nothing more goes out.
        EXPECT_EQ (receivedBeforeMarker(), expectedRequests);
        EXPECT_EQ (collectEvents(), expectedEvents);

        // Banks inside the range must now match the synthesizer; every other bank must still
        // differ, so a dump stored into the wrong bank would show.
        for (int b = 0; b < SimulatedDirad::numBanks; ++b)
        {
            for (int p = 0; p < 128; ++p)
            {
                if (b >= firstBank && b <= lastBank)
                    ASSERT_EQ (ourProgram (b, p), synth.getProgram (b, p)) << "bank " << b << " program " << p;
                else
                    ASSERT_NE (ourProgram (b, p), synth.getProgram (b, p)) << "bank " << b << " program " << p;
            }
        }

        // A bank receive leaves the edit buffer alone.
        EXPECT_EQ (editBuffer(), editBufferBefore);
    }

    ProgramRecord editBufferBefore;
};

// Kind 0 receives just the bank it starts in.
TEST_F (BulkReceive, OneUserBank)
{
    startReceive (0, 2);
    expectReceived (2, 2);
}

// Kind 7 starting at bank 0 runs on through bank 3.
TEST_F (BulkReceive, AllFourUserBanks)
{
    startReceive (7, 0);
    expectReceived (0, 3);
}

TEST_F (BulkReceive, EachRequestWaitsForThePreviousDump)
{
    // The silent synthesizer does not answer requests, so the test hands over each dump itself and
    // can follow the chain one step at a time.
    synth.setSilent (true);
    startReceive (0, 1);

    ASSERT_TRUE (synth.waitForReceived (1));
    // The pause gives any extra request time to arrive before the log is compared.
    juce::Thread::sleep (100);
    EXPECT_EQ (requests(), ByteList { programRequest (1, 0) });

    // The answer to the first request brings the second request, and only that.
    synth.sendProgramDump (1, 0);
    ASSERT_TRUE (synth.waitForReceived (2));
    juce::Thread::sleep (100);
    EXPECT_EQ (requests(), (ByteList { programRequest (1, 0), programRequest (1, 1) }));
    EXPECT_EQ (collectEvents(), std::vector<juce::uint64> { StateEvent::make (bulkReceiveProgressEvent, 0, 1, 0) });
}

// Clearing the three flags cancels; the late dump for bank 3 program 0 is then stored, becomes the
// edit buffer, and draws no second request.
TEST_F (BulkReceive, CancelledReceiveTakesLateDumpsAsOrdinaryOnes)
{
    synth.setSilent (true);
    startReceive (0, 3);
    ASSERT_TRUE (synth.waitForReceived (1));

    // The main component's cancel.
    state->transferActive = false;
    state->bulkReceive = false;
    state->transferKind = -1;

    synth.sendProgramDump (3, 0);
    ASSERT_TRUE (synth.waitUntilIdle());

    EXPECT_EQ (ourProgram (3, 0), synth.getProgram (3, 0));
    EXPECT_EQ (editBuffer(), synth.getProgram (3, 0));
    EXPECT_EQ (eventTypes(), (std::vector<juce::uint32> { programStoredEvent, editBufferReplacedEvent }));
    EXPECT_EQ (receivedBeforeMarker(), ByteList { programRequest (3, 0) });
}

// With bulkReceive set but transferActive off, the awaited dump for bank 0 program 9 is stored
// with no events, no next request and no change to the edit buffer.
TEST_F (BulkReceive, WithoutTransferDumpsAreStoredQuietly)
{
    // Bulk receive without the progress display stores the awaited dump and chains nothing.
    state->bulkReceive = true;
    state->awaitedReceiveSlot = MidiCntrState::receiveSlotOf (0, 9);
    synth.sendProgramDump (0, 9);
    ASSERT_TRUE (synth.waitUntilIdle());

    EXPECT_EQ (ourProgram (0, 9), synth.getProgram (0, 9));
    EXPECT_EQ (editBuffer(), editBufferBefore);
    EXPECT_TRUE (collectEvents().empty());
    EXPECT_TRUE (receivedBeforeMarker().empty());
}

TEST_F (BulkReceive, LastProgramOfTheLastBankEndsTheChain)
{
    synth.setSilent (true);

    struct Case
    {
        int kind, bank;
        Bytes nextRequest;   // empty: the transfer ends
    };

    // Kind 7 at bank 2 moves from program 127 on to bank 3 program 0; kind 7 at bank 3 and kind 0
    // at bank 1 have no further bank to request, so the transfer finishes.
    const Case cases[] {
        { 7, 2, programRequest (3, 0) },
        { 7, 3, {} },
        { 0, 1, {} },
    };

    for (const auto& c : cases)
    {
        state->transferActive = true;
        state->bulkReceive = true;
        state->transferKind = c.kind;
        state->awaitedReceiveSlot = MidiCntrState::receiveSlotOf (c.bank, 127);
        // Leftover events from the previous case are collected and discarded so eventTypes sees
        // only this case.
        events.clear();
        collectEvents();
        events.clear();

        synth.sendProgramDump (c.bank, 127);
        ASSERT_TRUE (synth.waitUntilIdle());

        const auto sent = receivedBeforeMarker();

        if (c.nextRequest.empty())
        {
            EXPECT_TRUE (sent.empty());
            EXPECT_EQ (eventTypes(), (std::vector<juce::uint32> { bulkReceiveProgressEvent, programStoredEvent,
                                                                  bulkTransferFinishedEvent }));
        }
        else
        {
            EXPECT_EQ (sent, ByteList { c.nextRequest });
            EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { bulkReceiveProgressEvent });
        }
    }
}
TEST_F (BulkReceive, OnlyTheAwaitedDumpMovesTheChain)
{
    synth.setSilent (true);
    startReceive (0, 1);
    ASSERT_EQ (receivedBeforeMarker(), ByteList { programRequest (1, 0) });
    collectEvents();
    events.clear();

    struct Case
    {
        int bank, program;
        bool partOfTheReceive;
    };

    // A dump for another slot of the same bank, for another bank, and a second copy of one already taken are
    // ordinary dumps: stored, made the edit buffer and current program, and nothing more is asked for.
    const Case cases[] {
        { 1, 5, false },
        { 2, 0, false },
        { 1, 0, true },
        { 1, 0, false },
        { 1, 1, true },
    };

    // Trace from awaited slot 1:0: 1:5 and 2:0 are ordinary; 1:0 matches, asks for 1:1 and moves
    // the slot there; the second 1:0 no longer matches and is ordinary; 1:1 matches and asks for
    // 1:2, which the final check expects.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bank) + ":" + juce::String (c.program));
        events.clear();
        synth.sendProgramDump (c.bank, c.program);
        ASSERT_TRUE (synth.waitUntilIdle());

        const auto sent = receivedBeforeMarker();
        EXPECT_EQ (ourProgram (c.bank, c.program), synth.getProgram (c.bank, c.program));

        if (c.partOfTheReceive)
        {
            EXPECT_EQ (sent, ByteList { programRequest (c.bank, c.program + 1) });
            EXPECT_EQ (eventTypes(), std::vector<juce::uint32> { bulkReceiveProgressEvent });
        }
        else
        {
            EXPECT_TRUE (sent.empty());
            EXPECT_EQ (eventTypes(), (std::vector<juce::uint32> { programStoredEvent, editBufferReplacedEvent }));
            EXPECT_EQ (editBuffer(), synth.getProgram (c.bank, c.program));
            // An ordinary dump also makes its slot the current bank and program.
            EXPECT_EQ (state->currentBank.load(), c.bank);
            EXPECT_EQ (state->currentProgram.load(), c.program);
        }
    }

    EXPECT_EQ (state->awaitedReceiveSlot.load(), MidiCntrState::receiveSlotOf (1, 2));
}
} // namespace tessel::test
