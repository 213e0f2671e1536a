#pragma once

#include "midi/settings/SettingsFolder.h"

#include <juce_core/juce_core.h>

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
    looked into), into a folder of the system's own in the user's temporary folder (see openOutsideFolder).

    Whether the user has been told of a file is carried by its own name: it is made hidden, under its untold
    name (".x4Lib_kept_2.m_l"), and only once its message has been on screen is it renamed, without
    replacing anything, to the name the message gave ("x4Lib_kept_2.m_l"). A number is taken only while
    neither of its two names stands. So whichever step a kill or a host that quits interrupts, a file is
    either told or still hidden, and every start finds the hidden ones and has them told, however many
    sessions passed without an editor. A message names each file under the name it has while it is shown, or
    takes as the message returns (nameToTell); where it could not take that name then, later messages name it
    where it stands until it has. Writing into a kept file and renaming it happen under the folder's lock.

    A session writes only into a file it made: its claim (see sessionFileBeside), which it holds open while
    it lasts and finds by what it holds, wherever a start moved it and whatever another put under a name it
    once had. An empty claim that nobody holds was left by a kill, and one still empty when its session
    releases it goes.

    Files are named here by their told names (a claim by the told name it was made under); whereIs gives where
    one is on disk now.

    Threads: any thread. What the process holds (the outside folder it keeps in, the claims of its sessions,
    the files still to be renamed) is guarded by a lock of its own.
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

    /** The n-th told name (from 1) of a file of that kind beside the original named originalName:
        "x4Lib_kept.m_l", then "x4Lib_kept_2.m_l", ... */
    static juce::String nameFor (const juce::String& originalName, Kind kind, int n);

    /** The name under which a file of ours stays until its message has been shown: "." + its told name. */
    static juce::String untoldName (const juce::String& toldName) { return "." + toldName; }

    /** The most numbered names tried for one new file: past them, the folder counts as full. */
    static constexpr int mostNames = 999;

    /** Where a file of ours named by its told name is on disk now: a session's claim where the file it holds
        stands; any other (or a claim whose file is gone) under its untold name when that stands or neither
        stands, else under its told name. Any other file as it is. */
    static juce::File whereIs (const juce::File& file);

    /** Where a writer writes the file, asked while it holds the folder's lock: a session's claim where the file
        it holds stands now, found by its device and inode among every kept name of its original; where that
        file is gone (or was never made), a new claim made now, which the next start tells. Any other file as
        it is. A default File, with whyNot set ("no file can be made beside it (...)"), when no claim can be
        made. */
    static juce::File whereToWrite (const juce::File& file, juce::String* whyNot = nullptr);

    /** Replaces the file (by the name given to whereToWrite) where whereToWrite found it with the pieces (see
        SettingsFolder::replaceFileWithPieces), under the folder's lock that its caller holds; a claim then
        holds the new file. */
    static bool replace (const juce::File& file, const juce::File& where, std::initializer_list<SettingsFolder::Piece> pieces,
                         juce::String* whyNot = nullptr);

    /** The name a message shown now gives the file of ours (a claim, or a file by either of its names): its told
        name where it stands untold and can take it as the message returns (the folder's lock to be had, and
        nothing else under that name, else the next free number's, to which it moves now), else the name it
        stands under now. A claim whose file is gone is made again. */
    static juce::File nameToTell (const juce::File& file);

    /** True when the file (named by its told name, or where it stands by its untold name) is on disk under
        its untold name. */
    static bool isUntold (const juce::File& file);

    /** What telling a file came to. */
    enum class Telling
    {
        told,        ///< renamed to its told name just now
        toldBefore,  ///< not under its untold name (told by another editor, or not written yet)
        cannotTell   ///< it cannot be renamed (a read-only folder): it will be told again
    };

    /** Gives the file (by the told name nameToTell gave) that name, once its message has been on screen,
        under the folder's lock; when another holder keeps that lock, at this process's next chance
        (tellWaiting). A file its message named by its untold name keeps it, for a later start to tell. */
    static Telling markTold (const juce::File& file);

    /** Gives their told names to the files whose message was shown while their folder's lock was busy. */
    static void tellWaiting();

    /** Ends a session's hold on its claim (see sessionFileBeside): the file it holds goes when still empty. */
    static void release (const juce::File& claim);

    /** Writes the pieces into a new file of that kind beside the original (which need not exist), taking
        its permissions, under the first number free of both names, untold. Returns it (by its told name),
        or a default File with whyNot set. */
    static juce::File writeBeside (const juce::File& original, Kind kind, std::initializer_list<SettingsFolder::Piece> pieces,
                                   juce::String* whyNot = nullptr);

    /** Where a session's changes go while their original (named originalName, beside refused) cannot be
        read: a new kept file, claimed at once as an empty untold file (which a start does not tell) under the
        first number of which neither name stands, and held as the session's claim until release. Returned by
        its told name, which stays the claim's while the session lasts; the name alone, unclaimed, where the
        folder cannot be written (it is claimed at its first write). A default File, with whyNot set, when the
        folder cannot be looked into or every name is taken. */
    static juce::File sessionFileBeside (const juce::File& refused, const juce::String& originalName,
                                         juce::String* whyNot = nullptr);

    /**
        Opens the folder of ours outside the settings folder, in the user's temporary folder, to keep in:
        "TesselKept-<user id>", opened by that name, or, when another user's file, folder or link stands under
        it, a fresh one of this user's that an earlier session made, else one made in one step under a name no
        one else had ("TesselKept-<user id>-" and six letters or digits). The process keeps the folder it opened
        and hands out that one for as long as its name leads to it, so a session keeps where it promised.
        It is opened once, without following a link, taken only when it is this user's own, and narrowed to
        0700 when it was wider; every file in it is made relative to that open folder, so what stands under
        its name later changes nothing. A temporary folder that other users may write without its sticky bit
        (they could move the folder away and put another under its name) is never used. Made when missing;
        not open, with whyNot, when none can be.
    */
    static SettingsFolder::OpenFolder openOutsideFolder (juce::String* whyNot = nullptr);

    /** Every folder of ours in the temporary folder, opened as openOutsideFolder opens them: "TesselKept-<user
        id>" by its name; only where something else stands under that name, the fresh ones, found by a walk of
        the whole temporary folder. Nothing is made. */
    static std::vector<SettingsFolder::OpenFolder> findOutsideFolders();

    /** Where a kept file goes first when nothing can be written beside its original:
        "TesselKept-<user id>" in the user's temporary folder ($TMPDIR when it is a path from the root, else
        /tmp). It is not made here. */
    static juce::File getOutsideFolder();

    /** What keeping changes came to. */
    struct Keeping
    {
        juce::File file;               ///< the kept file (by its told name); a default File when nothing could be written
        bool outside = false;          ///< the file is in the outside folder, not beside its original
        juce::String whyNotBeside;     ///< why nothing could be written beside the original
        juce::String whyNotOutside;    ///< why nothing could be written in the outside folder either
    };

    /** Keeps the pieces in a new kept file beside the original, or, when nothing can be written there, in
        the outside folder. */
    static Keeping keep (const juce::File& original, std::initializer_list<SettingsFolder::Piece> pieces);

    /** Where a kept file of numBytes bytes could be written now, asked without writing anything that stays:
        file is the folder it would go to (beside the original or the outside folder), where a number is free
        and there is room; a default File with both reasons set when there is none. */
    static Keeping placeToKeep (const juce::File& original, size_t numBytes);

    /** True when a kept file of numBytes bytes for the original could be written in the outside folder now
        (made when missing); whyNot says why not, folder (when given) which folder it is. */
    static bool hasRoomOutside (const juce::File& original, size_t numBytes, juce::String* whyNot = nullptr,
                                juce::File* folder = nullptr);

    /** A file of ours found beside its original. */
    struct Found
    {
        juce::File file;            ///< by the name its message gives (see tidy)
        juce::String originalName;  ///< the original's name ("x4Lib.m_l")
        Kind kind;
        int number;                 ///< 1 for "x4Lib_kept.m_l", n for "x4Lib_kept_n.m_l"
    };

    /** Which of our originals a told name is a kept file or damaged copy of; nothing for any other name. */
    static std::optional<Found> recognise (const juce::String& name);

    /** True when the name is that of a writer's hidden temporary of one of our files (an original, or a
        kept file or copy under either of its names, numbered ones among them): "." + the name without its
        extension + "_temp" + hexadecimal digits + the extension. */
    static bool isTemporaryOfOurs (const juce::String& name);

    /**
        The one walk of a folder of ours (the settings folder, or an outside folder open at folderHandle), at
        most mostEntriesLookedAt entries: when locked (the folder's lock is held, or nobody else writes there),
        removes the temporaries of our files and the empty claims, told or not, that no writer or session holds
        (of the originals and of every kept name, numbered ones among them), and gives an untold file whose told
        name another file took the next free number instead; removes what earlier versions left (the ".told"
        marks beside told files, which are told by their names now, and their ".tessel-notice-..." files); and
        returns the untold files of this user that hold something, sorted by original, kind and number, each by
        the name its message is to give: its told name where it can take it now (see nameToTell), else its
        untold one.
    */
    static std::vector<Found> tidy (int folderHandle, const juce::File& folder, bool locked);

    /** The walk of the settings folder (or any folder by its path): its temporaries are removed only while
        its lock can be had at once. A folder that cannot be looked into gives none. */
    static std::vector<Found> tidy (const juce::File& folder);

    /** What an original holds, for the user ("The program library"), and the title of what is told of it
        ("Dirad Program Library" or "Dirad Settings"). */
    static juce::String describe (const juce::String& originalName);
    static juce::String titleFor (const juce::String& originalName);

    /** Entries this many or more in a folder of ours are not looked through further (a folder flooded by
        something else must not hold up a start). */
    static constexpr int mostEntriesLookedAt = 100000;

private:
    KeptFiles() = delete;
};
