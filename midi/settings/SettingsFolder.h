#pragma once

#include "midi/settings/SettingsFolderLock.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

/** What writing one's changes into a shared settings file came to. */
struct SettingsWrite
{
    enum class Outcome
    {
        written,    ///< the file holds the changes (or there were none)
        busy,       ///< another holder kept the folder's lock: nothing was written, try again later
        refused,    ///< the file is there but cannot be read whole: it is never written over
        failed      ///< the new copy could not be written (reason says why): the old file is as it was
    };

    Outcome outcome = Outcome::written;
    juce::String reason;   ///< for failed: why, in plain words

    static SettingsWrite written() { return {}; }
    static SettingsWrite busy() { return { Outcome::busy, {} }; }
    static SettingsWrite refused() { return { Outcome::refused, {} }; }
    static SettingsWrite failed (const juce::String& why) { return { Outcome::failed, why }; }

    /** busy or failed, as a lock that could not be taken gives them. */
    static SettingsWrite notLocked (const SettingsFolderLock& lock)
    {
        return lock.busy() ? busy() : failed (lock.failureReason());
    }

    bool done() const noexcept { return outcome == Outcome::written; }
    explicit operator bool() const noexcept { return done(); }
};

/**
    The folder in which the system keeps its own files ("TesselSettings" beside the user's
    application-data folder), and the safe ways in which those files are read and written.

    Every file the system writes there is replaced as a whole: the new bytes go to a hidden temporary
    sibling first and only a complete, flushed copy is moved over the old file, so a write that fails
    half-way (full disk, crash, killed host) never loses what was there before. The move is made durable by
    syncing the folder after it. A file that is a symbolic link is replaced where the link points, so the
    link stays. Something that is not a regular file (a folder, a pipe, a device) is never replaced, and a
    file that was not there when the writer looked is put in place without replacing anything that appeared
    meanwhile.

    A new file of its own (a kept copy of changes, a copy of a damaged file) is written the same way and
    then put under the first free name of a short numbered list in one step that never replaces anything
    (a rename that refuses an existing name), so that two writers at once always make two files.

    The writer of a temporary holds an advisory lock on it until it is gone: a temporary that nobody holds
    was left by a write that never finished (a killed host), and the next start removes it.

    Every read is bounded: only regular files are read (never a folder, pipe or device) and only up to a
    size limit, so a damaged or hostile file cannot make the reader block or run out of memory. A read
    tells a missing file from one that is there but cannot be read: the latter is never to be replaced,
    since it may hold what another user or another run kept there.

    Threads: any thread; the functions keep no state. Two threads writing the same file at once each
    produce a complete file, the later move winning; writers that merge into what is on disk hold the
    folder's lock (SettingsFolderLock).
*/
class SettingsFolder
{
public:
    /** The settings folder: the child "TesselSettings" of the parent of the framework's user
        application-data folder ($HOME/TesselSettings on Linux and macOS). It is not created here. */
    static juce::File getFolder();

    /** The program library's default file in the folder (written by the library page). */
    static constexpr const char* libraryFileName = "x4Lib.m_l";

    /** A file of the given name inside the settings folder (the folder is not created). */
    static juce::File getFile (const juce::String& fileName);

    /** Replaces the file with the given bytes: a temporary sibling is written and flushed, then moved
        over the file in one step and the move synced to disk. An empty block leaves an empty file. The
        file's folders are created. A symbolic link is followed and its target replaced (keeping the
        link); the new file keeps the old one's permissions, and a new file follows the user's umask. A file
        that was missing is put in place without replacing one that appeared meanwhile. Returns false,
        leaving any old file untouched, when something other than a regular file stands there or the copy
        could not be written completely; whyNot then says why in plain words (see describeError). */
    static bool replaceFileWith (const juce::File& file, const void* data, size_t numBytes,
                                 juce::String* whyNot = nullptr);

    /** One stretch of bytes of a file written in pieces. */
    struct Piece
    {
        const void* data;
        size_t numBytes;
    };

    /** The names a new file may take: nameFor (1), nameFor (2), ... nameFor (most), each only where nothing
        stands under it and mayTake (when given) allows it; mayTake is asked again once the file stands there,
        and the file moves on when the answer changed meanwhile. */
    struct NewNames
    {
        std::function<juce::String (int)> nameFor;
        int most;
        std::function<bool (const juce::String&)> mayTake;
    };

    /** As replaceFileWith, the file's bytes being the pieces one after the other (a large file is written
        without first being copied into one block). held, when given, is a handle open on the file to be
        replaced: only that very file is, and another put under its name meanwhile stays as it is (the write
        then fails); held then becomes a new handle (the caller's, as the old one stays) on the new file. Where
        that other file cannot go back to its name (the name changed again meanwhile), it takes the first free
        of the aside names, in the same folder, and whyNot gives where it is. */
    static bool replaceFileWithPieces (const juce::File& file, std::initializer_list<Piece> pieces,
                                       juce::String* whyNot = nullptr, int* held = nullptr, const NewNames& aside = {});

