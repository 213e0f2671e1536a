#include "processor/WaitingHostWork.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <thread>

/*
    The waiting host work as two host threads note it while a third holds the controller state's lock in a
    loop and takes what waits each time: every note draws its stamp in its thread's order, so a write that
    comes out after a selection stamped later than it would land on the wrong program. No write ever does,
    whichever way the takes cut through the notes, and each thread's writes come out in the order it made
    them. Run in the normal build and under ThreadSanitizer.
*/
namespace
{
constexpr int minNotes = 20000;  // per host thread: a write, then a selection
constexpr int maxNotes = 65000;  // the writes' values stay within 16 bits
constexpr int minTakes = 200;    // the takes that must cut through the notes

struct Taken
{
    struct Out
    {
        WaitingHostWork::Item item;
        int take;
    };

    std::vector<Out> items;
    std::atomic<int> numTakes { 0 };
};
} // namespace

TEST (WaitingHostWorkThreads, NoWriteComesOutAfterASelectionNotedLaterThanIt)
{
    WaitingHostWork work;
    std::mutex stateLock;
    std::atomic<int> hostsRunning { 2 };

    Taken taken;
    std::array<std::atomic<int>, 2> lastNoted {};

    const auto host = [&] (int h)
    {
        // On as long as the takes have not cut through the notes often enough, so that a loaded machine
        // that keeps the taker off the processor does not leave the test with nothing to check.
        for (int k = 1; k <= maxNotes && (k <= minNotes || taken.numTakes.load() < minTakes); ++k)
        {
            if (k % 64 == 0)
                std::this_thread::yield();

            lastNoted[(size_t) h] = k;
            // Thread h writes parameter h (and now and then parameter 2 + h), then selects a program of bank h.
            work.noteProgramWrite (h, k);

            if (k % 3 == 0)
                work.noteProgramWrite (2 + h, k);

            work.noteSelection (h, k % 128);
        }

        --hostsRunning;
    };

    std::thread taker ([&]
    {
        WaitingHostWork::Items items;

        for (auto last = false; ! last;)
        {
            last = hostsRunning.load() == 0;
            const std::lock_guard<std::mutex> sl (stateLock);
            const auto count = work.take (items);

            for (int i = 0; i < count; ++i)
                taken.items.push_back ({ items[(size_t) i], taken.numTakes.load() });

            ++taken.numTakes;
        }
    });

    std::thread first (host, 0), second (host, 1);
    first.join();
    second.join();
    taker.join();

    ASSERT_GE (taken.numTakes.load(), minTakes) << "the takes never cut through the notes: the test proves nothing";

    juce::uint64 lastStamp = 0, lastSelection = 0;
    int numSelections = 0, lastTake = -1;
    std::array<int, 4> lastValue {};

    for (const auto& [item, take] : taken.items)
    {
        // Within a take, the host's order. Across takes, two notes the threads made at the same time may come
        // out either way round (a thread drew its stamp, then the other noted and a take came between), as
        // long as no write comes out after a selection stamped later than it.
        ASSERT_TRUE (take != lastTake || item.stamp > lastStamp);
        lastStamp = item.stamp;
        lastTake = take;

        if (item.kind == WaitingHostWork::Kind::selection)
        {
            ASSERT_GT (item.stamp, lastSelection) << "an older selection came out after a newer one";
            lastSelection = item.stamp;
            ++numSelections;
            continue;
        }

        ASSERT_GT (item.stamp, lastSelection) << "a write came out after a selection noted later than it";
        ASSERT_TRUE (juce::isPositiveAndBelow (item.index, 4));
        ASSERT_GT (item.value, lastValue[(size_t) item.index]) << "an older write came out after a newer one";
        lastValue[(size_t) item.index] = item.value;
    }

    EXPECT_GT (numSelections, 0);

    // The last thing either thread noted was a selection: the last to come out is one of those two, and no
    // write is left after it.
    ASSERT_FALSE (taken.items.empty());
    const auto& lastOut = taken.items.back().item;
    EXPECT_EQ (lastOut.kind, WaitingHostWork::Kind::selection);
    EXPECT_EQ (lastOut.value, lastNoted[(size_t) lastOut.index].load() % 128);
    EXPECT_FALSE (work.hasWaiting());
}
