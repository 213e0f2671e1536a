#pragma once

#include "processor/ProcessorFixture.h"
#include "support/TempHome.h"
#include "ui/MouseDriver.h"

#include <atomic>
#include <map>
#include <set>

namespace tessel::test
{
/** "90 24 64" for the bytes 0x90 0x24 0x64. */
inline std::string hexOf (const Bytes& bytes)
{
    juce::String text;

    for (auto b : bytes)
        text << (text.isEmpty() ? "" : " ") << juce::String::toHexString ((int)b).paddedLeft ('0', 2).toUpperCase();

    return text.toStdString();
}

inline std::vector<std::string> hexOf (const std::vector<Bytes>& messages)
{
    std::vector<std::string> texts;

    for (const auto& m : messages)
        texts.push_back (hexOf (m));

    return texts;
}

/** The sounding notes after a run of messages: every note-on adds its channel and note, every note-off
    (or note-on of velocity 0) takes them away. Reports a note-on of velocity 0 as a failure. */
inline std::set<std::pair<int, int>> notesLeftSounding (const std::vector<Bytes>& messages)
{
    std::set<std::pair<int, int>> sounding;

    for (const auto& m : messages)
    {
        if (m.size() != 3)
            continue;

        const auto kind = m[0] & 0xf0;
        const auto key = std::make_pair ((int)(m[0] & 0x0f), (int)m[1]);

        if (kind == 0x90)
        {
            EXPECT_NE (m[2], 0) << "a note-on of velocity 0: " << hexOf (m);
            sounding.insert (key);
        }
        else if (kind == 0x80)
        {
            sounding.erase (key);
        }
    }

    return sounding;
}

/**
    Adds to a fixture that holds the processor and the simulated synthesizer (ProcessorWithSynth or one
    derived from it) a millisecond counter the test moves by hand and a journal of everything the
    synthesizer received. The clean-up first destroys what the test built (tearDownParts), then checks
    that the synthesizer heard a note off for every note on.
*/
template <typename Base> class NoteJournal : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        state().millisecondCounter = [this] { return clock.load(); };
    }

    void TearDown() override
    {
        tearDownParts();
        takeSent();
        const auto left = notesLeftSounding (journal);
        EXPECT_TRUE (left.empty()) << "notes left sounding: " << left.size() << " (first: channel bits "
                                   << (left.empty() ? 0 : left.begin()->first) << ", note "
                                   << (left.empty() ? 0 : left.begin()->second) << ")";
        Base::TearDown();
    }

    /** Destroys the components under test (they end the notes they still hold). */
    virtual void tearDownParts() {}

    MidiCntrState& state() { return this->processor->midiState; }

    /** Everything the synthesizer received since the last call, in order; also kept in the journal. */
    std::vector<Bytes> takeSent()
    {
        auto sent = this->synth.receivedBeforeMarker ([this] { state().sendNoteOn (1, 127, 1); });

        // The marker note is the test's own and stays out of the journal; end it all the same.
        state().sendNoteOff (1, 127);
        EXPECT_TRUE (this->synth.waitForReceived (1, 3000));
        this->synth.clearReceived();

        journal.insert (journal.end(), sent.begin(), sent.end());
        return sent;
    }

    /** The same as texts. */
    std::vector<std::string> takeSentHex() { return hexOf (takeSent()); }

    /** Moves the hand-driven millisecond counter on. */
    void advance (juce::uint32 ms) { clock += ms; }

    /** Delivers the controller state's change message at once, so the processor reports the queued host
        parameters. */
    void drainHostQueue() { state().dispatchPendingMessages(); }

    std::atomic<juce::uint32> clock{100000};
    std::vector<Bytes> journal;
};

/** The processor and the simulated synthesizer, with the note journal. */
using KeyStripRoad = NoteJournal<ProcessorWithSynth>;
} // namespace tessel::test
