#include "midi/SettingsFolderLock.h"

#include "midi/SettingsFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Pause between two attempts while another holder keeps the lock. */
constexpr int retryPauseMs = 2;
} // namespace

bool SettingsFolderLock::openHandle (const juce::File& folder)
{
    const auto path = folder.getChildFile (lockFileName).getFullPathName();

    // O_NOFOLLOW: the lock file is never a link that would make us create or lock a file elsewhere. Made
    // writable for everyone, so that whoever shares the folder can open it as this user did.
    handle = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);

    if (handle >= 0)
    {
        struct stat info {};

        if (::fstat (handle, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 0666) != 0666)
            ::fchmod (handle, 0666);

        return true;
    }

    // A lock file that another user left, or one in a folder this user may not write: a read-only handle
    // locks just as well.
    handle = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);

    if (handle >= 0)
        return true;

    // Nothing usable by that name: the folder itself is locked, as every instance facing it then does.
    const auto error = errno;
    handle = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (handle >= 0)
        return true;

    reason = "its lock file \"" + path + "\" could not be opened: " + SettingsFolder::describeError (error);
    return false;
}

SettingsFolderLock::SettingsFolderLock (const juce::File& folder, int timeoutMs)
{
    if (folder.getFullPathName().isEmpty())
    {
        reason = "no settings folder is known";
        return;
    }

    if (const auto made = folder.createDirectory(); made.failed())
    {
        reason = "the folder \"" + folder.getFullPathName() + "\" could not be created: "
               + SettingsFolder::describeError (0, made.getErrorMessage());
        return;
    }

    if (! openHandle (folder))
        return;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, timeoutMs);

    for (;;)
    {
        if (::flock (handle, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }

        const auto error = errno;

        if (error == EINTR)
            continue;

        if (error != EWOULDBLOCK)
        {
            reason = "the folder \"" + folder.getFullPathName() + "\" cannot be locked: "
                   + SettingsFolder::describeError (error);
            return;
        }

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            wasBusy = true;
            return;
        }

        juce::Thread::sleep (retryPauseMs);
    }
}

SettingsFolderLock::~SettingsFolderLock()
{
    if (handle >= 0)
    {
        // Closing the file releases the lock with it.
        ::close (handle);
    }
}
