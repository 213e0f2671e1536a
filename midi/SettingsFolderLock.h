#pragma once

#include <juce_core/juce_core.h>

/**
    An exclusive lock on a settings folder, held for the lifetime of this object.

    Several instances of the plug-in share one settings folder, in one host or in several. Whoever changes a
    file there holds this lock from reading what is on disk until the new copy has replaced it, so that two
    instances never merge into the same old copy and one of them silently undoes the other's work.

    The lock is an advisory lock on the hidden file ".tessel.lock" inside the folder (created with the
    folder when missing). It excludes other processes and other instances inside this process alike, since
    each object opens the file anew. It is not re-entrant: a thread that holds it must not take it again.

    Waiting is bounded: a host that stopped while it held the lock must not freeze this one. When the lock
    cannot be had in time, or the folder cannot hold a lock file, isLocked() is false and the caller decides
    whether to go on without it.

    Threads: any thread; one object belongs to the thread that made it.
*/
class SettingsFolderLock
{
public:
    /** Takes the lock on the folder, waiting at most timeoutMs milliseconds for another holder. */
    explicit SettingsFolderLock (const juce::File& folder, int timeoutMs = defaultTimeoutMs);

    /** Releases the lock. */
    ~SettingsFolderLock();

    /** True when this object holds the lock. */
    bool isLocked() const noexcept { return locked; }

    /** How long a writer waits for another holder by default: far longer than any settings write takes. */
    static constexpr int defaultTimeoutMs = 3000;

    /** The name of the lock file inside the folder. */
    static constexpr const char* lockFileName = ".tessel.lock";

private:
    int handle = -1;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFolderLock)
};
