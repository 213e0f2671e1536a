// Bank transfers started from the main component, against the simulated synthesizer: receiving one user bank
// and all four with the progress overlay, cancelling, a receive that gets no answer, and sending banks paced
// by the injected clock.

#include "ShellFixture.h"

#include "midi/settings/SettingsFolder.h"
#include "midi/settings/UserBankFile.h"
#include "model/DiradSysex.h"
#include "ui/shell/BankComp.h"
#include "ui/shell/BankTransmitPacer.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsGrid.h"

using namespace tessel::test;

namespace
{
Bytes programRequest (int bank, int program)
{
    const auto request = DiradSysex::buildProgramDumpRequest (bank, program);
    return {request.begin(), request.end()};
}

class TransferTest : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        EditorWithSynth::SetUp();

        // The clock every time decision of the editor reads; only the test moves it.
        processor->midiState.millisecondCounter = [this] { return clockMs.load(); };

        // Our banks start different from the synthesizer's, so that a transfer shows.
        for (int b = 0; b < 4; ++b)
            for (int p = 0; p < 128; ++p)
                ASSERT_NE (ourProgram (b, p), synth.getProgram (b, p));

        openEditor();

        // The first editor's about box waits for the test's clock: close it as a click would.
        mainComp().showPopup (102, false, 0);

        // The opening's global request has been answered and shown: nothing of it arrives later.
        ASSERT_TRUE (statusBecomes (MainComp::onlineText));
        runMessageLoopFor (20);
        synth.clearReceived();
        takeEvents();
    }

    MidiCntrState& state() { return processor->midiState; }
    ProgBar* overlay() { return mainComp().progressOverlay.get(); }

    bool bankEqualsSynth (int bank)
    {
        for (int p = 0; p < 128; ++p)
            if (ourProgram (bank, p) != synth.getProgram (bank, p))
                return false;

        return true;
    }

    /** Runs the message loop until the overlay shows the text (or is gone, for an empty text). */
    bool overlayShows (const juce::String& text)
    {
        return runMessageLoopUntil (
            [&] { return text.isEmpty() ? overlay() == nullptr : overlay() != nullptr && overlay()->text == text; },
            3000);
    }

    /** The SysEx messages the synthesizer received, oldest first. */
    std::vector<Bytes> receivedSysEx() { return synth.getReceivedSysEx(); }

    /** A click on the overlay's "CANCEL", as the mouse gives it: the overlay is deleted from inside its own
        button's click. */
    void pressCancel()
    {
        ASSERT_NE (overlay(), nullptr);
        overlay()->cancelButton->getChildButton()->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([this] { return overlay() == nullptr; }, 3000));
    }

    /** Moves the clock on and lets the transmit's tick look at it. */
    void advance (juce::uint32 ms)
    {
        clockMs += ms;
        mainComp().advanceTransmit();
    }

    std::atomic<juce::uint32> clockMs{50000};
};
} // namespace

TEST_F (TransferTest, ReceivingOneBankShowsEachProgramAndStoresTheBank)
{
    // The synthesizer answers only when the test lets it, so that each step can be looked at.
    synth.setSilent (true);
    const auto editBufferBefore = editBuffer();
    const auto otherBank = ourProgram (1, 5);

    mainComp().startTransfer (0, 2);

    ASSERT_NE (overlay(), nullptr);
    EXPECT_TRUE (overlay()->isCurrentlyModal (false));
    EXPECT_TRUE (overlay()->isAlwaysOnTop());
    EXPECT_EQ (overlay()->getBounds(), mainComp().getLocalBounds());
    EXPECT_EQ (overlay()->label->getText(), "-");
    EXPECT_TRUE (state().transferActive.load());
    EXPECT_TRUE (state().bulkReceive.load());
    EXPECT_EQ (state().transferKind.load(), 0);
    EXPECT_EQ (received (1), std::vector<Bytes>{programRequest (2, 0)});

    for (int p = 0; p < 128; ++p)
    {
        synth.clearReceived();
        synth.sendProgramDump (2, p);
        const auto text = "U3:" + juce::String (p + 1);

        if (p < 127)
        {
            ASSERT_TRUE (overlayShows (text)) << text;
            EXPECT_EQ (overlay()->label->getText(), text);
            EXPECT_EQ (overlay()->value, p);
            EXPECT_EQ (overlay()->fill->getWidth(), 3 * p);
            EXPECT_EQ (overlay()->fill->getPosition(), overlay()->track->getPosition());

            // Each dump brings the request for the next, and only that.
            ASSERT_EQ (received (1), std::vector<Bytes>{programRequest (2, p + 1)});
        }
    }

    // After the last: the overlay closes and the transfer is over.
    ASSERT_TRUE (overlayShows ({}));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (state().transferActive.load());
    EXPECT_FALSE (state().bulkReceive.load());
    EXPECT_EQ (state().transferKind.load(), -1);
    EXPECT_TRUE (receivesNothingWithin (30));

    EXPECT_TRUE (bankEqualsSynth (2));
    EXPECT_EQ (ourProgram (1, 5), otherBank);
    EXPECT_EQ (editBuffer(), editBufferBefore);

    // The page's list, refilled on the end, shows the new names.
    auto& list = *mainComp().bankPage->programList;
    list.fillProgramList (0, 2);
    EXPECT_EQ (state().banks[2]->programNameAt (list.getProgramAt (77)), synth.getProgram (2, 77).getName());

    // Shut down: the user-bank file holds the received bank.
    closeEditor();
    processor->removeListener (&host);
    processor.reset();

    Bank_Program u1 ("U1"), u2 ("U2"), u3 ("U3"), u4 ("U4");
    UserBankFile::read (SettingsFolder::getFile ("data_X4m.mph"), u1, u2, u3, u4);

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (u3.programAt (p), synth.getProgram (2, p)) << p;
}

