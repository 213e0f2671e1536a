#pragma once

#include "model/DiradSysex.h"

/**
    One named Dirad x4 program: its name and its ProgramRecord, built from a dump message or raw bytes.

    A new program holds the built-in default program under the name "Untitled " (with its trailing blank),
    which is also written into its record.

    The program-bank loader may put several dumps into data and count them in dumpCount; every other user
    keeps one 256-byte record there.

    Threads: no shared state; one thread at a time per instance (the message thread for files, the MIDI input
    thread for dumps).
*/
class DRD_Program
{
public:
    /** The built-in default program, named "Untitled ". */
    DRD_Program();
    ~DRD_Program();

    /** Loads a dump by its length alone: 300 unpacks the packed program at offset 6, 298 the one at offset 4,
        256 takes the bytes as the record. Any other length returns false and changes nothing. On success the
        name is read back from the record. No header byte is examined. */
    bool loadFromSysex (const juce::uint8* bytes, int length);

    /** Replaces the record with the 256 bytes unpacked from 293 packed bytes. */
    void unpackSysexData (const PackedProgram& packed);

    /** The same from raw packed bytes; bytes the input does not reach count as 0. */
    void unpackSysexData (const juce::uint8* packed, int numBytes);

    /** Packs a record (missing bytes of a shorter record count as 0; bytes past 256 are not packed). */
    static PackedProgram packSysexData (const juce::uint8* record, int numBytes) noexcept;
    static PackedProgram packSysexData (const juce::Array<juce::uint8>& record) noexcept;

    /** The 298-byte edit-buffer dump of a record: F0 01 29 03, its packed bytes, F7. */
    static EditBufferDumpMessage buildEditBufferDump (const juce::uint8* record, int numBytes) noexcept;
    static EditBufferDumpMessage buildEditBufferDump (const juce::Array<juce::uint8>& record) noexcept;

    /** The 300-byte dump of a record for a bank slot: F0 01 29 02, bank, program, its packed bytes, F7. */
    static ProgramDumpMessage buildProgramDump (int bank, int program, const juce::Array<juce::uint8>& record) noexcept;

    /** Cuts the text to 16 characters, pads it with blanks, keeps it as the name and writes it into record
        bytes 184-199 (character codes 20-159 as they are, any other as a blank). A record shorter than a
        position grows by one byte at its end for that character. */
    void setName (const juce::String& text);

    /** Rebuilds the name from record bytes 184-199 (a zero byte or a position past the record adds nothing),
        keeps it and returns it. Trailing blanks stay. */
    juce::String readName();

    /** Replaces the record with at most the first 256 of the given bytes. */
    void setData (const juce::uint8* bytes, int numBytes);
    void setData (const juce::Array<juce::uint8>& bytes);

    /** Replaces the record with the block's bytes when it holds exactly 256; any other size changes nothing. */
    void setDataFromBlock (const juce::MemoryBlock& block);

    /** The record as a fixed 256-byte value (missing bytes 0). */
    ProgramRecord getRecord() const noexcept { return ProgramRecord::fromArray (data); }

    //==============================================================================
    juce::String name;              ///< the name as last set or read
    juce::Array<juce::uint8> data;  ///< the ProgramRecord (256 bytes after any successful load)
    int dumpCount = 0;              ///< written only by the program-bank file loader

private:
    void setRecord (const ProgramRecord& record);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DRD_Program)
};
