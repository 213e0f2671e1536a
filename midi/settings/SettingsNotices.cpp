/*
 * Queues notices about settings files for the user, and shows them. Each notice is queued under a
 * lock, keyed so that the same notice is queued only once, and the listener is called after the
 * lock is released. take hands over every waiting notice in one swap. show gives each file its
 * name for telling inside one folder batch, shows the message, then marks the files told in a
 * second batch. tellOfUntoldFiles tidies the settings folder and each outside folder, and queues
 * one onlyIfUntold notice for each original and kind it finds.
 */
#include "midi/settings/SettingsNotices.h"

#include "midi/settings/KeptFiles.h"
#include "midi/settings/SettingsFolder.h"
#include "model/ChooserSeam.h"

#include <algorithm>

namespace
{
/** Names longer lists of files are cut to: the rest are counted. */
constexpr int mostNamesListed = 5;

// Every notice text quotes paths in this exact form, which lets show find a file's path in the
// text and swap it for a new one.
juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

/** "a", "a" and "b", "a", "b" and "c", ...; past mostNamesListed, "and N more beside them". */
juce::String listOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    // Only the first mostNamesListed names are quoted: seven files give five names joined by
    // commas, then "and 2 more beside them", with no "and" before the fifth name.
    for (int i = 0; i < files.size() && i < mostNamesListed; ++i)
        names.add (quoted (files[i]));

    if (files.size() > mostNamesListed)
        return names.joinIntoString (", ") + " and " + juce::String (files.size() - mostNamesListed) + " more beside them";

    // No files give an empty string; one file gives just its quoted name.
    if (names.size() <= 1)
        return names.joinIntoString ({});

    // For a, b and c this joins a and b with ", " and then adds " and c".
    return names.joinIntoString (", ", 0, names.size() - 1) + " and " + names[names.size() - 1];
}
} // namespace

void SettingsNotices::tell (const juce::String& key, const juce::String& title, const juce::String& text,
                            const juce::Array<juce::File>& files)
{
    std::function<void()> listener;

    {
        const juce::ScopedLock sl (lock);

        // A key seen before is dropped, even when its notice has already been taken and shown.
        if (keys.contains (key))
            return;

        keys.add (key);
        waiting.push_back ({ title, text, files, false });
        // The listener is copied here and called once the lock is released, so it never runs while
        // the lock is held.
        listener = onTold;
    }

    if (listener)
        listener();
}

std::vector<SettingsNotices::Notice> SettingsNotices::take()
{
    std::vector<Notice> taken;
    const juce::ScopedLock sl (lock);
    // The swap leaves the queue empty and returns the notices in the order they were queued.
    taken.swap (waiting);
    return taken;
}

void SettingsNotices::show (Notice notice)
{
    // An onlyIfUntold notice none of whose files is untold any more is dropped without a message.
    if (notice.onlyIfUntold && std::none_of (notice.files.begin(), notice.files.end(), KeptFiles::isUntold))
        return;

    // The files of one notice share a folder: one wait for its lock before the message, one after it.
    const auto folder = notice.files.isEmpty() ? juce::File() : notice.files[0].getParentDirectory();

    {
        const SettingsFolderLock::Batch batch (folder);

        for (auto& file : notice.files)
        {
            if (file == juce::File())
                continue;

            const auto named = KeptFiles::nameToTell (file);
            // The message then names the file under its new name; this depends on the text having
            // been built with quoted.
            notice.text = notice.text.replace (quoted (file), quoted (named));
            file = named;
        }
    }

    // The first batch ended at the brace above, so no folder lock is held while the message is up.
    ChooserSeam::get().showMessage (notice.title, notice.text);
    const SettingsFolderLock::Batch batch (folder);

    for (const auto& file : notice.files)
        KeptFiles::markTold (file);
}

