#pragma once

#include "support/FileSizeLimit.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tessel::test
{
/**
    A folder on a small disk of its own that a test fills and frees: a 1 MiB memory file system mounted
    there when this process may mount one (root), filled by a filler file until nothing more fits.
    Elsewhere the folder stays on the ordinary disk and "full" is this process's limit on the size of the
    files it writes (writes then fail as on a full disk).
*/
class SmallDisk
{
public:
    explicit SmallDisk (const juce::File& folderToUse)
        : folder (folderToUse)
    {
        folder.createDirectory();
        mounted = ::mount ("tessel-small", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=1m,mode=0777") == 0;
    }

    ~SmallDisk()
    {
        limit.reset();

        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    /** True when the folder is a file system of its own. */
    bool isOwnFileSystem() const noexcept { return mounted; }

    /** Leaves no room for anything more. */
    void fill()
    {
        if (! mounted)
        {
            limit.emplace (0);
            return;
        }

        const auto handle = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(),
                                    O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE (handle, 0);
        char block[4096] = {};

        for (const size_t size : { sizeof (block), (size_t) 1 })
            while (::write (handle, block, size) > 0)
            {
            }

        ::close (handle);
    }

    /** Frees the room fill took. */
    void free()
    {
        limit.reset();
        folder.getChildFile ("filler").deleteFile();
    }

private:
    juce::File folder;
    bool mounted = false;
    std::optional<FileSizeLimit> limit;
};
} // namespace tessel::test
