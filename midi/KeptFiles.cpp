#include "midi/KeptFiles.h"

#include "midi/EditorSettingsFile.h"
#include "midi/PortSettingsFile.h"
#include "midi/SettingsFolderLock.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <tuple>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct Original
{
    const char* name;
    const char* what;
    const char* title;
    bool mayBeDamaged;
};

const Original originals[] = {
    { SettingsFolder::libraryFileName, "The program library", "Dirad Program Library", true },
    { "data_X4m.mph", "The user banks file", "Dirad Settings", false },
    { EditorSettingsFile::fileName, "The editor settings file", "Dirad Settings", false },
    { PortSettingsFile::fileName, "The MIDI port settings file", "Dirad Settings", false },
};

/** Closes a handle when it goes. */
struct HandleClosed
{
    int handle;
    ~HandleClosed() { ::close (handle); }
};

/** Random names tried for a fresh outside folder before giving up. */
constexpr int mostFolderNames = 64;

const char* wordFor (KeptFiles::Kind kind)
{
    return kind == KeptFiles::Kind::kept ? "kept" : "damaged";
}

const Original* findOriginal (const juce::String& name)
{
    for (const auto& original : originals)
        if (name == original.name)
            return &original;

    return nullptr;
}

bool standsAt (int folderHandle, const juce::String& name)
{
    struct stat info {};
    return ::fstatat (folderHandle, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

/** 0 when nothing stands at the path, -1 when something does, else the error that kept it from being looked at. */
int lookAt (const juce::File& file)
{
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return -1;

    return errno == ENOENT ? 0 : errno;
}

/** Why a folder gives no free name, from the error of a look into it. */
juce::String whyNoName (int error)
{
    return error == EACCES ? juce::String ("its folder cannot be looked into") : SettingsFolder::describeError (error);
}

/** The permission bits of a regular file (links followed), or nothing when there is none. */
std::optional<mode_t> permissionsOf (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    return (mode_t) (info.st_mode & 0777);
}

/** True when the name is that of a writer's hidden temporary of one of our files (an original, or a kept
    file or copy under either of its names): "." + the name without its extension + "_temp" + hexadecimal
    digits + the extension. */
bool isTemporaryOfOurs (const juce::String& name)
{
    if (! name.startsWithChar ('.'))
        return false;

    const auto rest = name.substring (1);
    const auto extension = rest.containsChar ('.') ? rest.fromLastOccurrenceOf (".", true, false) : juce::String();
    const auto body = rest.dropLastCharacters (extension.length());
    const auto at = body.lastIndexOf ("_temp");

    if (at < 0)
        return false;

    const auto digits = body.substring (at + 5);

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return false;

    auto forName = body.substring (0, at) + extension;

    if (forName.startsWithChar ('.'))
        forName = forName.substring (1);

    return findOriginal (forName) != nullptr || KeptFiles::recognise (forName).has_value();
}

/** True when the name is one of an earlier version's files: a ".told" mark beside a file of ours, or a
    notice file (or the temporary of one). */
bool isEarlierVersionsFile (const juce::String& name)
{
    if (name.startsWith (".tessel-notice-") || name.startsWith ("..tessel-notice-"))
        return true;

    return name.startsWithChar ('.') && name.endsWith (".told")
        && KeptFiles::recognise (name.substring (1, name.length() - 5)).has_value();
}

juce::String outsideFolderName()
{
    return "TesselKept-" + juce::String ((int) ::geteuid());
}

/** True for the name of a fresh outside folder of this user: "TesselKept-<user id>-" and six letters or digits. */
bool isFreshOutsideFolderName (const juce::String& name)
{
    const auto prefix = outsideFolderName() + "-";
    return name.startsWith (prefix) && name.length() == prefix.length() + 6
        && name.substring (prefix.length())
               .containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

/** Why other users could change what the temporary folder holds (they may write it and its sticky bit is
    not set, so they may move or remove what others made there); empty when they cannot. */
juce::String whyTemporaryFolderIsUnsafe (int temporaryHandle, const juce::File& temporary)
{
    struct stat info {};

    if (::fstat (temporaryHandle, &info) != 0)
        return SettingsFolder::describeError (errno);

    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        return "other users may move or replace what is in the temporary folder \"" + temporary.getFullPathName() + "\"";

    return {};
}

/** Opens the named folder of the temporary folder without following a link, when it is this user's own
    (narrowed to 0700 when it was wider); -1 otherwise. */
int openIfOurs (int temporaryHandle, const juce::String& name)
{
    const auto handle = ::openat (temporaryHandle, name.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (handle < 0)
        return -1;

    struct stat info {};

    if (::fstat (handle, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid()
        && ((info.st_mode & 077) == 0 || ::fchmod (handle, 0700) == 0))
        return handle;

    ::close (handle);
    return -1;
}

/** The names of the entries of the folder open at folderHandle, at most KeptFiles::mostEntriesLookedAt. */
std::vector<juce::String> namesIn (int folderHandle)
{
    std::vector<juce::String> names;
    const auto copy = ::dup (folderHandle);

    if (copy < 0)
        return names;

    auto* folder = ::fdopendir (copy);

    if (folder == nullptr)
    {
        ::close (copy);
        return names;
    }

    ::rewinddir (folder);

    while (names.size() < (size_t) KeptFiles::mostEntriesLookedAt)
    {
        const auto* entry = ::readdir (folder);

        if (entry == nullptr)
            break;

        const juce::String name (juce::CharPointer_UTF8 (entry->d_name));

        if (name != "." && name != "..")
            names.push_back (name);
    }

    ::closedir (folder);
    return names;
}

/** Whether the kept number n of the original is free at the folder open at folderHandle: neither of its
    names stands. */
bool numberIsFreeAt (int folderHandle, const juce::String& toldName)
{
    return ! standsAt (folderHandle, toldName) && ! standsAt (folderHandle, KeptFiles::untoldName (toldName));
}

/** The first free kept number of the original in the folder, or 0 with whyNot set. */
int firstFreeNumberBeside (const juce::File& original, juce::String& whyNot)
{
    for (int n = 1; n <= KeptFiles::mostNames; ++n)
    {
        const auto told = original.getSiblingFile (KeptFiles::nameFor (original.getFileName(), KeptFiles::Kind::kept, n));
        const auto atTold = lookAt (told);
        const auto atUntold = atTold == 0 ? lookAt (told.getSiblingFile (KeptFiles::untoldName (told.getFileName()))) : atTold;

        if (atUntold == 0)
            return n;

        // A folder that cannot be looked into makes every name look taken: it is no place for them.
        if (atUntold > 0 && atUntold != ENOTDIR)
        {
            whyNot = whyNoName (atUntold);
            return 0;
        }

        if (atUntold == ENOTDIR)
            return n; // the folder itself is yet to be made, and fails there with its own reason
    }

    whyNot = "every one of its " + juce::String (KeptFiles::mostNames) + " names is taken";
    return 0;
}

juce::String keepAt (int folderHandle, const juce::String& originalName, KeptFiles::Kind kind,
                     std::initializer_list<SettingsFolder::Piece> pieces, std::optional<mode_t> permissions,
                     juce::String* whyNot)
{
    const auto placed = SettingsFolder::writeNewFileAt (
        folderHandle, [&] (int n) { return KeptFiles::untoldName (KeptFiles::nameFor (originalName, kind, n)); },
        KeptFiles::mostNames, pieces, permissions, whyNot,
        [folderHandle] (const juce::String& untold) { return ! standsAt (folderHandle, untold.substring (1)); });

    return placed.isEmpty() ? placed : placed.substring (1);
}
} // namespace

juce::String KeptFiles::nameFor (const juce::String& originalName, Kind kind, int n)
{
    const auto stem = originalName.containsChar ('.') ? originalName.upToLastOccurrenceOf (".", false, false) : originalName;
    const auto extension = originalName.containsChar ('.') ? originalName.fromLastOccurrenceOf (".", true, false)
                                                          : juce::String();
    return stem + "_" + wordFor (kind) + (n <= 1 ? juce::String() : "_" + juce::String (n)) + extension;
}

juce::File KeptFiles::whereIs (const juce::File& file)
{
    if (file == juce::File() || ! recognise (file.getFileName()) || lookAt (file) != 0)
        return file;

    return file.getSiblingFile (untoldName (file.getFileName()));
}

bool KeptFiles::isUntold (const juce::File& file)
{
    return file != juce::File() && lookAt (file.getSiblingFile (untoldName (file.getFileName()))) < 0;
}

KeptFiles::Telling KeptFiles::markTold (const juce::File& file)
{
    if (file == juce::File())
        return Telling::toldBefore;

    const auto untold = file.getSiblingFile (untoldName (file.getFileName())).getFullPathName();
    const auto told = file.getFullPathName();

    // Without replacing: of two editors that showed the same file, the second finds it told.
    if (::renameat2 (AT_FDCWD, untold.toRawUTF8(), AT_FDCWD, told.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return Telling::told;

    auto error = errno;

    // A file system that cannot rename without replacing: a new link refuses a name that stands as well.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
    {
        if (::link (untold.toRawUTF8(), told.toRawUTF8()) == 0)
        {
            ::unlink (untold.toRawUTF8());
            return Telling::told;
        }

        error = errno;
    }

    return error == ENOENT ? Telling::toldBefore : Telling::cannotTell;
}

juce::File KeptFiles::writeBeside (const juce::File& original, Kind kind, std::initializer_list<SettingsFolder::Piece> pieces,
                                   juce::String* whyNot)
{
    const auto folder = original.getParentDirectory();
    const auto name = original.getFileName();
    const auto placed = SettingsFolder::writeNewFile (
        folder, [&] (int n) { return untoldName (nameFor (name, kind, n)); }, mostNames, pieces, original, whyNot,
        [&folder] (const juce::String& untold) { return lookAt (folder.getChildFile (untold.substring (1))) == 0; });

    return placed == juce::File() ? placed : placed.getSiblingFile (placed.getFileName().substring (1));
}

juce::File KeptFiles::sessionFileBeside (const juce::File& refused, const juce::String& originalName,
                                        const std::function<bool (const juce::File&)>& canTakeUp, juce::String* whyNot)
{
    for (int n = 1; n <= mostNames; ++n)
    {
        const auto told = refused.getSiblingFile (nameFor (originalName, Kind::kept, n));

        for (const auto& candidate : { told, told.getSiblingFile (untoldName (told.getFileName())) })
        {
            const auto looked = lookAt (candidate);

            // A folder that cannot be looked into makes every name look taken: it is no place for them.
            if (looked > 0)
            {
                if (whyNot != nullptr)
                    *whyNot = whyNoName (looked);

                return {};
            }

            if (looked < 0)
            {
                if (canTakeUp (candidate))
                    return told;

                break;
            }

            if (candidate != told)
                return told;
        }
    }

    if (whyNot != nullptr)
        *whyNot = "every one of its " + juce::String (mostNames) + " names is taken";

    return {};
}

//==============================================================================
KeptFiles::OutsideFolder KeptFiles::OutsideFolder::open (juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return OutsideFolder();
    };

    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto temporaryHandle = ::open (temporary.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (temporaryHandle < 0)
        return fail (errno == EACCES ? juce::String ("the temporary folder cannot be looked into")
                                     : SettingsFolder::describeError (errno));

    const HandleClosed closing { temporaryHandle };

    if (const auto unsafe = whyTemporaryFolderIsUnsafe (temporaryHandle, temporary); unsafe.isNotEmpty())
        return fail (unsafe);

    const auto name = outsideFolderName();

    if (::mkdirat (temporaryHandle, name.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return fail (SettingsFolder::describeError (errno));

    if (const auto handle = openIfOurs (temporaryHandle, name); handle >= 0)
        return OutsideFolder (handle, temporary.getChildFile (name));

    // Another user's file, folder or link stands under the name: a fresh folder of ours that an earlier
    // close made serves, or a new one, made in one step under a name nobody else had.
    for (const auto& other : namesIn (temporaryHandle))
        if (isFreshOutsideFolderName (other))
            if (const auto handle = openIfOurs (temporaryHandle, other); handle >= 0)
                return OutsideFolder (handle, temporary.getChildFile (other));

    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

    for (int attempt = 0; attempt < mostFolderNames; ++attempt)
    {
        auto fresh = name + "-";

        for (int i = 0; i < 6; ++i)
            fresh << juce::String::charToString ((juce::juce_wchar) letters[::arc4random_uniform (sizeof (letters) - 1)]);

        if (::mkdirat (temporaryHandle, fresh.toRawUTF8(), 0700) != 0)
        {
            if (errno == EEXIST)
                continue;

            return fail (SettingsFolder::describeError (errno));
        }

        if (const auto handle = openIfOurs (temporaryHandle, fresh); handle >= 0)
            return OutsideFolder (handle, temporary.getChildFile (fresh));
    }

    return fail ("another user's file or folder stands in its place");
}

std::vector<KeptFiles::OutsideFolder> KeptFiles::OutsideFolder::findAll()
{
    std::vector<OutsideFolder> found;
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto temporaryHandle = ::open (temporary.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (temporaryHandle < 0)
        return found;

    // Where others may have moved or replaced the folders, nothing found there is taken for ours.
    if (whyTemporaryFolderIsUnsafe (temporaryHandle, temporary).isEmpty())
    {
        const auto name = outsideFolderName();

        for (const auto& entry : namesIn (temporaryHandle))
            if (entry == name || isFreshOutsideFolderName (entry))
                if (const auto handle = openIfOurs (temporaryHandle, entry); handle >= 0)
                    found.push_back (OutsideFolder (handle, temporary.getChildFile (entry)));
    }

    ::close (temporaryHandle);
    return found;
}

KeptFiles::OutsideFolder::OutsideFolder (OutsideFolder&& other) noexcept
    : handle (std::exchange (other.handle, -1)), folder (std::move (other.folder))
{
}

KeptFiles::OutsideFolder& KeptFiles::OutsideFolder::operator= (OutsideFolder&& other) noexcept
{
    if (this != &other)
    {
        if (handle >= 0)
            ::close (handle);

        handle = std::exchange (other.handle, -1);
        folder = std::move (other.folder);
    }

    return *this;
}

KeptFiles::OutsideFolder::~OutsideFolder()
{
    if (handle >= 0)
        ::close (handle);
}

juce::File KeptFiles::getOutsideFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (outsideFolderName());
}

//==============================================================================
KeptFiles::Keeping KeptFiles::keep (const juce::File& original, std::initializer_list<SettingsFolder::Piece> pieces)
{
    Keeping keeping;
    keeping.file = writeBeside (original, Kind::kept, pieces, &keeping.whyNotBeside);

    if (keeping.file != juce::File())
        return keeping;

    const auto outside = OutsideFolder::open (&keeping.whyNotOutside);

    if (! outside.isOpen())
        return keeping;

    const auto name = keepAt (outside.getHandle(), original.getFileName(), Kind::kept, pieces, permissionsOf (original),
                              &keeping.whyNotOutside);

    if (name.isNotEmpty())
    {
        keeping.file = outside.getFile().getChildFile (name);
        keeping.outside = true;
    }

    return keeping;
}

KeptFiles::Keeping KeptFiles::placeToKeep (const juce::File& original, size_t numBytes)
{
    Keeping place;

    // A place is one where a name can be claimed now, and room for the file.
    if (const auto n = firstFreeNumberBeside (original, place.whyNotBeside);
        n > 0 && SettingsFolder::hasRoomFor (original.getParentDirectory(), nameFor (original.getFileName(), Kind::kept, n),
                                              numBytes, &place.whyNotBeside))
    {
        place.file = original.getParentDirectory();
        return place;
    }

    juce::File outside;

    if (hasRoomOutside (original, numBytes, &place.whyNotOutside, &outside))
    {
        place.file = outside;
        place.outside = true;
    }

    return place;
}

bool KeptFiles::hasRoomOutside (const juce::File& original, size_t numBytes, juce::String* whyNot, juce::File* folder)
{
    const auto outside = OutsideFolder::open (whyNot);

    if (! outside.isOpen())
        return false;

    for (int n = 1; n <= mostNames; ++n)
    {
        const auto told = nameFor (original.getFileName(), Kind::kept, n);

        if (numberIsFreeAt (outside.getHandle(), told))
        {
            if (! SettingsFolder::hasRoomAt (outside.getHandle(), told, numBytes, whyNot))
                return false;

            if (folder != nullptr)
                *folder = outside.getFile();

            return true;
        }
    }

    if (whyNot != nullptr)
        *whyNot = "every one of its " + juce::String (mostNames) + " names is taken";

    return false;
}

//==============================================================================
std::optional<KeptFiles::Found> KeptFiles::recognise (const juce::String& name)
{
    for (const auto& original : originals)
    {
        for (const auto kind : { Kind::kept, Kind::damaged })
        {
            if (kind == Kind::damaged && ! original.mayBeDamaged)
                continue;

            const auto first = nameFor (original.name, kind, 1);

            if (name == first)
                return Found { {}, original.name, kind, 1 };

            // "x4Lib_kept_<n>.m_l": the first name's stem, "_", a number of 2 or more without leading zeros.
            const auto extension = juce::String (original.name).fromLastOccurrenceOf (".", true, false);
            const auto stem = first.dropLastCharacters (extension.length()) + "_";

            if (! name.startsWith (stem) || ! name.endsWith (extension))
                continue;

            const auto digits = name.substring (stem.length(), name.length() - extension.length());

            if (digits.isEmpty() || digits.length() > 6 || ! digits.containsOnly ("0123456789") || digits[0] == '0')
                continue;

            if (const auto number = digits.getIntValue(); number >= 2)
                return Found { {}, original.name, kind, number };
        }
    }

    return std::nullopt;
}

std::vector<KeptFiles::Found> KeptFiles::tidy (int folderHandle, const juce::File& folder, bool removeTemporaries)
{
    std::vector<Found> found;

    for (const auto& name : namesIn (folderHandle))
    {
        if (! name.startsWithChar ('.'))
            continue;

        if (isTemporaryOfOurs (name))
        {
            if (removeTemporaries)
                SettingsFolder::removeIfAbandoned (folderHandle, name);

            continue;
        }

        struct stat info {};

        if (::fstatat (folderHandle, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;

        // An earlier version's ".told" mark: its file is told, as its told name now says by itself. Its notice
        // files are told from the kept files themselves. Whatever stands there goes.
        if (isEarlierVersionsFile (name))
        {
            if (S_ISDIR (info.st_mode))
            {
                std::error_code error;
                fs::remove_all (fs::path (folder.getChildFile (name).getFullPathName().toStdString()), error);
            }
            else
            {
                ::unlinkat (folderHandle, name.toRawUTF8(), 0);
            }

            continue;
        }

        // A link, a folder or another user's file under such a name is not a file we made.
        auto kept = recognise (name.substring (1));

        if (kept && S_ISREG (info.st_mode) && info.st_uid == ::geteuid())
        {
            kept->file = folder.getChildFile (name.substring (1));
            found.push_back (*kept);
        }
    }

    std::sort (found.begin(), found.end(), [] (const Found& a, const Found& b)
               { return std::tie (a.originalName, a.kind, a.number) < std::tie (b.originalName, b.kind, b.number); });
    return found;
}

std::vector<KeptFiles::Found> KeptFiles::tidy (const juce::File& folder)
{
    const auto handle = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (handle < 0)
        return {};

    // Every writer holds its own temporary locked until it is gone, and the writers of the originals hold
    // the folder's lock as well: what is found unheld under the folder's lock was left by a write that never
    // finished. A start never waits for it: when another instance holds it, they stay for the next start.
    const SettingsFolderLock lock (folder, 0);
    auto found = tidy (handle, folder, lock.isLocked());
    ::close (handle);
    return found;
}

juce::String KeptFiles::describe (const juce::String& originalName)
{
    const auto* original = findOriginal (originalName);
    return original != nullptr ? juce::String (original->what) : "The file \"" + originalName + "\"";
}

juce::String KeptFiles::titleFor (const juce::String& originalName)
{
    const auto* original = findOriginal (originalName);
    return original != nullptr ? juce::String (original->title) : juce::String ("Dirad Settings");
}
