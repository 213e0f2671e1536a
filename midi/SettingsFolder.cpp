#include "midi/SettingsFolder.h"

#include "midi/SettingsFolderLock.h"

#include <filesystem>
#include <optional>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr size_t fileWriteBufferSize = 8192;

/** More links than this in a row are taken as a loop. */
constexpr int mostLinksFollowed = 32;

fs::path toPath (const juce::File& file)
{
    return fs::path (file.getFullPathName().toStdString());
}

juce::File toFile (const fs::path& path)
{
    return juce::File (juce::String (path.string()));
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

/** Makes a rename inside the folder survive a power cut: the folder's entry is written to disk too. */
void syncFolder (const fs::path& folder)
{
    const auto handle = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (handle >= 0)
    {
        ::fsync (handle);
        ::close (handle);
    }
}

bool isHexDigits (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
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

juce::File SettingsFolder::freeFileBeside (const juce::File& file, const juce::String& word)
{
    const auto stem = file.getFileNameWithoutExtension() + "_" + word;
    const auto extension = file.getFileExtension();

    for (int n = 1;; ++n)
    {
        const auto candidate = file.getSiblingFile (stem + (n == 1 ? juce::String() : "_" + juce::String (n)) + extension);
        std::error_code error;

        if (fs::symlink_status (toPath (candidate), error).type() == fs::file_type::not_found)
            return candidate;
    }
}

bool SettingsFolder::replaceFileWithPieces (const juce::File& file, std::initializer_list<Piece> pieces,
                                            juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return false;
    };

    size_t numBytes = 0;

    for (const auto& piece : pieces)
        numBytes += piece.numBytes;

    if (file.getFullPathName().isEmpty())
        return fail ("no file was named");


    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return fail ("its folder could not be created: " + describeError (0, made.getErrorMessage()));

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

    // The hidden temporary sibling lies in the same folder, so the final move is a rename within one
    // file system, which replaces the old file in a single step. TemporaryFile removes it on failure.
    juce::TemporaryFile temporary (toFile (*target), juce::TemporaryFile::useHiddenFile);
    const auto temporaryFile = temporary.getFile();

    {
        juce::FileOutputStream stream (temporaryFile, fileWriteBufferSize);

        if (! stream.openedOk())
            return fail (describeError (0, stream.getStatus().getErrorMessage()));

        bool written = true;

        for (const auto& piece : pieces)
            if (piece.numBytes > 0)
                written = written && stream.write (piece.data, piece.numBytes);

        // flush() syncs the copy to disk and reports a failed write or sync only through the status.
        stream.flush();

        if (! written || stream.getStatus().failed())
            return fail (describeError (0, stream.getStatus().getErrorMessage()));
    }

    if (temporaryFile.getSize() != (juce::int64) numBytes)
        return fail (describeError (ENOSPC));

    // Whoever made the file private keeps it private.
    if (exists)
        fs::permissions (toPath (temporaryFile), existing.permissions(), error);

    // File::moveFileTo deletes the target before renaming, leaving a moment without any file;
    // rename() replaces it atomically.
    fs::rename (toPath (temporaryFile), *target, error);

    if (error)
        return fail (describeError (error.value()));

    syncFolder (target->parent_path());
    return true;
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

bool SettingsFolder::isTemporaryCopyName (const juce::String& name, const juce::String& fileName)
{
    // The copies are named as juce::TemporaryFile names a hidden sibling: "." + the name without its
    // extension + "_temp" + hexadecimal digits (a clash adds decimal ones) + the extension.
    const auto stem = "." + fileName.upToLastOccurrenceOf (".", false, false) + "_temp";
    const auto extension = fileName.containsChar ('.') ? fileName.fromLastOccurrenceOf (".", true, false)
                                                      : juce::String();

    if (! name.startsWith (stem) || ! name.endsWith (extension) || name.length() <= stem.length() + extension.length())
        return false;

    return isHexDigits (name.substring (stem.length(), name.length() - extension.length()));
}

void SettingsFolder::removeStaleTemporaries (const juce::File& folder, const juce::StringArray& fileNames,
                                             int lockTimeoutMs)
{
    if (! folder.isDirectory())
        return;

    // Every writer that replaces these files holds the lock from its copy's creation to its move, so what
    // is found while holding it was left by a write that never finished.
    const SettingsFolderLock lock (folder, lockTimeoutMs);

    if (! lock.isLocked())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();

        for (const auto& fileName : fileNames)
        {
            if (isTemporaryCopyName (name, fileName))
            {
                entry.getFile().deleteFile();
                break;
            }
        }
    }
}

juce::File getStateDataFile()
{
    return SettingsFolder::getFile ("data_X4m.mph");
}

bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file, juce::String* whyNot)
{
    return SettingsFolder::replaceFileWith (file, block.getData(), block.getSize(), whyNot);
}
