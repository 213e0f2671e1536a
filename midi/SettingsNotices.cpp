/*
 * Collects notices for the user under one lock and hands them out in arrival order through take,
 * each key told once. Notices still waiting at closing are written by keepForNextSession into
 * files named from noticeFilePrefix and noticeFileSuffix. takeUpEarlierNotices reads those files
 * back as notices keyed by file name and remembers the files, which the next take deletes.
 */
#include "midi/SettingsNotices.h"

#include "midi/SettingsFolder.h"

namespace
{
const juce::String noticeFilePrefix (".tessel-notice-");
const juce::String noticeFileSuffix (".txt");

/** A kept notice far larger than any written here is not ours. */
constexpr size_t largestNoticeFile = 64 * 1024;
} // namespace

void SettingsNotices::tell (const juce::String& key, const juce::String& title, const juce::String& text)
{
    // Copied under the lock and called after it is released, so other threads are not held up
    // while the listener runs.
    std::function<void()> listener;

    {
        const juce::ScopedLock sl (lock);

        // A repeated key is dropped without calling the listener; keys are never cleared.
        if (keys.contains (key))
            return;

        keys.add (key);
        waiting.push_back ({ title, text });
        listener = onTold;
    }

    if (listener)
        listener();
}

std::vector<SettingsNotices::Notice> SettingsNotices::take()
{
    std::vector<Notice> taken;
    juce::Array<juce::File> shownFiles;

    {
        const juce::ScopedLock sl (lock);
        taken.swap (waiting);
        // Earlier sessions' files are deleted only once their notices are handed out, and outside
        // the lock.
        shownFiles.swapWith (earlierFiles);
    }

    for (const auto& file : shownFiles)
        file.deleteFile();

    return taken;
}

bool SettingsNotices::hasWaiting() const
{
    const juce::ScopedLock sl (lock);
    return ! waiting.empty();
}

void SettingsNotices::setListener (std::function<void()> listener)
{
    const juce::ScopedLock sl (lock);
    onTold = std::move (listener);
}

bool SettingsNotices::isNoticeFileName (const juce::String& name)
{
    return name.startsWith (noticeFilePrefix) && name.endsWith (noticeFileSuffix);
}

void SettingsNotices::keepForNextSession (const juce::File& folder)
{
    const juce::ScopedLock sl (lock);

    for (const auto& notice : waiting)
    {
        // A name of its own: written without the folder's lock (the plug-in is closing and may not wait),
        // it can never replace anything another instance wrote.
        const auto file = SettingsFolder::freeFileBeside (
            folder.getChildFile (noticeFilePrefix + juce::String (juce::Time::currentTimeMillis()) + noticeFileSuffix),
            juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
        // The first line is read back as the title.
        const auto text = notice.title + "\n" + notice.text;
        const auto utf8 = text.toUTF8();
        // sizeInBytes counts the terminating null, which is left out of the file.
        SettingsFolder::replaceFileWith (file, utf8.getAddress(), utf8.sizeInBytes() - 1);
    }

    waiting.clear();
}

void SettingsNotices::takeUpEarlierNotices (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, noticeFilePrefix + "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        // The wildcard matches only the prefix, so the suffix is checked here.
        if (! isNoticeFileName (file.getFileName()))
            continue;

        juce::MemoryBlock bytes;

        // Missing, oversized or unreadable files are skipped and stay on disk.
        if (! SettingsFolder::readWholeFile (file, bytes, largestNoticeFile))
            continue;

        const auto text = bytes.toString();
        // Keyed by file name, so taking up the same folder twice adds each notice once.
        tell (file.getFileName(), text.upToFirstOccurrenceOf ("\n", false, false),
              text.fromFirstOccurrenceOf ("\n", false, false));

        const juce::ScopedLock sl (lock);
        // Remembered even when tell dropped the notice as a duplicate, so the next take still
        // deletes the file.
        earlierFiles.add (file);
    }
}
