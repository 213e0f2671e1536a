#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cmath>
#include <semaphore.h>
#include <time.h>

/**
    A counting semaphore whose waits sleep in the kernel until they are released or their deadline on the
    system's monotonic clock has passed. They neither spin nor give the core away before they sleep, so a
    wait of a millisecond takes about a millisecond also while every core is busy. (The standard library's
    timed wait that we build with spins and yields first, and with the cores busy every yield may cost a
    whole time slice: 20 to 40 ms for 1.)

    Threads: release() from any thread, the audio thread included: it takes no lock, allocates nothing and
    never waits. The waits from any thread that may wait.
*/
class WakeSemaphore
{
public:
    WakeSemaphore() noexcept { ::sem_init (&semaphore, 0, 0); }
    ~WakeSemaphore() { ::sem_destroy (&semaphore); }

    /** Lets one wait, now or later, return. */
    void release() noexcept { ::sem_post (&semaphore); }

    /** Waits until released. */
    void acquire() noexcept
    {
        while (::sem_wait (&semaphore) != 0 && errno == EINTR)
        {
        }
    }

    /** Waits until released or until ms milliseconds have passed; true when released. */
    bool tryAcquireFor (double ms) noexcept
    {
        timespec deadline {};
        ::clock_gettime (CLOCK_MONOTONIC, &deadline);

        const auto ns = (long long) deadline.tv_nsec + (long long) std::llround (juce::jmax (0.0, ms) * 1.0e6);
        deadline.tv_sec += (time_t) (ns / 1000000000LL);
        deadline.tv_nsec = (long) (ns % 1000000000LL);

        for (;;)
        {
            if (::sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) == 0)
                return true;

            if (errno != EINTR)
                return false;
        }
    }

private:
    sem_t semaphore;

    JUCE_DECLARE_NON_COPYABLE (WakeSemaphore)
};
