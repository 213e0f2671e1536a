#pragma once

// Places a save cannot write to, as a user meets them: a folder that cannot be made because a file stands
// where it would be, a folder in the file's place, and a disk that fills up part-way (a file-size limit
// smaller than the file). Each comes with the reason the save then gives.

#include "support/BytesOf.h"
#include "support/FileSizeLimit.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace tessel::test
{
struct UnwritableTarget
{
    const char* what;
    juce::File file;              ///< the file chosen in the save dialog
    juce::String reason;          ///< how the message gives the reason
    std::string before;           ///< what the file holds before the save (empty: nothing there)
    rlim_t sizeLimit = 0;         ///< 0: no limit; else no file may grow past this many bytes

    /** The file-size limit while the save runs, when the case has one. */
    std::unique_ptr<FileSizeLimit> limitWrites() const
    {
        return sizeLimit > 0 ? std::make_unique<FileSizeLimit> (sizeLimit) : nullptr;
    }
};

/** The places, made inside the folder, for a file called name (with a three-letter extension, so that a
    save dialog keeps it as it is). A save of more than 100 bytes fails at each. */
inline std::vector<UnwritableTarget> makeUnwritableTargets (const juce::File& folder, const juce::String& name)
{
    folder.createDirectory();
    std::vector<UnwritableTarget> targets;

    const auto plain = folder.getChildFile ("plain file");
    plain.replaceWithText ("a file where a folder would be made");
    targets.push_back ({"its folder cannot be made", plain.getChildFile ("sub").getChildFile (name),
                        "its folder cannot be made, since \"" + plain.getFullPathName() + "\" is a file, not a folder.",
                        {}, 0});

    const auto folderInPlace = folder.getChildFile ("folder").getChildFile (name);
    folderInPlace.createDirectory();
    targets.push_back ({"a folder in its place", folderInPlace, "it is a folder.", {}, 0});

    const auto old = folder.getChildFile (name);
    const std::string oldBytes ("the old file");
    old.replaceWithData (oldBytes.data(), oldBytes.size());
    targets.push_back ({"the disk fills up", old, "it would be larger than the largest file this program may write (100 bytes).",
                        oldBytes, 100});

    return targets;
}

/** The bytes of the file; empty when there is none. */
inline std::string bytesIn (const juce::File& file)
{
    juce::MemoryBlock block;

    if (file.existsAsFile())
        file.loadFileAsData (block);

    return bytesOf (block);
}
} // namespace tessel::test
