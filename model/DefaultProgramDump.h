#pragma once

#include "model/DiradSysex.h"

/**
    The built-in program that every new DRD_Program, the working bank and every initialised bank start from:
    a 298-byte EditBufferDumpMessage with device byte 27 (which nothing examines) and a stored name of its own,
    which DRD_Program's constructor replaces with "Untitled ".

    The dump is built once from the record table in DefaultProgramDump.cpp, so that every byte is readable and
    can be reviewed there.

    Threads: any; the dump is built on first use (thread-safe static) and only read afterwards.
*/
struct DefaultProgramDump
{
    static constexpr juce::uint8 storedDeviceByte = 0x27;

    /** The name stored in the dump's record, before a new program renames itself. */
    static const char* const storedName;

    /** The 298-byte dump. */
    static const EditBufferDumpMessage& get() noexcept;

    /** The record the dump carries, with its stored name. */
    static const ProgramRecord& storedRecord() noexcept;
};
