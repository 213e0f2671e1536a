#include "midi/settings/KeptFiles.h"

#include "midi/settings/EditorSettingsFile.h"
#include "midi/settings/PortSettingsFile.h"
#include "midi/settings/SettingsFolderLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

/** The user's temporary folder: $TMPDIR when it names a folder from the root, else /tmp. A relative one would
    lead elsewhere from every working folder, and a start from another one would never find what was kept. */
juce::File temporaryFolder()
{
    const auto* set = std::getenv ("TMPDIR");
    return juce::File (set != nullptr && set[0] == '/' ? juce::String (juce::CharPointer_UTF8 (set)) : juce::String ("/tmp"));
}

const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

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

/** The names of the entries of the folder open at folderHandle that wanted accepts, among the first most entries.
    Only the folder is read: wanted is given each entry as read, and asks nothing of the system. */
template <typename Wanted>
std::vector<juce::String> namesIn (int folderHandle, size_t most, Wanted&& wanted)
{
    std::vector<juce::String> names;
    const auto copy = ::fcntl (folderHandle, F_DUPFD_CLOEXEC, 0);
    auto* folder = copy >= 0 ? ::fdopendir (copy) : nullptr;

    if (folder == nullptr)
    {
        if (copy >= 0)
            ::close (copy);

        return names;
    }

    ::rewinddir (folder);

    for (size_t looked = 0; looked < most; ++looked)
    {
        const auto* entry = ::readdir (folder);

        if (entry == nullptr)
            break;

        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0 && wanted (*entry))
            names.emplace_back (juce::CharPointer_UTF8 (entry->d_name));
    }

    ::closedir (folder);
    return names;
}

/** True for a hidden name, or one that may be a kept file's told name (an empty claim goes by either). */
bool isHiddenOrKept (const dirent& entry) { return entry.d_name[0] == '.' || std::strstr (entry.d_name, "_kept") != nullptr; }

/** True when the kept file's number is free in the open folder: neither of its names stands. */
bool numberIsFreeIn (int folderHandle, const juce::String& toldName)
{
    return ! standsAt (folderHandle, toldName) && ! standsAt (folderHandle, KeptFiles::untoldName (toldName));
}

/** True when a kept file of the original of numBytes bytes could be made in the open folder now: a number is
    free and there is room. */
bool hasRoomToKeepIn (const SettingsFolder::OpenFolder& folder, const juce::String& originalName, size_t numBytes,
                      juce::String* whyNot)
{
    for (int n = 1; folder.isOpen() && n <= KeptFiles::mostNames; ++n)
        if (const auto told = KeptFiles::nameFor (originalName, KeptFiles::Kind::kept, n); numberIsFreeIn (folder.getHandle(), told))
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
        folder,
        { [&] (int n) { return KeptFiles::untoldName (KeptFiles::nameFor (originalName, kind, n)); }, KeptFiles::mostNames,
          [&folder] (const juce::String& untold) { return ! standsAt (folder.getHandle(), untold.substring (1)); } },
        pieces, original, whyNot);

    return placed.substring (1);
}

/**
    What this process holds across its sessions, under one lock: the folder outside it keeps in once it opened
    one (a session keeps where its messages said, for as long as that name leads to it), with the temporary
    folder and user it was found for; the claims of its sessions, by the told name each was made under, each
    open with a shared lock while its session lasts (-1 where none could be made yet), so that no start takes
    an empty one for what a kill left; and the files whose message was on screen while their folder's lock was
    busy, which take their told names at its next chance (KeptFiles::tellWaiting).
*/
struct Held
{
    std::mutex mutex;
    juce::File temporary;
    uid_t user = 0;
    SettingsFolder::OpenFolder outside;
    std::map<juce::String, int> claims;
    std::vector<juce::File> waiting;

    ~Held()
    {
        for (const auto& claim : claims)
            if (claim.second >= 0)
                ::close (claim.second);
    }
};

Held& held()
{
    static Held process;
    return process;
}

/** True when the file is the told name a claim of this process was made under. */
bool isClaim (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (held().mutex);
    return held().claims.count (file.getFullPathName()) != 0;
}

/** Makes the handle the claim's hold on its file, letting go of the one it held. */
void hold (int& claim, int handle)
{
    if (claim >= 0)
        ::close (claim);

    if (handle >= 0)
        ::flock (handle, LOCK_SH | LOCK_NB);

    claim = handle;
}

/** Where the file that the claim made under the told name key holds stands now: found by its device and inode
    among both names of every number of its original, since a start may have moved it and another file may
    stand where it was. A default File where it stands under none (removed, or never made). */
