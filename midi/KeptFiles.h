#pragma once

#include "midi/SettingsFolder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

/**
    The files the system makes beside the user's settings files when it cannot write into them: a kept file
    holds changes that could not be written into their file when the plug-in closed ("x4Lib_kept.m_l",
    "data_X4m_kept.mph", "mphedqvx_kept.dat", "mhxkvports_kept.dat", then "_kept_2", "_kept_3", ...), a
    damaged copy holds a damaged library as it was before it was repaired ("x4Lib_damaged.m_l", ...).

    Such a file is made under a new name in one step that never replaces anything (see
    SettingsFolder::writeNewFile), so that two instances keeping at once keep two files. It goes beside its
    original; when nothing can be written there (a read-only folder, a full disk, a folder that cannot be
    looked into), into a folder of the system's own in the user's temporary folder ("TesselKept-<user id>",
    made for this user alone).

    The files themselves are the record of what is still to be told: a file that an editor has told the
    user of gets a small hidden mark beside it (".x4Lib_kept_2.m_l.told"), made in one step that fails when
    the mark is there already, so that one editor alone tells each file, once. A start finds every such file
    without a mark and has it told, however many sessions passed without an editor and whichever step of a
    close a kill interrupted. A name whose mark outlived its file is not taken again before a start has
    cleared the mark away.

    Threads: any thread; the functions keep no state.
*/
class KeptFiles
{
public:
    /** The kinds of file made beside an original. */
    enum class Kind
    {
        kept,    ///< changes that could not be written into their original
        damaged  ///< a damaged original as it was before it was repaired
    };

    /** The n-th name (from 1) of a file of that kind beside the original named originalName: "x4Lib_kept.m_l",
        then "x4Lib_kept_2.m_l", ... */
    static juce::String nameFor (const juce::String& originalName, Kind kind, int n);

    /** The most numbered names tried for one new file: past them, the folder counts as full. */
    static constexpr int mostNames = 999;

    /** Writes the pieces into a new file of that kind beside the original (which need not exist), taking
        its permissions, under the first free name that no mark blocks. Returns it, or a default File with
        whyNot set. */
    static juce::File writeBeside (const juce::File& original, Kind kind, std::initializer_list<SettingsFolder::Piece> pieces,
                                   juce::String* whyNot = nullptr);

    /** Where a session's changes go while their original (named originalName, beside refused) cannot be
        read: the first of its kept names that is missing (and not marked as told), or whose file canTakeUp
        accepts, to be written again. A default File, with whyNot set, when none is (the folder cannot be
        looked into, every name is taken). */
    static juce::File sessionFileBeside (const juce::File& refused, const juce::String& originalName,
                                         const std::function<bool (const juce::File&)>& canTakeUp,
                                         juce::String* whyNot = nullptr);

    /** Where a kept file goes when nothing can be written beside its original: "TesselKept-<user id>" in the
        user's temporary folder. It is not made here. */
    static juce::File getOutsideFolder();

    /** Makes the outside folder for this user alone (or finds it so). False, with whyNot, when it cannot be
        made or another user's folder stands there. */
    static bool openOutsideFolder (juce::String* whyNot = nullptr);

    /** True when the outside folder is there and this user's alone (nothing is made). */
    static bool isOutsideFolderOurs();

    /** What keeping changes came to. */
    struct Keeping
    {
        juce::File file;               ///< the kept file; a default File when nothing could be written
        bool outside = false;          ///< the file is in the outside folder, not beside its original
        juce::String whyNotBeside;     ///< why nothing could be written beside the original
        juce::String whyNotOutside;    ///< why nothing could be written in the outside folder either
    };

    /** Keeps the pieces in a new kept file beside the original, or, when nothing can be written there, in
        the outside folder. */
    static Keeping keep (const juce::File& original, std::initializer_list<SettingsFolder::Piece> pieces);

    /** Where a kept file of numBytes bytes could be written now, asked without writing anything that stays:
        file is the folder it would go to (beside the original or the outside folder), or a default File with
        both reasons set. */
    static Keeping placeToKeep (const juce::File& original, size_t numBytes);

    /** True when a kept file of numBytes bytes for the original could be written in the outside folder now
        (made when missing); whyNot says why not. */
    static bool hasRoomOutside (const juce::File& original, size_t numBytes, juce::String* whyNot = nullptr);

    /** The hidden mark beside a file that says it has been told of. */
    static juce::File markOf (const juce::File& file);

    /** True when the file has been told of. */
    static bool isToldOf (const juce::File& file);

    /** What marking a file as told of came to. */
    enum class Marking
    {
        marked,       ///< this call made the mark: the file is this caller's to tell
        markedBefore, ///< another editor told it already
        cannotMark    ///< no mark can be made there (a read-only folder): it will be told again
    };

    /** Marks the file as told of (also before it exists: one about to be written under that name). */
    static Marking markToldOf (const juce::File& file);

    /** A file of ours found beside its original. */
    struct Found
    {
        juce::File file;
        juce::String originalName;  ///< the original's name ("x4Lib.m_l")
        Kind kind;
        int number;                 ///< 1 for "x4Lib_kept.m_l", n for "x4Lib_kept_n.m_l"
    };

    /** Which of our originals a name is a kept file or damaged copy of; nothing for any other name. */
    static std::optional<Found> recognise (const juce::String& name);

    /** The kept files and damaged copies in the folder that have not been told of, by name. A folder that
        cannot be looked into gives none. */
    static std::vector<Found> findUntold (const juce::File& folder);

    /** Removes the marks whose files are gone, so that their names can be taken again. */
    static void removeMarksWithoutFiles (const juce::File& folder);

    /** The names of the originals whose kept files and copies are ours. */
    static juce::StringArray originalNames();

    /** The names of our files in the folder whose temporaries a start removes: the originals, and the first
        names of their kept files and copies. */
    static juce::StringArray namesWithTemporaries();

    /** What an original holds, for the user ("The program library"), and the title of what is told of it
        ("Dirad Program Library" or "Dirad Settings"). */
    static juce::String describe (const juce::String& originalName);
    static juce::String titleFor (const juce::String& originalName);

    /** Files this many or more in a folder are not looked through further (a folder flooded by something
        else must not hold up a start). */
    static constexpr int mostEntriesLookedAt = 100000;

private:
    static juce::File writeInto (const juce::File& folder, const juce::File& original, Kind kind,
                                 std::initializer_list<SettingsFolder::Piece> pieces, juce::String* whyNot);

    KeptFiles() = delete;
};
