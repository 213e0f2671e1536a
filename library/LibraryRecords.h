#pragma once

#include "library/LibraryFile.h"

#include <juce_core/juce_core.h>

/*
    The program library's records and its file, as plain functions over memory blocks that hold 256-byte
    ProgramRecords back to back.

    The library file itself is LibraryFile's (included here, as everyone who handles records reads it too).

    Threads: no shared state; message thread in practice.
*/

/** The record at index inside the block is equal in all 256 bytes to the given record. A block index
    outside the block's whole records never matches. */
bool recordsEqual (const juce::MemoryBlock& block, int index, const juce::uint8* record);

/** The index of the first record of the block equal in all 256 bytes to the given one, or -1. */
int findEqualRecord (const juce::MemoryBlock& block, const juce::uint8* record);

/** Appends the record to the block unless the block already holds an equal one; does nothing unless size
    is 256. Returns true when the record was appended. */
bool addRecordUnlessDuplicate (juce::MemoryBlock& block, const juce::uint8* record, size_t size);

/** Bytes 184 to 200 of record index of the block (the 16 name bytes and the one after) equal those of the
    given record. False for an index outside the block's whole records. */
bool recordNamesEqual (const juce::MemoryBlock& block, int index, const juce::uint8* record);

/** The 16-character name of record index: each byte from 32 to 127 as that character, every other byte as
    "A"; trailing blanks stay. The empty text for an index outside the block's whole records. */
juce::String recordName (const juce::MemoryBlock& block, int index);

/** The two blocks hold the same bytes (also when both are empty, which the framework's own comparison
    hands to memcmp as null pointers). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept;

/** The number of whole 256-byte records in the block. */
int recordCount (const juce::MemoryBlock& block);

/** A pointer to record index of the block, or nullptr outside its whole records. */
const juce::uint8* recordAt (const juce::MemoryBlock& block, int index);
juce::uint8* recordAt (juce::MemoryBlock& block, int index);

/** The category byte of record index, as stored (not necessarily 0 to 25); -1 outside the block. */
int recordCategory (const juce::MemoryBlock& block, int index);
