#include "model/SysexFileReader.h"

#include "model/Bank_Program.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace
{
/** One SysEx message of a file: where it begins (its F0) and how long it is; closed when an F7 ends it. */
struct Message
{
    size_t start = 0;
    size_t length = 0;
    bool closed = false;
};

/** The next message at or after position, which moves past it. False when no F0 is left. */
bool nextMessage (const juce::uint8* bytes, size_t size, size_t& position, Message& message)
{
    const auto* end = bytes + size;
    const auto* first = std::find (bytes + position, end, DiradSysex::sysexStart);

    if (first == end)
        return false;

    const auto* last = first + 1;

    // Data bytes are passed eight at a time while none of them has its top bit set.
    for (juce::uint64 word; end - last >= 8; last += 8)
    {
        std::memcpy (&word, last, sizeof (word));

        if ((word & 0x8080808080808080ull) != 0)
            break;
    }

    while (last != end && *last < 0x80)
        ++last;

    message.start = (size_t) (first - bytes);
    message.closed = last != end && *last == DiradSysex::sysexEnd;

    if (message.closed)
        ++last;

    // An unclosed message ends before the byte that cut it off, which may begin the next message.
    message.length = (size_t) (last - first);
    position = (size_t) (last - bytes);
    return true;
}

bool isOurs (const juce::uint8* message, size_t length) noexcept
{
    return length > 3 && message[1] == DiradSysex::manufacturerId && message[2] == DiradSysex::deviceId;
}

/** A message framed by nextMessage (closed: data bytes only up to its F7) that is a whole dump of ours. */
bool isWholeFramedDump (const Message& message, const juce::uint8* bytes, DiradSysex::Command command) noexcept
{
    const auto expected = command == DiradSysex::programDumpCommand ? (size_t) DiradSysex::programDumpLength
                                                                    : (size_t) DiradSysex::editBufferDumpLength;
    const auto* m = bytes + message.start;
    return message.closed && message.length == expected && isOurs (m, message.length) && m[3] == command;
}

juce::String tooShortReason (size_t size)
{
    if (size == 0)
        return "it is empty.";

    return "it is only " + juce::String ((int) size) + (size == 1 ? " byte" : " bytes")
         + " long, too short for a program dump.";
}
} // namespace

//==============================================================================
ProgramRecord SysexFileReader::BankResult::recordAt (int i) const noexcept
{
    if (! juce::isPositiveAndBelow (i, count()) || dumps.size() < (size_t) (i + 1) * DiradSysex::programDumpLength)
        return {};

    const auto* dump = dumps.data() + i * DiradSysex::programDumpLength;
    return DiradSysex::recordOf (DiradSysex::parse (dump, DiradSysex::programDumpLength));
}

//==============================================================================
SysexFileReader::ProgramResult SysexFileReader::readProgram (const juce::uint8* bytes, size_t size)
{
    ProgramResult result;

    if (bytes == nullptr || size < minimumFileSize)
    {
        result.reason = tooShortReason (bytes == nullptr ? 0 : size);
        return result;
    }

    size_t position = 0;
    Message message;

    // Only the first message is looked at: a file that begins with anything else holds no program of ours.
    if (! nextMessage (bytes, size, position, message))
    {
        result.reason = "it holds no SysEx message.";
        return result;
    }

    const auto* first = bytes + message.start;
    const auto length = message.length;
    const auto lengthText = juce::String ((int) length) + " bytes long";

    if (! message.closed)
        result.reason = "its first SysEx message is cut off: no F7 ends it.";
    else if (! isOurs (first, length))
        result.reason = "its first SysEx message is not addressed to the Dirad x4.";
    else if (first[3] == DiradSysex::editBufferDumpCommand
             && ! isWholeFramedDump (message, bytes, DiradSysex::editBufferDumpCommand))
        result.reason = "its first SysEx message is " + lengthText + ", not the 298 bytes of an edit-buffer dump.";
    else if (first[3] == DiradSysex::programDumpCommand
             && ! isWholeFramedDump (message, bytes, DiradSysex::programDumpCommand))
        result.reason = "its first SysEx message is " + lengthText + ", not the 300 bytes of a program dump.";
    else if (first[3] != DiradSysex::editBufferDumpCommand && first[3] != DiradSysex::programDumpCommand)
        result.reason = "its first SysEx message is not a program dump.";

    if (result.reason.isNotEmpty())
        return result;

    result.record = DiradSysex::recordOf (DiradSysex::parse (first, (int) length));
    result.loaded = true;
    return result;
}

