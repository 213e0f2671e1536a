#pragma once

#include <optional>
#include <vector>

#include "model/PackedProgram.h"

using ProgramDumpMessage = std::array<juce::uint8, 300>;
using EditBufferDumpMessage = std::array<juce::uint8, 298>;
using ProgramDumpRequest = std::array<juce::uint8, 7>;
using EditBufferDumpRequest = std::array<juce::uint8, 5>;
using GlobalDumpRequest = std::array<juce::uint8, 5>;

/**
    The Dirad x4's SysEx messages: builders for the requests and dumps the system sends or writes to files,
    and the parsers for the dumps the synthesizer sends.

    Every message here is complete, from F0 to F7. The synthesizer is addressed with maker byte 01 and device
    byte 29; the built-in default dump carries 27, which nothing examines.

    Threads: stateless; any thread (the MIDI input thread parses, the message thread builds).
*/
struct DiradSysex
{
    static constexpr juce::uint8 sysexStart = 0xf0;
    static constexpr juce::uint8 sysexEnd = 0xf7;
    static constexpr juce::uint8 manufacturerId = 0x01;
    static constexpr juce::uint8 deviceId = 0x29;
    static constexpr juce::uint8 universalNonRealTime = 0x7e;
    static constexpr juce::uint8 identityReply = 0x06;

    /** Command bytes (message byte 3). */
    enum Command : juce::uint8
    {
        programDumpCommand = 0x02,
        editBufferDumpCommand = 0x03,
        programDumpRequestCommand = 0x05,
        editBufferDumpRequestCommand = 0x06,
        globalDumpRequestCommand = 0x0e,
        globalDumpCommand = 0x0f
    };

    static constexpr int programDumpLength = 300;
    static constexpr int editBufferDumpLength = 298;
    static constexpr int programDumpPackedOffset = 6;
    static constexpr int editBufferDumpPackedOffset = 4;
    static constexpr int globalDumpHeaderLength = 4;
    static constexpr int globalDumpMinimumLength = 6;

    //==============================================================================
    /** F0 01 29 05, bank, program, F7 (bank and program masked to seven bits). */
    static ProgramDumpRequest buildProgramDumpRequest (int bank, int program) noexcept;

    /** F0 01 29 06 F7. */
    static EditBufferDumpRequest buildEditBufferDumpRequest() noexcept;

    /** F0 01 29 0E F7. */
    static GlobalDumpRequest buildGlobalDumpRequest() noexcept;

    /** F0 01 29 02, bank, program, the 293 packed bytes of the record, F7 (missing record bytes count as 0). */
    static ProgramDumpMessage buildProgramDump (int bank, int program, const juce::uint8* record, int numBytes) noexcept;

    /** F0 01 29 03, the 293 packed bytes of the record, F7 (missing record bytes count as 0). */
    static EditBufferDumpMessage buildEditBufferDump (const juce::uint8* record, int numBytes) noexcept;

    /** F0 01 29 0F, each value as two bytes (low four bits first, then the next four), F7. */
    static std::vector<juce::uint8> buildGlobalDump (const juce::uint8* values, int numValues);

    //==============================================================================
    /** What a received SysEx message is, by the checks a receiver makes before acting on it. */
    enum class Kind
    {
        ignored,         ///< too short, another maker or device, an unknown command or a dump of the wrong length
        identityReply,   ///< F0 7E, any device, 06: accepted, without effect
        programDump,     ///< a 300-byte ProgramDumpMessage
        editBufferDump,  ///< a 298-byte EditBufferDumpMessage
        globalDump       ///< a GlobalDumpMessage of at least 6 bytes
    };

    /** A received message taken apart. packed points into the message and is set for both dump kinds. */
    struct Parsed
    {
        Kind kind = Kind::ignored;
        int bank = -1;      ///< the bank byte of a program dump, as it came (the receiver checks its range)
        int program = -1;   ///< the program byte of a program dump, as it came
        const juce::uint8* packed = nullptr;
    };

    /** Classifies a complete message (F0 ... F7). Acts on maker 01 and device 29 only; a program or
        edit-buffer dump must have its exact length. Reads nothing past length. */
    static Parsed parse (const juce::uint8* message, int length) noexcept;

    /** Unpacks the program of a parsed program or edit-buffer dump; a zero record for any other kind. */
    static ProgramRecord recordOf (const Parsed& parsed) noexcept;

    /** The program a dump read from a file carries, by the dump's length alone: 300 bytes unpacks the packed
        program at offset 6, 298 the one at offset 4, and 256 bytes are the record itself. The maker, device
        and command bytes play no part, and a data byte of 80 hexadecimal or above is taken as it comes.
        Nothing for any other length. */
    static std::optional<ProgramRecord> recordOfDump (const juce::uint8* message, int length) noexcept;

    //==============================================================================
    /** How many values a GlobalDumpMessage of this length carries: the whole pairs between its four header
        bytes and its closing byte, (length - 5) / 2, or 0 below 6 bytes. */
    static int globalDumpValueCount (int length) noexcept;

    /** Decodes a GlobalDumpMessage's values into a block from offset 0: value i is
        byte[4 + 2i] + 16 * byte[5 + 2i], stored as its low eight bits. Only whole pairs before the closing byte
        are decoded, and nothing past blockSize is written. Returns the number of values written. */
    static int decodeGlobalDump (const juce::uint8* message, int length, juce::uint8* block, int blockSize) noexcept;

    /** The decoded values of a GlobalDumpMessage, all of them, unclipped. */
    static std::vector<int> decodeGlobalDumpValues (const juce::uint8* message, int length);
};
