#pragma once

#include <juce_core/juce_core.h>

/**
    The folder in which the system keeps its own files ("TesselSettings" beside the user's
    application-data folder), and the two safe ways in which those files are read and written.

    Every file the system writes there is replaced as a whole: the new bytes go to a temporary sibling
    first and only a complete, flushed copy is moved over the old file, so a write that fails half-way
    (full disk, crash, killed host) never loses what was there before.

    Every read is bounded: only regular files are read (never a folder, pipe or device) and only up to a
    size limit, so a damaged or hostile file cannot make the reader block or run out of memory.

    Threads: any thread; the functions keep no state. Two threads writing the same file at once each
    produce a complete file, the later move winning.
*/
class SettingsFolder
{
public:
    /** The settings folder: the child "TesselSettings" of the parent of the framework's user
        application-data folder ($HOME/TesselSettings on Linux and macOS). It is not created here. */
    static juce::File getFolder();

    /** A file of the given name inside the settings folder (the folder is not created). */
    static juce::File getFile (const juce::String& fileName);

    /** Replaces the file with the given bytes: a temporary sibling is written and flushed, then moved
        over the file in one step. An empty block leaves an empty file. The file's folders are created.
        Returns false, leaving any old file untouched, when the file is a folder or the copy could not
        be written completely. */
    static bool replaceFileWith (const juce::File& file, const void* data, size_t numBytes);

    /** Reads the whole file into the block when it is a regular file of at most maxBytes bytes.
        Returns false and leaves the block empty otherwise (missing, folder, special file, too big,
        unreadable). */
    static bool readWholeFile (const juce::File& file, juce::MemoryBlock& destination, size_t maxBytes);

    /** True when the path names a regular file (symbolic links followed), not a folder or device. */
    static bool isRegularFile (const juce::File& file);

private:
    SettingsFolder() = delete;
};

/** The user-bank file "data_X4m.mph" in the settings folder. */
juce::File getStateDataFile();

/** Replaces the file with the bytes of the block (see SettingsFolder::replaceFileWith): the old file
    stays whole until a complete copy can take its place; an empty block leaves an empty file.
    Returns true when the file now holds exactly the block. */
bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file);