TEST_F (TransferTest, ReceivingAllFourBanksRunsU1ToU4)
{
    const auto editBufferBefore = editBuffer();
    synth.setSilent (true);
    mainComp().startTransfer (7, 0);
    EXPECT_EQ (state().transferKind.load(), 7);

    // Fed by hand at the bank boundaries, so that the overlay can be looked at there.
    for (int b = 0; b < 4; ++b)
    {
        for (int p = 0; p < 128; ++p)
        {
            synth.sendProgramDump (b, p);

            const bool look = p == 0 || (p == 127 && b < 3);

            if (look)
            {
                const auto text = "U" + juce::String (b + 1) + ":" + juce::String (p + 1);
                ASSERT_TRUE (overlayShows (text)) << text;

                // The fill starts again from nothing at each new bank.
                EXPECT_EQ (overlay()->fill->getWidth(), p == 0 ? 0 : 381);
            }
            else
            {
                ASSERT_TRUE (synth.waitUntilIdle());
            }
        }
    }

    ASSERT_TRUE (overlayShows ({}));

    // The requests went out in order: U1 program 0 to U4 program 127, each once.
    std::vector<Bytes> expected;

    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 128; ++p)
            expected.push_back (programRequest (b, p));

    EXPECT_EQ (receivedSysEx(), expected);

    for (int b = 0; b < 4; ++b)
        EXPECT_TRUE (bankEqualsSynth (b)) << b;

    EXPECT_EQ (editBuffer(), editBufferBefore);
    EXPECT_FALSE (state().transferActive.load());
}

TEST_F (TransferTest, ReceivingAgainstASynthesizerThatAnswersAtOnce)
{
    mainComp().startTransfer (0, 1);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return overlay() == nullptr; }, 20000));
    EXPECT_TRUE (bankEqualsSynth (1));
    EXPECT_EQ (receivedSysEx().size(), 128u);
}

TEST_F (TransferTest, CancelClosesAtOnceAndALateDumpStartsNothing)
{
    synth.setSilent (true);
    mainComp().startTransfer (0, 3);

    for (int p = 0; p < 10; ++p)
        synth.sendProgramDump (3, p);

    ASSERT_TRUE (overlayShows ("U4:10"));
    ASSERT_TRUE (synth.waitForReceived (11));

    pressCancel();

    EXPECT_EQ (overlay(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (state().transferActive.load());
    EXPECT_FALSE (state().bulkReceive.load());
    EXPECT_EQ (state().transferKind.load(), -1);

    // The dump still on its way (program 10, the one asked for) is an ordinary dump: it becomes the edit
    // buffer and the current program, requests nothing and opens no overlay.
    synth.clearReceived();
    takeEvents();
    synth.sendProgramDump (3, 10);
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32>{programStoredEvent, editBufferReplacedEvent}));
    EXPECT_EQ (editBuffer(), synth.getProgram (3, 10));
    EXPECT_EQ (state().currentBank.load(), 3);
    EXPECT_EQ (state().currentProgram.load(), 10);
    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_EQ (overlay(), nullptr);

    // The programs that came before the cancel are kept; the rest are as they were.
    EXPECT_EQ (ourProgram (3, 9), synth.getProgram (3, 9));
    EXPECT_NE (ourProgram (3, 11), synth.getProgram (3, 11));
}

TEST_F (TransferTest, AReceiveWithoutAnAnswerWaitsForCancel)
{
    synth.setSilent (true);
    mainComp().startTransfer (7, 0);
    ASSERT_TRUE (synth.waitForReceived (1));

    // However much time passes, the overlay stays where the chain stopped: no time-out ends it.
    for (int i = 0; i < 5; ++i)
    {
        clockMs += 60000;
        mainComp().advanceTransmit();
        runMessageLoopFor (10);
    }

    ASSERT_NE (overlay(), nullptr);
    EXPECT_EQ (overlay()->label->getText(), "-");
    EXPECT_TRUE (state().transferActive.load());
    EXPECT_EQ (synth.getReceivedBytes().size(), 1u);

    // "CANCEL" always ends it.
    pressCancel();
    EXPECT_EQ (state().transferKind.load(), -1);
}

