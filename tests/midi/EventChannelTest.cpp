/*
 * Checks MidiCntrState's event channel: state events packed into 64-bit words and drained with
 * takeStateEvents, key commands posted as type-40 words, parameter changes queued as 32-bit words
 * with one merged change message, the order and removal rules of both listener lists, and the cap
 * on an event list nobody drains. Each test gets a fresh state on its own in-process MIDI layer.
 */
#include "midi/MidiCntrState.h"
#include "support/InProcessMidi.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// The event type starts at bit 44 of the word.
constexpr juce::uint64 bit44 = (juce::uint64) 1 << 44;

/** Records the order in which listeners are called, by name. */
struct CallLog
{
    std::vector<std::string> calls;
};

struct NamedEventListener : MidiCntrStateListener
{
    NamedEventListener (CallLog& l, std::string n) : log (l), name (std::move (n)) {}
    void midiCntrStateChanged (MidiCntrState*) override { log.calls.push_back (name); }
    CallLog& log;
    std::string name;
};

struct NamedStateListener : stateListener
{
    NamedStateListener (CallLog& l, std::string n) : log (l), name (std::move (n)) {}
    void stateChanged() override { log.calls.push_back (name); }
    CallLog& log;
    std::string name;
};

class EventChannelTest : public testing::Test
{
protected:
    tessel::test::InProcessMidi midi;
    MidiCntrState state { midi };

    // takeStateEvents moves the words out and empties the list, so a second drain is empty.
    std::vector<juce::uint64> drainEvents()
    {
        juce::Array<juce::uint64> words;
        state.takeStateEvents (words);
        return { words.begin(), words.end() };
    }
};

// The cases show the layout: type shifted left 44, the low four bits of b at bit 28, c at bit 16
// and d in the low 16 bits; 16, 3, 60, 100 gives 16 * 2^44 + 3 * 2^28 + 60 * 65536 + 100, and b of
// 16 or 17 keeps only 0 or 1.
struct WordCase
{
    juce::uint32 type, b, c, d;
    juce::uint64 expected;
};

TEST_F (EventChannelTest, StateEventWordsAreBuiltBitExactly)
{
    const WordCase cases[] = {
        { 33, 0, 0, 0, 33 * bit44 },
        { 16, 16, 60, 100, 16 * bit44 + 60 * 65536 + 100 },                         // channel 16: bits 28-31 stay 0
        { 16, 3, 60, 100, 16 * bit44 + 3 * ((juce::uint64) 1 << 28) + 60 * 65536 + 100 },
        { 17, 1, 127, 0, 17 * bit44 + ((juce::uint64) 1 << 28) + 127 * 65536 },
        { 19, 15, 0, 127, 19 * bit44 + 15 * ((juce::uint64) 1 << 28) + 127 },
        { 23, 0, 183, 65535, 23 * bit44 + 183 * 65536 + 65535 },
        { 37, 0, 3, 127, 37 * bit44 + 3 * 65536 + 127 },
        { 18, 17, 1, 64, 18 * bit44 + ((juce::uint64) 1 << 28) + 65536 + 64 },      // only the low four bits of b
    };

    for (const auto& c : cases)
        state.postStateEvent (c.type, c.b, c.c, c.d);

    const auto words = drainEvents();
    ASSERT_EQ (words.size(), std::size (cases));

    for (size_t i = 0; i < words.size(); ++i)
    {
        EXPECT_EQ (words[i], cases[i].expected) << "case " << i;
        EXPECT_EQ (StateEvent::getType (words[i]), cases[i].type);
        EXPECT_EQ (StateEvent::getIndex (words[i]), cases[i].c);
        EXPECT_EQ (StateEvent::getValue (words[i]), cases[i].d);
    }

    EXPECT_TRUE (drainEvents().empty()) << "draining empties the list";
}

// 726 with 5 becomes code 731, while 625 with 9 stays 625; 700 and 622 add no word and call
// nobody. Each accepted command calls the state listener once and never the event listener.
TEST_F (EventChannelTest, KeyCommandsAppendOnlyTheirCodesAndCallOnlyStateListeners)
{
    CallLog log;
    NamedStateListener keys (log, "keys");
    NamedEventListener events (log, "events");
    state.addStateListener (&keys);
    state.addMidiCntrStateListener (&events);

    state.postKeyEvent (726, 5);
    state.postKeyEvent (623, 0);
    state.postKeyEvent (625, 9);
    state.postKeyEvent (700, 0);   // not a key command: nothing at all
    state.postKeyEvent (622, 0);

    EXPECT_EQ (drainEvents(), (std::vector<juce::uint64> { 40 * bit44 + 731, 40 * bit44 + 623, 40 * bit44 + 625 }));
    EXPECT_EQ (log.calls, (std::vector<std::string> { "keys", "keys", "keys" }));

    state.removeStateListener (&keys);
    state.removeMidiCntrStateListener (&events);
}

