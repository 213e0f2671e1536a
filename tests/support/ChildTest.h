#pragma once

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace tessel::test
{
/** Starts the named test of this program (a disabled one, as a rule) in a child process of its own with these
    settings in its environment, and returns the child's process id without waiting for it. */
inline pid_t startChildTest (const std::string& test, const std::vector<std::pair<std::string, std::string>>& environment)
{
    const auto filter = "--gtest_filter=" + test;
    const auto child = ::fork();

    if (child == 0)
    {
        // A child left behind by a parent that failed before it ended the child goes with the parent.
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);

        for (const auto& [name, value] : environment)
            ::setenv (name.c_str(), value.c_str(), 1);

        // Its test runner's report is no part of the parent's.
        if (const auto quiet = ::open ("/dev/null", O_WRONLY | O_CLOEXEC); quiet >= 0)
            ::dup2 (quiet, STDOUT_FILENO);

        ::execl ("/proc/self/exe", "/proc/self/exe", "--gtest_also_run_disabled_tests", filter.c_str(), (char*) nullptr);
        ::_exit (127);
    }

    return child;
}

/** Runs the named test in a child process as startChildTest does; returns how the child ended (as waitpid
    gives it). */
inline int runChildTest (const std::string& test, const std::vector<std::pair<std::string, std::string>>& environment)
{
    int status = 0;
    ::waitpid (startChildTest (test, environment), &status, 0);
    return status;
}
} // namespace tessel::test
