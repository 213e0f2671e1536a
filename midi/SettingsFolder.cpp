#include "midi/SettingsFolder.h"

#include <filesystem>
#include <system_error>

namespace
{
constexpr size_t fileWriteBufferSize = 8192;

std::filesystem::path toPath (const juce::File& file)
{
    return std::filesystem::path (file.getFullPathName().toStdString());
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
    return std::filesystem::is_regular_file (toPath (file), error);
}

bool SettingsFolder::replaceFileWith (const juce::File& file, const void* data, size_t numBytes)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // The hidden temporary sibling lies in the same folder, so the final move is a rename within one
    // file system, which replaces the old file in a single step. TemporaryFile removes it on failure.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const auto temporaryFile = temporary.getFile();

    {
        juce::FileOutputStream stream (temporaryFile, fileWriteBufferSize);

        if (! stream.openedOk())
            return false;

        bool written = true;

        if (numBytes > 0)
            written = stream.write (data, numBytes);

        // flush() reports a failed write or sync only through the stream's status.
        stream.flush();

        if (! written || stream.getStatus().failed())
            return false;
    }

    if (temporaryFile.getSize() != (juce::int64) numBytes)
        return false;

    // File::moveFileTo deletes the target before renaming, leaving a moment without any file;
    // rename() replaces it atomically.
    std::error_code error;
    std::filesystem::rename (toPath (temporaryFile), toPath (file), error);
    return ! error;
}

bool SettingsFolder::readWholeFile (const juce::File& file, juce::MemoryBlock& destination, size_t maxBytes)
{
    destination.reset();

    if (! isRegularFile (file))
        return false;

    const auto size = file.getSize();

    if (size < 0 || (juce::uint64) size > (juce::uint64) maxBytes)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // Read at most one byte more than allowed: a file that grew after its size was taken is refused
    // rather than read without end.
    stream.readIntoMemoryBlock (destination, (ssize_t) maxBytes + 1);

    if (destination.getSize() > maxBytes || stream.getStatus().failed())
    {
        destination.reset();
        return false;
    }

    return true;
}

juce::File getStateDataFile()
{
    return SettingsFolder::getFile ("data_X4m.mph");
}

bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file)
{
    return SettingsFolder::replaceFileWith (file, block.getData(), block.getSize());
}
