// The library collection side of QhsFile: staging, commits, adding, and the library file.

#include "library/QhsFile.h"

#include "library/FileMan.h"
#include "library/LibraryRecords.h"
#include "library/RecordIndex.h"
#include "midi/settings/KeptFiles.h"
#include "midi/settings/SettingsFolder.h"
#include "model/Bank_Program.h"
#include "model/DRD_Program.h"
#include "model/ProgramRecord.h"

namespace
{
constexpr int recordSize = LibraryFile::recordSize;

/** Stages records into the block, each only when no equal one is there yet. */
void stageWithoutDuplicates (juce::MemoryBlock& staging, const juce::uint8* first, int count)
{
    staging.reset();
    staging.ensureSize ((size_t) juce::jmax (0, count) * recordSize);

    RecordIndex index;
    index.reserve (count);
    size_t used = 0;
    const auto* staged = static_cast<const juce::uint8*> (staging.getData());
    const auto stagedRecord = [staged] (int id) { return staged + (size_t) id * recordSize; };

    for (int i = 0; i < count; ++i)
    {
        const auto* record = first + (size_t) i * recordSize;
        const auto hash = RecordIndex::hashOf (record);

        if (index.find (record, hash, stagedRecord) >= 0)
            continue;

        std::memcpy (static_cast<juce::uint8*> (staging.getData()) + used, record, (size_t) recordSize);
        index.insert (hash, (int) (used / recordSize));
        used += (size_t) recordSize;
    }

    staging.setSize (used);
}
} // namespace

void QhsFile::loadRecords (const juce::MemoryBlock& block, int offset)
{
    loadedRecords.reset();

    const auto start = (size_t) juce::jmax (0, offset);

    if (block.getSize() < start + (size_t) recordSize)
        return;

    const auto count = (int) juce::jmin ((block.getSize() - start) / (size_t) recordSize, (size_t) juce::jmax (0, recordLimit));
    stageWithoutDuplicates (loadedRecords, static_cast<const juce::uint8*> (block.getData()) + start, count);
}

void QhsFile::loadRecordsFromBank (const Bank_Program& bank, int count)
{
    juce::MemoryBlock programs;

    for (int i = 0; i < juce::jlimit (0, Bank_Program::numPrograms, count); ++i)
    {
        const auto record = bank.programAt (i); // zeros where the bank holds no bytes
        programs.append (record.bytes.data(), record.bytes.size());
    }

    stageWithoutDuplicates (loadedRecords, static_cast<const juce::uint8*> (programs.getData()),
                            recordCount (programs));
}

void QhsFile::commitLoadedRecords (bool append)
{
    const auto staged = recordCount (loadedRecords);

    if (staged == 0)
        return;

    if (! append)
        records.reset();

    // The library never grows past what its file may hold.
    const auto fits = juce::jmin (staged, recordLimit - recordCount (records));

    if (fits > 0)
        records.append (loadedRecords.getData(), (size_t) fits * recordSize);

    rebuildView (0);
}

bool QhsFile::libraryIndexIsCurrent() const noexcept
{
    const auto count = recordCount (records);
    return indexedRecords == count && rowsBuiltFor == count;
}

void QhsFile::indexWholeLibrary()
{
    const auto count = recordCount (records);
    const auto* bytes = static_cast<const juce::uint8*> (records.getData());
    const auto recordOf = [bytes] (int id) { return bytes + (size_t) id * recordSize; };

    libraryIndex.clear();
    libraryIndex.reserve (count);

    // The library may hold copies (appended loads): the index names the first of each.
    for (int i = 0; i < count; ++i)
    {
        const auto* record = recordOf (i);
        const auto hash = RecordIndex::hashOf (record);

        if (libraryIndex.find (record, hash, recordOf) < 0)
            libraryIndex.insert (hash, i);
    }

    indexedRecords = count;
}

