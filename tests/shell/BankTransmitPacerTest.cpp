// The order and the pace of a bank transmit, on numbers alone.

#include <gtest/gtest.h>

#include "ui/shell/BankTransmitPacer.h"

#include <vector>

namespace
{
// A bank and program the pacer handed out; comparing both fields lets a whole run be checked
// against the expected vector at once.
struct Slot
{
    int bank, program;
    bool operator== (const Slot& other) const { return bank == other.bank && program == other.program; }
};

/** Runs a pacer to its end, one call per interval, and returns what it handed out. */
std::vector<Slot> runToEnd (BankTransmitPacer& pacer, juce::uint32 startMs)
{
    std::vector<Slot> slots;
    auto now = startMs;

    // The guard stops after 10000 calls, so a pacer that never reports finished fails the test
    // instead of hanging it.
    for (int guard = 0; guard < 10000 && !pacer.isFinished (now); ++guard)
    {
        int bank = -1, program = -1;

        if (pacer.takeDue (now, bank, program))
            slots.push_back ({bank, program});

        // Moving one interval per call makes every call find a dump due, so the run yields one
        // slot per call.
        now += (juce::uint32)BankTransmitPacer::dumpIntervalMs;
    }

    return slots;
}
} // namespace

TEST (BankTransmitPacer, OneBankOrAllFourInOrder)
{
    struct Case
    {
        int kind, bank;
        int firstBank, lastBank;
    };

    // Kind 100 sends only the given bank's 128 programs; kind 107 sends banks 0 to 3 in order, 512
    // slots, whatever bank is passed.
    const Case cases[] = {
        {100, 0, 0, 0}, {100, 3, 3, 3}, {107, 0, 0, 3}, {107, 2, 0, 3}, // the bank argument of "all four" is not used
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + juce::String (c.bank));
        BankTransmitPacer pacer;
        pacer.start (c.kind, c.bank);
        ASSERT_TRUE (pacer.isRunning());

        std::vector<Slot> expected;

        for (int b = c.firstBank; b <= c.lastBank; ++b)
            for (int p = 0; p < 128; ++p)
                expected.push_back ({b, p});

        EXPECT_EQ (pacer.getTotalDumps(), (int)expected.size());
        EXPECT_TRUE (runToEnd (pacer, 1000) == expected);
        EXPECT_EQ (pacer.getDumpsSent(), (int)expected.size());
    }
}

TEST (BankTransmitPacer, StartsNothingForOtherKindsOrBanks)
{
    // Other kinds, and banks outside 0 to 3 for kind 100, leave the pacer idle; an idle pacer
    // hands out nothing and never counts as finished.
    const std::pair<int, int> cases[] = {{0, 0}, {7, 0}, {-1, 0}, {100, 4}, {100, -1}, {101, 0}};

    for (const auto& [kind, bank] : cases)
    {
        BankTransmitPacer pacer;
        pacer.start (kind, bank);
        int b = 0, p = 0;
        EXPECT_FALSE (pacer.isRunning()) << kind << " " << bank;
        EXPECT_FALSE (pacer.takeDue (0, b, p));
        EXPECT_FALSE (pacer.isFinished (100000));
    }
}

TEST (BankTransmitPacer, ADumpOnlyOnceTheLastHasHadItsTimeAndNeverTwoAtOnce)
{
    BankTransmitPacer pacer;
    pacer.start (100, 1);
    int bank = 0, program = 0;

    // The first goes at once.
    ASSERT_TRUE (pacer.takeDue (5000, bank, program));
    EXPECT_EQ (program, 0);

    struct Step
    {
        juce::uint32 nowMs;
        bool due;
    };

    // Each dump is due 144 ms after the previous one was taken: not at +143, yes at +144. A tick
    // 100000 ms late yields one dump, and the next is timed from that late tick (+144 again).
    // Programs keep counting up 1, 2, 3, so four dumps are sent in all.
    const Step steps[] = {
        {5000, false},
        {5000 + 95, false}, // still on the wire
        {5000 + 143, false},
        {5000 + 144, true}, // program 1
        {5000 + 144 + 10, false},
        {5000 + 144 + 100000, true}, // a very late tick sends one dump, not a burst
        {5000 + 144 + 100000, false},
        {5000 + 144 + 100000 + 144, true},
    };

    int expectedProgram = 1;

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.nowMs);
        const auto due = pacer.takeDue (s.nowMs, bank, program);
        EXPECT_EQ (due, s.due);

        if (due)
            EXPECT_EQ (program, expectedProgram++);
    }

    EXPECT_EQ (pacer.getDumpsSent(), 4);
}

TEST (BankTransmitPacer, FinishesAfterTheLastDumpsIntervalAndAcrossAClockWrap)
{
    BankTransmitPacer pacer;
    pacer.start (100, 2);

    // Start just before the counter wraps round.
    const auto start = (juce::uint32)0xffffffffu - 1000u;
    const auto slots = runToEnd (pacer, start);
    ASSERT_EQ (slots.size(), 128u);
    EXPECT_EQ (slots.back().program, 127);

    BankTransmitPacer again;
    again.start (100, 2);
    auto now = start;
    int bank = 0, program = 0;

    for (int p = 0; p < 128; ++p, now += (juce::uint32)BankTransmitPacer::dumpIntervalMs)
        ASSERT_TRUE (again.takeDue (now, bank, program)) << p;

    // The run counts as finished only once the last dump (program 127) has had its full 144 ms.
    const auto lastSent = now - (juce::uint32)BankTransmitPacer::dumpIntervalMs;
    EXPECT_FALSE (again.isFinished (lastSent));
    EXPECT_FALSE (again.isFinished (lastSent + 143));
    EXPECT_TRUE (again.isFinished (lastSent + 144));
    EXPECT_FALSE (again.takeDue (lastSent + 1000, bank, program));

    // A stopped pacer is neither running nor finished, like one never started.
    again.stop();
    EXPECT_FALSE (again.isRunning());
    EXPECT_FALSE (again.isFinished (lastSent + 1000));
}
