#pragma once

#include <juce_core/juce_core.h>

namespace tessel::test
{
/** Points HOME at a new temporary folder for its lifetime, and TMPDIR (the user's temporary folder) at the
    folder "tmp" inside it, then restores both and deletes the folder. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    juce::File getFolder() const { return folder; }

private:
    juce::File folder;
    juce::String previous, previousTemp;
    bool hadPrevious = false, hadPreviousTemp = false;

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};

/** Runs the message loop of the calling (message) thread for about the given time. */
void runMessageLoopFor (int milliseconds);

/** Runs the message loop until the condition holds or the time runs out; returns the condition. */
bool runMessageLoopUntil (std::function<bool()> condition, int timeoutMilliseconds = 5000);

/** The names of the hidden temporaries that writers leave in the folder (".<name>_temp..."). */
juce::StringArray temporariesIn (const juce::File& folder);
} // namespace tessel::test