    /**
        A folder opened once, so that every file made in it is made relative to that open folder: whatever
        is put under the folder's name meanwhile changes nothing. Closed when it goes.
    */
    class OpenFolder
    {
    public:
        OpenFolder() = default;

        /** Opens the folder (made first, with its parents, when make is set); not open, with whyNot saying
            why ("its folder cannot be looked into", ...), when it cannot be. */
        OpenFolder (const juce::File& folder, bool make);

        /** Takes over a handle opened on the folder. */
        OpenFolder (int openHandle, const juce::File& folder);

        OpenFolder (OpenFolder&& other) noexcept;
        OpenFolder& operator= (OpenFolder&& other) noexcept;
        ~OpenFolder();

        bool isOpen() const noexcept { return handle >= 0; }
        int getHandle() const noexcept { return handle; }
        const juce::File& getFile() const noexcept { return file; }

        juce::String whyNot;

    private:
        juce::File file;
        int handle = -1;
    };

    /** Writes the pieces into a new file of the open folder, under the first free of the names. The bytes are
        written once, to a hidden temporary, and put under the name in one step that never replaces anything: a
        name another writer takes meanwhile is passed over. The new file takes the permissions of
        permissionsFrom when that is a file, else the user's umask. Returns the new file's name, or an empty one
        with whyNot saying why (the folder cannot be looked into or written, the disk is full, every name is
        taken, ...). */
    static juce::String writeNewFile (const OpenFolder& folder, const NewNames& names, std::initializer_list<Piece> pieces,
                                      const juce::File& permissionsFrom, juce::String* whyNot = nullptr);

    /** True when a new file of numBytes bytes could be written in the folder now (made when missing): room
        is asked for in a hidden temporary named after fileName, which is removed at once. whyNot says why
        not (see describeError). */
    static bool hasRoomFor (const juce::File& folder, const juce::String& fileName, size_t numBytes,
                            juce::String* whyNot = nullptr);

    /** As hasRoomFor, in the open folder. */
    static bool hasRoomIn (const OpenFolder& folder, const juce::String& fileName, size_t numBytes,
                           juce::String* whyNot = nullptr);

    /** Renames from (in the folder open at fromFolder, or AT_FDCWD) to to in one step that never replaces
        anything: EEXIST when something stands there, and nothing changes. 0, or the error. */
    static int renameWithoutReplacing (int fromFolder, const std::string& from, int toFolder, const std::string& to);

    /** A system error in plain words for the user ("there is no space left on the disk", "you have no
        permission to write there", ...); the system's own text, or the fallback, for any other. */
    static juce::String describeError (int errorNumber, const juce::String& fallback = {});

    /** What a read found at a path. */
    enum class ReadOutcome
    {
        read,       ///< a regular file, read
        missing,    ///< nothing there: no file, a link to nothing, or a folder (which is never read)
        unreadable  ///< something is there but could not be read: a pipe or device, a file over the size
                    ///< limit, one without permission or one whose reading failed
    };

    /** Reads the file into the block. A regular file of at most maxBytes bytes is read whole; a longer one
        counts as unreadable, unless cutAtLimit is set: then its first maxBytes bytes are read. The block is
        left empty unless the result is ReadOutcome::read. */
    static ReadOutcome readFile (const juce::File& file, juce::MemoryBlock& destination, size_t maxBytes,
                                 bool cutAtLimit = false);

    /** Reads the whole file into the block when it is a regular file of at most maxBytes bytes.
        Returns false and leaves the block empty otherwise (missing, folder, special file, too big,
        unreadable). */
    static bool readWholeFile (const juce::File& file, juce::MemoryBlock& destination, size_t maxBytes);

    /** Removes the named temporary of the folder open at folderHandle when no writer holds it any more (a
        write interrupted by a crash or a kill left it); leaves one that a writer holds. Something other than a
        file under the name is removed too, a folder excepted. */
    static void removeIfAbandoned (int folderHandle, const juce::String& name);

    /** True when the path names a regular file (symbolic links followed), not a folder or device. */
    static bool isRegularFile (const juce::File& file);

    /** For tests that stop a writer at a step or follow its waits: called (when set) once the temporary of
        fileName is complete ("written"), once a file is in place under its name ("placed"), once another file
        than the one held came out from under fileName and is to go back ("exchanged"), and once a lock on the
        folder fileName had to wait for another holder, however it ended ("waited"). */
    static inline void (*stepReached) (const char* step, const juce::String& fileName) = nullptr;

private:
    SettingsFolder() = delete;
};

/** The user-bank file "data_X4m.mph" in the settings folder. */
juce::File getStateDataFile();

/** Replaces the file with the bytes of the block (see SettingsFolder::replaceFileWith): the old file
    stays whole until a complete copy can take its place; an empty block leaves an empty file.
    Returns true when the file now holds exactly the block. */
bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file, juce::String* whyNot = nullptr);
