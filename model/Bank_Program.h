#pragma once

#include "model/ProgramRecord.h"

#include <array>
#include <atomic>

/**
    A bank of 128 programs (ProgramRecords back to back, program i at bytes 256 i to 256 i + 255, 32,768
    bytes when full) and one 256-byte edit buffer, under a name.

    The system keeps nine: the working bank "Program Bank" (the plug-in's presets and the program being
    edited), the synthesizer's user banks "Program Bank U1" to "U4" and the factory banks "F1" to "F4".

    The bank is not kept at a fixed size: it is empty until filled, and a write at or past its end appends
    at the end (so writing into an empty bank fills it from its start). Every read of a byte the bank does
    not hold gives 0. Program numbers outside 0-127 are never used as positions: writers ignore them and
    readers give zeros, so a bank never grows past 128 programs.

    Threads: no lock of its own. The working bank's edit buffer is written from several threads and is
    guarded by the MIDI controller state's lock; the other banks are written on the message thread and,
    during a bulk receive, on the MIDI input thread under the same lock. Copies of the edit buffer and of the
    programs, kept by every writer, can be read on any thread without that lock.
*/
class Bank_Program
{
public:
    static constexpr int numPrograms = 128;
    static constexpr int bankSize = numPrograms * ProgramRecord::size;

    /** SysEx bank files whose size lies in this range hold 128 program dumps (with up to 299 bytes more)
        and replace the whole bank. */
    static constexpr int fullSysexBankMin = 38400;
    static constexpr int fullSysexBankMax = 38699;
    static constexpr int programDumpLength = 300;

    /** Where the banks start in the user-bank file: after the 14 header bytes, 32,768 bytes each. */
    static constexpr int userBankFileHeaderLength = 14;
    static constexpr int numUserBanks = 4;

    /** An empty bank with an empty edit buffer. */
    explicit Bank_Program (const juce::String& bankName);
    ~Bank_Program();

    /** Sets the edit buffer to the built-in default program (named "Untitled ") and the bank to 128
        copies of it. */
    void initWithDefaultProgram();

    /** The edit buffer becomes the first 256 bytes given, padded with zeros: always 256 bytes after. */
    void setEditBuffer (const juce::uint8* bytes, int numBytes);
    void setEditBuffer (const juce::Array<juce::uint8>& bytes);

    /** Writes one edit-buffer byte; positions outside 0-255 are ignored. */
    void setEditBufferByte (int index, juce::uint8 value);

    /** An edit-buffer byte (0 outside 0-255) as the last write left it, read from a copy that every write of
        the edit buffer keeps: any thread, without the lock that guards the edit buffer. */
    juce::uint8 editBufferByteNow (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, ProgramRecord::size)
                   ? editBufferCopy[(size_t) index].load (std::memory_order_relaxed)
                   : (juce::uint8) 0;
    }

    /** Sets the lock-free copy of the edit buffer (editBufferByteNow) to a program of a bank as that bank's
        own copy holds it, leaving the edit buffer itself alone: what the edit buffer will hold once a program
        selection that waits for the lock is done, shown at once. Any thread, without the lock. */
    void showProgramAsEditBuffer (const Bank_Program& source, int program) noexcept;

    /** Sets one byte of the lock-free copy of the edit buffer, leaving the edit buffer itself alone: a write
        that waits for the lock, shown at once. Any thread, without the lock. */
    void showEditBufferByte (int index, juce::uint8 value) noexcept;

    /** A byte of a program (0 outside 0-127 and 0-255, and where the bank holds nothing) as the last write
        left it, read from a copy that every write of the bank keeps: any thread, without the lock that
        guards the bank. */
    juce::uint8 programByteNow (int program, int index) const noexcept;

    /** The edit buffer as a record (missing bytes 0). */
    ProgramRecord getEditBufferRecord() const noexcept;

    /** The name in edit-buffer bytes 184-199, each byte one character code (a zero byte adds nothing). */
    juce::String getEditBufferName() const;

    /** A program as a record: bytes the bank does not hold read as 0 (all 0 outside 0-127). */
    ProgramRecord programAt (int index) const noexcept;

    /** The name of a program (the empty text for a program the bank does not hold). */
    juce::String programNameAt (int index) const;

    /** Writes a program's category byte (117) as given; a program outside 0-127 is left alone. */
    void setProgramCategory (int index, int category);

    /** Writes a program's name by the name rule: cut to 16 characters, padded with blanks, codes 20-159
        kept and any other stored as a blank. */
    void setProgramName (int index, const juce::String& programName);

    /** Copies the given bytes to the program's bytes onward (normally one 256-byte record); an empty input
        changes nothing. Bytes that would land past the 128th program are dropped. */
    void setProgramData (int index, const juce::uint8* bytes, int numBytes);
    void setProgramData (int index, const juce::Array<juce::uint8>& bytes);

    /** The same from a memory block. */
    void setProgramDataFromBlock (int index, const juce::MemoryBlock& block);

    /** Copies the edit buffer into the program (a program outside 0-127 is left alone) and returns a copy
        of the edit buffer. */
    ProgramRecord commitEditBuffer (int index);

    /** Loads programs from the bytes of a SysEx bank file, slice by slice of 300 bytes (each taken as a
        program dump whatever its header says; its place in the file decides the slot):
        - 38,400 to 38,699 bytes: the bank becomes the 128 programs of the first 128 slices;
        - any other size from 300 up: the first slices, at most 128, replace programs 0 onward and the
          programs past them keep their content (a file of 129 dumps or more fills all 128 programs
          from its first 128 dumps and the rest is not read);
        - under 300 bytes: nothing changes. */
    void loadSysexBank (const juce::uint8* fileData, size_t numBytes);
    void loadSysexBank (const juce::MemoryBlock& fileData);

    /** The bank becomes factory bank 0, 1 or 2 of the built-in data; any other number changes nothing. */
    void loadFactoryBank (int factoryBank);

    /** The bank becomes user bank 0-3 of a user-bank file's content: the 32,768 bytes from offset
        14 + 32,768 b. Nothing is read past the content: a program that the content does not hold whole
        comes from the factory bank that stands in for this user bank (0, 1, 2, 0), so the bank always
        ends with 128 whole programs. Any other bank number changes nothing. */
    void loadUserBank (int userBank, const juce::uint8* fileData, size_t numBytes);
    void loadUserBank (int userBank, const juce::MemoryBlock& fileData);

    /** The factory bank that stands in for user bank 0-3 when the user-bank file cannot give it. */
    static int factoryBankForUserBank (int userBank) noexcept { return userBank == 3 ? 0 : userBank; }

    //==============================================================================
    juce::String name;                  ///< given at construction
    juce::Array<juce::uint8> bank;      ///< the programs, 256 bytes each
    juce::Array<juce::uint8> editBuffer;

private:
    /** The edit buffer's bytes again, for readers that must not take the lock (editBufferByteNow). */
    std::array<std::atomic<juce::uint8>, ProgramRecord::size> editBufferCopy {};

    /** The bank's 128 programs again, for readers that must not take the lock (programByteNow); bytes the
        bank does not hold are 0. */
    std::array<std::atomic<juce::uint8>, bankSize> bankCopy {};

    /** Copies bank bytes [start, start + count) into bankCopy. */
    void refreshBankCopy (int start, int count) noexcept;

    static bool isProgramIndex (int index) noexcept { return juce::isPositiveAndBelow (index, numPrograms); }
    juce::uint8 bankByte (int position) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bank_Program)
};