juce::File locate (const juce::File& key, int claim)
{
    struct stat own {};
    const auto kept = KeptFiles::recognise (key.getFileName());

    if (! kept || claim < 0 || ::fstat (claim, &own) != 0 || own.st_nlink == 0)
        return {};

    for (int n = 1; n <= KeptFiles::mostNames; ++n)
    {
        const auto told = key.getSiblingFile (KeptFiles::nameFor (kept->originalName, kept->kind, n));

        for (const auto& name : { told.getSiblingFile (KeptFiles::untoldName (told.getFileName())), told })
            if (struct stat info {}; ::lstat (name.getFullPathName().toRawUTF8(), &info) == 0
                                     && info.st_dev == own.st_dev && info.st_ino == own.st_ino)
                return name;
    }

    return {};
}

/** Makes a new claim in the folder for the original, held in claim: empty and untold, under the first number
    of which neither name stands and that no other claim of this process was made under (so that a claim's
    told name stays its own while its session lasts, wherever its file moved). Its told name; unheld where
    the folder cannot be written (whyNot says why); a default File, with whyNot set, where the folder cannot be
    looked into or every number is taken. Called with the process's lock held. */
juce::File claimNew (int& claim, const juce::File& key, const juce::File& folder, const juce::String& originalName,
                     juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return juce::File();
    };

    for (int n = 1; n <= KeptFiles::mostNames; ++n)
    {
        const auto told = folder.getChildFile (KeptFiles::nameFor (originalName, KeptFiles::Kind::kept, n));

        if (told != key && held().claims.count (told.getFullPathName()) != 0)
            continue;

        // A folder that cannot be looked into makes every name look taken: it is no place for them.
        if (const auto looked = lookAt (told); looked > 0)
            return fail (looked == EACCES ? juce::String ("its folder cannot be looked into") : SettingsFolder::describeError (looked));
        else if (looked < 0)
            continue;

        const auto untold = told.getSiblingFile (KeptFiles::untoldName (told.getFileName()));
        const auto handle = ::open (untold.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (handle < 0 && errno == EEXIST)
            continue;

        // Unheld where the folder cannot be written: it is made at its first write, where it can be then.
        if (handle < 0)
            fail (SettingsFolder::describeError (errno));

        hold (claim, handle);
        return told;
    }

    return fail ("every one of its " + juce::String (KeptFiles::mostNames) + " names is taken");
}

/** The told name that the untold file of ours in the folder open at folderHandle is to be named by now: its
    own where nothing stands under it, else the first number free of both names, to which it is moved now.
    None where it cannot take one now: it is not there, or its files may not be renamed now (the folder is not
    locked or cannot be written: its caller asks once for all its files). */
juce::String toldNameIn (int folderHandle, const juce::String& untold, bool mayRename)
{
    const auto kept = KeptFiles::recognise (untold.substring (1));

    if (! kept || ! mayRename || ! standsAt (folderHandle, untold))
        return {};

    if (const auto own = untold.substring (1); ! standsAt (folderHandle, own))
        return own;

    for (int n = 1; n <= KeptFiles::mostNames; ++n)
    {
        const auto other = KeptFiles::nameFor (kept->originalName, kept->kind, n);

        if (numberIsFreeIn (folderHandle, other)
            && SettingsFolder::renameWithoutReplacing (folderHandle, untold.toStdString(), folderHandle,
                                                       KeptFiles::untoldName (other).toStdString()) == 0)
            return other;
    }

    return {};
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
    if (file == juce::File() || ! recognise (file.getFileName()))
        return file;

    const auto untold = file.getSiblingFile (untoldName (file.getFileName()));

    {
        // A claim is only ever where the file it holds stands (nowhere, once that is gone).
        const std::lock_guard<std::mutex> guard (held().mutex);

        if (const auto found = held().claims.find (file.getFullPathName()); found != held().claims.end())
        {
            const auto where = locate (file, found->second);
            return where != juce::File() ? where : untold;
        }
    }

    return lookAt (untold) < 0 || lookAt (file) == 0 ? untold : file;
}

