#include "library/LibraryFile.h"

#include "library/RecordIndex.h"
#include "midi/settings/KeptFiles.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsFolderLock.h"
#include "model/ProgramRecord.h"

#include <cerrno>
#include <new>
#include <vector>

#include <sys/stat.h>

namespace
{
constexpr int recordSize = LibraryFile::recordSize;

const juce::uint8* bytesOf (const juce::MemoryBlock& block)
{
    return static_cast<const juce::uint8*> (block.getData());
}

int countOf (const juce::MemoryBlock& block)
{
    return (int) juce::jmin (block.getSize() / (size_t) recordSize, (size_t) std::numeric_limits<int>::max());
}

/** Reads the file with the library's limit; a file the process cannot hold counts as too large. */
SettingsFolder::ReadOutcome readBounded (const juce::File& file, juce::MemoryBlock& bytes, bool& tooLarge)
{
    tooLarge = false;

    try
    {
        const auto outcome = SettingsFolder::readFile (file, bytes, LibraryFile::maxFileSize);

        if (outcome == SettingsFolder::ReadOutcome::unreadable && SettingsFolder::isRegularFile (file)
            && file.getSize() > (juce::int64) LibraryFile::maxFileSize)
            tooLarge = true;

        return outcome;
    }
    catch (const std::bad_alloc&)
    {
        bytes.reset();
        tooLarge = true;
        return SettingsFolder::ReadOutcome::unreadable;
    }
}

/** The two records differ at most in their name and category: one is the other renamed or moved to another
    category. */
bool sameSound (const juce::uint8* a, const juce::uint8* b)
{
    constexpr auto category = (size_t) ProgramRecord::categoryByte;
    constexpr auto nameStart = (size_t) ProgramRecord::nameStart;
    constexpr auto nameEnd = nameStart + (size_t) ProgramRecord::nameLength;

    return std::memcmp (a, b, category) == 0
        && std::memcmp (a + category + 1, b + category + 1, nameStart - category - 1) == 0
        && std::memcmp (a + nameEnd, b + nameEnd, (size_t) recordSize - nameEnd) == 0;
}

/** A distinct record of the changed stretches of a merge, with how often each list holds it. A removed
    record that was renamed here links (firstPair, lastPair) to what it was renamed to. */
struct MergeEntry
{
    const juce::uint8* bytes;
    int inBaseline = 0, inCurrent = 0, kept = 0, toRemove = 0, toAdd = 0, firstPair = -1, lastPair = -1;
};

/** The records renamed (or given another category) in the changed stretches of a merge, each linked to the
    record it replaces.

    The library's own edits never reorder records and add only at the end, so the records both lists hold
    stand in the same order in each, and between two of them (a gap) the baseline holds what was deleted
    or renamed there and the current list what it was renamed to, in the same order, followed in the last
    gap by the additions. Within a gap each added record is linked to the next removed one that differs
    from it only in name and category; the first added record without one is an addition, and so is
    everything after it. Linear in the stretches' length. */
class Renames
{
public:
    Renames (std::vector<MergeEntry>& entriesToLink, const std::vector<int>& baselineIds, const std::vector<int>& currentIds)
        : entries (entriesToLink)
    {
        std::vector<int> removeLeft, addLeft;
        removeLeft.reserve (entries.size());
        addLeft.reserve (entries.size());

        for (const auto& e : entries)
        {
            removeLeft.push_back (e.toRemove);
            addLeft.push_back (e.toAdd);
        }

        size_t i = 0, j = 0;

        while (i < baselineIds.size() || j < currentIds.size())
        {
            const auto b = i < baselineIds.size() ? baselineIds[i] : -1;
            const auto c = j < currentIds.size() ? currentIds[j] : -1;

            if (b >= 0 && b == c)
            {
                closeGap();
                ++i;
                ++j;
            }
            else if (b >= 0 && removeLeft[(size_t) b] > 0)
            {
                --removeLeft[(size_t) b];
                gapRemoved.push_back (b);
                ++i;
            }
            else if (c >= 0 && addLeft[(size_t) c] > 0)
            {
                --addLeft[(size_t) c];
                gapAdded.push_back (c);
                ++j;
            }
            else
            {
                // Out of order, which the library's edits never make: held by both, no gap.
                closeGap();
                i += b >= 0 ? 1 : 0;
                j += c >= 0 ? 1 : 0;
            }
        }

        closeGap();
    }

