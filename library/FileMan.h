#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/FileDialogType.h"
#include "model/DRD_Program.h"

/**
    The file dialogs, whole-file reads, the loaders of single-program and program-bank files, their writers,
    and the settings folder.

    A FileMan is cheap and holds no open file: users make one where they need a dialog or a load. It is a
    component only so that a caller's SafePointer, and its own, can tell when it was deleted while a modal
    dialog was open (the host may close the editor meanwhile); it is never shown.

    Every dialog goes through the chooser seam (the real modal dialog in production, a script in tests).
    Files are read only when they are regular files no larger than maxFileSize, and written by replacing the
    whole file atomically: a failed save leaves the old file as it was and returns false.

    Threads: message thread only; every call blocks while its dialog is open.
*/
class FileMan : public juce::Component
{
public:
    /** Modes of browseForFile. */
    enum Mode
    {
        openMode = 98,
        saveMode = 99
    };

    /** The largest file any loader reads (program, bank, SysEx and library files are far smaller). */
    static constexpr size_t maxFileSize = 16 * 1024 * 1024;

    /** A program-bank load keeps at most this many dumps: one bank. */
    static constexpr int maxBankDumps = 128;

    /** Files of this size or smaller hold no dump worth looking for. */
    static constexpr int minimumDumpFileSize = 10;

    /** No path, title, patterns, data or result program. */
    FileMan();
    ~FileMan() override;

    /** Shows an open (mode 98) or save (mode 99) dialog of a FileDialogType, starting in the settings folder;
        a save dialog proposes the default name there, made into a legal name first. Returns true when the
        user chose a file, whose full path is then in chosenPath; a save adds the type's extension to a name
        typed without one (see withSaveExtension) and asks before replacing a file that exists under the
        final name. Any other mode shows nothing and returns false. A cancelled dialog returns false and
        leaves chosenPath as it was. */
    bool browseForFile (int mode, int type, const juce::String& defaultName);

    /** The settings folder "TesselSettings" beside the user's application-data folder; not created here. */
    static juce::File getSettingsFolder();

    /** Empties fileData and returns the bytes of the file at the path: nothing when the path is empty or
        names no regular file of at most maxFileSize bytes (a folder, device, pipe or huge file). */
    juce::MemoryBlock readFileData (const juce::String& path);

    /** Open dialog for a single program; the first SysEx message of the chosen file (first F0 to the first
        F7 after it) decoded into a new resultProgram when it is 300, 298 or 256 bytes long. */
    bool loadSingleProgram();

    /** Open dialog for a program bank; every 300-byte F0 ... F7 message of the chosen file, at most 128, put
        back to back into a new resultProgram's data, counted in its dumpCount. True when one was found. */
    bool loadProgramBank();

    /** Save dialog for a single program, then writes the message (a 298-byte edit-buffer dump) as the whole
        file. True when every byte was written. */
    bool saveSingleProgram (const juce::MemoryBlock& message, const juce::String& defaultName);

    /** Save dialog for a program bank, then writes the dumps as the whole file. True when every byte was
        written. */
    bool saveProgramBank (const juce::MemoryBlock& dumps, const juce::String& defaultName);

    //==============================================================================
    /** The save-dialog extension rule: a name whose extension (dot included) has at most two characters gets
        the first pattern of the type, without its "*", appended; a longer extension stays as typed. */
    static juce::File withSaveExtension (const juce::File& chosen, const juce::StringArray& patterns);

    /** A harmless file name made from a name that may come from outside (a program name from the
        synthesizer, a file or the host): no folder separators or other characters a file system refuses,
        no "..", no leading dot or blank, so that it names a file inside the folder it is proposed in.
        "Untitled" when nothing is left. */
    static juce::String legalFileName (const juce::String& name);

    //==============================================================================
    juce::String chosenPath;                     ///< the file last chosen in any dialog
    juce::String title;                          ///< the title of the last dialog type shown
    juce::StringArray patterns;                  ///< the patterns of the last dialog type
    juce::MemoryBlock fileData;                  ///< the bytes the last load read
    std::unique_ptr<DRD_Program> resultProgram;  ///< the program the last successful load made

private:
    bool saveBlock (int type, const juce::MemoryBlock& bytes, const juce::String& defaultName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
