/*
 * Tests MidiOutputQueue, which stores MIDI blocks in a fixed-size ring, each block stamped with a
 * start time in milliseconds and a sample rate, and gives them back one block per pop. Producers
 * push raw bytes, a MidiBuffer, or a filtered run of events through pushEach. The consumer drains
 * with pop until it returns false. A block that does not fit is refused whole, and each of its
 * events adds to the drop count. The helpers turn event lists into buffers and back, so every test
 * can compare exact bytes, positions and stamps.
 */
#include "midi/MidiOutputQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

// One message with its sample position; equality compares both, so whole blocks can be checked
// with a single EXPECT_EQ.
struct Event
{
    Bytes bytes;
    int position = 0;

    bool operator== (const Event& other) const { return bytes == other.bytes && position == other.position; }
};

/** One block as the consumer takes it. */
struct Popped
{
    // Events of the block in buffer order; startMs and rate are the stamp given at push, written
    // by pop.
    std::vector<Event> events;
    double startMs = 0.0;
    double rate = 0.0;
};

juce::MidiBuffer bufferOf (const std::vector<Event>& events)
{
    juce::MidiBuffer buffer;

    for (const auto& e : events)
        buffer.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);

    return buffer;
}

// Reuses one Popped, clearing its events each round while pop overwrites the stamp, and copies it
// into the result; stops at the first pop that finds the queue empty.
std::vector<Popped> popAll (MidiOutputQueue& queue)
{
    std::vector<Popped> result;
    juce::MidiBuffer block;
    Popped p;

    while (queue.pop (block, p.startMs, p.rate))
    {
        p.events.clear();

        for (const auto meta : block)
            p.events.push_back ({ Bytes (meta.data, meta.data + meta.numBytes), meta.samplePosition });

        result.push_back (p);
    }

    return result;
}

// Needs a length of at least two; the filler 0x11 is a data byte, so only the ends are status
// bytes.
Bytes sysEx (int length)
{
    Bytes bytes ((size_t) length, 0x11);
    bytes.front() = 0xf0;
    bytes.back() = 0xf7;
    return bytes;
}

// Passes note-ons on any channel and ignores the length, so program changes in a host buffer are
// skipped.
bool acceptsNotes (const juce::uint8* data, int) { return (data[0] & 0xf0) == 0x90; }

/** A block of n note-ons numbered from first on, note i at sample i, whose bytes say their number. */
juce::MidiBuffer numberedNotes (int n, int first = 0)
{
    juce::MidiBuffer buffer;

    for (int i = first; i < first + n; ++i)
    {
        // Velocity is 1 + (i / 128) % 127, so it is never zero and the event stays a note-on; for
        // i = 300, note 44 and velocity 3.
        const juce::uint8 note[] = { 0x90, (juce::uint8) (i % 128), (juce::uint8) (1 + (i / 128) % 127) };
        buffer.addEvent (note, 3, i);
    }

    return buffer;
}

// Inverts numberedNotes: 44 + 128 * (3 - 1) gives 300; unique for numbers below 128 * 127.
int numberOf (const Event& e) { return e.bytes[1] + 128 * (e.bytes[2] - 1); }
} // namespace

TEST (MidiOutputQueue, WhatGoesInComesOutWithItsStampUnchanged)
{
    const struct
    {
        const char* what;
        std::vector<Event> events;
        double startMs, rate;
    } cases[] = {
        { "a controller sent at once", { { { 0xb0, 7, 100 }, 0 } }, 123456.0, 1000.0 },
        { "a program change (two bytes)", { { { 0xc3, 9 }, 0 } }, 5.0, 1000.0 },
        { "a clock tick late by the latency", { { { 0xf8 }, 488 } }, 1064.25, 48000.0 },
        { "clock block: stop, song position, continue, tick",
          { { { 0xfc }, 0 }, { { 0xf2, 0x10, 0x02 }, 0 }, { { 0xfb }, 12 }, { { 0xf8 }, 12 } },
          987654.321,
          96000.0 },
        { "an NRPN change", { { { 0xb0, 99, 0 }, 0 }, { { 0xb0, 98, 20 }, 0 }, { { 0xb0, 6, 1 }, 0 }, { { 0xb0, 38, 20 }, 0 } }, 77.5, 44100.0 },
        { "a long SysEx message", { { sysEx (300), 3 } }, 1.0e9, 192000.0 },
    };

    MidiOutputQueue queue (4096);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A single event goes through the raw-bytes push, several through the MidiBuffer push, so
        // both paths are covered.
        if (c.events.size() == 1)
        {
            const auto& e = c.events.front();
            EXPECT_EQ (queue.push (e.bytes.data(), (int) e.bytes.size(), e.position, c.startMs, c.rate),
                       MidiOutputQueue::PushResult::queued);
        }
        else
        {
            EXPECT_EQ (queue.push (bufferOf (c.events), c.startMs, c.rate), MidiOutputQueue::PushResult::queued);
        }

        // Each case is drained before the next, so exactly one block must come back, with the
        // stamp compared for exact double equality.
        const auto popped = popAll (queue);
        ASSERT_EQ (popped.size(), 1u);
        EXPECT_EQ (popped[0].events, c.events);
        EXPECT_EQ (popped[0].startMs, c.startMs);
        EXPECT_EQ (popped[0].rate, c.rate);
        EXPECT_TRUE (queue.isEmpty());
    }

    EXPECT_EQ (queue.getDroppedCount(), 0);
}

