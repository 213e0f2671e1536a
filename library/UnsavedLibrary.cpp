#include "library/UnsavedLibrary.h"

UnsavedLibrary::UnsavedLibrary (const juce::File& defaultFileToUse, const juce::File& targetToUse,
                                LibraryFile::Reading readingFound, const juce::MemoryBlock& baselineRead,
                                const juce::MemoryBlock& currentHeld)
    : defaultFile (defaultFileToUse),
      target (targetToUse),
      reading (readingFound),
      baseline (baselineRead),
      current (currentHeld)
{
}

SettingsWrite UnsavedLibrary::write (int lockWaitMs)
{
    // Into the kept file of a refused default file, nothing of which was read: the library is added whole.
    const juce::MemoryBlock nothingRead;
    juce::String whyNot;
    const auto writing = LibraryFile::writeChanges (target, LibraryFile::isRefused (reading) ? nothingRead : baseline,
                                                    current, nullptr, &whyNot, lockWaitMs);
    return LibraryFile::toSettingsWrite (writing, whyNot);
}

juce::File UnsavedLibrary::keepBeside (juce::String& whyNot)
{
    const auto kept = SettingsFolder::freeFileBeside (defaultFile, "kept");
    const auto count = juce::jmin (LibraryFile::maxRecords, (int) (current.getSize() / (size_t) LibraryFile::recordSize));
    const auto bytes = LibraryFile::buildFrom (current.getData(), count);

    if (! SettingsFolder::replaceFileWith (kept, bytes.getData(), bytes.getSize(), &whyNot))
        return {};

    return kept;
}
