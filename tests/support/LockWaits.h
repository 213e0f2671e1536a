#pragma once

#include "midi/settings/SettingsFolder.h"

#include <atomic>

namespace tessel::test
{
/** Counts, while it lives, how often a lock on a settings folder had to wait for another holder (each wait
    lasts at most the lock's timeout). One at a time. */
class LockWaits
{
public:
    LockWaits()
    {
        count = 0;
        SettingsFolder::stepReached = [] (const char* step, const juce::String&)
        {
            if (juce::String (step) == "waited")
                ++count;
        };
    }

    ~LockWaits() { SettingsFolder::stepReached = nullptr; }

    /** The waits since the last call. */
    int take() { return count.exchange (0); }

private:
    static inline std::atomic<int> count { 0 };

    JUCE_DECLARE_NON_COPYABLE (LockWaits)
};
} // namespace tessel::test