    /** The entry of the next record the removed one was renamed to, or -1; each link is taken once. */
    int take (MergeEntry& removed)
    {
        if (removed.firstPair < 0)
            return -1;

        const auto link = (size_t) removed.firstPair;
        removed.firstPair = next[link];
        return added[link];
    }

private:
    void closeGap()
    {
        size_t r = 0;

        for (const auto a : gapAdded)
        {
            while (r < gapRemoved.size() && ! sameSound (entries[(size_t) gapRemoved[r]].bytes, entries[(size_t) a].bytes))
                ++r;

            if (r == gapRemoved.size())
                break;

            auto& removed = entries[(size_t) gapRemoved[r++]];
            const auto link = (int) added.size();
            added.push_back (a);
            next.push_back (-1);

            if (removed.lastPair >= 0)
                next[(size_t) removed.lastPair] = link;
            else
                removed.firstPair = link;

            removed.lastPair = link;
        }

        gapRemoved.clear();
        gapAdded.clear();
    }

    std::vector<MergeEntry>& entries;
    std::vector<int> added, next, gapRemoved, gapAdded;
};

/** The records of a file's bytes without copying them: where they start and how many there are. */
std::pair<const juce::uint8*, int> recordsIn (const juce::MemoryBlock& fileBytes)
{
    const auto size = fileBytes.getSize();

    if (size < (size_t) (LibraryFile::headLength + recordSize))
        return {nullptr, 0};

    return {bytesOf (fileBytes) + LibraryFile::headLength,
            (int) ((size - (size_t) LibraryFile::headLength) / (size_t) recordSize)};
}
} // namespace

//==============================================================================
const char* LibraryFile::head()
{
    return "Dirad  Libr >";
}

const char* LibraryFile::tail()
{
    return "< Dirad  Libr";
}

juce::MemoryBlock LibraryFile::buildFrom (const void* data, int count)
{
    const auto recordBytes = (size_t) juce::jmax (0, count) * recordSize;

    juce::MemoryBlock file ((size_t) headLength + recordBytes + (size_t) tailLength);
    auto* out = static_cast<char*> (file.getData());
    std::memcpy (out, head(), (size_t) headLength);

    if (recordBytes > 0)
        std::memcpy (out + headLength, data, recordBytes);

    std::memcpy (out + headLength + recordBytes, tail(), (size_t) tailLength);
    return file;
}

juce::MemoryBlock LibraryFile::build (const juce::MemoryBlock& records)
{
    const auto count = countOf (records);

    if (count == 0)
        return {};

    return buildFrom (records.getData(), count);
}

juce::MemoryBlock LibraryFile::recordsOf (const juce::MemoryBlock& fileBytes)
{
    // Counted from the bytes after the head, so the last record never reaches past the file's end.
    const auto [first, count] = recordsIn (fileBytes);

    if (count == 0)
        return {};

    return {first, (size_t) count * recordSize};
}

bool LibraryFile::isWhole (const juce::MemoryBlock& fileBytes)
{
    const auto size = fileBytes.getSize();

    if (size == 0)
        return true;

    if (size < (size_t) (headLength + tailLength) || size > maxFileSize
        || (size - (size_t) (headLength + tailLength)) % (size_t) recordSize != 0)
        return false;

    const auto* bytes = static_cast<const char*> (fileBytes.getData());
    return std::memcmp (bytes, head(), (size_t) headLength) == 0
        && std::memcmp (bytes + size - (size_t) tailLength, tail(), (size_t) tailLength) == 0;
}

LibraryFile::Reading LibraryFile::read (const juce::File& file, juce::MemoryBlock& records)
{
    records.reset();

    juce::MemoryBlock bytes;
    bool tooLarge = false;
    const auto outcome = readBounded (file, bytes, tooLarge);

    if (outcome == SettingsFolder::ReadOutcome::missing)
        return Reading::missing;

    if (outcome == SettingsFolder::ReadOutcome::unreadable)
        return tooLarge ? Reading::tooLarge : Reading::unreadable;

    const bool whole = isWhole (bytes);

    try
    {
        // The records are moved to the front of the block the file was read into, and the rest cut off:
        // a library of any size is held once, not twice.
        const auto [first, count] = recordsIn (bytes);

        if (count > 0)
        {
            const auto recordBytes = (size_t) count * recordSize;
            std::memmove (bytes.getData(), first, recordBytes);
            bytes.setSize (recordBytes);
            records.swapWith (bytes);
        }
    }
    catch (const std::bad_alloc&)
    {
        records.reset();
        return Reading::tooLarge;
    }

    return whole ? Reading::whole : Reading::damaged;
}