juce::File KeptFiles::whereToWrite (const juce::File& file, juce::String* whyNot)
{
    const auto kept = recognise (file.getFileName());

    if (! kept)
        return file;

    const std::lock_guard<std::mutex> guard (held().mutex);
    auto& claim = held().claims[file.getFullPathName()];
    juce::String why;

    auto where = locate (file, claim);

    // Removed, or never made: the changes go to a new file of the session's own (which the next start tells),
    // never to whatever stands under a name it once had.
    if (where == juce::File())
    {
        if (claimNew (claim, file, file.getParentDirectory(), kept->originalName, &why) != juce::File() && claim >= 0)
            where = locate (file, claim);
        else if (whyNot != nullptr)
            *whyNot = "no file can be made beside it (" + why + ")";
    }

    return where;
}

bool KeptFiles::replace (const juce::File& file, const juce::File& where, std::initializer_list<SettingsFolder::Piece> pieces,
                         juce::String* whyNot)
{
    int own = -1;

    {
        const std::lock_guard<std::mutex> guard (held().mutex);

        if (const auto found = held().claims.find (file.getFullPathName()); found != held().claims.end() && found->second >= 0)
            own = ::fcntl (found->second, F_DUPFD_CLOEXEC, 0);
    }

    if (own < 0)
        return SettingsFolder::replaceFileWithPieces (where, pieces, whyNot);

    // Only the file the claim holds is replaced (never one put under its name meanwhile), and the claim holds
    // the new one then. Another's file that cannot go back to the name takes a told name of the claim's kind, as
    // a file of ours would: the write's message tells it there, and no start takes a told file that holds
    // something for one to tidy or tell.
    const auto kept = recognise (file.getFileName());
    auto written = own;
    const auto replaced = SettingsFolder::replaceFileWithPieces (
        where, pieces, whyNot, &written,
        { [&] (int n) { return nameFor (kept->originalName, kept->kind, n); }, mostNames,
          [&where] (const juce::String& told) { return lookAt (where.getSiblingFile (untoldName (told))) == 0; } });
    ::close (own);

    if (! replaced)
        return false;

    const std::lock_guard<std::mutex> guard (held().mutex);

    if (const auto found = held().claims.find (file.getFullPathName()); found != held().claims.end())
        hold (found->second, std::exchange (written, -1));

    if (written >= 0)
        ::close (written);

    return true;
}

juce::File KeptFiles::nameToTell (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto outside = folder.getFileName().startsWith ("TesselKept-");
    const SettingsFolderLock lock (outside || file == juce::File() ? juce::File() : folder);

    // A session's claim whose file is gone is made again, so that a promise names a file of the session's own:
    // only under the lock, which a start holds while it moves files.
    const auto where = lock.isLocked() && isClaim (file) ? whereToWrite (file) : whereIs (file);
    const SettingsFolder::OpenFolder open (folder, false);
    const auto told = where.getFileName().startsWithChar ('.') && open.isOpen()
                        ? toldNameIn (open.getHandle(), where.getFileName(),
                                      (outside || lock.isLocked()) && ::faccessat (open.getHandle(), ".", W_OK, AT_EACCESS) == 0)
                        : juce::String();

    return told.isNotEmpty() ? folder.getChildFile (told) : lookAt (where) < 0 ? where : file;
}

bool KeptFiles::isUntold (const juce::File& file)
{
    return file != juce::File()
        && lookAt (file.getFileName().startsWithChar ('.') ? file : file.getSiblingFile (untoldName (file.getFileName()))) < 0;
}

KeptFiles::Telling KeptFiles::markTold (const juce::File& file)
{
    // A file its message named where it stands (its told name could not be given) stays for a later start.
    if (file == juce::File() || file.getFileName().startsWithChar ('.'))
        return file == juce::File() ? Telling::toldBefore : Telling::cannotTell;

    const auto untold = file.getSiblingFile (untoldName (file.getFileName()));

    if (lookAt (untold) == 0)
        return Telling::toldBefore;

    // Under the folder's lock: a writer that holds it writes where it found the file, and a rename meanwhile
    // would leave its bytes under a new untold name beside the told one. In a folder of ours outside, files
    // are only ever made whole under new names: nothing there waits for a lock.
    const auto outside = file.getParentDirectory().getFileName().startsWith ("TesselKept-");
    const SettingsFolderLock lock (outside ? juce::File() : file.getParentDirectory());

    if (! outside && ! lock.isLocked())
    {
        const std::lock_guard<std::mutex> guard (held().mutex);
        held().waiting.push_back (file);
        return Telling::cannotTell;
    }

    // Without replacing: of two editors that showed the same file, the second finds it told.
    const auto error = SettingsFolder::renameWithoutReplacing (AT_FDCWD, untold.getFullPathName().toStdString(),
                                                               AT_FDCWD, file.getFullPathName().toStdString());

    return error == 0 ? Telling::told : error == ENOENT ? Telling::toldBefore : Telling::cannotTell;
}

