// Arbitrary bytes read as a program-bank file (".m_b" or ".syx"), as a user may pick any file in the
// "Load Dirad Program Bank" dialog, and put into a bank as the bank file menu and the preset-bank page do.
//
// After each input:
// - every F0 of a file begins a message (an F0 inside another message cuts that one off), so the dumps taken
//   are exactly the whole dumps of ours that begin at an F0 of the file (checked here byte by byte), in file
//   order, at most 128, each with the slot its program byte names; nothing taken means a reason was given;
// - the skipped slots are ascending, below 128 and none of them was loaded;
// - put into a bank, each slot named by a dump holds the program of the first dump naming it, and every
//   other slot is as it was. The bank is built once; the slots an input wrote are put back from a copy.

#include "model/Bank_Program.h"
#include "model/DRD_Program.h"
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

bool wholeProgramDumpAt (const std::vector<juce::uint8>& file, size_t offset)
{
    constexpr size_t length = 300;

    if (offset + length > file.size())
        return false;

    const auto* m = file.data() + offset;

    if (m[0] != 0xf0 || m[1] != 0x01 || m[2] != 0x29 || m[3] != 0x02 || m[length - 1] != 0xf7)
        return false;

    return std::all_of (m + 1, m + length - 1, [] (juce::uint8 b) { return b < 0x80; });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = harness();

    // The file in storage of exactly its own size, so that any read past it is caught.
    const std::vector<juce::uint8> file (data, data + size);
    const auto read = SysexFileReader::readBank (file.empty() ? nullptr : file.data(), file.size());

    //==============================================================================
    std::vector<size_t> expected;

    for (size_t o = 0; size >= 10 && o < size && expected.size() < 128; ++o)
        if (file[o] == 0xf0 && wholeProgramDumpAt (file, o))
            expected.push_back (o);

    check (read.count() == (int) expected.size());
    check (read.dumps.size() == read.count() * 300);
    check (read.reason.isEmpty() == (read.count() > 0));

    std::bitset<128> loaded;

    for (int i = 0; i < read.count(); ++i)
    {
        const auto* dump = file.data() + expected[(size_t) i];
        check (std::memcmp (read.dumps.begin() + i * 300, dump, 300) == 0);
        check (read.slots[i] == dump[5]);
        loaded.set (dump[5]);
    }

    for (int i = 0; i < read.skippedSlots.size(); ++i)
    {
        const auto slot = read.skippedSlots[i];
        check (juce::isPositiveAndBelow (slot, 128) && ! loaded[(size_t) slot]);
        check (i == 0 || read.skippedSlots[i - 1] < slot);
    }

    (void) SysexFileReader::describeSlots (read.skippedSlots);

    //==============================================================================
    auto& bank = h.bank;
    const auto written = SysexFileReader::putDumpsIntoBank (read.dumps, read.slots, bank);
    check (written == (int) loaded.count());
    check (bank.bank.size() == Bank_Program::bankSize);

    std::bitset<128> seen;
    DRD_Program parser;

    for (int i = 0; i < read.count(); ++i)
    {
        const auto slot = read.slots[i];

        if (seen[(size_t) slot])
            continue;

        seen.set ((size_t) slot);
        check (parser.loadFromSysex (read.dumps.begin() + i * 300, 300));
        check (bank.programAt (slot) == parser.getRecord());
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
