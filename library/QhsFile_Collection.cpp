// The library collection side of QhsFile: staging, commits, adding, and the library file.

#include "library/QhsFile.h"

#include "library/FileMan.h"
#include "library/LibraryRecords.h"
#include "midi/SettingsFolder.h"
#include "model/Bank_Program.h"
#include "model/DRD_Program.h"

#include <string>
#include <unordered_set>

namespace
{
constexpr int recordSize = LibraryFile::recordSize;

/** The records already seen, for duplicate tests over large loads without comparing every pair. */
class RecordIndex
{
public:
    explicit RecordIndex (const juce::MemoryBlock& block)
    {
        for (int i = 0; i < recordCount (block); ++i)
            add (recordAt (block, i));
    }

    bool contains (const juce::uint8* record) const { return seen.count (key (record)) > 0; }
    bool add (const juce::uint8* record) { return seen.insert (key (record)).second; }

private:
    static std::string key (const juce::uint8* record)
    {
        return std::string (reinterpret_cast<const char*> (record), (size_t) recordSize);
    }

    std::unordered_set<std::string> seen;
};

/** Stages records into the block, each only when no equal one is there yet. */
void stageWithoutDuplicates (juce::MemoryBlock& staging, const juce::uint8* first, int count)
{
    RecordIndex index (staging);

    for (int i = 0; i < count; ++i)
    {
        const auto* record = first + (size_t) i * recordSize;

        if (index.add (record))
            staging.append (record, (size_t) recordSize);
    }
}
} // namespace

void QhsFile::loadRecords (const juce::MemoryBlock& block, int offset)
{
    loadedRecords.reset();

    const auto start = (size_t) juce::jmax (0, offset);

    if (block.getSize() < start + (size_t) recordSize)
        return;

    const auto count = (int) ((block.getSize() - start) / (size_t) recordSize);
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

    loadedRecords.reset();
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

    records.append (loadedRecords.getData(), (size_t) staged * recordSize);
    rebuildView (0);
}

void QhsFile::addProgram (const juce::String& name, const juce::MemoryBlock& record)
{
    int target = -1;

    {
        DRD_Program program;

        if (record.getSize() == (size_t) recordSize)
            program.setDataFromBlock (record);

        program.setName (name);
        const auto bytes = program.getRecord();

        target = findEqualRecord (records, bytes.bytes.data());

        if (target < 0)
        {
            addRecordUnlessDuplicate (records, bytes.bytes.data(), bytes.bytes.size());
            target = recordCount (records) - 1;
        }
    }

    rebuildView (filterByCategory);

    // The added record, or the equal one already there, when the view shows it.
    const auto position = rows.indexOf (target);

    if (position >= 0)
        selectRow (position);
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

    return writeLibraryFile (files.chosenPath);
}

void QhsFile::readDefaultLibrary (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! SettingsFolder::readWholeFile (file, bytes, FileMan::maxFileSize))
        return;

    const auto fromFile = LibraryFile::recordsOf (bytes);

    if (! fromFile.isEmpty())
        records = fromFile;

    // Copied with replaceAll: the framework's copy of an empty block hands memcpy a null pointer.
    savedRecords.replaceAll (records.getData(), records.getSize());
    rebuildView (0);
}

bool QhsFile::writeDefaultLibrary (const juce::File& file)
{
    if (recordCount (records) == 0)
        return false;

    if (records == savedRecords)
        return true;

    // What another editor added to the file since it was read here is kept: records on disk that were
    // not there when this library was read, and that this library does not hold, are added behind it.
    // A file that is there but cannot be read is never replaced.
    if (file.exists())
    {
        juce::MemoryBlock bytes;

        if (! SettingsFolder::readWholeFile (file, bytes, FileMan::maxFileSize))
            return false;

        const auto onDisk = LibraryFile::recordsOf (bytes);
        const RecordIndex readHere (savedRecords);
        RecordIndex held (records);

        for (int i = 0; i < recordCount (onDisk); ++i)
        {
            const auto* record = recordAt (onDisk, i);

            if (! readHere.contains (record) && held.add (record))
                records.append (record, (size_t) recordSize);
        }
    }

    if (! writeLibraryFile (file.getFullPathName()))
        return false;

    savedRecords.replaceAll (records.getData(), records.getSize());
    return true;
}