void KeptFiles::tellWaiting()
{
    std::vector<juce::File> files;

    {
        const std::lock_guard<std::mutex> guard (held().mutex);
        files.swap (held().waiting);
    }

    for (const auto& file : files)
        markTold (file);
}

void KeptFiles::release (const juce::File& claim)
{
    int own = -1;

    {
        const std::lock_guard<std::mutex> guard (held().mutex);

        if (const auto found = held().claims.find (claim.getFullPathName()); found != held().claims.end())
        {
            own = found->second;
            held().claims.erase (found);
        }
    }

    // Still empty under the folder's lock, it was never written: nothing of its session is in it. Only the file
    // the session holds goes, wherever it stands: another session may have claimed its number since.
    const auto isEmpty = [own] { struct stat info {}; return ::fstat (own, &info) == 0 && info.st_size == 0; };

    if (own >= 0 && isEmpty())
        if (const SettingsFolderLock lock (claim.getParentDirectory()); lock.isLocked() && isEmpty())
            if (const auto where = locate (claim, own); where != juce::File())
                ::unlink (where.getFullPathName().toRawUTF8());

    hold (own, -1);
}

juce::File KeptFiles::writeBeside (const juce::File& original, Kind kind, std::initializer_list<SettingsFolder::Piece> pieces,
                                   juce::String* whyNot)
{
    const auto name = keepIn (SettingsFolder::OpenFolder (original.getParentDirectory(), true), original, kind, pieces, whyNot);
    return name.isEmpty() ? juce::File() : original.getSiblingFile (name);
}

juce::File KeptFiles::sessionFileBeside (const juce::File& refused, const juce::String& originalName, juce::String* whyNot)
{
    const std::lock_guard<std::mutex> guard (held().mutex);
    int claim = -1;
    const auto told = claimNew (claim, {}, refused.getParentDirectory(), originalName, whyNot);

    if (told != juce::File())
        held().claims[told.getFullPathName()] = claim;

    return told;
}

