#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The one road through which every pop-up menu and file dialog is shown. The production chooser shows
    the real modal menu or dialog; tests install a scripted one that answers without any window.

    After a call returns, the caller must check (with a SafePointer) that its component still exists:
    the host may have closed the editor while the menu or dialog was open.

    Threads: message thread only.
*/
class ChooserSeam
{
public:
    virtual ~ChooserSeam() = default;

    /** Shows the menu modally; returns the chosen item's id, or 0 when the menu was dismissed. */
    virtual int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    /** Shows a file dialog modally; returns the chosen file, or a default File when cancelled.
        A save dialog warns before overwriting when warnAboutOverwriting is set. */
    virtual juce::File browseForFile (const juce::String& title,
                                      const juce::File& initialFileOrFolder,
                                      const juce::String& patterns,
                                      bool save,
                                      bool warnAboutOverwriting) = 0;

    /** Asks, modally, whether an existing file may be replaced; true when the user agrees. A save asks
        this itself when the name it will really write differs from the one the dialog checked. */
    virtual bool confirmReplace (const juce::File& file);

    /** Tells the user something they must know (a file that could not be written, a file refused on
        loading and why), modally, with one button to close the message. */
    virtual void showMessage (const juce::String& title, const juce::String& message);

    /** The chooser in use: the installed one, or the real one when none is installed. */
    static ChooserSeam& get();

    /** Installs a chooser (not owned); nullptr goes back to the real one. */
    static void install (ChooserSeam* chooser);
};
