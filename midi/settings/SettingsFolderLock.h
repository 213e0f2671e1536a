#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/**
    An exclusive lock on a settings folder, held for the lifetime of this object.

    Several instances of the plug-in share one settings folder, in one host or in several. Whoever changes a
    file there holds this lock from reading what is on disk until the new copy has replaced it, so that two
    instances never merge into the same old copy and one of them silently undoes the other's work. Nothing
    is written there without it: a writer that cannot have it keeps its changes for a later try.

    The lock is an advisory lock on the hidden file ".tessel.lock" inside the folder (created with the
    folder when missing). It excludes other processes and other instances inside this process alike, since
    each object opens the file anew. A lock file this user may not write (another user left it) is locked
    through a read-only handle, which locks as well; when the lock file cannot be opened at all (a link or
    a folder in its place, or no permission to read it), the folder itself is locked instead, which every
    instance facing the same folder then does too. Outside a Batch it is not re-entrant: a thread that holds
    it must not take it again.

    Waiting is bounded and short: a host that stopped while it held the lock must not freeze this one. When
    the lock cannot be had in time (busy()) or the folder cannot be made or locked (cannotLock()), isLocked()
    is false and nothing may be written. Work that writes several files (a close) does it in one Batch, so
    that it waits once for all of them.

    Threads: any thread; one object belongs to the thread that made it.
*/
class SettingsFolderLock
{
    /** What taking the lock came to, and the handle that holds it. */
    struct Hold;

public:
    /** Takes the lock on the folder, waiting at most timeoutMs milliseconds for another holder. Inside a
        Batch of the folder on this thread, shares the batch's hold instead (see Batch). */
    explicit SettingsFolderLock (const juce::File& folder, int timeoutMs = defaultTimeoutMs);

    /** Releases the lock (a batch's hold lasts as long as the batch). */
    ~SettingsFolderLock();

    /** True when this object holds the lock. */
    bool isLocked() const noexcept;

    /** True when another holder kept the lock for the whole wait. */
    bool busy() const noexcept;

    /** Why the lock could not be taken when another holder was not the cause, in plain words ("the folder
        ... could not be created: ..."); empty otherwise. */
    const juce::String& failureReason() const noexcept;

    /** The longest wait of a writer: short enough for the message thread, far longer than a settings
        write takes. */
    static constexpr int defaultTimeoutMs = 250;

    /** The name of the lock file inside the folder. */
    static constexpr const char* lockFileName = ".tessel.lock";

    /**
        One wait for many writes. While a batch lasts, every lock of its folder taken on the thread that made
        the batch shares one hold: the first of them takes it (waiting as long as it was asked to), every
        later one takes its outcome at once, locked or busy, without waiting again. The hold is released when
        the batch ends. Nothing is locked while no writer asks, so a batch with nothing to write never waits.
        A batch inside another batch of the same folder adds nothing.
    */
    class Batch
    {
    public:
        explicit Batch (const juce::File& folder);
        ~Batch();

    private:
        friend class SettingsFolderLock;

        juce::File folder;
        std::unique_ptr<Hold> hold;
        Batch* outer = nullptr;
        bool registered = false;

        JUCE_DECLARE_NON_COPYABLE (Batch)
    };

private:
    std::unique_ptr<Hold> ownHold;
    const Hold* hold = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFolderLock)
};
