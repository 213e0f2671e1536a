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

TESSEL_HARNESS_ONLY bool wholeProgramDumpAt (const std::vector<juce::uint8>& file, size_t offset)
{
    constexpr size_t length = 300;

    if (offset + length > file.size())
        return false;

    const auto* m = file.data() + offset;

    if (m[0] != 0xf0 || m[1] != 0x01 || m[2] != 0x29 || m[3] != 0x02 || m[length - 1] != 0xf7)
        return false;

    // Data bytes only between F0 and F7: no top bit set, eight bytes at a time.
    juce::uint64 topBits = 0;

    for (size_t i = 1; i + 8 <= length - 1; i += 8)
    {
        juce::uint64 word;
        std::memcpy (&word, m + i, 8);
        topBits |= word;
    }

    for (size_t i = 1 + ((length - 2) / 8) * 8; i < length - 1; ++i)
        topBits |= m[i];

    return (topBits & 0x8080808080808080ull) == 0;
}

/** The whole program dumps of ours that begin at an F0 of the file, at most 128: their offsets. */
TESSEL_HARNESS_ONLY std::vector<size_t> wholeDumpOffsets (const std::vector<juce::uint8>& file)
{
    std::vector<size_t> offsets;

    if (file.size() < 10)
        return offsets;

    const auto* start = file.data();
    const auto* end = start + file.size();

    for (auto* f0 = start; offsets.size() < 128
                           && (f0 = static_cast<const juce::uint8*> (std::memchr (f0, 0xf0, (size_t) (end - f0)))) != nullptr;
         ++f0)
        if (wholeProgramDumpAt (file, (size_t) (f0 - start)))
            offsets.push_back ((size_t) (f0 - start));

    return offsets;
}

/** The program a dump carries: each group of seven bytes follows the byte of their top bits. */
TESSEL_HARNESS_ONLY void decode (const juce::uint8* dump, juce::uint8* record)
{
    const auto* packed = dump + 6;

    for (int group = 0, i = 0; group < 37; ++group)
    {
        const auto* g = packed + group * 8;

        for (int k = 0; k < 7 && i < 256; ++k, ++i)
            record[i] = (juce::uint8) (g[1 + k] | (((g[0] >> k) & 1) << 7));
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
    const auto expected = wholeDumpOffsets (file);

    check (read.count() == (int) expected.size());
    check (read.dumps.size() == (size_t) read.count() * 300);
    check (read.reason.isEmpty() == (read.count() > 0));

    std::bitset<128> loaded;

    for (int i = 0; i < read.count(); ++i)
    {
        const auto* dump = file.data() + expected[(size_t) i];
        check (std::memcmp (read.dumps.data() + i * 300, dump, 300) == 0);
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
    const auto written = SysexFileReader::putDumpsIntoBank (read.dumps.data(), read.dumps.size(), read.slots, bank);
    check (written == (int) loaded.count());
    check (bank.bank.size() == Bank_Program::bankSize);

    std::bitset<128> seen;
    juce::uint8 record[256];

    for (int i = 0; i < read.count(); ++i)
    {
        const auto slot = read.slots[i];

        if (seen[(size_t) slot])
            continue;

        seen.set ((size_t) slot);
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
