#include "midi/settings/SettingsFolder.h"

#include "midi/settings/SettingsFolderLock.h"

#include <filesystem>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

/** More links than this in a row are taken as a loop. */
constexpr int mostLinksFollowed = 32;

/** Random names tried for one temporary before giving up (a clash is already rare). */
constexpr int mostTemporaryNames = 64;

/** New files are opened with this mode, which the user's umask narrows. */
constexpr mode_t newFileMode = 0666;

fs::path toPath (const juce::File& file)
{
    return fs::path (file.getFullPathName().toStdString());
}

/** Where the bytes of a path live: its symbolic links followed one by one to the first path that is not a
    link (which may not exist yet). Nothing when a link cannot be read or the chain does not end. */
std::optional<fs::path> followLinks (fs::path path)
{
    for (int depth = 0; depth <= mostLinksFollowed; ++depth)
    {
        std::error_code error;
        const auto status = fs::symlink_status (path, error);

        if (status.type() == fs::file_type::not_found)
            return path;

        if (error)
            return std::nullopt;

        if (! fs::is_symlink (status))
            return path;

        auto target = fs::read_symlink (path, error);

        if (error)
            return std::nullopt;

        path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
    }

    return std::nullopt;
}

/** The permission bits of a regular file (links followed), or nothing when there is none. */
std::optional<mode_t> permissionsOf (const juce::File& file)
{
    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0
        || ! S_ISREG (info.st_mode))
        return std::nullopt;

    return (mode_t) (info.st_mode & 0777);
}

/** True for the errors with which a system, a file system or a sandbox's filter refuses a rename's flags (the
    exchange, the rename that never replaces) where it does not offer them: a filter may answer EPERM, and a
    real lack of permission shows in the plain step taken instead. */
