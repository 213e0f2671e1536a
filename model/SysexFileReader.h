#pragma once

#include "model/DiradSysex.h"

#include <vector>

class Bank_Program;

/**
    Reads the programs out of the bytes of a single-program file (".m_p", ".syx") and of a program-bank file
    (".m_b", ".syx"), taking only what this system's own writers write: whole dumps addressed to the Dirad x4.

    A file is a run of SysEx messages, framed as MIDI frames them: a message begins with F0 and holds data
    bytes (below 80 hexadecimal) up to its closing F7; any other byte of 80 or above cuts it off (such a
    message is damaged, and the byte may begin the next one). Bytes between messages are passed over.

    A message counts as a dump when it is whole and ours: maker 01, device 29, and either command 03 with
    298 bytes (an edit-buffer dump, which a program save writes) or command 02 with 300 bytes (a program dump,
    which a bank save writes and the synthesizer sends). Anything else, F0 ... F7-framed or not, is refused.

    In a program-bank file each dump belongs in the slot its program number names (what the bank save and
    the synthesizer write): a damaged dump leaves its slot alone and never moves the dumps behind it into
    other slots.

    Threads: stateless; any thread.
*/
class SysexFileReader
{
public:
    /** Files of this size or smaller hold no dump worth looking for. */
    static constexpr size_t minimumFileSize = 10;

    /** A bank load keeps at most this many dumps: one bank. */
    static constexpr int maxBankDumps = 128;

    /** What a single-program file gave. */
    struct ProgramResult
    {
        bool loaded = false;
        ProgramRecord record;   ///< the program, when loaded
        juce::String reason;    ///< why nothing was loaded, as the end of a sentence ("it is empty.")
    };

    /** What a program-bank file gave. */
    struct BankResult
    {
        std::vector<juce::uint8> dumps;   ///< the whole dumps of ours, in file order, 300 bytes each
        juce::Array<int> slots;           ///< the slot (program number) of each dump in dumps
        juce::Array<int> skippedSlots;    ///< slots whose dump was damaged or missing, ascending
        juce::String reason;              ///< why nothing was loaded, when nothing was

        int count() const noexcept { return slots.size(); }

        /** The program of dump i (0 to count() - 1). */
        ProgramRecord recordAt (int i) const noexcept;
    };

    /** The first SysEx message of the file, when it is a whole edit-buffer or program dump of ours (bytes
        before it are passed over; the bank and program bytes of a program dump play no part). */
    static ProgramResult readProgram (const juce::uint8* bytes, size_t size);

    /** Every whole program dump of ours, at most maxBankDumps, in file order, each with its slot (a slot
        may come twice; whoever fills a bank decides). skippedSlots lists the slots that got no dump but
        lie below the highest slot loaded or belong to a damaged dump: the slot its header names when that
        much of it is readable, else the slot after the dump before it. */
    static BankResult readBank (const juce::uint8* bytes, size_t size);

    /** Writes each of the dumps (300 bytes each, back to back) into the slot given for it, the first dump
        for a slot winning; every other slot keeps its program. A bank that does not hold all its programs
        is left alone. Returns how many slots were written. */
    static int putDumpsIntoBank (const juce::uint8* dumps, size_t numBytes, const juce::Array<int>& slots,
                                 Bank_Program& bank);

    /** The slots as the user counts them, from 1, with runs joined: {0, 4, 5, 6} gives "1, 5-7". */
    static juce::String describeSlots (const juce::Array<int>& slots);

private:
    SysexFileReader() = delete;
};