TEST_F (TransferTest, AReceiveWithoutAnOutputWaitsForCancel)
{
    auto& ports = *state().portHandler;
    ports.closeDevice (false, ports.openOutputIndex.load());

    mainComp().startTransfer (0, 0);
    ASSERT_NE (overlay(), nullptr);
    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_TRUE (state().bulkReceive.load());

    mainComp().cancelTransfer();
    EXPECT_EQ (overlay(), nullptr);
}

TEST_F (TransferTest, SendingABankIsPacedByTheClock)
{
    synth.setSilent (true);

    // Our bank U2 differs from the synthesizer's; afterwards the synthesizer holds ours.
    std::vector<ProgramRecord> ours;

    for (int p = 0; p < 128; ++p)
        ours.push_back (ourProgram (1, p));

    mainComp().startTransfer (100, 1);
    ASSERT_NE (overlay(), nullptr);
    EXPECT_TRUE (overlay()->isCurrentlyModal (false));
    EXPECT_EQ (state().transferKind.load(), 100);

    // The first dump goes at once.
    ASSERT_TRUE (synth.waitForReceived (1));
    EXPECT_EQ (overlay()->text, "U2:1");

    // Nothing more until the interval has passed, however often the tick comes.
    for (int i = 0; i < 7; ++i)
        advance (20);

    runMessageLoopFor (20);
    EXPECT_EQ (synth.getReceivedBytes().size(), 1u);

    advance (BankTransmitPacer::dumpIntervalMs - 140);
    ASSERT_TRUE (synth.waitForReceived (2));
    EXPECT_EQ (overlay()->text, "U2:2");
    EXPECT_EQ (overlay()->fill->getWidth(), 3);

    // A long pause (the message thread was busy) sends one dump, not a burst.
    advance (5000);
    ASSERT_TRUE (synth.waitForReceived (3));
    runMessageLoopFor (20);
    EXPECT_EQ (synth.getReceivedBytes().size(), 3u);

    for (int p = 3; p < 128; ++p)
        advance (BankTransmitPacer::dumpIntervalMs);

    // The last dump has gone; the overlay stays until it has had its time on the wire.
    ASSERT_TRUE (synth.waitForReceived (128));
    ASSERT_NE (overlay(), nullptr);
    EXPECT_EQ (overlay()->text, "U2:128");
    EXPECT_EQ (overlay()->fill->getWidth(), 381);
    advance (BankTransmitPacer::dumpIntervalMs);
    EXPECT_EQ (overlay(), nullptr);
    EXPECT_FALSE (state().transferActive.load());
    EXPECT_EQ (state().transferKind.load(), -1);

    // 128 program dumps of 300 bytes, U2's programs in order.
    const auto sent = receivedSysEx();
    ASSERT_EQ (sent.size(), 128u);

    for (int p = 0; p < 128; ++p)
    {
        const auto dump = DiradSysex::buildProgramDump (1, p, ours[(size_t)p].bytes.data(), ProgramRecord::size);
        ASSERT_EQ (sent[(size_t)p], Bytes (dump.begin(), dump.end())) << p;
    }

    // The synthesizer's bank is ours now.
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_TRUE (bankEqualsSynth (1));
}

TEST_F (TransferTest, SendingAllFourBanks)
{
    synth.setSilent (true);
    mainComp().startTransfer (107, 0);

    for (int i = 1; i < 4 * 128; ++i)
    {
        if (i == 128)
            EXPECT_EQ (overlay()->text, "U1:128");

        advance (BankTransmitPacer::dumpIntervalMs);

        if (i == 128)
        {
            EXPECT_EQ (overlay()->text, "U2:1");
            EXPECT_EQ (overlay()->fill->getWidth(), 0);
        }
    }

    advance (BankTransmitPacer::dumpIntervalMs);
    EXPECT_EQ (overlay(), nullptr);
    ASSERT_TRUE (synth.waitForReceived (512));
    ASSERT_TRUE (synth.waitUntilIdle());

    const auto sent = receivedSysEx();
    ASSERT_EQ (sent.size(), 512u);

    for (size_t i = 0; i < sent.size(); ++i)
    {
        ASSERT_EQ (sent[i].size(), 300u);
        ASSERT_EQ (sent[i][4], (juce::uint8) (i / 128));
        ASSERT_EQ (sent[i][5], (juce::uint8) (i % 128));
    }

    for (int b = 0; b < 4; ++b)
        EXPECT_TRUE (bankEqualsSynth (b)) << b;
}

