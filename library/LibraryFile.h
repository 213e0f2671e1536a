#pragma once

#include "midi/settings/SettingsFolder.h"

#include <juce_core/juce_core.h>

/**
    The program library file (".m_l"): the 13 characters "Dirad  Libr >", the 256-byte records in library
    order, then the 13 characters "< Dirad  Libr": 26 + 256 N bytes. No field gives N; a reader derives it
    from the bytes after the head and never reads past the end, so a file of any other length is still read
    safely (its broken last record dropped).

    The default library "x4Lib.m_l" in the settings folder is shared by every instance of the plug-in, in
    one host or in several. It is read whole, at any size up to maxRecords records, and it is changed the
    way the settings files are: under the folder's lock, what is on disk now is read again, this instance's
    own changes since it read the file (the difference between what it read and what it holds: additions,
    deletions, renames, category changes, clearing) are applied to it, and the result replaces it
    atomically. A file that is there but cannot be read whole (damaged, unreadable, too large) is never
    written over.

    The same limit holds for reading and writing, so the writer never produces a file the reader refuses.

    Threads: no shared state; message thread in practice. Writers of the default library hold the settings
    folder's lock (SettingsFolderLock).
*/
struct LibraryFile
{
    static constexpr int headLength = 13;
    static constexpr int tailLength = 13;
    static constexpr int recordSize = 256;

    /** The most records a library holds, in memory and on disk (a file of 256 MB). */
    static constexpr int maxRecords = 1000000;

    /** The largest library file read or written. */
    static constexpr size_t maxFileSize = (size_t) headLength + tailLength + (size_t) recordSize * maxRecords;

    /** The default library's name in the settings folder. */
    static constexpr const char* defaultFileName = SettingsFolder::libraryFileName;

    /** "Dirad  Libr >" and "< Dirad  Libr". */
    static const char* head();
    static const char* tail();

    /** The file's bytes for the records: head, records, tail. Empty when the block holds no whole record. */
    static juce::MemoryBlock build (const juce::MemoryBlock& records);

    /** The file's bytes for the first count records at data: head, records, tail (head and tail alone for
        none). */
    static juce::MemoryBlock buildFrom (const void* data, int count);

    /** The records of a file's bytes as the default-library reader takes them: the whole records after the
        13-byte head, without the duplicate test; none for a file shorter than head and one record. */
    static juce::MemoryBlock recordsOf (const juce::MemoryBlock& fileBytes);

    /** True when the bytes are a library file exactly as the writer writes it (head, whole records, tail,
        at most maxRecords), or no bytes at all: a file that may be replaced without losing anything. */
    static bool isWhole (const juce::MemoryBlock& fileBytes);

    //==============================================================================
    /** What reading a library file found. */
    enum class Reading
    {
        whole,      ///< read whole: its records are the library
        missing,    ///< nothing there (no file, or a folder): an empty library that may be created
        damaged,    ///< read, but not as the writer writes it: its whole records are taken, the file is kept
        unreadable, ///< something is there that could not be read (special file, no permission, read error)
        tooLarge    ///< larger than maxFileSize, or than this process can hold
    };

    /** Reads the file at the path into records: for whole and damaged files, the records the reader takes
        (see recordsOf); records is left empty for every other outcome. */
    static Reading read (const juce::File& file, juce::MemoryBlock& records);

    /** True for a reading after which the file must not be written over. */
    static bool isRefused (Reading reading) noexcept
    {
        return reading == Reading::damaged || reading == Reading::unreadable || reading == Reading::tooLarge;
    }

    /** Why a refused file was refused, in words for the user ("is damaged", ...). */
    static juce::String refusalText (Reading reading);

    /** The library after applying one instance's changes to what is on disk now: the records on disk in
        their order, less those this instance deleted since it read baseline (each deleted copy once), then
        the records this instance added since, in its order, unless disk already holds as many copies of
        them as this instance does. A record this instance renamed or gave another category keeps the place
        of the record it replaces, as long as that is still on disk. */
    static juce::MemoryBlock merge (const juce::MemoryBlock& baseline, const juce::MemoryBlock& current,
                                    const void* diskRecords, int diskCount);

    /** What writeChanges did. */
    enum class Writing
    {
        written,    ///< the file holds the merged library
        refused,    ///< the file on disk cannot be read whole: left as it is
        failed,     ///< the new copy could not be written (or the folder not locked): the old file is as it was
        busy        ///< another holder kept the folder's lock for the whole wait: nothing was written
    };

    /** Under the folder's lock: reads the file again, applies the changes from baseline to current to what
        it holds now (merge), and replaces it atomically with the result (at most limit records, which is
        at most maxRecords; an empty library is written as head and tail). The merged records are put in
        written when given; those past the limit, left out of the file, in leftOut. Nothing is written
        without the lock, which is waited for at most lockWaitMs; whyNot says in plain words why a write
        failed. */
    static Writing writeChanges (const juce::File& file, const juce::MemoryBlock& baseline,
                                 const juce::MemoryBlock& current, juce::MemoryBlock* written = nullptr,
                                 juce::String* whyNot = nullptr,
                                 int lockWaitMs = SettingsFolderLock::defaultTimeoutMs,
                                 juce::MemoryBlock* leftOut = nullptr, int limit = maxRecords);

    /** What writeChanges came to, as the settings files give it. */
    static SettingsWrite toSettingsWrite (Writing writing, const juce::String& whyNot);

    /** Repairs a default library that reads as damaged (not unreadable, not too large): under the folder's
        lock, a byte-for-byte copy of the file is kept beside it ("x4Lib_damaged.m_l", numbered when one
        exists, made as KeptFiles makes its files; a copy of the same bytes that is there already is used
        again) and the file is replaced by its whole records. records is then the library (also when another
        instance repaired the file first, which leaves no copy). Returns the copy; a default File when none
        was made, with reading saying what the file is now (damaged when it could not be repaired: the lock
        was busy, which wasBusy then says, or a write failed, whyNot then saying why). */
    static juce::File repairDamaged (const juce::File& file, juce::MemoryBlock& records, Reading& reading,
                                     juce::String& whyNot, int lockWaitMs = SettingsFolderLock::defaultTimeoutMs,
                                     bool* wasBusy = nullptr);

    /** Where a session's library is kept when the default library file beside it is refused: a new file of
        the session's own, "x4Lib_kept.m_l" or the first free of "x4Lib_kept_2.m_l", ... in the same folder (see
        KeptFiles::sessionFileBeside). A default File, with whyNot set, when none can be (the folder cannot be
        looked into, every name is taken). */
    static juce::File keptFileBeside (const juce::File& refused, juce::String* whyNot = nullptr);
};
