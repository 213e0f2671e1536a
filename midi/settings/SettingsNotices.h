#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/**
    What the user must be told about the settings folder's files: a write that failed and why, a file that
    was refused, where a session's changes were kept. Each notice is told once (a second notice with the
    same key is dropped); the editor takes the waiting ones and shows them.

    What an earlier session kept (kept files and damaged copies, see KeptFiles) needs no notice of its own:
    a start finds every such file that no editor has told of and tells it (tellOfUntoldFiles). A notice names
    each of its files under the name it has while it is on screen, and once it has been there they take the
    names it gave (show), so that no later editor, in this session or another, tells them again; a notice of
    such files that another editor told meanwhile is not shown. A notice that was never on screen leaves its
    files untold.

    Threads: any thread; one lock guards the list. The listener is called on the thread that added the
    notice, without the lock held.
*/
class SettingsNotices
{
public:
    struct Notice
    {
        juce::String title, text;
        juce::Array<juce::File> files;  ///< the kept files and copies it tells of
        bool onlyIfUntold = false;      ///< shown only while one of its files is not told of yet
    };

    /** Adds the notice unless one with this key was added before. files are those it tells of. */
    void tell (const juce::String& key, const juce::String& title, const juce::String& text,
               const juce::Array<juce::File>& files = {});

    /** The notices waiting to be shown, in the order they came; the list is emptied. Each is shown with show. */
    std::vector<Notice> take();

    /** Shows the notice (through the chooser, modally), unless another editor told its earlier sessions' files
        meanwhile: its text names each of its files as KeptFiles::nameToTell gives it right before, and once it
        has been on screen they take those names (KeptFiles::markTold). */
    static void show (Notice notice);

    /** Puts back a notice that was taken but could not be shown (its editor went meanwhile). */
    void tellAgain (const Notice& notice);

    /** True when notices wait to be shown. */
    bool hasWaiting() const;

    /** Called after each added notice (nullptr: nobody). */
    void setListener (std::function<void()> listener);

    /** Tells of the kept files and damaged copies that no editor has told of yet: those beside the settings
        files in the folder and those in the folders of ours outside it (KeptFiles::findOutsideFolders), each found
        by the one walk of its folder that also tidies it (KeptFiles::tidy). One notice for the files of one
        kind of each original in each folder. */
    void tellOfUntoldFiles (const juce::File& folder);

    /** What is told of kept files of the original: beside it, or in the folder outside (nothing could be
        written beside it). */
    static juce::String keptText (const juce::File& original, const juce::Array<juce::File>& kept, bool outside);

    /** What is told of copies of the damaged library. */
    static juce::String damagedText (const juce::File& library, const juce::Array<juce::File>& copies);

    /** What is said of changes that no file beside their own can take (whyNotBeside), when the folder
        outside can: " No file can be made beside it (...), so " + what + " will be kept in "<folder>" when the
        plug-in closes." what names the changes ("they", "the banks as you leave them in this session"). */
    static juce::String keptOutsideText (const juce::String& whyNotBeside, const juce::String& what,
                                         const juce::File& outsideFolder);

    /** What is said of changes that nothing at all can keep (see KeptFiles::placeToKeep): plainly, that they
        are lost when the plug-in closes unless the cause is mended first. */
    static juce::String lostText (const juce::String& whyNotBeside, const juce::String& whyNotOutside);

private:
    mutable juce::CriticalSection lock;
    juce::StringArray keys;
    std::vector<Notice> waiting;
    std::function<void()> onTold;
};
