#pragma once

#include "midi/settings/KeptFiles.h"
#include "midi/settings/SettingsFolder.h"

#include <juce_core/juce_core.h>

/**
    Changes to a file of the settings folder that could not be written yet (the folder's lock was busy, the
    disk full, the folder not writable) and that outlive the page that made them: the MIDI controller state
    keeps them, tries them again at each chance, and at the close keeps them in a new file beside the
    original (or outside the settings folder) when they still cannot be written. A page that opens again
    takes them back up.

    Threads: message thread, and the thread that closes the plug-in.
*/
class UnsavedChanges
{
public:
    virtual ~UnsavedChanges() = default;

    /** Writes the changes into their file, waiting at most lockWaitMs for the folder's lock. */
    virtual SettingsWrite write (int lockWaitMs) = 0;

    /** Keeps the changes whole in a new kept file (see KeptFiles::keep), without the folder's lock: a file
        of a new name replaces nothing. */
    virtual KeptFiles::Keeping keep() = 0;

    /** The file the changes belong to, as the user knows it. */
    virtual juce::File getFile() const = 0;

    /** The file they are written into: the same, or the file that stands in for it when it cannot be read. */
    virtual juce::File getTarget() const = 0;

    /** What the file holds, for the user ("The program library"). */
    virtual juce::String describe() const = 0;

    /** About how many bytes keeping them takes. */
    virtual size_t numBytesToKeep() const = 0;
};
