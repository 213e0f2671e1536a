#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/**
    The edit buffer's share of the host's work that could not be done at once because a thread that must not
    wait (MustNotWait) found the controller state's lock busy: program-parameter writes, the program a
    selection loads, and the held-note flags of forwarded notes. What the synthesizer hears of that work was
    sent at the host's call already; only the edit buffer catches up here. Whoever takes the lock next runs
    it first (TesselAudioProcessor::runWaitingHostWork), so that a later change always lands after it.

    One record in the host's order: every change noted draws the next stamp. Of each parameter's writes the
    latest stamp wins, and so does the latest of the selections; a selection loads a whole program, so the
    writes stamped before it have nothing left to do. take() therefore hands back the selection that waits,
    if any, and after it the writes stamped later than every selection taken so far, ordered by their stamps:
    a write never comes out after a selection stamped later than it, whichever thread noted either and
    however a take meets the notes.

    Threads: the notes are made on any thread that must not wait, several at once included; they take no
    lock, never wait and never allocate. take() and takeHeldNotes() run under the controller state's lock,
    one thread at a time.
*/
class WaitingHostWork
{
public:
    /** What a waiting item does. */
    enum class Kind
    {
        programWrite, ///< the host wrote a program parameter: index, value
        selection     ///< a selection loads program `value` of bank `index` (workingBank: the working bank)
    };

    /** The bank number of the working bank in a selection; the eight banks are 0-7. */
    static constexpr int workingBank = 8;

    /** One waiting item. */
    struct Item
    {
        juce::uint64 stamp = 0;
        Kind kind = Kind::programWrite;
        int index = 0;
        int value = 0;
    };

    static constexpr int numProgramParameters = 184;

    /** The most items take() can hand back: one write per program parameter and a selection. */
    static constexpr int maxItems = numProgramParameters + 1;

    using Items = std::array<Item, (size_t) maxItems>;

    WaitingHostWork() noexcept;

    /** Notes a host write of a program parameter (0-183); the value is 0-65535. */
    void noteProgramWrite (int index, int value) noexcept;

    /** Notes that the edit buffer is to load program (0-127) of bank (0-7, or workingBank). */
    void noteSelection (int bank, int program) noexcept;

    /** Notes the held-note flag a forwarded note left for a key 0-127. */
    void noteHeldNote (int key, bool held) noexcept;

    /** True when anything was noted since the last take. Any thread. */
    bool hasWaiting() const noexcept { return waiting.load(); }

    /** Takes every waiting item into items, in the order they are to be done, and returns how many. Under
        the lock. */
    int take (Items& items) noexcept;

    /** Hands each key's waiting held-note flag to apply (key, flag) and forgets it. Under the lock. */
    template <typename Apply>
    void takeHeldNotes (Apply&& apply)
    {
        for (size_t key = 0; key < heldNotes.size(); ++key)
            if (const auto flag = heldNotes[key].exchange (-1); flag >= 0)
                apply ((int) key, flag != 0);
    }

    /** Forgets the waiting held-note flags (the notes end anyway). */
    void forgetHeldNotes() noexcept;

private:
    /** A slot holds stamp << 24 | value, 0 when empty. */
    static juce::uint64 pack (juce::uint64 stamp, int value) noexcept;
    static juce::uint64 stampOf (juce::uint64 slot) noexcept { return slot >> 24; }
    static int valueOf (juce::uint64 slot) noexcept { return (int) (slot & 0xffff); }
    juce::uint64 nextStamp() noexcept { return stamps.fetch_add (1) + 1; }

    /** Stores the packed note unless the slot holds a later one; never waits for another noting thread. */
    static void storeIfLater (std::atomic<juce::uint64>& slot, juce::uint64 packed) noexcept;

    std::atomic<bool> waiting { false };
    std::atomic<juce::uint64> stamps { 0 };
    std::array<std::atomic<juce::uint64>, (size_t) numProgramParameters> writes;
    std::atomic<juce::uint64> selection { 0 };
    std::array<std::atomic<juce::int8>, 128> heldNotes;

    /** The taker's side, under the lock: the stamp of the latest selection taken, and of each parameter's
        latest write taken. A note that comes out of its slot with a stamp at or below them was overtaken
        (its thread drew its stamp first and stored it last) and has nothing left to do. */
    juce::uint64 lastSelectionTaken = 0;
    std::array<juce::uint64, (size_t) numProgramParameters> lastWriteTaken {};

    JUCE_DECLARE_NON_COPYABLE (WaitingHostWork)
};
