#pragma once

#include "model/DiradSysex.h"

#include <vector>

class Bank_Program;

/**
    Reads the programs out of the bytes of a single-program file (".m_p", ".syx") and of a program-bank file
    (".m_b", ".syx"), and says in plain words what it refused or passed over.

    A single-program file holds its program in its first SysEx message: from the file's first F0 to the first
    F7 after it. The message is a program when it is 300 bytes long (a program dump, its bank and program
    bytes ignored), 298 (an edit-buffer dump) or 256 (the record itself). Its maker, device and command bytes
    are not looked at, and a byte of 80 hexadecimal or above inside it is taken as it comes: other tools, and
    the default program saved raw, write other header bytes.

    A program-bank file holds dumps: every 300 bytes that begin with F0 and end with F7, whatever lies
    between, found by moving one byte on from any F0 that begins none. When the whole dumps name different
    program numbers (what the bank save and the synthesizer write), each goes into the slot it names, so a
    damaged dump leaves its own slot alone and moves no other. Otherwise they fill the slots in file order.

    A damaged dump is a dump that lost a byte that frames it or its length: a message outside the whole dumps
    that runs into the next F0 or the end of the file without an F7 (an F7 lost, a file cut short), one
    closed by an F7 a few bytes off the 300 (bytes lost or added), or a stretch of about 300 bytes between
    whole dumps that ends in F7 and holds no F0 (its F0 lost). Short messages, such as requests, and
    edit-buffer dumps are no damaged dumps; the bank passes them over as it does any byte between dumps.
    A damaged dump stood at the slot its program byte names when no whole dump went there, else at the slot
    after the dump before it when that one is free; in file order it stood at none.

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
        std::vector<juce::uint8> dumps;   ///< the whole dumps kept, in file order, 300 bytes each
        juce::Array<int> slots;           ///< the slot each dump in dumps goes into (all different)
        bool inFileOrder = false;         ///< the dumps fill the slots in file order: they name no slot each
        juce::Array<int> damagedSlots;    ///< slots left alone where a damaged dump stood, ascending
        int damagedElsewhere = 0;         ///< damaged dumps that stood at no slot of their own
        int dumpsPastTheBank = 0;         ///< whole dumps after the 128th, not kept
        juce::String reason;              ///< why nothing was loaded, when nothing was

        int count() const noexcept { return slots.size(); }

        /** Every damaged dump found, whether or not it stood at a slot. */
        int damagedDumps() const noexcept { return damagedSlots.size() + damagedElsewhere; }

        /** The slots that get no dump and had no damaged dump: what the file does not hold. Ascending. */
        juce::Array<int> slotsNotInFile() const;

        /** True when the load is not simply slots 1 to count() filled from whole dumps: a damaged dump was
            found, a dump was not kept, or the slots written leave a gap. */
        bool hasSomethingToTell() const;

        /** What the user is told of a load that has something to tell, as whole sentences; empty when it
            has nothing. Written into slots: the slots written, and those left alone with the reason (a
            damaged dump, or not in the file), when hasSomethingToTell. Read as a list of programs: how
            many, when a damaged dump was passed over or a dump was not kept. Either way the damaged dumps
            passed over and the dumps not kept are counted. */
        juce::String report (bool intoSlots) const;

        /** The program of dump i (0 to count() - 1). */
        ProgramRecord recordAt (int i) const noexcept;
    };

    /** The program of the file's first SysEx message (see the class comment), or why there is none. */
    static ProgramResult readProgram (const juce::uint8* bytes, size_t size);

    /** The whole dumps of a bank file, at most maxBankDumps, in file order, each with the slot it goes into,
        with the damaged dumps and the dumps not kept counted. */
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