TEST_F (EventChannelTest, ParameterChangesAreQueuedAsWords)
{
    // Each word is the parameter times 65536 plus the value: 441 and 8192 give 441 * 65536 + 8192,
    // and 0 with 0 gives 0.
    state.queueParameterChange (441, 8192);
    state.queueParameterChange (0, 0);
    state.queueParameterChange (442, 16383);

    juce::Array<juce::uint32> words;
    state.takeParameterChanges (words);

    ASSERT_EQ (words.size(), 3);
    EXPECT_EQ (words[0], 441u * 65536u + 8192u);
    EXPECT_EQ (words[1], 0u);
    EXPECT_EQ (ParameterChangeWord::getParameter (words[2]), 442);
    EXPECT_EQ (ParameterChangeWord::getValue (words[2]), 16383);

    words.clear();
    state.takeParameterChanges (words);
    EXPECT_TRUE (words.isEmpty());
}

TEST_F (EventChannelTest, QueueingSendsOneMergedChangeMessage)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;

    state.addChangeListener (&counter);
    state.queueParameterChange (184, 3);
    state.queueParameterChange (217, 4);
    EXPECT_EQ (counter.calls, 0) << "the message arrives later, on the message thread";

    tessel::test::runMessageLoopUntil ([&] { return counter.calls > 0; }, 2000);
    // Running the loop 50 more after the first callback would catch a second message, so a count
    // of 1 shows the two changes were merged.
    tessel::test::runMessageLoopFor (50);
    EXPECT_EQ (counter.calls, 1);
    state.removeChangeListener (&counter);
}

// Listeners are called last added first, and adding one already present changes nothing, so adding
// A, B, A, C calls C, B, A. The listeners are locals, so each is removed before the test ends
// while the fixture's state still holds them.
TEST_F (EventChannelTest, ListenersAreCalledLastAddedFirstWithoutDuplicates)
{
    CallLog log;
    NamedEventListener a (log, "A"), b (log, "B"), c (log, "C");

    state.addMidiCntrStateListener (&a);
    state.addMidiCntrStateListener (&b);
    state.addMidiCntrStateListener (&a);   // already there: stays one entry in its first place
    state.addMidiCntrStateListener (&c);
    state.postStateEvent (33, 0, 0, 0);
    EXPECT_EQ (log.calls, (std::vector<std::string> { "C", "B", "A" }));

    log.calls.clear();
    state.removeMidiCntrStateListener (&b);
    state.removeMidiCntrStateListener (&b);   // not there any more: nothing happens
    state.postStateEvent (34, 0, 0, 0);
    EXPECT_EQ (log.calls, (std::vector<std::string> { "C", "A" }));

    CallLog keyLog;
    NamedStateListener x (keyLog, "X"), y (keyLog, "Y");
    state.addStateListener (&x);
    state.addStateListener (&y);
    state.addStateListener (&y);
    state.postKeyEvent (624, 0);
    EXPECT_EQ (keyLog.calls, (std::vector<std::string> { "Y", "X" }));

    state.removeMidiCntrStateListener (&a);
    state.removeMidiCntrStateListener (&c);
    state.removeStateListener (&x);
    state.removeStateListener (&y);
}

TEST_F (EventChannelTest, AListenerMayRemoveItselfWhileBeingCalled)
{
    // Removing itself during the call must not make the other listener be skipped; each runs on
    // the first post only.
    struct SelfRemoving : MidiCntrStateListener
    {
        void midiCntrStateChanged (MidiCntrState* source) override
        {
            ++calls;
            source->removeMidiCntrStateListener (this);
        }
        int calls = 0;
    } first, second;

    state.addMidiCntrStateListener (&first);
    state.addMidiCntrStateListener (&second);
    state.postStateEvent (33, 0, 0, 0);
    state.postStateEvent (33, 0, 0, 0);

    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
}

TEST_F (EventChannelTest, TheEventListIsCappedWhileNobodyDrainsIt)
{
    // Three times the limit plus 17 words are posted with no drain; the list stays between half
    // the limit and the limit and keeps the newest.
    const auto total = MidiCntrState::eventListLimit * 3 + 17;

    // The value is masked to 16 bits because d occupies only the low 16 bits of the word.
    for (int i = 0; i < total; ++i)
        state.postStateEvent (23, 0, 5, (juce::uint32) (i & 0xffff));

    // Surviving word i must carry post number total - size + i, so the words left are the last
    // ones posted, in order.
    const auto words = drainEvents();
    ASSERT_LE ((int) words.size(), MidiCntrState::eventListLimit);
    ASSERT_GE ((int) words.size(), MidiCntrState::eventListLimit / 2);

    // The newest words survive, in order.
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ (StateEvent::getValue (words[i]), (juce::uint32) ((total - (int) words.size() + (int) i) & 0xffff));
}
} // namespace
