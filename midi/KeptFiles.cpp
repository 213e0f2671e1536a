#include "midi/KeptFiles.h"

#include "midi/EditorSettingsFile.h"
#include "midi/PortSettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <tuple>
#include <filesystem>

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

const juce::String markEnding (".told");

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

bool pathExists (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}
} // namespace

juce::String KeptFiles::nameFor (const juce::String& originalName, Kind kind, int n)
{
    const auto stem = originalName.containsChar ('.') ? originalName.upToLastOccurrenceOf (".", false, false) : originalName;
    const auto extension = originalName.containsChar ('.') ? originalName.fromLastOccurrenceOf (".", true, false)
                                                          : juce::String();
    return stem + "_" + wordFor (kind) + (n <= 1 ? juce::String() : "_" + juce::String (n)) + extension;
}

juce::File KeptFiles::writeBeside (const juce::File& original, Kind kind, std::initializer_list<SettingsFolder::Piece> pieces,
                                   juce::String* whyNot)
{
    return writeInto (original.getParentDirectory(), original, kind, pieces, whyNot);
}

juce::File KeptFiles::writeInto (const juce::File& folder, const juce::File& original, Kind kind,
                                 std::initializer_list<SettingsFolder::Piece> pieces, juce::String* whyNot)
{
    const auto name = original.getFileName();
    return SettingsFolder::writeNewFile (
        folder, [&] (int n) { return nameFor (name, kind, n); }, mostNames, pieces, original, whyNot,
        [] (const juce::File& candidate) { return ! pathExists (markOf (candidate)); });
}

juce::File KeptFiles::sessionFileBeside (const juce::File& refused, const juce::String& originalName,
                                        const std::function<bool (const juce::File&)>& canTakeUp, juce::String* whyNot)
{
    for (int n = 1; n <= mostNames; ++n)
    {
        const auto candidate = refused.getSiblingFile (nameFor (originalName, Kind::kept, n));
        struct stat info {};

        if (::lstat (candidate.getFullPathName().toRawUTF8(), &info) != 0)
        {
            // A folder that cannot be looked into makes every name look taken: it is no place for them.
            if (errno != ENOENT)
            {
                if (whyNot != nullptr)
                    *whyNot = errno == EACCES ? "its folder cannot be looked into" : SettingsFolder::describeError (errno);

                return {};
            }

            // A name whose mark outlived its file would make the new file look told of already.
            if (! isToldOf (candidate))
                return candidate;

            continue;
        }

        if (canTakeUp (candidate))
            return candidate;
    }

    if (whyNot != nullptr)
        *whyNot = "every one of its " + juce::String (mostNames) + " names is taken";

    return {};
}

juce::File KeptFiles::getOutsideFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("TesselKept-" + juce::String ((int) ::geteuid()));
}

bool KeptFiles::openOutsideFolder (juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return false;
    };

    const auto folder = getOutsideFolder();
    const auto path = folder.getFullPathName();

    // In a folder that every user shares, a folder of that name that someone else made (or a link they put
    // there) is never used: what is kept inside is this user's alone.
    if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return fail (SettingsFolder::describeError (errno));

    struct stat info {};

    if (::lstat (path.toRawUTF8(), &info) != 0)
        return fail (SettingsFolder::describeError (errno));

    if (! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 022) != 0)
        return fail ("another user's file or folder stands in its place");

    return true;
}