void QhsFile::addProgram (const juce::String& name, const juce::MemoryBlock& record)
{
    ProgramRecord added;

    {
        DRD_Program program;

        if (record.getSize() == (size_t) recordSize)
            program.setDataFromBlock (record);

        program.setName (name);
        added = program.getRecord();
    }

    // The first add after the library was read or edited indexes it once; later adds only look up.
    const bool incremental = libraryIndexIsCurrent();

    if (! incremental)
        indexWholeLibrary();

    const auto* bytes = added.bytes.data();
    const auto hash = RecordIndex::hashOf (bytes);
    const auto recordOf = [this] (int id) { return recordAt (records, id); };
    auto target = libraryIndex.find (bytes, hash, recordOf);
    const auto count = recordCount (records);

    if (target < 0 && count < recordLimit)
    {
        records.setSize ((size_t) count * recordSize); // records stay aligned
        records.append (bytes, (size_t) recordSize);
        target = count;
        libraryIndex.insert (hash, target);
        indexedRecords = count + 1;

        if (incremental)
        {
            // The rows and counts as rebuildRows would make them, without walking the library again.
            const int category = bytes[ProgramRecord::categoryByte];

            if (filterByCategory != 1 || category == currentCategory)
                rows.add (target);

            if (category < numCountEntries)
                categoryCounts.set (category, categoryCounts[category] + 1);

            rowCount = rows.size();
            rowsBuiltFor = count + 1;
        }
    }

    if (incremental)
    {
        // What rebuildRows does besides the rows: no selection, scrolled to the top, listeners told.
        selectedRow = -1;
        selectedRecord = -1;
        topRow = 0;
        scrollPosition = 0;
        lastScrollPosition = 0;
        repaint();
        listeners.call (*this, [] (QhsFileListener& l) { l.fileListAction (QhsFileListener::countsChanged, 100); });
    }
    else
    {
        rebuildRows (filterByCategory);
    }

    // The added record, or the equal one already there, when the view shows it (rows are in library order).
    const auto* first = rows.begin();
    const auto* end = first + rows.size();
    const auto* found = std::lower_bound (first, end, target);

    if (target >= 0 && found != end && *found == target)
        selectRow ((int) (found - first));
}

void QhsFile::removeRecord (int index)
{
    if (! juce::isPositiveAndBelow (index, recordCount (records)))
        return;

    records.removeSection ((size_t) index * recordSize, (size_t) recordSize);
    rebuildView (filterByCategory);
}

bool QhsFile::writeLibraryFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const auto bytes = LibraryFile::build (records);

    if (bytes.isEmpty())
        return false;

    return writeBlockToFile (bytes, juce::File (path));
}

bool QhsFile::saveLibraryAs()
{
    juce::Component::SafePointer<QhsFile> self (this);
    FileMan files;

    if (! files.browseForFile (FileMan::saveMode, FileDialogType::saveLibrary, "Untitled") || self == nullptr)
        return false;

    const auto bytes = LibraryFile::build (records);
    return ! bytes.isEmpty() && files.writeChosenFile (bytes);
}

LibraryFile::Reading QhsFile::readDefaultLibrary (const juce::File& file)
{
    juce::MemoryBlock fromFile;
    defaultReading = LibraryFile::read (file, fromFile);
    damagedCopy = juce::File();
    repairPending = false;

    // A damaged file (cut short by an older writer, say) is kept as it was in a copy beside it, and its whole
    // records become the library, written back at once: no later session meets the damage again.
    if (defaultReading == LibraryFile::Reading::damaged)
    {
        juce::String whyNot;
        bool busy = false;
        damagedCopy = LibraryFile::repairDamaged (file, fromFile, defaultReading, whyNot,
                                                  SettingsFolderLock::defaultTimeoutMs, &busy);

        // Another instance holds the folder, repairing this very file perhaps, which takes longer than a
        // wait for a large library: its whole records are the library all the same, as the repair makes
        // them, and the repair is tried again when the library is written.
        if (busy)
        {
            defaultReading = LibraryFile::Reading::whole;
            repairPending = true;
        }
    }

    keptFile = LibraryFile::isRefused (defaultReading) ? LibraryFile::keptFileBeside (file, &keptFileWhyNot) : juce::File();

    if (! fromFile.isEmpty())
        records.swapWith (fromFile);

    // Copied with replaceAll: the framework's copy of an empty block hands memcpy a null pointer.
    savedRecords.replaceAll (records.getData(), records.getSize());
    rebuildView (0);
    return defaultReading;
}

void QhsFile::takeUpUnsaved (const juce::MemoryBlock& baseline, const juce::MemoryBlock& current,
                             LibraryFile::Reading reading, const juce::File& kept, bool repairFirst)
{
    defaultReading = reading;
    keptFile = kept;
    repairPending = repairFirst;
    records.replaceAll (current.getData(), current.getSize());
    savedRecords.replaceAll (baseline.getData(), baseline.getSize());
    rebuildView (0);
}

