/*
 * Routes every modal menu, file dialog, replace prompt and warning through one chooser. get()
 * returns the installed object when one is set, and otherwise a function-local NativeChooser that
 * calls JUCE's modal APIs. When JUCE_MODAL_LOOPS_PERMITTED is off, each native call shows nothing
 * and answers as if cancelled: 0, a default File, false, or no message. install keeps a raw
 * pointer without owning it, so whoever installs a chooser must call install (nullptr) before that
 * object is destroyed.
 */
#include "model/ChooserSeam.h"

namespace
{
/** Shows the real modal menus and dialogs. */
class NativeChooser final : public ChooserSeam
{
public:
    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
       #if JUCE_MODAL_LOOPS_PERMITTED
        return menu.showMenu (options);
       #else
        juce::ignoreUnused (menu, options);
        return 0;
       #endif
    }

    juce::File browseForFile (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                              bool save, bool warnAboutOverwriting) override
    {
       #if JUCE_MODAL_LOOPS_PERMITTED
        juce::FileChooser chooser (title, initial, patterns);

        // Both dialog calls return false on cancel, and that becomes a default File, so callers
        // test for File() rather than for a flag.
        if (save)
            return chooser.browseForFileToSave (warnAboutOverwriting) ? chooser.getResult() : juce::File();

        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
       #else
        juce::ignoreUnused (title, initial, patterns, save, warnAboutOverwriting);
        return {};
       #endif
    }
};

// Not owned. Written by install and read by get, both on the message thread only, so it has no
// locking.
ChooserSeam* installed = nullptr;
} // namespace

// The default prompt and message are real modal boxes. A scripted chooser may override both to
// answer without a window.
bool ChooserSeam::confirmReplace (const juce::File& file)
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                               "File already exists",
                                               "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                                               "Replace",
                                               "Cancel");
   #else
    juce::ignoreUnused (file);
    return false;
   #endif
}

void ChooserSeam::showMessage (const juce::String& title, const juce::String& message)
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
   #else
    juce::ignoreUnused (title, message);
   #endif
}

ChooserSeam& ChooserSeam::get()
{
    // Built on the first call and kept until exit. It is returned only while nothing is installed.
    static NativeChooser native;
    return installed != nullptr ? *installed : native;
}

void ChooserSeam::install (ChooserSeam* chooser)
{
    installed = chooser;
}