bool KeptFiles::isOutsideFolderOurs()
{
    struct stat info {};
    return ::lstat (getOutsideFolder().getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

KeptFiles::Keeping KeptFiles::keep (const juce::File& original, std::initializer_list<SettingsFolder::Piece> pieces)
{
    Keeping keeping;
    keeping.file = writeBeside (original, Kind::kept, pieces, &keeping.whyNotBeside);

    if (keeping.file != juce::File())
        return keeping;

    if (! openOutsideFolder (&keeping.whyNotOutside))
        return keeping;

    keeping.file = writeInto (getOutsideFolder(), original, Kind::kept, pieces, &keeping.whyNotOutside);
    keeping.outside = keeping.file != juce::File();
    return keeping;
}

KeptFiles::Keeping KeptFiles::placeToKeep (const juce::File& original, size_t numBytes)
{
    Keeping place;
    const auto name = nameFor (original.getFileName(), Kind::kept, 1);

    if (SettingsFolder::hasRoomFor (original.getParentDirectory(), name, numBytes, &place.whyNotBeside))
    {
        place.file = original.getParentDirectory();
        return place;
    }

    if (hasRoomOutside (original, numBytes, &place.whyNotOutside))
    {
        place.file = getOutsideFolder();
        place.outside = true;
    }

    return place;
}

bool KeptFiles::hasRoomOutside (const juce::File& original, size_t numBytes, juce::String* whyNot)
{
    return openOutsideFolder (whyNot)
        && SettingsFolder::hasRoomFor (getOutsideFolder(), nameFor (original.getFileName(), Kind::kept, 1), numBytes, whyNot);
}

juce::File KeptFiles::markOf (const juce::File& file)
{
    return file.getSiblingFile ("." + file.getFileName() + markEnding);
}

bool KeptFiles::isToldOf (const juce::File& file)
{
    return pathExists (markOf (file));
}

KeptFiles::Marking KeptFiles::markToldOf (const juce::File& file)
{
    if (file == juce::File())
        return Marking::cannotMark;

    // Made exclusively: of two editors that meet the same file, the one whose mark this is tells it.
    const auto handle = ::open (markOf (file).getFullPathName().toRawUTF8(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

    if (handle >= 0)
    {
        ::close (handle);
        return Marking::marked;
    }

    return errno == EEXIST ? Marking::markedBefore : Marking::cannotMark;
}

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

std::vector<KeptFiles::Found> KeptFiles::findUntold (const juce::File& folder)
{
    std::vector<Found> found;
    std::error_code error;
    int lookedAt = 0;

    for (fs::directory_iterator it (fs::path (folder.getFullPathName().toStdString()), error), end;
         ! error && it != end && lookedAt < mostEntriesLookedAt; it.increment (error), ++lookedAt)
    {
        const juce::String name (it->path().filename().string());

        if (name.startsWithChar ('.'))
            continue;

        auto kept = recognise (name);

        if (! kept)
            continue;

        // A link or a folder under such a name is not a file we made.
        std::error_code statusError;

        if (! fs::is_regular_file (it->symlink_status (statusError)))
            continue;

        kept->file = folder.getChildFile (name);

        if (! isToldOf (kept->file))
            found.push_back (*kept);
    }

    std::sort (found.begin(), found.end(), [] (const Found& a, const Found& b)
               { return std::tie (a.originalName, a.kind, a.number) < std::tie (b.originalName, b.kind, b.number); });
    return found;
}

void KeptFiles::removeMarksWithoutFiles (const juce::File& folder)
{
    std::error_code error;
    int lookedAt = 0;

    for (fs::directory_iterator it (fs::path (folder.getFullPathName().toStdString()), error), end;
         ! error && it != end && lookedAt < mostEntriesLookedAt; it.increment (error), ++lookedAt)
    {
        const juce::String name (it->path().filename().string());

        if (! name.startsWithChar ('.') || ! name.endsWith (markEnding))
            continue;

        const auto markedName = name.substring (1, name.length() - markEnding.length());

        if (recognise (markedName) && ! pathExists (folder.getChildFile (markedName)))
            ::unlink (it->path().c_str());
    }
}

juce::StringArray KeptFiles::originalNames()
{
    juce::StringArray names;

    for (const auto& original : originals)
        names.add (original.name);

    return names;
}

juce::StringArray KeptFiles::namesWithTemporaries()
{
    juce::StringArray names;

    for (const auto& original : originals)
    {
        names.add (original.name);
        names.add (nameFor (original.name, Kind::kept, 1));

        if (original.mayBeDamaged)
            names.add (nameFor (original.name, Kind::damaged, 1));
    }

    return names;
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