void SettingsNotices::tellAgain (const Notice& notice)
{
    std::function<void()> listener;

    {
        const juce::ScopedLock sl (lock);
        // No key check is made here, so a notice that was already taken can be queued again
        // although its key is recorded.
        waiting.push_back (notice);
        listener = onTold;
    }

    if (listener)
        listener();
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

juce::String SettingsNotices::keptText (const juce::File& original, const juce::Array<juce::File>& kept, bool outside)
{
    // For three kept files the text reads "..., in 3 sessions. Your changes of those sessions were
    // kept in" followed by the list.
    const auto several = kept.size() > 1;
    return KeptFiles::describe (original.getFileName()) + " " + quoted (original)
         + " could not be written when the plug-in closed" + (outside ? ", nor a file beside it" : "")
         + (several ? ", in " + juce::String (kept.size()) + " sessions. Your changes of those sessions were kept in "
                    : juce::String (". Your changes of that session were kept in "))
         + listOf (kept) + ".";
}

juce::String SettingsNotices::damagedText (const juce::File& library, const juce::Array<juce::File>& copies)
{
    // A single copy (or none) gets the wording for one damage, without a count.
    if (copies.size() <= 1)
        return "The program library " + quoted (library) + " was damaged. Its whole programs are the library now, "
               "and the file as it was is kept in " + listOf (copies) + ".";

    return "The program library " + quoted (library) + " was found damaged " + juce::String (copies.size())
         + " times. Its whole programs are the library now, and the file as it was each time is kept in "
         + listOf (copies) + ".";
}

juce::String SettingsNotices::keptOutsideText (const juce::String& whyNotBeside, const juce::String& what,
                                              const juce::File& outsideFolder)
{
    return " No file can be made beside it (" + whyNotBeside + "), so " + what + " will be kept in "
         + quoted (outsideFolder) + " when the plug-in closes.";
}

juce::String SettingsNotices::lostText (const juce::String& whyNotBeside, const juce::String& whyNotOutside)
{
    const auto outside = quoted (KeptFiles::getOutsideFolder());
    // When both reasons are the same it is named once; otherwise each place is given with its own
    // reason.
    const auto where = whyNotBeside == whyNotOutside
                           ? " anywhere else (beside it or in " + outside + "): " + whyNotBeside
                           : " anywhere else: beside it, " + whyNotBeside + "; in " + outside + ", " + whyNotOutside;
    return " Nor can your changes be kept" + where + ". They are kept only while the plug-in is open and are lost "
           "when it closes, unless the cause is mended before then.";
}

void SettingsNotices::tellOfUntoldFiles (const juce::File& folder)
{
    const auto tellFrom = [this, &folder] (const std::vector<KeptFiles::Found>& found, bool outside)
    {
        // i jumps to j, the start of the next group, so each found entry goes into exactly one
        // notice.
        for (size_t i = 0; i < found.size();)
        {
            // One notice for each original and kind: the list is sorted by them.
            juce::Array<juce::File> files;
            auto j = i;

            for (; j < found.size() && found[j].originalName == found[i].originalName && found[j].kind == found[i].kind; ++j)
                files.add (found[j].file);

            const auto original = folder.getChildFile (found[i].originalName);
            const auto text = found[i].kind == KeptFiles::Kind::damaged ? damagedText (original, files)
                                                                        : keptText (original, files, outside);
            // The key is built from the group's full paths, so a later tidy that finds the same
            // files queues nothing new.
            juce::String key ("untold");

            for (const auto& file : files)
                key << "|" << file.getFullPathName();

            std::function<void()> listener;

            {
                const juce::ScopedLock sl (lock);

                if (! keys.contains (key))
                {
                    keys.add (key);
                    waiting.push_back ({ KeptFiles::titleFor (found[i].originalName), text, files, true });
                    listener = onTold;
                }
            }

            if (listener)
                listener();

            i = j;
        }
    };

    // The settings folder's own files are told as not outside; each outside folder is tidied
    // through its open handle.
    tellFrom (KeptFiles::tidy (folder), false);

    for (const auto& outside : KeptFiles::findOutsideFolders())
        tellFrom (KeptFiles::tidy (outside.getHandle(), outside.getFile(), true), true);
}
