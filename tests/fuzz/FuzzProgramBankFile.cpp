// Arbitrary bytes read as a program-bank file (".m_b" or ".syx"), as a user may pick any file in the
// "Load Dirad Program Bank" dialog, and put into a bank as the bank file menu and the preset-bank page do.
//
// After each input:
// - the dumps taken are exactly the 300-byte stretches from an F0 to an F7 that a scan finds which moves on
//   300 bytes after each and one byte after any other F0 (done here on its own), in file order, at most 128,
//   the rest counted; nothing taken means a reason was given;
// - each goes into the slot its program byte names when those bytes name different programs of 0-127 and
//   no dump was left out, else into the slot of its place in the file;
// - the damaged slots are ascending, below 128, and none of them is written; every slot is written, damaged
//   or not in the file; a report is given exactly when there is something to tell;
// - put into a bank, each slot of a dump holds the program of that dump, and every other slot is as it was.
//   The bank is built once; the slots an input wrote are put back from a copy.

#include "model/Bank_Program.h"
#include "model/SysexFileReader.h"

#include <bitset>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

struct Harness
{
    Harness()
    {
        bank.initWithDefaultProgram();

        for (int p = 0; p < Bank_Program::numPrograms; ++p)
            bank.setProgramName (p, "Slot " + juce::String (p));

        pristine = bank.bank;
    }

    Bank_Program bank { "Program Bank U1" };
    juce::Array<juce::uint8> pristine;
};

Harness& harness()
{
    static Harness h;
    return h;
}

// The checks below are left out of the coverage the fuzzer steers by: they are the harness, not the reader.
#define TESSEL_HARNESS_ONLY __attribute__ ((no_sanitize ("coverage")))

/** Where the whole dumps of the file begin, all of them. */
TESSEL_HARNESS_ONLY std::vector<size_t> wholeDumpOffsets (const std::vector<juce::uint8>& file)
{
    std::vector<size_t> offsets;

    if (file.size() < 10)
        return offsets;

    for (size_t i = 0; i < file.size();)
    {
        if (file[i] == 0xf0 && i + 299 < file.size() && file[i + 299] == 0xf7)
        {
            offsets.push_back (i);
            i += 300;
        }
        else
        {
            ++i;
        }
    }

    return offsets;
}

/** The program a dump carries: each group of seven bytes follows the byte of their top bits, and a data byte
    with its own top bit set is counted up by the group's bit, as it came. */
TESSEL_HARNESS_ONLY void decode (const juce::uint8* dump, juce::uint8* record)
{
    const auto* packed = dump + 6;

    for (int group = 0, i = 0; group < 37; ++group)
    {
        const auto* g = packed + group * 8;

        for (int k = 0; k < 7 && i < 256; ++k, ++i)
            record[i] = (juce::uint8) (g[1 + k] + (((g[0] >> k) & 1) << 7));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = harness();

    // The file in storage of exactly its own size, so that any read past it is caught.
    const std::vector<juce::uint8> file (data, data + size);
    const auto read = SysexFileReader::readBank (file.empty() ? nullptr : file.data(), file.size());

    //==============================================================================
    const auto offsets = wholeDumpOffsets (file);
    const auto kept = std::min (offsets.size(), (size_t) 128);

    check (read.count() == (int) kept);
    check (read.dumpsPastTheBank == (int) (offsets.size() - kept));
    check (read.dumps.size() == kept * 300);
    check (read.reason.isEmpty() == (kept > 0));

    std::bitset<128> named;
    bool byNumber = offsets.size() <= 128;

    for (size_t i = 0; i < kept && byNumber; ++i)
    {
        const auto number = file[offsets[i] + 5];
        byNumber = number < 128 && ! named[number];

        if (byNumber)
            named.set (number);
    }

    check (kept == 0 || read.inFileOrder == ! byNumber);
    std::bitset<128> loaded;

    for (int i = 0; i < read.count(); ++i)
    {
        const auto* dump = file.data() + offsets[(size_t) i];
        check (std::memcmp (read.dumps.data() + i * 300, dump, 300) == 0);
        check (read.slots[i] == (byNumber ? (int) dump[5] : i));
        check (! loaded[(size_t) read.slots[i]]);
        loaded.set ((size_t) read.slots[i]);
    }

    for (int i = 0; i < read.damagedSlots.size(); ++i)
    {
        const auto slot = read.damagedSlots[i];
        check (juce::isPositiveAndBelow (slot, 128) && ! loaded[(size_t) slot]);
        check (i == 0 || read.damagedSlots[i - 1] < slot);
    }

    check (read.damagedElsewhere >= 0 && (! read.inFileOrder || read.damagedSlots.isEmpty()));
    check (kept == 0 || read.count() + read.damagedSlots.size() + read.slotsNotInFile().size() == 128);

    check (read.report (true).isEmpty() == (kept == 0 || ! read.hasSomethingToTell()));
    check (read.report (false).isEmpty() == (kept == 0 || (read.damagedDumps() == 0 && read.dumpsPastTheBank == 0)));

    //==============================================================================
    auto& bank = h.bank;
    const auto written = SysexFileReader::putDumpsIntoBank (read.dumps.data(), read.dumps.size(), read.slots, bank);
    check (written == read.count());
    check (bank.bank.size() == Bank_Program::bankSize);

    juce::uint8 record[256];

    for (int i = 0; i < read.count(); ++i)
    {
        const auto slot = read.slots[i];
        decode (read.dumps.data() + i * 300, record);
        check (std::memcmp (bank.bank.begin() + slot * ProgramRecord::size, record, ProgramRecord::size) == 0);
    }

    for (int p = 0; p < 128; ++p)
    {
        auto* slotBytes = bank.bank.getRawDataPointer() + p * ProgramRecord::size;
        const auto* pristineBytes = h.pristine.begin() + p * ProgramRecord::size;

        if (loaded[(size_t) p])
            std::memcpy (slotBytes, pristineBytes, ProgramRecord::size);
        else
            check (std::memcmp (slotBytes, pristineBytes, ProgramRecord::size) == 0);
    }

    return 0;
}