//==============================================================================
namespace
{
/** The temporary folder, open, when others cannot move or replace what is in it; not open, with why, otherwise. */
SettingsFolder::OpenFolder openTemporaryFolder (juce::String& why)
{
    SettingsFolder::OpenFolder temporary (temporaryFolder(), false);

    if (! temporary.isOpen())
        why = temporary.whyNot.replace ("its folder", "the temporary folder");
    else if (why = whyTemporaryFolderIsUnsafe (temporary); why.isNotEmpty())
        return {};

    return temporary;
}

/** The folders of ours in the temporary folder: "TesselKept-<user id>" by its name; only where something else
    stands under that name, the fresh ones, found by a walk of the whole folder. */
std::vector<SettingsFolder::OpenFolder> oursIn (const SettingsFolder::OpenFolder& temporary)
{
    std::vector<SettingsFolder::OpenFolder> found;
    const auto name = outsideFolderName();
    const auto prefix = (name + "-").toStdString();

    // A fresh folder of this user: a folder (or an entry of unknown type) named "TesselKept-<user id>-" and six
    // letters or digits. Asked of every entry of a temporary folder others may flood: it only compares.
    const auto isFresh = [&prefix] (const dirent& entry)
    {
        return (entry.d_type == DT_DIR || entry.d_type == DT_UNKNOWN) && std::strncmp (entry.d_name, prefix.c_str(), prefix.size()) == 0
            && std::strlen (entry.d_name) == prefix.size() + 6 && std::strspn (entry.d_name + prefix.size(), letters) == 6;
    };

    if (auto ours = openIfOurs (temporary, name); ours.isOpen())
        found.push_back (std::move (ours));
    else if (standsAt (temporary.getHandle(), name))
        for (const auto& fresh : namesIn (temporary.getHandle(), SIZE_MAX, isFresh))
            if (auto other = openIfOurs (temporary, fresh); other.isOpen())
                found.push_back (std::move (other));

    return found;
}

/** True when the name in the folder open at folderHandle leads to the open folder (nothing moved or replaced it). */
bool stillUnderItsName (int folderHandle, const SettingsFolder::OpenFolder& folder)
{
    struct stat named {}, open {};
    return ::fstatat (folderHandle, folder.getFile().getFileName().toRawUTF8(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstat (folder.getHandle(), &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
} // namespace

SettingsFolder::OpenFolder KeptFiles::openOutsideFolder (juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return SettingsFolder::OpenFolder();
    };

    juce::String why;
    const auto temporary = openTemporaryFolder (why);

    if (! temporary.isOpen())
        return fail (why);

    auto& kept = held();
    const std::lock_guard<std::mutex> guard (kept.mutex);
    const auto name = outsideFolderName();

    if (! kept.outside.isOpen() || kept.temporary != temporary.getFile() || kept.user != ::geteuid()
        || ! stillUnderItsName (temporary.getHandle(), kept.outside))
    {
        if (::mkdirat (temporary.getHandle(), name.toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return fail (SettingsFolder::describeError (errno));

        // Ours by its name, or a fresh one an earlier session made where another user's file stands under it,
        // or a new one, made in one step under a name nobody else had.
        auto ours = oursIn (temporary);

        for (int attempt = 0; ours.empty() && attempt < mostFolderNames; ++attempt)
        {
            auto fresh = name + "-";

            for (int i = 0; i < 6; ++i)
                fresh << juce::String::charToString ((juce::juce_wchar) letters[::arc4random_uniform (sizeof (letters) - 1)]);

            if (::mkdirat (temporary.getHandle(), fresh.toRawUTF8(), 0700) == 0)
                if (auto made = openIfOurs (temporary, fresh); made.isOpen())
                    ours.push_back (std::move (made));

            if (ours.empty() && errno != EEXIST)
                return fail (SettingsFolder::describeError (errno));
        }

        if (ours.empty())
            return fail ("another user's file or folder stands in its place");

        kept.temporary = temporary.getFile();
        kept.user = ::geteuid();
        kept.outside = std::move (ours.front());
    }

    return SettingsFolder::OpenFolder (::fcntl (kept.outside.getHandle(), F_DUPFD_CLOEXEC, 0), kept.outside.getFile());
}

std::vector<SettingsFolder::OpenFolder> KeptFiles::findOutsideFolders()
{
    juce::String why;

    // Where others may have moved or replaced the folders, nothing found there is taken for ours.
    if (const auto temporary = openTemporaryFolder (why); temporary.isOpen())
        return oursIn (temporary);

    return {};
}

juce::File KeptFiles::getOutsideFolder()
{
    return temporaryFolder().getChildFile (outsideFolderName());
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

std::vector<KeptFiles::Found> KeptFiles::tidy (int folderHandle, const juce::File& folder, bool locked)
{
    std::vector<Found> found;
    const auto user = ::geteuid();

    for (const auto& name : namesIn (folderHandle, (size_t) mostEntriesLookedAt, isHiddenOrKept))
    {
        const auto hidden = name.startsWithChar ('.');
        auto kept = recognise (hidden ? name.substring (1) : name);
        const auto earlier = isEarlierVersionsFile (name);
        const auto temporary = isTemporaryOfOurs (name);
        struct stat info {};

        // Only what is named as a file of ours is looked at: any other entry costs no more than its reading.
        if ((! kept && ! earlier && ! temporary) || ::fstatat (folderHandle, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;

        // An earlier version's ".told" mark: its file is told, as its told name now says by itself. Its notice
        // files are told from the kept files themselves. Whatever stands there goes.
        if (earlier)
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

        // A link, a folder or another user's file under such a name is not a file we made. An empty one is a
        // session's claim that nothing filled yet, told or not: it holds nothing to tell.
        const auto ours = kept && S_ISREG (info.st_mode) && info.st_uid == user;

        // A writer's temporary or an empty claim that no writer or session holds any more was left by a kill.
        if (temporary || (ours && info.st_size == 0))
        {
            if (locked)
                SettingsFolder::removeIfAbandoned (folderHandle, name);
        }
        else if (ours && hidden)
        {
            kept->file = folder.getChildFile (name.substring (1));
            found.push_back (*kept);
        }
    }

    // A message names only a file that holds the change, under the name it has while it is shown or takes as it
    // returns: its told name, or the next free number's where another file took that; where it cannot take one
    // (the folder cannot be written, or another holder keeps its lock), the name it stands under now.
    const auto mayRename = locked && ! found.empty() && ::faccessat (folderHandle, ".", W_OK, AT_EACCESS) == 0;

    for (auto& kept : found)
    {
        const auto untold = untoldName (kept.file.getFileName());
        const auto told = toldNameIn (folderHandle, untold, mayRename);
        kept.file = folder.getChildFile (told.isNotEmpty() ? told : untold);
        kept.number = told.isNotEmpty() ? recognise (told)->number : kept.number;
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
