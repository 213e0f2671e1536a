#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tessel::test
{
/** A host's audio thread: runs one job at a time and tells whether it finished within the time given. */
class AudioThread
{
public:
    AudioThread() : thread ([this] { loop(); }) {}

    ~AudioThread()
    {
        {
            const std::lock_guard<std::mutex> sl (mutex);
            quit = true;
        }
        changed.notify_all();
        thread.join();
    }

    /** Runs the job there; false when it has not finished after timeoutMs (it then goes on meanwhile). */
    bool run (std::function<void()> job, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> sl (mutex);
        changed.wait (sl, [this] { return pending == nullptr; });
        pending = std::move (job);
        ++posted;
        changed.notify_all();
        const auto mine = posted;
        return changed.wait_for (sl, std::chrono::milliseconds (timeoutMs), [this, mine] { return done >= mine; });
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> sl (mutex);

        for (;;)
        {
            changed.wait (sl, [this] { return quit || pending != nullptr; });

            if (pending == nullptr)
                return;

            auto job = std::move (pending);
            pending = nullptr;
            sl.unlock();
            job();
            sl.lock();
            ++done;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    int posted = 0, done = 0;
    bool quit = false;
    std::thread thread;
};
} // namespace tessel::test