juce::String LibraryFile::refusalText (Reading reading)
{
    switch (reading)
    {
        case Reading::damaged: return "is damaged";
        case Reading::unreadable: return "cannot be read";
        case Reading::tooLarge: return "is too large to be read";
        case Reading::whole:
        case Reading::missing:
        default: break;
    }

    return {};
}

//==============================================================================
juce::MemoryBlock LibraryFile::merge (const juce::MemoryBlock& baseline, const juce::MemoryBlock& current,
                                      const void* diskRecords, int diskCount)
{
    const auto* base = bytesOf (baseline);
    const auto* now = bytesOf (current);
    const auto* disk = static_cast<const juce::uint8*> (diskRecords);
    const auto numBaseline = countOf (baseline);
    const auto numCurrent = countOf (current);
    diskCount = juce::jmax (0, diskCount);

    const auto same = [] (const juce::uint8* a, const juce::uint8* b)
    { return std::memcmp (a, b, (size_t) recordSize) == 0; };

    // Records this instance left where they were, at the front and at the back, are no change of its own:
    // only the stretch between them is looked at, so a rename in a large library indexes one record, not all.
    int front = 0;

    while (front < numBaseline && front < numCurrent
           && same (base + (size_t) front * recordSize, now + (size_t) front * recordSize))
        ++front;

    int back = 0;

    while (back < numBaseline - front && back < numCurrent - front
           && same (base + (size_t) (numBaseline - 1 - back) * recordSize,
                    now + (size_t) (numCurrent - 1 - back) * recordSize))
        ++back;

    // One entry for each distinct record of the changed stretches, with how often each list holds it.
    const auto changedBaseline = numBaseline - front - back;
    const auto changedCurrent = numCurrent - front - back;
    std::vector<MergeEntry> entries;
    entries.reserve ((size_t) (changedBaseline + changedCurrent));
    RecordIndex index;
    index.reserve (changedBaseline + changedCurrent);

    const auto find = [&] (const juce::uint8* record, juce::uint64 hash)
    { return index.find (record, hash, [&] (int i) { return entries[(size_t) i].bytes; }); };

    const auto entryIdFor = [&] (const juce::uint8* record)
    {
        const auto hash = RecordIndex::hashOf (record);
        auto id = find (record, hash);

        if (id < 0)
        {
            id = (int) entries.size();
            entries.push_back ({record});
            index.insert (hash, id);
        }

        return id;
    };

    const auto entryFor = [&] (const juce::uint8* record) -> MergeEntry& { return entries[(size_t) entryIdFor (record)]; };

    /** The entry of a record outside the changed stretches, when one of them holds it too. */
    const auto knownEntry = [&] (const juce::uint8* record) -> MergeEntry*
    {
        if (entries.empty())
            return nullptr;

        const auto id = find (record, RecordIndex::hashOf (record));
        return id < 0 ? nullptr : &entries[(size_t) id];
    };

    // The entry of each record of the changed stretches, in order.
    std::vector<int> baselineIds, currentIds;
    baselineIds.reserve ((size_t) juce::jmax (0, changedBaseline));
    currentIds.reserve ((size_t) juce::jmax (0, changedCurrent));

    for (int i = front; i < numBaseline - back; ++i)
    {
        baselineIds.push_back (entryIdFor (base + (size_t) i * recordSize));
        ++entries[(size_t) baselineIds.back()].inBaseline;
    }

    for (int i = front; i < numCurrent - back; ++i)
    {
        currentIds.push_back (entryIdFor (now + (size_t) i * recordSize));
        ++entries[(size_t) currentIds.back()].inCurrent;
    }

    for (auto& e : entries)
    {
        e.toRemove = juce::jmax (0, e.inBaseline - e.inCurrent);
        e.toAdd = juce::jmax (0, e.inCurrent - e.inBaseline);
    }

    Renames renames (entries, baselineIds, currentIds);

    // How many copies this instance holds in all, for the records that changed.
    if (! entries.empty())
    {
        for (int i = 0; i < numCurrent; ++i)
        {
            if (i == front)
                i = numCurrent - back;

            if (i < numCurrent)
                if (auto* e = knownEntry (now + (size_t) i * recordSize))
                    ++e->inCurrent;
        }
    }

    juce::MemoryBlock merged ((size_t) (diskCount + juce::jmax (0, changedCurrent)) * recordSize);
    size_t used = 0;

    const auto append = [&] (const juce::uint8* record)
    {
        std::memcpy (static_cast<char*> (merged.getData()) + used, record, (size_t) recordSize);
        used += (size_t) recordSize;
    };

    // What is on disk now, in its order, less what this instance deleted; what it renamed takes the place
    // of the record it was renamed from (for now: see below).
    std::vector<std::pair<size_t, int>> placed; // where in merged, which entry

    for (int i = 0; i < diskCount; ++i)
    {
        const auto* record = disk + (size_t) i * recordSize;
        auto* e = knownEntry (record);

        if (e != nullptr && e->toRemove > 0)
        {
            --e->toRemove;

            if (const auto renamed = renames.take (*e); renamed >= 0)
            {
                placed.push_back ({used, renamed});
                append (entries[(size_t) renamed].bytes);
            }

            continue;
        }

        if (e != nullptr)
            ++e->kept;

        append (record);
    }

    // A renamed record stays in its place unless another instance put the same record on disk meanwhile, as
    // for every addition; those that do not stay are taken out again.
    std::vector<size_t> droppedAt;

    for (const auto& [at, id] : placed)
    {
        auto& e = entries[(size_t) id];

        if (e.toAdd > 0 && e.kept < e.inCurrent)
        {
            --e.toAdd;
            ++e.kept;
        }
        else
        {
            droppedAt.push_back (at);
        }
    }

    if (! droppedAt.empty())
    {
        auto* out = static_cast<char*> (merged.getData());
        auto write = droppedAt.front();

        for (size_t k = 0; k < droppedAt.size(); ++k)
        {
            const auto from = droppedAt[k] + (size_t) recordSize;
            const auto to = k + 1 < droppedAt.size() ? droppedAt[k + 1] : used;
            std::memmove (out + write, out + from, to - from);
            write += to - from;
        }

        used = write;
    }

    // ... then what it added, unless another instance added the same meanwhile.
    for (int i = front; i < numCurrent - back; ++i)
    {
        const auto* record = now + (size_t) i * recordSize;
        auto& e = entryFor (record);

        if (e.toAdd > 0 && e.kept < e.inCurrent)
        {
            --e.toAdd;
            ++e.kept;
            append (record);
        }
    }

    merged.setSize (used);
    return merged;
}

