#include "midi/KeptFiles.h"

#include "midi/EditorSettingsFile.h"
#include "midi/PortSettingsFile.h"
#include "midi/SettingsFolderLock.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <tuple>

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
    not set, or it is another user's, so they may move or remove what others made there); empty when they
    cannot. */
juce::String whyTemporaryFolderIsUnsafe (const SettingsFolder::OpenFolder& temporary)
{
    struct stat info {};

    if (::fstat (temporary.getHandle(), &info) != 0)
        return SettingsFolder::describeError (errno);

    if (((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        || (info.st_uid != ::geteuid() && info.st_uid != 0))
        return "other users may move or replace what is in the temporary folder \"" + temporary.getFile().getFullPathName() + "\"";

    return {};
}

/** Opens the named folder of the temporary folder without following a link, when it is this user's own
    (narrowed to 0700 when it was wider); not open otherwise. */
SettingsFolder::OpenFolder openIfOurs (const SettingsFolder::OpenFolder& temporary, const juce::String& name)
{
    SettingsFolder::OpenFolder folder (::openat (temporary.getHandle(), name.toRawUTF8(),
                                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                                       temporary.getFile().getChildFile (name));
    struct stat info {};

    if (folder.isOpen() && ::fstat (folder.getHandle(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid()
        && ((info.st_mode & 077) == 0 || ::fchmod (folder.getHandle(), 0700) == 0))
        return folder;

    return {};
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

/** True when the kept file's number is free in the open folder: neither of its names stands. */
bool numberIsFreeIn (const SettingsFolder::OpenFolder& folder, const juce::String& toldName)
{
    return ! standsAt (folder.getHandle(), toldName) && ! standsAt (folder.getHandle(), KeptFiles::untoldName (toldName));
}

/** True when a kept file of the original of numBytes bytes could be made in the open folder now: a number is
    free and there is room. */
bool hasRoomToKeepIn (const SettingsFolder::OpenFolder& folder, const juce::String& originalName, size_t numBytes,
                      juce::String* whyNot)
{
    for (int n = 1; folder.isOpen() && n <= KeptFiles::mostNames; ++n)
        if (const auto told = KeptFiles::nameFor (originalName, KeptFiles::Kind::kept, n); numberIsFreeIn (folder, told))
            return SettingsFolder::hasRoomIn (folder, told, numBytes, whyNot);

    if (whyNot != nullptr)
        *whyNot = folder.isOpen() ? "every one of its " + juce::String (KeptFiles::mostNames) + " names is taken" : folder.whyNot;

    return false;
}

/** Writes the pieces into a new, untold file of that kind in the open folder; its told name, or an empty one. */
juce::String keepIn (const SettingsFolder::OpenFolder& folder, const juce::File& original, KeptFiles::Kind kind,
                     std::initializer_list<SettingsFolder::Piece> pieces, juce::String* whyNot)
{
    const auto originalName = original.getFileName();
    const auto placed = SettingsFolder::writeNewFile (
        folder, [&] (int n) { return KeptFiles::untoldName (KeptFiles::nameFor (originalName, kind, n)); },
        KeptFiles::mostNames, pieces, original, whyNot,
        [&folder] (const juce::String& untold) { return ! standsAt (folder.getHandle(), untold.substring (1)); });

    return placed.substring (1);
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

    // Without replacing: of two editors that showed the same file, the second finds it told.
    const auto error = SettingsFolder::renameWithoutReplacing (
        AT_FDCWD, file.getSiblingFile (untoldName (file.getFileName())).getFullPathName().toStdString(),
        AT_FDCWD, file.getFullPathName().toStdString());

    return error == 0 ? Telling::told : error == ENOENT ? Telling::toldBefore : Telling::cannotTell;
}

juce::File KeptFiles::writeBeside (const juce::File& original, Kind kind, std::initializer_list<SettingsFolder::Piece> pieces,
                                   juce::String* whyNot)
{
    const auto name = keepIn (SettingsFolder::OpenFolder (original.getParentDirectory(), true), original, kind, pieces, whyNot);
    return name.isEmpty() ? juce::File() : original.getSiblingFile (name);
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
                    *whyNot = looked == EACCES ? juce::String ("its folder cannot be looked into")
                                               : SettingsFolder::describeError (looked);

                return {};
            }

            if (looked < 0)
            {
                if (canTakeUp (candidate))
                    return told;

                break;
            }

            if (candidate == told)
                continue;

            // Free: claimed at once, empty and untold, so that nothing is promised before the name is the
            // session's. A folder that cannot be written leaves it unclaimed; what can be kept is asked
            // where it is promised.
            const auto claim = ::open (candidate.getFullPathName().toRawUTF8(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

            if (claim >= 0)
                ::close (claim);
            else if (errno == EEXIST)
                break;

            return told;
        }
    }

    if (whyNot != nullptr)
        *whyNot = "every one of its " + juce::String (mostNames) + " names is taken";

    return {};
}

//==============================================================================
SettingsFolder::OpenFolder KeptFiles::openOutsideFolder (juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return SettingsFolder::OpenFolder();
    };

    const auto temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const SettingsFolder::OpenFolder temporary (temporaryFolder, false);

    if (! temporary.isOpen())
        return fail (temporary.whyNot.replace ("its folder", "the temporary folder"));

    if (const auto unsafe = whyTemporaryFolderIsUnsafe (temporary); unsafe.isNotEmpty())
        return fail (unsafe);

    const auto name = outsideFolderName();

    if (::mkdirat (temporary.getHandle(), name.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return fail (SettingsFolder::describeError (errno));

    if (auto ours = openIfOurs (temporary, name); ours.isOpen())
        return ours;

    // Another user's file, folder or link stands under the name: a fresh folder of ours that an earlier
    // close made serves, or a new one, made in one step under a name nobody else had.
    for (const auto& other : namesIn (temporary.getHandle()))
        if (isFreshOutsideFolderName (other))
            if (auto ours = openIfOurs (temporary, other); ours.isOpen())
                return ours;

    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

    for (int attempt = 0; attempt < mostFolderNames; ++attempt)
    {
        auto fresh = name + "-";

        for (int i = 0; i < 6; ++i)
            fresh << juce::String::charToString ((juce::juce_wchar) letters[::arc4random_uniform (sizeof (letters) - 1)]);

        if (::mkdirat (temporary.getHandle(), fresh.toRawUTF8(), 0700) != 0)
        {
            if (errno == EEXIST)
                continue;

            return fail (SettingsFolder::describeError (errno));
        }

        if (auto ours = openIfOurs (temporary, fresh); ours.isOpen())
            return ours;
    }

    return fail ("another user's file or folder stands in its place");
}

std::vector<SettingsFolder::OpenFolder> KeptFiles::findOutsideFolders()
{
    std::vector<SettingsFolder::OpenFolder> found;
    const SettingsFolder::OpenFolder temporary (juce::File::getSpecialLocation (juce::File::tempDirectory), false);

    // Where others may have moved or replaced the folders, nothing found there is taken for ours.
    if (! temporary.isOpen() || whyTemporaryFolderIsUnsafe (temporary).isNotEmpty())
        return found;

    for (const auto& entry : namesIn (temporary.getHandle()))
        if (entry == outsideFolderName() || isFreshOutsideFolderName (entry))
            if (auto ours = openIfOurs (temporary, entry); ours.isOpen())
                found.push_back (std::move (ours));

    return found;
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

    const auto outside = openOutsideFolder (&keeping.whyNotOutside);

    if (const auto name = keepIn (outside, original, Kind::kept, pieces, &keeping.whyNotOutside); name.isNotEmpty())
    {
        keeping.file = outside.getFile().getChildFile (name);
        keeping.outside = true;
    }

    return keeping;
}

KeptFiles::Keeping KeptFiles::placeToKeep (const juce::File& original, size_t numBytes)
{
    Keeping place;
    const auto name = original.getFileName();

    // A place is one where a number can be claimed now, and room for the file.
    if (hasRoomToKeepIn (SettingsFolder::OpenFolder (original.getParentDirectory(), true), name, numBytes, &place.whyNotBeside))
        place.file = original.getParentDirectory();
    else if (hasRoomOutside (original, numBytes, &place.whyNotOutside, &place.file))
        place.outside = true;

    return place;
}

bool KeptFiles::hasRoomOutside (const juce::File& original, size_t numBytes, juce::String* whyNot, juce::File* folder)
{
    const auto outside = openOutsideFolder (whyNot);

    if (outside.isOpen() && hasRoomToKeepIn (outside, original.getFileName(), numBytes, whyNot))
    {
        if (folder != nullptr)
            *folder = outside.getFile();

        return true;
    }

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

bool KeptFiles::isTemporaryOfOurs (const juce::String& name)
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

        // An empty one is a session's claim that nothing filled yet: it holds nothing to tell.
        if (kept && S_ISREG (info.st_mode) && info.st_uid == ::geteuid() && info.st_size > 0)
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
    const SettingsFolder::OpenFolder open (folder, false);

    if (! open.isOpen())
        return {};

    // Every writer holds its own temporary locked until it is gone, and the writers of the originals hold
    // the folder's lock as well: what is found unheld under the folder's lock was left by a write that never
    // finished. A start never waits for it: when another instance holds it, they stay for the next start.
    const SettingsFolderLock lock (folder, 0);
    return tidy (open.getHandle(), folder, lock.isLocked());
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
