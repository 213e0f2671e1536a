#pragma once

#include "midi/SettingsFolder.h"

#include <juce_core/juce_core.h>

/**
    Changes to a file of the settings folder that could not be written yet (the folder's lock was busy, the
    disk full, the folder not writable) and that outlive the page that made them: the MIDI controller state
    keeps them, tries them again at each chance, and at the close keeps them in a file beside the original
    when they still cannot be written. A page that opens again takes them back up.

    Threads: message thread, and the thread that closes the plug-in.
*/
class UnsavedChanges
{
public:
    virtual ~UnsavedChanges() = default;

    /** Writes the changes into the file, waiting at most lockWaitMs for the folder's lock. */
    virtual SettingsWrite write (int lockWaitMs) = 0;

    /** Writes the changes whole into a new file beside the original, without the folder's lock (a file of
        a new name replaces nothing). Returns that file, or a default File with whyNot set. */
    virtual juce::File keepBeside (juce::String& whyNot) = 0;

    /** The file the changes belong to. */
    virtual juce::File getFile() const = 0;

    /** What the file holds, for the user ("The program library"). */
    virtual juce::String describe() const = 0;
};