LibraryFile::Writing LibraryFile::writeChanges (const juce::File& named, const juce::MemoryBlock& baseline,
                                                const juce::MemoryBlock& current, juce::MemoryBlock* written,
                                                juce::String* whyNot, int lockWaitMs,
                                                juce::MemoryBlock* leftOut, int limit)
{
    if (leftOut != nullptr)
        leftOut->reset();

    // Held from reading what is on disk until the merged library has replaced it. Without it another
    // instance could write in between and lose its changes, so nothing is written.
    const SettingsFolderLock lock (named.getParentDirectory(), lockWaitMs);

    if (! lock.isLocked())
    {
        if (whyNot != nullptr)
            *whyNot = lock.failureReason();

        return lock.busy() ? Writing::busy : Writing::failed;
    }

    // A session's kept file is written where the file it holds stands now that nobody can move it.
    const auto file = KeptFiles::whereToWrite (named, whyNot);

    if (file == juce::File())
        return Writing::failed;

    juce::MemoryBlock onDisk;
    bool tooLarge = false;
    const auto outcome = readBounded (file, onDisk, tooLarge);

    if (outcome == SettingsFolder::ReadOutcome::unreadable || ! isWhole (onDisk))
        return Writing::refused;

    const auto [diskRecords, diskCount] = recordsIn (onDisk);
    const auto baselineBytes = baseline.getSize() / (size_t) recordSize * recordSize;

    try
    {
        juce::MemoryBlock merged;
        const juce::MemoryBlock* result = &current;

        // Nobody else changed the file since it was read here: this library is the result as it stands.
        const bool unchangedOnDisk = (size_t) diskCount * recordSize == baselineBytes
                                  && (baselineBytes == 0 || std::memcmp (diskRecords, baseline.getData(), baselineBytes) == 0);

        if (! unchangedOnDisk)
        {
            merged = merge (baseline, current, diskRecords, diskCount);
            result = &merged;
        }

        onDisk.reset();

        // Never more than the reader takes; what would lie beyond it is left out (and handed back) rather
        // than making the whole file unreadable.
        const auto total = countOf (*result);
        const auto count = juce::jlimit (0, maxRecords, juce::jmin (limit, total));
        const auto recordBytes = (size_t) count * recordSize;

        if (! KeptFiles::replace (named, file, {{head(), (size_t) headLength},
                                                {result->getData(), recordBytes},
                                                {tail(), (size_t) tailLength}}, whyNot))
            return Writing::failed;

        if (written != nullptr)
            written->replaceAll (result->getData(), recordBytes);

        if (leftOut != nullptr)
            leftOut->replaceAll (bytesOf (*result) + recordBytes, (size_t) (total - count) * recordSize);
    }
    catch (const std::bad_alloc&)
    {
        if (whyNot != nullptr)
            *whyNot = "there is not enough memory to write it";

        return Writing::failed;
    }

    return Writing::written;
}

