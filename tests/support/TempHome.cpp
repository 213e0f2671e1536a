#include "support/TempHome.h"

#include <juce_events/juce_events.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tessel::test
{
TempHome::TempHome()
{
    // Test processes run side by side: a name checked and then created could be taken by another process
    // in between, so the name carries this process's id and a random part, and mkdir itself decides.
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Random random;

    for (;;)
    {
        folder = temp.getChildFile ("tessel-home-" + juce::String ((int) getpid()) + "-"
                                    + juce::String::toHexString (random.nextInt64()));
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
            break;
    }

    if (const char* old = std::getenv ("HOME"))
    {
        previous = old;
        hadPrevious = true;
    }
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

    // What the plug-in keeps outside its settings folder goes into the user's temporary folder: each test
    // has its own.
    if (const char* old = std::getenv ("TMPDIR"))
    {
        previousTemp = old;
        hadPreviousTemp = true;
    }

    const auto temporary = folder.getChildFile ("tmp");
    ::mkdir (temporary.getFullPathName().toRawUTF8(), 0700);
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
}

TempHome::~TempHome()
{
    if (hadPrevious)
        setenv ("HOME", previous.toRawUTF8(), 1);
    else
        unsetenv ("HOME");

    if (hadPreviousTemp)
        setenv ("TMPDIR", previousTemp.toRawUTF8(), 1);
    else
        unsetenv ("TMPDIR");

    folder.deleteRecursively();
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool runMessageLoopUntil (std::function<bool()> condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

juce::StringArray temporariesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().contains ("_temp"))
            names.add (entry.getFile().getFileName());

    return names;
}
} // namespace tessel::test