TEST_F (TransferTest, CancelStopsASendBeforeItsNextDump)
{
    synth.setSilent (true);
    mainComp().startTransfer (100, 0);

    for (int i = 0; i < 4; ++i)
        advance (BankTransmitPacer::dumpIntervalMs);

    ASSERT_TRUE (synth.waitForReceived (5));
    pressCancel();
    EXPECT_EQ (overlay(), nullptr);
    EXPECT_FALSE (state().transferActive.load());

    // The clock runs on and the real tick has its chances: nothing more goes out.
    for (int i = 0; i < 10; ++i)
        advance (BankTransmitPacer::dumpIntervalMs);

    runMessageLoopFor (60);
    EXPECT_EQ (synth.getReceivedBytes().size(), 5u);
}

TEST_F (TransferTest, NothingIsSentWithoutAnOutput)
{
    auto& ports = *state().portHandler;
    ports.closeDevice (false, ports.openOutputIndex.load());
    const auto synthBank = synth.getProgram (0, 0);

    mainComp().startTransfer (100, 0);

    // There is nothing to pace: the send ends at once and leaves no overlay behind.
    EXPECT_EQ (overlay(), nullptr);
    EXPECT_FALSE (state().transferActive.load());
    EXPECT_EQ (state().transferKind.load(), -1);

    for (int i = 0; i < 3; ++i)
        advance (BankTransmitPacer::dumpIntervalMs);

    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_EQ (synth.getProgram (0, 0), synthBank);
}

TEST_F (TransferTest, OneTransferAtATime)
{
    synth.setSilent (true);
    mainComp().startTransfer (0, 1);
    auto* first = overlay();
    ASSERT_NE (first, nullptr);

    // Neither another receive nor a send starts over it.
    mainComp().startTransfer (100, 2);
    mainComp().startTransfer (7, 0);
    EXPECT_EQ (overlay(), first);
    EXPECT_EQ (state().transferKind.load(), 0);
    ASSERT_TRUE (synth.waitForReceived (1));
    runMessageLoopFor (20);
    EXPECT_EQ (synth.getReceivedBytes().size(), 1u);

    mainComp().cancelTransfer();

    // Kinds and banks a transfer does not know start nothing.
    for (const auto& [kind, bank] : {std::pair{1, 0}, std::pair{0, 4}, std::pair{100, -1}, std::pair{-1, 0}})
    {
        mainComp().startTransfer (kind, bank);
        EXPECT_EQ (overlay(), nullptr) << kind << " " << bank;
        EXPECT_FALSE (state().transferActive.load());
    }
}

TEST_F (TransferTest, ClosingTheEditorDuringASendStopsIt)
{
    synth.setSilent (true);
    mainComp().startTransfer (100, 3);
    ASSERT_TRUE (synth.waitForReceived (1));

    closeEditor();
    clockMs += 10000;
    runMessageLoopFor (60);
    EXPECT_EQ (synth.getReceivedBytes().size(), 1u);

    // The next editor starts without a transfer.
    openEditor();
    EXPECT_FALSE (state().transferActive.load());
    EXPECT_EQ (mainComp().progressOverlay, nullptr);
}

TEST_F (TransferTest, CancelWhileTheSynthesizerAnswersAtFullSpeed)
{
    // The chain runs on the MIDI input thread as fast as the synthesizer answers; the cancel comes from the
    // message thread in the middle of it. Once the cancel has returned, no further request is made. Each answer
    // waits a millisecond, so that the 512 programs cannot all be through before a busy machine lets the
    // message thread look.
    synth.setAnswerDelayMs (1);
    mainComp().startTransfer (7, 0);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return synth.getReceivedBytes().size() >= 40; }, 5000));
    mainComp().cancelTransfer();
    const auto requestsAtCancel = synth.getReceivedBytes().size();

    // A request already on its way may still be answered; its dump is an ordinary one and asks for nothing.
    // The synthesizer records a message only after acting on it, so its answer can bring the next request
    // before the one it answers is recorded: at the cancel, up to two requests made before it may still be
    // unrecorded.
    ASSERT_TRUE (synth.waitUntilIdle());
    runMessageLoopFor (50);
    ASSERT_TRUE (synth.waitUntilIdle());
    const auto requests = synth.getReceivedBytes().size();
    EXPECT_LE (requests, requestsAtCancel + 2);
    EXPECT_LT (requests, 512u);

    runMessageLoopFor (50);
    EXPECT_EQ (synth.getReceivedBytes().size(), requests);
    EXPECT_EQ (overlay(), nullptr);
    EXPECT_FALSE (state().bulkReceive.load());
    EXPECT_EQ (state().awaitedReceiveSlot.load(), -1);
}
