#include "midi/SettingsFolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
/** Pause between two attempts while another holder keeps the lock. */
constexpr int retryPauseMs = 2;
} // namespace

SettingsFolderLock::SettingsFolderLock (const juce::File& folder, int timeoutMs)
{
    if (folder.getFullPathName().isEmpty() || ! folder.createDirectory().wasOk())
        return;

    const auto path = folder.getChildFile (lockFileName).getFullPathName();

    // O_NOFOLLOW: the lock file is never a link that would make us create or lock a file elsewhere.
    handle = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);

    if (handle < 0)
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

        // Any answer but "someone else holds it" means this file system cannot lock: give up at once.
        if (error != EWOULDBLOCK || juce::Time::getMillisecondCounterHiRes() >= deadline)
            return;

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
