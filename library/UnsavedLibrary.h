#pragma once

#include "library/LibraryFile.h"
#include "midi/settings/UnsavedChanges.h"

/**
    The changes of a library page that went away before they could be written into the default library
    file (the folder's lock busy, the disk full, the folder not writable). The MIDI controller state keeps
    them, writes them at the next chance, and keeps them in a new file at the close; the next library page
    takes them back up, so the user goes on from the library they left.

    Threads: message thread, and the thread that closes the plug-in.
*/
class UnsavedLibrary : public UnsavedChanges
{
public:
    /** The library file the user knows (the default library), where the changes are written (target: the
        default file, or the kept file after a refused reading), what the page read and what it held.
        repairFirst: the file was damaged when read and another instance kept the folder busy, so it is
        repaired before the changes are written into it. */
    UnsavedLibrary (const juce::File& defaultFile, const juce::File& target, LibraryFile::Reading reading,
                    const juce::MemoryBlock& baseline, const juce::MemoryBlock& current, bool repairFirst = false);

    SettingsWrite write (int lockWaitMs) override;
    KeptFiles::Keeping keep() override;
    juce::File getFile() const override { return defaultFile; }
    juce::File getTarget() const override { return target != juce::File() ? target : defaultFile; }
    juce::String describe() const override { return "The program library"; }
    size_t numBytesToKeep() const override;

    const juce::File defaultFile;
    juce::File target;
    LibraryFile::Reading reading;
    const juce::MemoryBlock baseline, current;
    bool repairFirst;
};