TEST (MidiOutputQueue, KeepsOrderAndContentWhileRecordsWrapAroundTheRing)
{
    // A small ring and blocks of varying size, so that headers, lengths and bytes all come to straddle its
    // end over the rounds.
    MidiOutputQueue queue (200);
    int sent = 0, received = 0;

    for (int round = 0; round < 500; ++round)
    {
        // Two blocks of one to five notes each, then the consumer takes them.
        for (int k = 0; k < 2; ++k)
        {
            // Block sizes cycle through one to five notes; round 0 pushes blocks of 1 and 2, and
            // round 3 pushes 4 and 5.
            const auto n = 1 + (round + k) % 5;
            ASSERT_EQ (queue.push (numberedNotes (n, sent), (double) sent, 1000.0), MidiOutputQueue::PushResult::queued)
                << round;
            sent += n;
        }

        for (const auto& block : popAll (queue))
        {
            ASSERT_FALSE (block.events.empty());
            // Each block was stamped with the number of its first note, so the stamp shows which
            // block came out and that it kept its own stamp.
            EXPECT_EQ (block.startMs, (double) numberOf (block.events.front()));

            for (const auto& e : block.events)
            {
                // Numbers and positions must run on without a gap or repeat across all rounds,
                // which shows that no event was lost, duplicated or reordered.
                ASSERT_EQ (numberOf (e), received) << round;
                ASSERT_EQ (e.position, received);
                ++received;
            }
        }
    }

    EXPECT_EQ (received, sent);
    EXPECT_EQ (queue.getDroppedCount(), 0);
}

TEST (MidiOutputQueue, ABlockThatDoesNotFitIsDroppedWholeAndCounted)
{
    const auto nrpn = bufferOf ({ { { 0xb0, 99, 0 }, 0 }, { { 0xb0, 98, 20 }, 0 }, { { 0xb0, 6, 1 }, 0 }, { { 0xb0, 38, 20 }, 0 } });
    // Chunks taken by a block of four events holding twelve bytes in all; the ring below is sized
    // to exactly four such blocks.
    const auto chunksPerNrpn = MidiOutputQueue::chunksFor (4, 12);
    ASSERT_GE (chunksPerNrpn, 2) << "the blocks below must span chunks";

    // Room for four NRPN blocks exactly: the fifth does not fit.
    MidiOutputQueue queue (4 * chunksPerNrpn * MidiOutputQueue::chunkSize);

    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (queue.push (nrpn, k, 1000.0), MidiOutputQueue::PushResult::queued);

    EXPECT_EQ (queue.push (nrpn, 4, 1000.0), MidiOutputQueue::PushResult::full);
    // The refused block counts all four of its events, not one block.
    EXPECT_EQ (queue.getDroppedCount(), 4);

    // Nor does a single tick.
    const juce::uint8 tick[] = { 0xf8 };
    // The full ring refuses even a one-byte tick, which raises the count by one, to 5.
    EXPECT_EQ (queue.push (tick, 1, 0, 9.0, 1000.0), MidiOutputQueue::PushResult::full);
    EXPECT_EQ (queue.getDroppedCount(), 5);

    const auto popped = popAll (queue);
    ASSERT_EQ (popped.size(), 4u);

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (popped[(size_t) k].startMs, (double) k);
        EXPECT_EQ (popped[(size_t) k].events.size(), 4u);
    }

    // Room again once the consumer has taken them.
    EXPECT_EQ (queue.push (nrpn, 5, 1000.0), MidiOutputQueue::PushResult::queued);
}

