#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/**
    The host's work that could not be done at once because a thread that must not wait (MustNotWait) found
    the controller state's lock busy: program-parameter writes, program selections and the held-note flags
    of forwarded notes. Whoever takes the lock next runs it first (TesselAudioProcessor::runWaitingHostWork),
    so that a later change always lands after it.

    One record in the host's order: every change noted gets the next stamp. Of each parameter's writes the
    latest wins, and so does the latest of the selections (the host's program, the "PROGRAM" parameter, a
    MIDI program change), while a MIDI bank select keeps a place of its own; take() hands the survivors back
    ordered by their stamps, so that a write noted before a selection goes before it and one noted after it
    goes after it.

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
        programWrite,     ///< the host wrote a program parameter: index, value
        hostProgram,      ///< the host selected a program of the working bank: value
        programParameter, ///< the host wrote the "PROGRAM" parameter: value
        midiBank,         ///< a bank select in the host's MIDI: value
        midiProgram       ///< a program change in the host's MIDI: value
    };

    /** True for the kinds that load a program into the edit buffer on their own. */
    static bool isSelection (Kind kind) noexcept
    {
        return kind == Kind::hostProgram || kind == Kind::programParameter || kind == Kind::midiProgram;
    }

    /** One waiting item. */
    struct Item
    {
        juce::uint64 stamp = 0;
        Kind kind = Kind::programWrite;
        int index = 0;
        int value = 0;
    };

    static constexpr int numProgramParameters = 184;

    /** The most items take() can hand back: one write per program parameter, a selection and a bank. */
    static constexpr int maxItems = numProgramParameters + 2;

    using Items = std::array<Item, (size_t) maxItems>;

    WaitingHostWork() noexcept;

    /** Notes a host write of a program parameter (0-183); the value is 0-65535. */
    void noteProgramWrite (int index, int value) noexcept;

    /** Notes a selection (hostProgram, programParameter or midiProgram) or a MIDI bank select (midiBank). */
    void noteSelection (Kind kind, int value) noexcept;

    /** Notes the held-note flag a forwarded note left for a key 0-127. */
    void noteHeldNote (int key, bool held) noexcept;

    /** True when anything was noted since the last take. Any thread. */
    bool hasWaiting() const noexcept { return waiting.load(); }

    /** Takes every waiting item into items, oldest stamp first, and returns how many. Under the lock. */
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
    /** A slot holds stamp << 24 | kind << 16 | value, 0 when empty. */
    static juce::uint64 pack (juce::uint64 stamp, Kind kind, int value) noexcept;
    static Item unpack (juce::uint64 slot, int index) noexcept;
    juce::uint64 nextStamp() noexcept { return stamps.fetch_add (1) + 1; }

    std::atomic<bool> waiting { false };
    std::atomic<juce::uint64> stamps { 0 };
    std::array<std::atomic<juce::uint64>, (size_t) numProgramParameters> writes;
    std::atomic<juce::uint64> selection { 0 };
    std::atomic<juce::uint64> bank { 0 };
    std::array<std::atomic<juce::int8>, 128> heldNotes;

    JUCE_DECLARE_NON_COPYABLE (WaitingHostWork)
};