bool flagsNotOffered (int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

void reachStep (const char* step, const juce::String& fileName)
{
    if (SettingsFolder::stepReached != nullptr)
        SettingsFolder::stepReached (step, fileName);
}

/** True when the name in the folder open at folderHandle leads to the very file open at handle. */
bool leadsTo (int folderHandle, const char* name, int handle)
{
    struct stat byHandle {}, byName {};
    return ::fstat (handle, &byHandle) == 0 && ::fstatat (folderHandle, name, &byName, AT_SYMLINK_NOFOLLOW) == 0
        && byHandle.st_ino == byName.st_ino && byHandle.st_dev == byName.st_dev;
}

/**
    A hidden temporary beside the file it is written for (".name_temp1a2b3c4d.ext"), made for this writer
    alone and locked by it for as long as it lives: a temporary that nobody holds is left over from a write
    that never finished, and the next start removes it (see SettingsFolder::removeIfAbandoned). Removed
    again when the object goes, unless it was put in place. Every step is taken relative to the folder's
    open handle, so the folder it was made in is the folder its file is put in.
*/
class Temporary
{
public:
    Temporary (int folderHandle, const juce::String& forName, mode_t mode)
        : folder (folderHandle)
    {
        const auto stem = forName.containsChar ('.') ? forName.upToLastOccurrenceOf (".", false, false) : forName;
        const auto extension = forName.containsChar ('.') ? forName.fromLastOccurrenceOf (".", true, false)
                                                          : juce::String();

        for (int attempt = 0; attempt < mostTemporaryNames; ++attempt)
        {
            const auto candidate = ("." + stem + "_temp"
                                    + juce::String::toHexString ((int) ::arc4random()).paddedLeft ('0', 8)
                                    + extension).toStdString();
            const auto opened = ::openat (folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);

            if (opened < 0)
            {
                error = errno;

                if (error == EEXIST || error == EINTR)
                    continue;

                return;
            }

            // Locked at once, and still ours by that name: a start that cleaned it up between the two steps
            // holds it or took it away, and another name is tried.
            if (::flock (opened, LOCK_EX | LOCK_NB) == 0 && leadsTo (folder, candidate.c_str(), opened))
            {
                handle = opened;
                name = candidate;
                error = 0;
                return;
            }

            ::close (opened);
            error = EEXIST;
        }
    }

    ~Temporary()
    {
        if (handle < 0)
            return;

        if (! placed && ! stranded)
            ::unlinkat (folder, name.c_str(), 0);

        // Closing releases the writer's lock on it.
        ::close (handle);
    }

    bool isOpen() const noexcept { return handle >= 0; }

    /** A handle of the caller's own on the same open file (sharing its lock), or -1. */
    int duplicate() const { return ::fcntl (handle, F_DUPFD_CLOEXEC, 0); }

    /** Writes the pieces one after the other and makes them durable; false with error set otherwise. */
    bool write (std::initializer_list<SettingsFolder::Piece> pieces, std::optional<mode_t> permissions)
    {
        size_t total = 0;

        for (const auto& piece : pieces)
        {
            auto* bytes = static_cast<const char*> (piece.data);
            size_t left = piece.numBytes;
            total += piece.numBytes;

            while (left > 0)
            {
                const auto written = ::write (handle, bytes, left);

                if (written < 0)
                {
                    if (errno == EINTR)
                        continue;

                    error = errno;
                    return false;
                }

                bytes += written;
                left -= (size_t) written;
            }
        }

        if (::fsync (handle) != 0)
        {
            error = errno;
            return false;
        }

        struct stat info {};

        if (::fstat (handle, &info) != 0 || info.st_size != (off_t) total)
        {
            error = ENOSPC;
            return false;
        }

        // Whoever made the original private keeps its copy private.
        if (permissions && ::fchmod (handle, *permissions) != 0)
        {
            error = errno;
            return false;
        }

        return true;
    }

    /** Asks for room for numBytes bytes without writing them (a file system that cannot reserve room is
        asked by one byte). 0, or the error. */
    int reserve (size_t numBytes)
    {
        // fallocate, not posix_fallocate: where room cannot be reserved the latter writes it out instead.
        if (::fallocate (handle, 0, 0, (off_t) juce::jmax ((size_t) 1, numBytes)) == 0)
            return 0;

        const auto error = errno;

        if (error != EOPNOTSUPP && error != ENOSYS)
            return error;

        return ::write (handle, "", 1) == 1 ? 0 : errno;
    }

    /** Moves it over the target in one step (the target's old file goes). When only is a handle, only the file
        open at it goes: another file put under the target's name meanwhile goes back there (EEXIST), or, where
        that name changed again first, stays under this one's name, stranded, never removed as a temporary. 0, or
        the error. */
    int replace (const std::string& target, int only = -1)
    {
        if (only >= 0)
        {
            // Exchanged in one step, then what came out is looked at: the file held goes, any other goes back, and
            // what comes out then must be this one.
            if (::renameat2 (folder, name.c_str(), folder, target.c_str(), RENAME_EXCHANGE) == 0)
            {
                placed = true;

                if (leadsTo (folder, name.c_str(), only))
                {
                    ::unlinkat (folder, name.c_str(), 0);
                    return 0;
                }

                reachStep ("exchanged", target);
                ::renameat2 (folder, name.c_str(), folder, target.c_str(), RENAME_EXCHANGE);
                placed = stranded = ! leadsTo (folder, name.c_str(), handle);
                return EEXIST;
            }

            // Where the exchange is not offered, the name is looked at right before the move.
            if (const auto error = errno; ! flagsNotOffered (error) || ! leadsTo (folder, target.c_str(), only))
                return flagsNotOffered (error) ? EEXIST : error;
        }

        if (::renameat (folder, name.c_str(), folder, target.c_str()) != 0)
            return errno;

        placed = true;
        return 0;
    }

    /** Puts it under the target's name in one step, unless something stands there: then EEXIST, and
        nothing changes. 0, or the error. */
    int placeNew (const std::string& target)
    {
        const auto error = SettingsFolder::renameWithoutReplacing (folder, name, folder, target);
        placed = error == 0;
        return error;
    }

    /** Takes back a file it put under the target's name just now (which another writer's file must not
        share): it is its temporary again. 0, or the error. */
    int takeBack (const std::string& target)
    {
        if (::renameat2 (folder, target.c_str(), folder, name.c_str(), RENAME_NOREPLACE) != 0)
            return errno;

        placed = false;
        return 0;
    }

    const std::string& getName() const noexcept { return name; }

    int error = 0;
    bool stranded = false;  ///< another's file came out of an exchange and stands under its name

private:
    const int folder;
    std::string name;
    int handle = -1;
    bool placed = false;
};

/** Puts what stands under the temporary's name under the first free of the names; that name, or an empty one
    with why. */
juce::String placeUnderFreeName (Temporary& temporary, int folderHandle, const SettingsFolder::NewNames& names,
                                 juce::String& why)
{
    // Each name is tried by putting the file there: a name that another writer took between a look and a
    // move could never be told from a free one, so nothing is looked at first.
    for (int n = 1; n <= names.most; ++n)
    {
        const auto candidate = names.nameFor (n);

        if (names.mayTake && ! names.mayTake (candidate))
            continue;

        const auto placed = temporary.placeNew (candidate.toStdString());

        if (placed == EEXIST || placed == ENOTEMPTY)
            continue;

        if (placed != 0)
        {
            why = SettingsFolder::describeError (placed);
            return {};
        }

        // What decides whether the name may be taken can change between the look and the move (a file of
        // the same number renamed meanwhile): asked again once the name is ours, the file moves on.
        if (names.mayTake && ! names.mayTake (candidate) && temporary.takeBack (candidate.toStdString()) == 0)
            continue;

        ::fsync (folderHandle);
        reachStep ("placed", candidate);
        return candidate;
    }

    why = "every one of its " + juce::String (names.most) + " names is taken";
    return {};
}

/** Makes the folder when it is missing; false with why when it cannot be made or looked into. */
bool makeFolder (const juce::File& folder, juce::String& why)
{
    if (struct stat info {}; ::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 && errno == EACCES)
    {
        why = "its folder cannot be looked into";
        return false;
    }

    if (const auto made = folder.createDirectory(); made.failed())
    {
        why = "its folder could not be created: " + SettingsFolder::describeError (0, made.getErrorMessage());
        return false;
    }

    return true;
}

} // namespace