TEST (MidiOutputQueue, ARunOfEventsKeepsTheFirstThatFitAndDropsTheRestInOrder)
{
    const struct
    {
        const char* what;
        int numEvents;
        int alreadyQueued; // single ticks queued before the run
    } cases[] = {
        { "everything fits", 10, 0 },
        { "exactly full", -1, 0 },
        { "a flood twice the room", -2, 0 },
        { "a flood into a queue that is partly taken", -2, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiOutputQueue queue (1024);
        const juce::uint8 tick[] = { 0xf8 };

        for (int k = 0; k < c.alreadyQueued; ++k)
            ASSERT_EQ (queue.push (tick, 1, 0, 0.0, 1000.0), MidiOutputQueue::PushResult::queued);

        // What a queue of the chunks the ticks left free holds in one block.
        const auto freeChunks = 1024 / MidiOutputQueue::chunkSize - c.alreadyQueued * MidiOutputQueue::chunksFor (1, 1);
        const auto roomForRun = MidiOutputQueue (freeChunks * MidiOutputQueue::chunkSize).getCapacityForBlockOf (3);
        // -1 asks for exactly what this queue holds in one block of 3-byte events; -2 asks for
        // twice the room that is left.
        const auto n = c.numEvents == -1 ? queue.getCapacityForBlockOf (3) : c.numEvents == -2 ? 2 * roomForRun : c.numEvents;
        const auto expectedQueued = juce::jmin (n, roomForRun);

        // Program changes among the notes are passed over by the filter and neither queued nor counted.
        auto host = numberedNotes (n);
        // One program change comes before the first note and one after the last, so the filter
        // must skip events at both ends of the run.
        const juce::uint8 programChange[] = { 0xc0, 5 };
        host.addEvent (programChange, 2, 0);
        host.addEvent (programChange, 2, n);

        int numQueued = -1;
        const auto result = queue.pushEach (host.cbegin(), host.cend(), acceptsNotes, 50.0, 48000.0, n + 1, numQueued);

        EXPECT_EQ (numQueued, expectedQueued);
        // The result is full only when some notes were dropped; the skipped program changes count
        // neither as queued nor as dropped.
        EXPECT_EQ (result, expectedQueued == n ? MidiOutputQueue::PushResult::queued : MidiOutputQueue::PushResult::full);
        EXPECT_EQ (queue.getDroppedCount(), n - expectedQueued);

        auto popped = popAll (queue);
        // Each earlier tick comes out as its own block, ahead of the run.
        ASSERT_EQ (popped.size(), (size_t) c.alreadyQueued + 1);
        const auto& run = popped.back();
        EXPECT_EQ (run.startMs, 50.0);
        EXPECT_EQ (run.rate, 48000.0);
        ASSERT_EQ ((int) run.events.size(), expectedQueued);

        for (int i = 0; i < expectedQueued; ++i)
        {
            // The kept notes are the leading ones, with their positions unchanged.
            ASSERT_EQ (numberOf (run.events[(size_t) i]), i);
            ASSERT_EQ (run.events[(size_t) i].position, i);
        }
    }
}

TEST (MidiOutputQueue, MessagesLeaveWithTheLengthADirectSendWouldGiveThem)
{
    const struct
    {
        const char* what;
        Bytes pushed, expected;
    } cases[] = {
        { "SysEx with bytes after its F7", { 0xf0, 0x01, 0x29, 0x0e, 0xf7, 0x90, 0x40 }, { 0xf0, 0x01, 0x29, 0x0e, 0xf7 } },
        { "a note with a byte too many", { 0x90, 60, 100, 7 }, { 0x90, 60, 100 } },
        { "a SysEx message of 60,000 bytes", sysEx (60000), sysEx (60000) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiOutputQueue queue (65536);

        // The stored length is the one the message's own bytes give: SysEx ends at its F7, and a
        // note is three bytes, so trailing bytes are cut off.
        ASSERT_EQ (queue.push (c.pushed.data(), (int) c.pushed.size(), 0, 0.0, 1000.0), MidiOutputQueue::PushResult::queued);
        const auto popped = popAll (queue);
        ASSERT_EQ (popped.size(), 1u);
        ASSERT_EQ (popped[0].events.size(), 1u);
        EXPECT_EQ (popped[0].events[0].bytes, c.expected);
    }
}

TEST (MidiOutputQueue, RefusesWhatItCannotCarry)
{
    MidiOutputQueue queue (200000);
    // Length 70,000 exceeds 65,535, so the message is refused even though the ring has room for
    // it.
    const auto huge = sysEx (70000); // beyond a message length of 16 bits
    const juce::uint8 note[] = { 0x90, 60, 100 };

    EXPECT_EQ (queue.push (huge.data(), (int) huge.size(), 0, 0.0, 1000.0), MidiOutputQueue::PushResult::full);
    // A null pointer, a zero length and an empty buffer each report queued but store nothing and
    // add nothing to the drop count.
    EXPECT_EQ (queue.push (nullptr, 3, 0, 0.0, 1000.0), MidiOutputQueue::PushResult::queued);
    EXPECT_EQ (queue.push (note, 0, 0, 0.0, 1000.0), MidiOutputQueue::PushResult::queued);
    EXPECT_EQ (queue.push (juce::MidiBuffer(), 0.0, 1000.0), MidiOutputQueue::PushResult::queued);
    EXPECT_TRUE (queue.isEmpty()) << "empty sends queue nothing";
    EXPECT_EQ (queue.getDroppedCount(), 1);

    // Far bigger than the whole ring: dropped, never written past its end.
    MidiOutputQueue small (64);
    const auto block = numberedNotes (100);
    EXPECT_EQ (small.push (block, 0.0, 1000.0), MidiOutputQueue::PushResult::full);
    EXPECT_EQ (small.getDroppedCount(), 100);
    EXPECT_TRUE (small.isEmpty());
}

TEST (MidiOutputQueue, AProducerInsideAPushDoesNotKeepAnotherOut)
{
    MidiOutputQueue queue (1024);
    auto inner = MidiOutputQueue::PushResult::full;

    // The filter runs while the first producer is inside pushEach: a push from there goes in all the same,
    // and, having finished first, comes out first.
    static MidiOutputQueue* target = nullptr;
    static MidiOutputQueue::PushResult* innerResult = nullptr;
    target = &queue;
    innerResult = &inner;

    const auto filter = [] (const juce::uint8*, int)
    {
        const juce::uint8 tick[] = { 0xf8 };
        *innerResult = target->push (tick, 1, 0, 7.0, 1000.0);
        return true;
    };

    const auto host = numberedNotes (2);
    int numQueued = 0;
    // The filter runs once for each of the two notes, and each time it pushes a tick while the
    // outer push is still in progress.
    EXPECT_EQ (queue.pushEach (host.cbegin(), host.cend(), filter, 0.0, 1000.0, 512, numQueued), MidiOutputQueue::PushResult::queued);
    EXPECT_EQ (inner, MidiOutputQueue::PushResult::queued);
    EXPECT_EQ (numQueued, 2);
    EXPECT_EQ (queue.getDroppedCount(), 0);

    const auto popped = popAll (queue);
    // The two ticks finished before the run did, so they pop first as separate blocks, followed by
    // the two-note run.
    ASSERT_EQ (popped.size(), 3u);
    EXPECT_EQ (popped[0].events, (std::vector<Event> { { { 0xf8 }, 0 } }));
    EXPECT_EQ (popped[1].events, (std::vector<Event> { { { 0xf8 }, 0 } }));
    EXPECT_EQ (popped[2].events.size(), 2u);
}

TEST (MidiOutputQueue, AnNrpnChangeComesOutAsItsFourControllersWithItsKind)
{
    MidiOutputQueue queue (1024);
    // Four controller messages on channel 4 (99, 98, 6, 38), twelve bytes in all, pushed as one
    // raw block.
    const juce::uint8 change[] = { 0xb3, 99, 1, 0xb3, 98, 20, 0xb3, 6, 0, 0xb3, 38, 60 };

    EXPECT_EQ (queue.push (change, 12, 0, 5.0, 1000.0, MidiOutputQueue::BlockKind::nrpnChange),
               MidiOutputQueue::PushResult::queued);
    EXPECT_EQ (queue.push (change, 12, 0, 6.0, 1000.0, MidiOutputQueue::BlockKind::nrpnChangeInFull),
               MidiOutputQueue::PushResult::queued);
    // Nine bytes make only three controllers; with an NRPN kind the block is refused, and the drop
    // count goes from 0 to 4.
    EXPECT_EQ (queue.push (change, 9, 0, 6.0, 1000.0, MidiOutputQueue::BlockKind::nrpnChange),
               MidiOutputQueue::PushResult::full) << "an NRPN change is four controllers or nothing";
    EXPECT_EQ (queue.getDroppedCount(), 4);

    const std::vector<Event> controllers { { { 0xb3, 99, 1 }, 0 }, { { 0xb3, 98, 20 }, 0 }, { { 0xb3, 6, 0 }, 0 },
                                           { { 0xb3, 38, 60 }, 0 } };

    for (const auto expectedKind : { MidiOutputQueue::BlockKind::nrpnChange, MidiOutputQueue::BlockKind::nrpnChangeInFull })
    {
        juce::MidiBuffer block;
        double startMs = 0.0, rate = 0.0;
        // The kind starts as messages, so a match after pop shows that pop wrote the stored kind.
        auto kind = MidiOutputQueue::BlockKind::messages;
        // Blocks come back in push order, each split into its four three-byte controllers at
        // position 0.
        ASSERT_TRUE (queue.pop (block, startMs, rate, kind));
        EXPECT_EQ (kind, expectedKind);

        std::vector<Event> events;
        for (const auto meta : block)
            events.push_back ({ Bytes (meta.data, meta.data + meta.numBytes), meta.samplePosition });

        EXPECT_EQ (events, controllers);
    }

    EXPECT_TRUE (queue.isEmpty());
}
