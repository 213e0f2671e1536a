#include "library/UnsavedLibrary.h"

UnsavedLibrary::UnsavedLibrary (const juce::File& defaultFileToUse, const juce::File& targetToUse,
                                LibraryFile::Reading readingFound, const juce::MemoryBlock& baselineRead,
                                const juce::MemoryBlock& currentHeld, bool repairBeforeWriting)
    : defaultFile (defaultFileToUse),
      target (targetToUse),
      reading (readingFound),
      baseline (baselineRead),
      current (currentHeld),
      repairFirst (repairBeforeWriting)
{
}

SettingsWrite UnsavedLibrary::write (int lockWaitMs)
{
    // The repair and the write wait once for the folder between them.
    const SettingsFolderLock::Batch batch (defaultFile.getParentDirectory());

    if (repairFirst)
    {
        juce::MemoryBlock records;
        auto now = LibraryFile::Reading::damaged;
        juce::String whyNot;
        bool busy = false;
        LibraryFile::repairDamaged (defaultFile, records, now, whyNot, lockWaitMs, &busy);

        if (busy)
            return SettingsWrite::busy();

        // A copy made now is told from the file itself. A file that could not be repaired is refused as at
        // a reading, and the library goes beside it.
        repairFirst = false;

        if (now != LibraryFile::Reading::whole)
        {
            reading = LibraryFile::Reading::damaged;
            target = LibraryFile::keptFileBeside (defaultFile, &whyNot);

            if (target == juce::File())
                return SettingsWrite::failed ("no file can be made beside it (" + whyNot + ")");
        }
    }

    // No file could stand in for a refused one when it was read: perhaps one can now.
    if (target == juce::File())
    {
        juce::String whyNot;
        target = LibraryFile::keptFileBeside (defaultFile, &whyNot);

        if (target == juce::File())
            return SettingsWrite::failed ("no file can be made beside it (" + whyNot + ")");
    }

    // Into the kept file of a refused default file, nothing of which was read: the library is added whole.
    const juce::MemoryBlock nothingRead;
    juce::String whyNot;
    const auto writing = LibraryFile::writeChanges (target, LibraryFile::isRefused (reading) ? nothingRead : baseline,
                                                    current, nullptr, &whyNot, lockWaitMs);
    return LibraryFile::toSettingsWrite (writing, whyNot);
}

KeptFiles::Keeping UnsavedLibrary::keep()
{
    const auto count = juce::jmin (LibraryFile::maxRecords, (int) (current.getSize() / (size_t) LibraryFile::recordSize));
    return KeptFiles::keep (defaultFile, {{ LibraryFile::head(), (size_t) LibraryFile::headLength },
                                          { current.getData(), (size_t) count * LibraryFile::recordSize },
                                          { LibraryFile::tail(), (size_t) LibraryFile::tailLength }});
}

size_t UnsavedLibrary::numBytesToKeep() const
{
    return current.getSize() + (size_t) (LibraryFile::headLength + LibraryFile::tailLength);
}
