#pragma once

#include "midi/settings/SettingsFolderLock.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::test
{
/**
    Another instance, in a process of its own, that takes the settings folder's lock and is stopped
    (SIGSTOP) while it holds it, as a host stopped in a debugger or suspended by the system would be. When
    it is resumed it finishes its write (when one was given: the file replaced atomically by the bytes, as
    this system's writer does) and releases the lock by ending.

    The child uses system calls only: it was forked from a process with threads.
*/
class StoppedLockHolder
{
public:
    /** Starts the holder; returns once it holds the lock and has stopped. */
    StoppedLockHolder (const juce::File& folder, const juce::File& fileToWrite = {}, const juce::MemoryBlock& bytes = {})
    {
        folder.createDirectory();
        const auto lockPath = folder.getChildFile (SettingsFolderLock::lockFileName).getFullPathName().toStdString();
        const auto target = fileToWrite.getFullPathName().toStdString();
        const auto temporary = fileToWrite.getSiblingFile (".holder-copy").getFullPathName().toStdString();

        const auto parent = ::getpid();
        child = ::fork();

        if (child == 0)
        {
            // Ends with the test process, even stopped: a test that dies must not leave it holding the
            // lock and the test runner's output pipe.
            if (::prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
                ::_exit (4);

            auto handle = ::open (lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);

            if (handle < 0)
                handle = ::open (lockPath.c_str(), O_RDONLY | O_CLOEXEC);

            if (handle < 0 || ::flock (handle, LOCK_EX) != 0)
                ::_exit (2);

            ::raise (SIGSTOP);

            if (! target.empty())
            {
                const auto out = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

                if (out < 0 || ::write (out, bytes.getData(), bytes.getSize()) != (ssize_t) bytes.getSize()
                    || ::fsync (out) != 0 || ::close (out) != 0 || ::rename (temporary.c_str(), target.c_str()) != 0)
                    ::_exit (3);
            }

            ::_exit (0);
        }

        // Stopped means it holds the lock.
        int status = 0;
        EXPECT_EQ (::waitpid (child, &status, WUNTRACED), child);
        EXPECT_TRUE (WIFSTOPPED (status)) << "the holder did not take the lock";
    }

    ~StoppedLockHolder() { resume(); }

    /** Lets the holder finish its write and end; returns once it has. True when its write was done. */
    bool resume()
    {
        if (child <= 0)
            return finished;

        ::kill (child, SIGCONT);
        int status = 0;
        ::waitpid (child, &status, 0);
        child = -1;
        finished = WIFEXITED (status) && WEXITSTATUS (status) == 0;
        return finished;
    }

private:
    pid_t child = -1;
    bool finished = false;
};
} // namespace tessel::test
