#include "model/SysexFileReader.h"

#include "model/Bank_Program.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace
{
constexpr size_t dumpLength = DiradSysex::programDumpLength;

/** The program-number byte of a program dump. */
constexpr size_t programByte = 5;

/** A message closed this many bytes or fewer off a dump's length is a dump with bytes lost or added. */
constexpr size_t damagedLengthSlack = 8;

/** Whether a stretch of this length is a dump with a few bytes lost or added. */
bool isNearDumpLength (size_t length) noexcept
{
    return (length > dumpLength ? length - dumpLength : dumpLength - length) <= damagedLengthSlack;
}

const juce::uint8* find (const juce::uint8* from, const juce::uint8* end, juce::uint8 value) noexcept
{
    if (from >= end)
        return end;

    const auto* found = std::memchr (from, value, (size_t) (end - from));
    return found != nullptr ? static_cast<const juce::uint8*> (found) : end;
}

/** Whether the message beginning at an F0 that begins no whole dump is a damaged dump (see the class
    comment). Reads no further than the next F0, so that a run of loose F0 bytes costs no more than one pass. */
bool isDamagedDump (const juce::uint8* f0, const juce::uint8* end) noexcept
{
    const auto* nextStart = find (f0 + 1, end, DiradSysex::sysexStart);
    const auto* f7 = find (f0 + 1, nextStart, DiradSysex::sysexEnd);

    if (f7 == nextStart)
        return (size_t) (nextStart - f0) > programByte; // runs on unclosed: long enough to have begun a dump

    const auto length = (size_t) (f7 - f0) + 1;
    return isNearDumpLength (length) && length != (size_t) DiradSysex::editBufferDumpLength;
}

juce::String tooShortReason (size_t size)
{
    if (size == 0)
        return "it is empty.";

    return "it is only " + juce::String ((int) size) + (size == 1 ? " byte" : " bytes")
         + " long, too short for a program dump.";
}

juce::String countOf (int count, const char* singular, const char* plural)
{
    return juce::String (count) + " " + (count == 1 ? singular : plural);
}

/** A damaged dump: where it began, and how many whole dumps came before it. */
struct DamagedDump
{
    size_t start = 0;
    int wholeDumpsBefore = 0;
};
} // namespace

//==============================================================================
juce::Array<int> SysexFileReader::BankResult::slotsNotInFile() const
{
    std::bitset<maxBankDumps> taken;

    for (auto s : slots)
        if (juce::isPositiveAndBelow (s, maxBankDumps))
            taken.set ((size_t) s);

    for (auto s : damagedSlots)
        taken.set ((size_t) s);

    juce::Array<int> missing;

    for (int s = 0; s < maxBankDumps; ++s)
        if (! taken[(size_t) s])
            missing.add (s);

    return missing;
}

bool SysexFileReader::BankResult::hasSomethingToTell() const
{
    if (damagedDumps() > 0 || dumpsPastTheBank > 0)
        return true;

    // Slots 1 to count() written, and only they, is what a whole bank or its first part gives.
    std::bitset<maxBankDumps> taken;

    for (auto s : slots)
        if (juce::isPositiveAndBelow (s, count()))
            taken.set ((size_t) s);

    return (int) taken.count() != count();
}

namespace
{
/** " Slot 5 was left as it was: <one>" or " Slots 5-7 were left as they were: <many>"; empty for no slots. */
juce::String leftAloneSentence (const juce::Array<int>& slots, const char* one, const char* many)
{
    if (slots.isEmpty())
        return {};

    const bool single = slots.size() == 1;
    return juce::String (single ? " Slot " : " Slots ") + SysexFileReader::describeSlots (slots)
         + (single ? " was left as it was: " : " were left as they were: ") + (single ? one : many);
}
} // namespace

juce::String SysexFileReader::BankResult::report (bool intoSlots) const
{
    if (count() == 0 || ! (intoSlots ? hasSomethingToTell() : damagedDumps() > 0 || dumpsPastTheBank > 0))
        return {};

    juce::String text;

    if (intoSlots)
        text << countOf (count(), "slot was", "slots were") << " written"
             << (inFileOrder ? ", in file order: the dumps do not each name a program of their own." : ".")
             << leftAloneSentence (damagedSlots, "its dump in the file is damaged.", "their dumps in the file are damaged.");
    else
        text << countOf (count(), "program was", "programs were") << " read.";

    const auto passedOver = intoSlots ? damagedElsewhere : damagedDumps();

    if (passedOver > 0)
        text << " " << countOf (passedOver, "damaged dump was", "damaged dumps were") << " passed over.";

    if (intoSlots)
        text << leftAloneSentence (slotsNotInFile(), "it is not in the file.", "they are not in the file.");

    if (dumpsPastTheBank > 0)
    {
        juce::Array<int> past;

        for (int i = 0; i < dumpsPastTheBank; ++i)
            past.add (maxBankDumps + i);

        text << (dumpsPastTheBank == 1 ? " Dump " : " Dumps ") << describeSlots (past)
             << (dumpsPastTheBank == 1 ? " was" : " were") << " not loaded: a bank holds " << maxBankDumps << " programs.";
    }

    return text;
}