juce::File SettingsFolder::getFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getParentDirectory()
        .getChildFile ("TesselSettings");
}

juce::File SettingsFolder::getFile (const juce::String& fileName)
{
    return getFolder().getChildFile (fileName);
}

bool SettingsFolder::isRegularFile (const juce::File& file)
{
    std::error_code error;
    return fs::is_regular_file (toPath (file), error);
}

bool SettingsFolder::replaceFileWith (const juce::File& file, const void* data, size_t numBytes, juce::String* whyNot)
{
    return replaceFileWithPieces (file, {{data, numBytes}}, whyNot);
}

juce::String SettingsFolder::describeError (int errorNumber, const juce::String& fallback)
{
    const auto words = [] (int code) -> juce::String
    {
        switch (code)
        {
            case ENOSPC:
            case EDQUOT:
            case EFBIG:   return "there is no space left for it on the disk";
            case EACCES:
            case EPERM:   return "you have no permission to write there";
            case EROFS:   return "the disk is read-only";
            case ENOENT:  return "its folder does not exist";
            case ENOTDIR: return "a file stands where its folder should be";
            case EIO:     return "the disk reported an error";
            case EEXIST:  return "another file was put in its place meanwhile";
            default:      return {};
        }
    };

    if (const auto known = words (errorNumber); known.isNotEmpty())
        return known;

    // The framework hands over the system's text of the error, not its number: the text names it as well.
    for (const auto code : { ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EIO })
        if (fallback == juce::String (std::strerror (code)))
            return words (code);

    if (fallback.isNotEmpty())
        return fallback;

    return errorNumber != 0 ? juce::String (std::strerror (errorNumber)) : juce::String ("the system gave no reason");
}

