#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/**
    What the user must be told about the settings folder's files: a write that failed and why, a file that
    was refused, where a session's changes were kept. Each notice is told once (a second notice with the
    same key is dropped); the editor takes the waiting ones and shows them.

    A notice raised when no editor can show it any more (the plug-in closing) is kept for the next session
    in a small file of its own in the settings folder, which the next set-up takes up.

    Threads: any thread; one lock guards the list. The listener is called on the thread that added the
    notice, without the lock held.
*/
class SettingsNotices
{
public:
    struct Notice
    {
        juce::String title, text;
    };

    /** Adds the notice unless one with this key was added before. */
    void tell (const juce::String& key, const juce::String& title, const juce::String& text);

    /** The notices not shown yet, in the order they came; the list is emptied. Files of earlier sessions
        whose notices are among them are removed. */
    std::vector<Notice> take();

    /** True when notices wait to be shown. */
    bool hasWaiting() const;

    /** Called after each added notice (nullptr: nobody). */
    void setListener (std::function<void()> listener);

    /** Writes every notice still waiting into new files in the folder, for the next session. Nothing is
        overwritten: each file has a new name. */
    void keepForNextSession (const juce::File& folder);

    /** Takes up the notices that earlier sessions kept in the folder. */
    void takeUpEarlierNotices (const juce::File& folder);

    /** True when the name is that of a notice file kept for the next session. */
    static bool isNoticeFileName (const juce::String& name);

private:
    mutable juce::CriticalSection lock;
    juce::StringArray keys;
    std::vector<Notice> waiting;
    juce::Array<juce::File> earlierFiles;
    std::function<void()> onTold;
};