SettingsWrite QhsFile::writeDefaultLibrary (const juce::File& file, int lockWaitMs)
{
    writeNotice.clear();
    repairedAtWrite = juce::File();

    if (sameBytes (records, savedRecords))
        return SettingsWrite::written();

    // The repair, the write and what goes beside it wait once for the folder between them.
    const SettingsFolderLock::Batch batch (file.getParentDirectory());
    const juce::MemoryBlock nothingRead;
    juce::String whyNot;

    if (repairPending)
    {
        juce::MemoryBlock repaired;
        auto now = LibraryFile::Reading::damaged;
        bool busy = false;
        const auto copy = LibraryFile::repairDamaged (file, repaired, now, whyNot, lockWaitMs, &busy);

        if (busy)
            return SettingsWrite::busy();

        repairPending = false;
        repairedAtWrite = copy;

        // Not repaired (a write failed): refused as at a reading, the library goes beside it.
        if (now != LibraryFile::Reading::whole)
        {
            defaultReading = LibraryFile::Reading::damaged;
            keptFile = LibraryFile::keptFileBeside (file, &keptFileWhyNot);
        }
    }

    // A default file that was not read whole is left alone: the library goes beside it, added to what is
    // kept there already (nothing of that file was read here, so nothing of it is taken away).
    const bool refused = LibraryFile::isRefused (defaultReading);

    if (refused && keptFile == juce::File())
        keptFile = LibraryFile::keptFileBeside (file, &keptFileWhyNot);

    const auto target = refused ? keptFile : file;

    if (target == juce::File())
        return SettingsWrite::failed ("no file can be made beside it (" + keptFileWhyNot + ")");

    juce::MemoryBlock leftOut;
    auto writing = LibraryFile::writeChanges (target, refused ? nothingRead : savedRecords, records, nullptr,
                                              &whyNot, lockWaitMs, &leftOut, recordLimit);

    // Whole when read, refused now: something else damaged it meanwhile. It is left as it is, and the
    // session's library goes beside it, as after a refused reading.
    if (writing == LibraryFile::Writing::refused && ! refused)
    {
        refusedAtWrite = true;
        defaultReading = LibraryFile::Reading::damaged;
        keptFile = LibraryFile::keptFileBeside (file, &keptFileWhyNot);

        if (keptFile == juce::File())
            return SettingsWrite::failed ("no file can be made beside it (" + keptFileWhyNot + ")");

        writing = LibraryFile::writeChanges (keptFile, nothingRead, records, nullptr, &whyNot, lockWaitMs,
                                             &leftOut, recordLimit);
    }

    if (writing != LibraryFile::Writing::written)
        return LibraryFile::toSettingsWrite (writing, whyNot);

    savedRecords.replaceAll (records.getData(), records.getSize());

    if (! leftOut.isEmpty())
        keepRecordsPastTheLimit (refusedAtWrite ? keptFile : target, leftOut, lockWaitMs);

    return SettingsWrite::written();
}

void QhsFile::keepRecordsPastTheLimit (const juce::File& file, const juce::MemoryBlock& leftOut, int lockWaitMs)
{
    // Another instance's additions and this one's together went past what a library holds: what did not
    // fit is kept beside the file, added to what is kept there already, and the user is told where.
    const auto kept = LibraryFile::keptFileBeside (file);
    const juce::MemoryBlock nothingRead;
    juce::MemoryBlock stillLeftOut;
    const bool keptAll = LibraryFile::writeChanges (kept, nothingRead, leftOut, nullptr, nullptr, lockWaitMs,
                                                              &stillLeftOut, recordLimit)
                             == LibraryFile::Writing::written
                         && stillLeftOut.isEmpty();
    KeptFiles::release (kept);

    const auto count = recordCount (leftOut);
    writeNoticeFile = kept;
    writeNotice = "The program library \"" + file.getFullPathName() + "\" is full: with what another instance added to it, "
                  "it holds " + juce::String (recordLimit) + " programs, the most it can hold. "
                + (count == 1 ? juce::String ("1 program") : juce::String (count) + " programs")
                + " of this session did not fit"
                + (keptAll ? juce::String (count == 1 ? " and was" : " and were") + " kept in \"" + kept.getFullPathName() + "\"."
                           : juce::String (", and could not be kept in \"") + kept.getFullPathName() + "\" either.");
}

bool QhsFile::isFull() const
{
    return recordCount (records) >= recordLimit;
}