bool SettingsFolder::replaceFileWithPieces (const juce::File& file, std::initializer_list<Piece> pieces,
                                            juce::String* whyNot, int* held, const NewNames& aside)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return false;
    };

    if (file.getFullPathName().isEmpty())
        return fail ("no file was named");

    if (juce::String why; ! makeFolder (file.getParentDirectory(), why))
        return fail (why);

    // A link is updated where it points, so whoever set it up keeps it.
    const auto target = followLinks (toPath (file));

    if (! target)
        return fail ("it is a link that leads nowhere readable");

    std::error_code error;
    const auto existing = fs::status (*target, error);
    const bool exists = existing.type() != fs::file_type::not_found;

    if (error && exists)
        return fail (describeError (error.value()));

    if (exists && ! fs::is_regular_file (existing))
        return fail ("something other than a file stands in its place");

    // The hidden temporary lies in the same folder, so the final move is a rename within one file system,
    // which replaces the old file in a single step.
    const auto permissions = exists ? std::optional<mode_t> ((mode_t) existing.permissions() & 0777) : std::nullopt;
    const auto targetName = juce::String (target->filename().string());
    const OpenFolder into (juce::File (target->parent_path().string()), false);

    if (! into.isOpen())
        return fail (into.whyNot);

    Temporary temporary (into.getHandle(), targetName, permissions ? 0600 : newFileMode);

    if (! temporary.isOpen())
        return fail (describeError (temporary.error));

    if (! temporary.write (pieces, permissions))
        return fail (describeError (temporary.error));

    reachStep ("written", targetName);

    // File::moveFileTo deletes the target before renaming, leaving a moment without any file; rename()
    // replaces it atomically. A file that was not there is never put over one that came meanwhile.
    const auto name = target->filename().string();
    auto moved = exists ? temporary.replace (name, held != nullptr ? *held : -1) : temporary.placeNew (name);

    // A file system that can neither rename without replacing nor link (a memory card's): the file was not
    // there a moment ago, and a plain rename is all it offers.
    if (! exists && flagsNotOffered (moved))
        moved = temporary.replace (name);

    // Another's file that could not go back keeps a name of its own, which no start removes, and is told there.
    if (juce::String why; temporary.stranded)
    {
        const auto placed = placeUnderFreeName (temporary, into.getHandle(), aside, why);
        const auto where = into.getFile().getChildFile (placed.isNotEmpty() ? placed : juce::String (temporary.getName()));
        return fail ("another file was put where it was to be written meanwhile, and as that name changed again before the "
                     "file could go back, that file is now \""
                     + where.getFullPathName() + "\"" + (placed.isNotEmpty() ? juce::String() : " (" + why + ")"));
    }

    if (moved != 0)
        return fail (describeError (moved));

    ::fsync (into.getHandle());

    if (held != nullptr)
        *held = temporary.duplicate();

    reachStep ("placed", targetName);
    return true;
}

juce::String SettingsFolder::writeNewFile (const OpenFolder& folder, const NewNames& names, std::initializer_list<Piece> pieces,
                                           const juce::File& permissionsFrom, juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return juce::String();
    };

    if (! folder.isOpen())
        return fail (folder.whyNot);

    const auto folderHandle = folder.getHandle();
    const auto permissions = permissionsOf (permissionsFrom);
    const auto firstName = names.nameFor (1);
    Temporary temporary (folderHandle, firstName, permissions ? 0600 : newFileMode);

    if (! temporary.isOpen())
        return fail (describeError (temporary.error));

    if (! temporary.write (pieces, permissions))
        return fail (describeError (temporary.error));

    reachStep ("written", firstName);
    juce::String why;
    const auto placed = placeUnderFreeName (temporary, folderHandle, names, why);
    return placed.isNotEmpty() ? placed : fail (why);
}

bool SettingsFolder::hasRoomFor (const juce::File& folder, const juce::String& fileName, size_t numBytes,
                                 juce::String* whyNot)
{
    return hasRoomIn (OpenFolder (folder, true), fileName, numBytes, whyNot);
}

bool SettingsFolder::hasRoomIn (const OpenFolder& folder, const juce::String& fileName, size_t numBytes, juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return false;
    };

    if (! folder.isOpen())
        return fail (folder.whyNot);

    Temporary temporary (folder.getHandle(), fileName, 0600);

    if (! temporary.isOpen())
        return fail (describeError (temporary.error));

    const auto reserved = temporary.reserve (numBytes);
    return reserved == 0 || fail (describeError (reserved));
}

