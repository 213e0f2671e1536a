/*
 * Builds and reads Dirad x4 SysEx. Requests and dumps are fixed-size std::arrays filled header
 * first, then the packed program from PackedProgram::pack at a fixed offset, then F7 in the last
 * slot. parse classifies a received message and points into it without copying, so Parsed::packed
 * is valid only while that buffer lives, and recordOf unpacks from that pointer. recordOfDump
 * serves file loading and goes by length alone. Global dumps carry each value as two four-bit
 * halves after a four-byte header, and both decoders share globalDumpValueCount.
 */
#include "model/DiradSysex.h"

namespace
{
// The static_assert checks room only for the packed bytes plus two. The offset is up to the
// caller: 6 + 293 ends at index 298 of a 300-byte message, and 4 + 293 ends at 296 of 298, leaving
// the last index for F7.
template <size_t N>
void copyPacked (std::array<juce::uint8, N>& message, int offset, const PackedProgram& packed) noexcept
{
    static_assert (N >= (size_t) PackedProgram::size + 2);
    std::copy (packed.bytes.begin(), packed.bytes.end(), message.begin() + offset);
}

int globalValueAt (const juce::uint8* message, int i) noexcept
{
    // For example, i = 2 gives p = 8, so bytes 0x0A and 0x03 decode to 10 + 48 = 58.
    const auto p = DiradSysex::globalDumpHeaderLength + 2 * i;
    return message[p] + 16 * message[p + 1];
}
} // namespace

ProgramDumpRequest DiradSysex::buildProgramDumpRequest (int bank, int program) noexcept
{
    // Masking keeps data bytes below 0x80; for example, bank 130 is sent as 2.
    return { sysexStart, manufacturerId, deviceId, programDumpRequestCommand,
             (juce::uint8) (bank & 0x7f), (juce::uint8) (program & 0x7f), sysexEnd };
}

EditBufferDumpRequest DiradSysex::buildEditBufferDumpRequest() noexcept
{
    return { sysexStart, manufacturerId, deviceId, editBufferDumpRequestCommand, sysexEnd };
}

GlobalDumpRequest DiradSysex::buildGlobalDumpRequest() noexcept
{
    return { sysexStart, manufacturerId, deviceId, globalDumpRequestCommand, sysexEnd };
}

ProgramDumpMessage DiradSysex::buildProgramDump (int bank, int program, const juce::uint8* record, int numBytes) noexcept
{
    // Value-initialised, so every byte starts at 0 before the header, packed bytes and F7 are
    // written.
    ProgramDumpMessage message {};
    message[0] = sysexStart;
    message[1] = manufacturerId;
    message[2] = deviceId;
    message[3] = programDumpCommand;
    message[4] = (juce::uint8) (bank & 0x7f);
    message[5] = (juce::uint8) (program & 0x7f);
    copyPacked (message, programDumpPackedOffset, PackedProgram::pack (record, numBytes));
    message[programDumpLength - 1] = sysexEnd;
    return message;
}

EditBufferDumpMessage DiradSysex::buildEditBufferDump (const juce::uint8* record, int numBytes) noexcept
{
    EditBufferDumpMessage message {};
    message[0] = sysexStart;
    message[1] = manufacturerId;
    message[2] = deviceId;
    message[3] = editBufferDumpCommand;
    copyPacked (message, editBufferDumpPackedOffset, PackedProgram::pack (record, numBytes));
    message[editBufferDumpLength - 1] = sysexEnd;
    return message;
}

std::vector<juce::uint8> DiradSysex::buildGlobalDump (const juce::uint8* values, int numValues)
{
    // A null pointer or a negative count produces the five-byte message F0 01 29 0F F7.
    const auto count = values != nullptr ? juce::jmax (0, numValues) : 0;
    std::vector<juce::uint8> message { sysexStart, manufacturerId, deviceId, globalDumpCommand };
    // Four header bytes, the closing byte, and two bytes per value.
    message.reserve ((size_t) (5 + 2 * count));

    for (int i = 0; i < count; ++i)
    {
        // For example, 0xA7 is sent as 0x07 and then 0x0A.
        message.push_back ((juce::uint8) (values[i] & 0x0f));
        message.push_back ((juce::uint8) (values[i] >> 4));
    }

    message.push_back (sysexEnd);
    return message;
}