ProgramRecord SysexFileReader::BankResult::recordAt (int i) const noexcept
{
    if (! juce::isPositiveAndBelow (i, count()) || dumps.size() < (size_t) (i + 1) * dumpLength)
        return {};

    return *DiradSysex::recordOfDump (dumps.data() + (size_t) i * dumpLength, (int) dumpLength);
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

    // Only the first message is looked at, whatever follows it.
    const auto* end = bytes + size;
    const auto* first = find (bytes, end, DiradSysex::sysexStart);

    if (first == end)
    {
        result.reason = "it holds no SysEx message: there is no F0 byte to begin one.";
        return result;
    }

    const auto* last = find (first + 1, end, DiradSysex::sysexEnd);

    if (last == end)
    {
        result.reason = "its first SysEx message is cut off: no F7 ends it.";
        return result;
    }

    const auto length = (int) (last - first) + 1;
    const auto record = DiradSysex::recordOfDump (first, length);

    if (! record)
    {
        result.reason = "its first SysEx message is " + countOf (length, "byte", "bytes")
                      + " long, where a program is 300, 298 or 256 bytes.";
        return result;
    }

    result.record = *record;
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

    const auto* end = bytes + size;
    std::vector<DamagedDump> damaged;
    int wholeDumps = 0;
    bool anyStart = false;

    // Between whole dumps, a stretch of a dump's length that ends in F7 and holds no F0 is a dump that lost
    // its F0.
    const auto* gapStart = bytes;
    bool startInGap = false;

    const auto closeGap = [&] (const juce::uint8* gapEnd)
    {
        if (! startInGap && gapEnd > gapStart && gapEnd[-1] == DiradSysex::sysexEnd
            && isNearDumpLength ((size_t) (gapEnd - gapStart)))
            damaged.push_back ({ (size_t) (gapStart - bytes), wholeDumps });
    };

    for (const auto* f0 = find (bytes, end, DiradSysex::sysexStart); f0 != end;)
    {
        anyStart = true;

        if ((size_t) (end - f0) >= dumpLength && f0[dumpLength - 1] == DiradSysex::sysexEnd)
        {
            closeGap (f0);

            if (wholeDumps++ < maxBankDumps)
                result.dumps.insert (result.dumps.end(), f0, f0 + dumpLength);

            gapStart = f0 + dumpLength;
            startInGap = false;
            f0 = find (gapStart, end, DiradSysex::sysexStart);
            continue;
        }

        startInGap = true;

        if (isDamagedDump (f0, end))
            damaged.push_back ({ (size_t) (f0 - bytes), wholeDumps });

        f0 = find (f0 + 1, end, DiradSysex::sysexStart);
    }

    closeGap (end);

    const int kept = juce::jmin (wholeDumps, maxBankDumps);
    result.dumpsPastTheBank = wholeDumps - kept;

    if (kept == 0)
    {
        if (! damaged.empty())
            result.reason = "it holds no whole program dump (300 bytes from an F0 to an F7), only "
                          + countOf ((int) damaged.size(), "damaged one.", "damaged ones.");
        else if (! anyStart)
            result.reason = "it holds no SysEx message: there is no F0 byte to begin one.";
        else
            result.reason = "it holds no program dump (300 bytes from an F0 to an F7).";

        return result;
    }

    // Each dump goes into the slot it names when the numbers tell the slots apart; else in file order.
    std::bitset<maxBankDumps> named;

    for (int i = 0; i < kept; ++i)
    {
        const int slot = result.dumps[(size_t) i * dumpLength + programByte];

        if (! juce::isPositiveAndBelow (slot, maxBankDumps) || named[(size_t) slot])
            break;

        named.set ((size_t) slot);
    }

    result.inFileOrder = (int) named.count() != kept || result.dumpsPastTheBank > 0;

    for (int i = 0; i < kept; ++i)
        result.slots.add (result.inFileOrder ? i : (int) result.dumps[(size_t) i * dumpLength + programByte]);

    if (result.inFileOrder)
    {
        // Slots follow the whole dumps alone: a damaged dump stood at none.
        result.damagedElsewhere = (int) damaged.size();
        return result;
    }

    // A damaged dump stood at the slot its program byte names when that one got no dump, else at the slot
    // after the dump before it (whole or damaged) when that one is free.
    std::bitset<maxBankDumps> taken = named;
    int previousSlot = -1;
    size_t nextWhole = 0;

    for (const auto& d : damaged)
    {
        for (; (int) nextWhole < juce::jmin (d.wholeDumpsBefore, result.count()); ++nextWhole)
            previousSlot = result.slots[(int) nextWhole];

        const auto available = (size_t) (end - (bytes + d.start));
        const int ownSlot = available > programByte ? bytes[d.start + programByte] : -1;
        int slot = -1;

        if (juce::isPositiveAndBelow (ownSlot, maxBankDumps) && ! taken[(size_t) ownSlot])
            slot = ownSlot;
        else if (juce::isPositiveAndBelow (previousSlot + 1, maxBankDumps) && ! taken[(size_t) (previousSlot + 1)])
            slot = previousSlot + 1;

        if (slot < 0)
        {
            ++result.damagedElsewhere;
            continue;
        }

        taken.set ((size_t) slot);
        result.damagedSlots.addUsingDefaultSort (slot);
        previousSlot = slot;
    }

    return result;
}

int SysexFileReader::putDumpsIntoBank (const juce::uint8* dumps, size_t numBytes, const juce::Array<int>& slots,
                                       Bank_Program& bank)
{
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

        const auto record = DiradSysex::recordOfDump (dumps + (size_t) i * dumpLength, (int) dumpLength);
        bank.setProgramData (slot, record->bytes.data(), ProgramRecord::size);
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
