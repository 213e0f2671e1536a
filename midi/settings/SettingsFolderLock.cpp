#include "midi/settings/SettingsFolderLock.h"

#include "midi/settings/SettingsFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct SettingsFolderLock::Hold
{
    Hold (const juce::File& folder, int timeoutMs);
    ~Hold();

    bool openHandle (const juce::File& folder);

    int handle = -1;
    bool locked = false;
    bool wasBusy = false;
    juce::String reason;
};

namespace
{
/** Pause between two attempts while another holder keeps the lock. */
constexpr int retryPauseMs = 2;

/** The innermost batch of this thread, whose outer ones are chained behind it. */
thread_local SettingsFolderLock::Batch* innermostBatch = nullptr;
} // namespace

bool SettingsFolderLock::Hold::openHandle (const juce::File& folder)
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

SettingsFolderLock::Hold::Hold (const juce::File& folder, int timeoutMs)
{
    if (folder.getFullPathName().isEmpty())
    {
        reason = "no settings folder is known";
        return;
    }

    // A folder that is there but cannot be looked into (its parent is closed to this user) can be neither
    // made nor locked.
    if (struct stat info {}; ::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 && errno == EACCES)
    {
        reason = "the folder \"" + folder.getFullPathName() + "\" cannot be looked into";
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
    bool waited = false;

    for (;;)
    {
        if (::flock (handle, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            break;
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
            break;
        }

        waited = true;
        juce::Thread::sleep (retryPauseMs);
    }

    if (waited && SettingsFolder::stepReached != nullptr)
        SettingsFolder::stepReached ("waited", folder.getFileName());
}

SettingsFolderLock::Hold::~Hold()
{
    // Closing the file releases the lock with it.
    if (handle >= 0)
        ::close (handle);
}

//==============================================================================
SettingsFolderLock::SettingsFolderLock (const juce::File& folder, int timeoutMs)
{
    for (auto* batch = innermostBatch; batch != nullptr; batch = batch->outer)
    {
        if (batch->folder == folder)
        {
            // The first lock of the batch takes the hold; the others share its outcome without waiting.
            if (batch->hold == nullptr)
                batch->hold = std::make_unique<Hold> (folder, timeoutMs);

            hold = batch->hold.get();
            return;
        }
    }

    ownHold = std::make_unique<Hold> (folder, timeoutMs);
    hold = ownHold.get();
}

SettingsFolderLock::~SettingsFolderLock() = default;

bool SettingsFolderLock::isLocked() const noexcept { return hold->locked; }
bool SettingsFolderLock::busy() const noexcept { return hold->wasBusy; }
const juce::String& SettingsFolderLock::failureReason() const noexcept { return hold->reason; }

//==============================================================================
SettingsFolderLock::Batch::Batch (const juce::File& folderToLock)
    : folder (folderToLock),
      outer (innermostBatch)
{
    // Inside a batch of the same folder, that batch's hold is the one to share.
    for (auto* batch = outer; batch != nullptr; batch = batch->outer)
        if (batch->folder == folder)
            return;

    innermostBatch = this;
    registered = true;
}

SettingsFolderLock::Batch::~Batch()
{
    if (! registered)
        return;

    // Batches live on the stack of their thread, so the one that ends is the innermost.
    jassert (innermostBatch == this);
    innermostBatch = outer;
}