SysexFileReader::BankResult SysexFileReader::readBank (const juce::uint8* bytes, size_t size)
{
    BankResult result;

    if (bytes == nullptr || size < minimumFileSize)
    {
        result.reason = tooShortReason (bytes == nullptr ? 0 : size);
        return result;
    }

    constexpr int numSlots = maxBankDumps;
    std::bitset<numSlots> loaded, damaged;
    int messages = 0;
    int previousSlot = -1; // the slot of the dump before, whole or damaged
    size_t position = 0;
    Message message;

    while (result.count() < maxBankDumps && nextMessage (bytes, size, position, message))
    {
        ++messages;
        const auto* dump = bytes + message.start;

        if (isWholeFramedDump (message, bytes, DiradSysex::programDumpCommand))
        {
            const int slot = dump[5];
            result.dumps.insert (result.dumps.end(), dump, dump + DiradSysex::programDumpLength);
            result.slots.add (slot);
            loaded.set ((size_t) slot);
            previousSlot = slot;
            continue;
        }

        // A damaged dump: the slot its header names when that much of it is ours, else the slot after the
        // dump before it.
        const bool namesSlot = message.length > 5 && isOurs (dump, message.length)
                            && dump[3] == DiradSysex::programDumpCommand;
        const int slot = namesSlot ? (int) dump[5] : previousSlot + 1;

        if (juce::isPositiveAndBelow (slot, numSlots))
            damaged.set ((size_t) slot);

        previousSlot = slot;
    }

    if (result.count() == 0)
    {
        if (messages == 0)
            result.reason = "it holds no SysEx message.";
        else if (messages == 1)
            result.reason = "its only SysEx message is not a whole Dirad x4 program dump.";
        else
            result.reason = "none of its " + juce::String (messages) + " SysEx messages is a whole Dirad x4 program dump.";

        return result;
    }

    // Slots below the highest one loaded that got nothing lost their dump somewhere in the file.
    int highest = 0;

    for (int s = 0; s < numSlots; ++s)
        if (loaded[(size_t) s])
            highest = s;

    for (int s = 0; s < numSlots; ++s)
        if (! loaded[(size_t) s] && (s < highest || damaged[(size_t) s]))
            result.skippedSlots.add (s);

    return result;
}

int SysexFileReader::putDumpsIntoBank (const juce::uint8* dumps, size_t numBytes, const juce::Array<int>& slots,
                                       Bank_Program& bank)
{
    constexpr int dumpLength = DiradSysex::programDumpLength;

    // Slots are written in place: a bank that does not hold all its programs is not grown into one.
    if (dumps == nullptr || bank.bank.size() != Bank_Program::bankSize)
        return 0;

    std::bitset<Bank_Program::numPrograms> written;
    int count = 0;

    for (int i = 0; i < slots.size() && (size_t) (i + 1) * dumpLength <= numBytes; ++i)
    {
        const auto slot = slots[i];

        if (! juce::isPositiveAndBelow (slot, Bank_Program::numPrograms) || written[(size_t) slot])
            continue;

        const auto record = DiradSysex::recordOf (DiradSysex::parse (dumps + i * dumpLength, dumpLength));
        bank.setProgramData (slot, record.bytes.data(), ProgramRecord::size);
        written.set ((size_t) slot);
        ++count;
    }

    return count;
}

juce::String SysexFileReader::describeSlots (const juce::Array<int>& slots)
{
    juce::StringArray parts;

    for (int i = 0; i < slots.size();)
    {
        int j = i;

        while (j + 1 < slots.size() && slots[j + 1] == slots[j] + 1)
            ++j;

        parts.add (j == i ? juce::String (slots[i] + 1)
                          : juce::String (slots[i] + 1) + "-" + juce::String (slots[j] + 1));
        i = j + 1;
    }

    return parts.joinIntoString (", ");
}