DiradSysex::Parsed DiradSysex::parse (const juce::uint8* message, int length) noexcept
{
    Parsed parsed;

    // Byte 3 must be readable, so messages of four bytes or fewer stay ignored.
    if (message == nullptr || length <= 3)
        return parsed;

    // Only bytes 1 and 3 are checked here, so an identity reply is accepted whatever its first and
    // device bytes.
    if (message[1] == universalNonRealTime && message[3] == identityReply)
    {
        parsed.kind = Kind::identityReply;
        return parsed;
    }

    if (message[0] != sysexStart || message[1] != manufacturerId || message[2] != deviceId)
        return parsed;

    switch (message[3])
    {
        case globalDumpCommand:
            if (length >= globalDumpMinimumLength)
                parsed.kind = Kind::globalDump;
            break;

        case programDumpCommand:
        case editBufferDumpCommand:
            // The length decides which dump it is, as it does for every loader of dumps.
            if (length == programDumpLength)
            {
                // Either command byte is accepted at either length. A command 02 message of 298
                // bytes is therefore taken as an edit-buffer dump.
                parsed.kind = Kind::programDump;
                parsed.bank = message[4];
                parsed.program = message[5];
                parsed.packed = message + programDumpPackedOffset;
            }
            else if (length == editBufferDumpLength)
            {
                parsed.kind = Kind::editBufferDump;
                parsed.packed = message + editBufferDumpPackedOffset;
            }
            break;

        default:
            break;
    }

    return parsed;
}

ProgramRecord DiradSysex::recordOf (const Parsed& parsed) noexcept
{
    // Ignored and global-dump results leave packed null, so they get a zero-filled record.
    if (parsed.packed == nullptr)
        return {};

    // This reads exactly 293 bytes from packed. parse set packed only for exact lengths, so 6 +
    // 293 and 4 + 293 both stay inside the message.
    return PackedProgram::fromBytes (parsed.packed, PackedProgram::size).unpack();
}

std::optional<ProgramRecord> DiradSysex::recordOfDump (const juce::uint8* message, int length) noexcept
{
    if (message == nullptr)
        return std::nullopt;

    switch (length)
    {
        case programDumpLength:
            return PackedProgram::fromBytes (message + programDumpPackedOffset, PackedProgram::size).unpack();

        case editBufferDumpLength:
            return PackedProgram::fromBytes (message + editBufferDumpPackedOffset, PackedProgram::size).unpack();

        case ProgramRecord::size:
            // A bare 256-byte record is copied as it is, with no unpacking.
            return ProgramRecord::fromBytes (message, length);

        default:
            return std::nullopt;
    }
}

int DiradSysex::globalDumpValueCount (int length) noexcept
{
    // Only whole pairs before the closing byte: a message of even length ends in half a pair, and the closing
    // F7 is never taken as the high half of a value.
    return length >= globalDumpMinimumLength ? (length - globalDumpHeaderLength - 1) / 2 : 0;
}

int DiradSysex::decodeGlobalDump (const juce::uint8* message, int length, juce::uint8* block, int blockSize) noexcept
{
    if (message == nullptr || block == nullptr)
        return 0;

    // The count is clipped to the block, and a negative blockSize writes nothing. For example,
    // length 11 carries 3 values, but blockSize 2 writes and returns 2.
    const auto count = juce::jmin (globalDumpValueCount (length), juce::jmax (0, blockSize));

    for (int i = 0; i < count; ++i)
        block[i] = (juce::uint8) globalValueAt (message, i);

    return count;
}

std::vector<int> DiradSysex::decodeGlobalDumpValues (const juce::uint8* message, int length)
{
    std::vector<int> values;

    if (message == nullptr)
        return values;

    const auto count = globalDumpValueCount (length);
    values.reserve ((size_t) count);

    // These values are unclipped ints, so a high half above 15 yields values over 255 here.
    for (int i = 0; i < count; ++i)
        values.push_back (globalValueAt (message, i));

    return values;
}
