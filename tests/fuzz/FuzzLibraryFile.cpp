// Arbitrary bytes handed to the program library file's reader and to the merge of the shared library, as a
// damaged disk, another program or another version would leave the file in the settings folder.
//
// Input layout: the first byte chooses: bit 0 reads the bytes through the default library file in the
// settings folder (otherwise from memory); bit 1 then also writes one added record over what was read;
// bit 2 merges three lists made from the bytes' records (baseline, current, disk: every third record each)
// and compares the result with a plain model of the merge. The rest are the file's bytes.
//
// After each input:
// - the reading is whole exactly when the bytes are head, whole records and tail (or none), damaged
//   otherwise, and the records taken are the whole records after the 13-byte head;
// - a write over a whole file leaves a whole file holding what was read and the added record; a write over
//   a damaged file is refused and leaves the file byte for byte as it was;
// - the merge keeps the disk's records in order less the deleted copies, and the added ones (renamed records
//   in the place of what they replace, the others after), as the model counts them.

#include "library/LibraryFile.h"
#include "library/LibraryRecords.h"
#include "midi/settings/SettingsFolder.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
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
    Harness() { SettingsFolder::getFolder().createDirectory(); }

    tessel::test::TempHome home;
    juce::File file { SettingsFolder::getFile (LibraryFile::defaultFileName) };
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

/** Puts the bytes in the file as they are (no copy and rename: the reader is what is tested). */
void putFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.deleteFile();
    check (file.create().wasOk());

    if (bytes.getSize() > 0)
        check (file.appendData (bytes.getData(), bytes.getSize()));
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** What the reader must take: the whole records after the head. */
juce::MemoryBlock expectedRecords (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() < 13 + 256)
        return {};

    return {static_cast<const char*> (bytes.getData()) + 13, (bytes.getSize() - 13) / 256 * 256};
}

bool expectedWhole (const juce::MemoryBlock& bytes)
{
    const auto size = bytes.getSize();

    if (size == 0)
        return true;

    if (size < 26 || (size - 26) % 256 != 0)
        return false;

    const auto* b = static_cast<const char*> (bytes.getData());
    return std::memcmp (b, "Dirad  Libr >", 13) == 0 && std::memcmp (b + size - 13, "< Dirad  Libr", 13) == 0;
}

//==============================================================================
void checkReading (const juce::MemoryBlock& bytes, bool throughFile, bool write)
{
    const auto whole = expectedWhole (bytes);
    const auto expected = expectedRecords (bytes);
    check (LibraryFile::isWhole (bytes) == whole);
    check (sameBytes (LibraryFile::recordsOf (bytes), expected));

    if (! throughFile)
        return;

    auto& h = harness();
    putFile (h.file, bytes);

    juce::MemoryBlock records;
    const auto reading = LibraryFile::read (h.file, records);
    check (reading == (whole ? LibraryFile::Reading::whole : LibraryFile::Reading::damaged));
    check (sameBytes (records, expected));

    if (! write)
        return;

    juce::MemoryBlock changed;
    changed.replaceAll (records.getData(), records.getSize()); // (copying an empty block hands memcpy null)
    juce::MemoryBlock added (256, true);
    std::memcpy (added.getData(), "added by the fuzzer", 19);
    changed.append (added.getData(), added.getSize());

    juce::MemoryBlock written;
    const auto writing = LibraryFile::writeChanges (h.file, records, changed, &written);

    if (whole)
    {
        check (writing == LibraryFile::Writing::written);
        check (sameBytes (written, changed));
        const auto after = contentOf (h.file);
        check (LibraryFile::isWhole (after));
        check (sameBytes (LibraryFile::recordsOf (after), changed));
    }
    else
    {
        check (writing == LibraryFile::Writing::refused);
        check (sameBytes (contentOf (h.file), bytes));
    }
}

//==============================================================================
// Views of the records inside the lists, which outlive every map of them.
using Key = std::string_view;

Key keyOf (const juce::uint8* record)
{
    return Key (reinterpret_cast<const char*> (record), 256);
}

/** The merge as counts: each key's copies on disk less what was deleted, plus what was added but not
    beyond the copies this instance holds. */
void checkMerge (const juce::MemoryBlock& bytes)
{
    // Every third record into each list; records often repeat, as copies in a library do.
    juce::MemoryBlock lists[3];
    const auto count = recordCount (bytes);

    for (int i = 0; i < count; ++i)
        lists[i % 3].append (recordAt (bytes, i), 256);

    const auto& [baseline, current, disk] = lists;
    const auto merged = LibraryFile::merge (baseline, current, disk.getData(), recordCount (disk));

    std::map<Key, int> inBaseline, inCurrent, inDisk, inMerged;

    for (int i = 0; i < recordCount (baseline); ++i)
        ++inBaseline[keyOf (recordAt (baseline, i))];

    for (int i = 0; i < recordCount (current); ++i)
        ++inCurrent[keyOf (recordAt (current, i))];

    for (int i = 0; i < recordCount (disk); ++i)
        ++inDisk[keyOf (recordAt (disk, i))];

    for (int i = 0; i < recordCount (merged); ++i)
        ++inMerged[keyOf (recordAt (merged, i))];

    check (merged.getSize() % 256 == 0);
    std::map<Key, int> all (inDisk);
    all.insert (inCurrent.begin(), inCurrent.end());

    const auto countIn = [] (const std::map<Key, int>& counts, const Key& key)
    {
        const auto found = counts.find (key);
        return found == counts.end() ? 0 : found->second;
    };

    for (const auto& [key, unused] : all)
    {
        const auto b = countIn (inBaseline, key), c = countIn (inCurrent, key), d = countIn (inDisk, key);
        const auto kept = d - std::min (d, std::max (0, b - c));
        const auto added = std::max (0, std::min (c - b, c - kept));
        check (countIn (inMerged, key) == kept + added);
    }

    for (const auto& [key, n] : inMerged)
        check (all.count (key) == 1);

    // The disk's records that stay keep the disk's order; this instance's records stand among them only
    // where it renamed one (in the place of the record renamed), otherwise after them.
    std::map<Key, int> toRemove;

    for (const auto& [key, b] : inBaseline)
        toRemove[key] = std::max (0, b - countIn (inCurrent, key));

    int position = 0;
    const auto mergedCount = recordCount (merged);

    for (int i = 0; i < recordCount (disk); ++i)
    {
        const auto key = keyOf (recordAt (disk, i));

        if (toRemove[key] > 0)
        {
            --toRemove[key];
            continue;
        }

        while (position < mergedCount && ! recordsEqual (merged, position, recordAt (disk, i)))
        {
            const auto between = keyOf (recordAt (merged, position++));
            check (countIn (inCurrent, between) > countIn (inBaseline, between));
        }

        check (position < mergedCount);
        ++position;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    harness();

    const auto flags = data[0];
    const juce::MemoryBlock bytes (data + 1, size - 1);

    checkReading (bytes, (flags & 1) != 0, (flags & 2) != 0);

    if ((flags & 4) != 0)
        checkMerge (bytes);

    return 0;
}