SettingsWrite LibraryFile::toSettingsWrite (Writing writing, const juce::String& whyNot)
{
    switch (writing)
    {
        case Writing::written: return SettingsWrite::written();
        case Writing::refused: return SettingsWrite::refused();
        case Writing::busy:    return SettingsWrite::busy();
        case Writing::failed:
        default:               return SettingsWrite::failed (whyNot);
    }
}

namespace
{
/** A copy beside the file that holds exactly these bytes already (one that a repair cut short by a kill
    made), or a default File. */
juce::File copyHolding (const juce::File& file, const juce::MemoryBlock& bytes)
{
    for (int n = 1; n <= KeptFiles::mostNames; ++n)
    {
        const auto candidate = KeptFiles::whereIs (file.getSiblingFile (KeptFiles::nameFor (file.getFileName(), KeptFiles::Kind::damaged, n)));

        if (! SettingsFolder::isRegularFile (candidate) || candidate.getSize() != (juce::int64) bytes.getSize())
            continue;

        juce::MemoryBlock held;

        if (SettingsFolder::readFile (candidate, held, bytes.getSize()) == SettingsFolder::ReadOutcome::read
            && held.getSize() == bytes.getSize()
            && (bytes.isEmpty() || std::memcmp (held.getData(), bytes.getData(), bytes.getSize()) == 0))
            return file.getSiblingFile (KeptFiles::nameFor (file.getFileName(), KeptFiles::Kind::damaged, n));
    }

    return {};
}
} // namespace

juce::File LibraryFile::repairDamaged (const juce::File& file, juce::MemoryBlock& records, Reading& reading,
                                       juce::String& whyNot, int lockWaitMs, bool* wasBusy)
{
    if (wasBusy != nullptr)
        *wasBusy = false;

    const SettingsFolderLock lock (file.getParentDirectory(), lockWaitMs);

    if (! lock.isLocked())
    {
        if (wasBusy != nullptr)
            *wasBusy = lock.busy();

        whyNot = lock.busy() ? juce::String ("another instance kept the settings folder busy") : lock.failureReason();
        return {};
    }

    // Read again under the lock: another instance may have repaired or replaced it meanwhile.
    juce::MemoryBlock bytes;
    bool tooLarge = false;
    const auto outcome = readBounded (file, bytes, tooLarge);

    if (outcome != SettingsFolder::ReadOutcome::read || isWhole (bytes))
    {
        reading = read (file, records);
        return {};
    }

    records = recordsOf (bytes);

    // A kill between the copy and the repair left the copy: it is used again rather than made twice.
    auto copy = copyHolding (file, bytes);
    const bool copiedNow = copy == juce::File();

    if (copiedNow)
        copy = KeptFiles::writeBeside (file, KeptFiles::Kind::damaged, {{ bytes.getData(), bytes.getSize() }}, &whyNot);

    if (copy == juce::File())
    {
        whyNot = "a copy of it could not be written: " + whyNot;
        reading = Reading::damaged;
        return {};
    }

    bytes.reset();
    const auto count = countOf (records);

    if (! SettingsFolder::replaceFileWithPieces (file, {{head(), (size_t) headLength},
                                                        {records.getData(), (size_t) count * recordSize},
                                                        {tail(), (size_t) tailLength}}, &whyNot))
    {
        // The file is left damaged, so a copy of it made just now would only tell of a repair that never
        // was: it goes again.
        if (copiedNow)
            KeptFiles::whereIs (copy).deleteFile();

        reading = Reading::damaged;
        return {};
    }

    reading = Reading::whole;
    return copy;
}

juce::File LibraryFile::keptFileBeside (const juce::File& refused, juce::String* whyNot)
{
    return KeptFiles::sessionFileBeside (refused, defaultFileName, whyNot);
}