int SettingsFolder::renameWithoutReplacing (int fromFolder, const std::string& from, int toFolder, const std::string& to)
{
    if (::renameat2 (fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;

    if (const auto error = errno; ! flagsNotOffered (error))
        return error;

    // A file system that cannot rename without replacing: a new link refuses an existing name just as well,
    // and the old name goes after it.
    if (::linkat (fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0)
        return errno;

    ::unlinkat (fromFolder, from.c_str(), 0);
    return 0;
}

//==============================================================================
SettingsFolder::OpenFolder::OpenFolder (const juce::File& folder, bool make)
    : file (folder)
{
    if (folder.getFullPathName().isEmpty())
    {
        whyNot = "no folder was named";
        return;
    }

    if (make && ! makeFolder (folder, whyNot))
        return;

    handle = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (handle < 0)
        whyNot = errno == EACCES ? juce::String ("its folder cannot be looked into") : describeError (errno);
}

SettingsFolder::OpenFolder::OpenFolder (int openHandle, const juce::File& folder)
    : file (folder), handle (openHandle)
{
}

SettingsFolder::OpenFolder::OpenFolder (OpenFolder&& other) noexcept
    : whyNot (std::move (other.whyNot)), file (std::move (other.file)), handle (std::exchange (other.handle, -1))
{
}

SettingsFolder::OpenFolder& SettingsFolder::OpenFolder::operator= (OpenFolder&& other) noexcept
{
    std::swap (whyNot, other.whyNot);
    std::swap (file, other.file);
    std::swap (handle, other.handle);
    return *this;
}

SettingsFolder::OpenFolder::~OpenFolder()
{
    if (handle >= 0)
        ::close (handle);
}

SettingsFolder::ReadOutcome SettingsFolder::readFile (const juce::File& file, juce::MemoryBlock& destination,
                                                      size_t maxBytes, bool cutAtLimit)
{
    destination.reset();

    std::error_code error;
    const auto status = fs::status (toPath (file), error);

    if (status.type() == fs::file_type::not_found || fs::is_directory (status))
        return ReadOutcome::missing;

    // A pipe would block the reader and a device never ends: neither is read.
    if (error || ! fs::is_regular_file (status))
        return ReadOutcome::unreadable;

    const auto size = file.getSize();

    if (size < 0 || ((juce::uint64) size > (juce::uint64) maxBytes && ! cutAtLimit))
        return ReadOutcome::unreadable;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return ReadOutcome::unreadable;

    // Read at most one byte more than allowed: a file that grew after its size was taken is refused
    // rather than read without end.
    stream.readIntoMemoryBlock (destination, (ssize_t) maxBytes + (cutAtLimit ? 0 : 1));

    if (stream.getStatus().failed() || (destination.getSize() > maxBytes && ! cutAtLimit))
    {
        destination.reset();
        return ReadOutcome::unreadable;
    }

    return ReadOutcome::read;
}

bool SettingsFolder::readWholeFile (const juce::File& file, juce::MemoryBlock& destination, size_t maxBytes)
{
    return readFile (file, destination, maxBytes) == ReadOutcome::read;
}

void SettingsFolder::removeIfAbandoned (int folderHandle, const juce::String& name)
{
    const auto path = name.toStdString();
    struct stat info {};

    if (::fstatat (folderHandle, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR (info.st_mode))
        return;

    // A link or a pipe under a temporary's name was never a temporary of a writer.
    if (! S_ISREG (info.st_mode))
    {
        ::unlinkat (folderHandle, path.c_str(), 0);
        return;
    }

    const auto handle = ::openat (folderHandle, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (handle < 0)
        return;

    if (::flock (handle, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat (folderHandle, path.c_str(), 0);

    ::close (handle);
}

juce::File getStateDataFile()
{
    return SettingsFolder::getFile ("data_X4m.mph");
}

bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file, juce::String* whyNot)
{
    return SettingsFolder::replaceFileWith (file, block.getData(), block.getSize(), whyNot);
}
