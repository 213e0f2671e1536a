#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/FileDialogType.h"
#include "model/DRD_Program.h"
#include "model/SysexFileReader.h"

class Bank_Program;

/**
    The file dialogs, whole-file reads, the loaders of single-program and program-bank files, their writers,
    and the settings folder.

    A FileMan is cheap and holds no open file: users make one where they need a dialog or a load. It is a
    component only so that a caller's SafePointer, and its own, can tell when it was deleted while a modal
    dialog was open (the host may close the editor meanwhile); it is never shown.

    Every dialog goes through the chooser seam (the real modal dialog in production, a script in tests).
    Files are read only when they are regular files no larger than maxFileSize, and written by replacing the
    whole file atomically: a failed save leaves the old file as it was, says so with the file and the
    reason, and returns false.

    The two loaders read the files as SysexFileReader does. A file they refuse changes nothing and is
    answered through the chooser seam's message box, with the file's name and the reason. What a bank load
    passed over (damaged dumps, dumps past the 128th) or left alone is told as well: by loadProgramBank
    itself when the dumps are read as programs, by tellBankLoad once a caller has written them into slots.
    Every caller thus answers the user the same way, and learns of it by the result alone.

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

    /** Open dialog for a single program; the first SysEx message of the chosen file decoded into a new
        resultProgram when it is 300, 298 or 256 bytes long, whatever its header. A file refused after it was
        chosen is answered with a message; the earlier resultProgram stays. */
    bool loadSingleProgram();

    /** What a bank load is for: its dumps read as a list of programs, or written into a bank's slots. */
    enum class BankUse
    {
        asPrograms,
        intoSlots
    };

    /** Open dialog for a program bank; every whole dump in the chosen file, at most 128, put back to back
        into a new resultProgram's data in file order, counted in its dumpCount, with the slot of each in
        dumpSlots. True when one was found. A refused file is answered with a message; so is a file with
        damaged dumps or more than 128 dumps, at once when read asPrograms, and by tellBankLoad when read
        intoSlots. */
    bool loadProgramBank (BankUse use = BankUse::asPrograms);

    /** Writes the dumps of the last bank load into the slots dumpSlots gives; every other slot keeps its
        program. Returns how many slots were written. Tells nothing: it may run under a lock. */
    int putDumpsIntoBank (Bank_Program& bank) const;

    /** After the dumps of a bank load read intoSlots were written: tells which slots were written and which
        were left alone, when that is not simply the first slots from whole dumps. False when this object was
        deleted while the message was open. */
    bool tellBankLoad();

    /** Save dialog for a single program, then writes the message (a 298-byte edit-buffer dump) as the whole
        file. True when every byte was written. */
    bool saveSingleProgram (const juce::MemoryBlock& message, const juce::String& defaultName);

    /** Save dialog for a program bank, then writes the dumps as the whole file. True when every byte was
        written. */
    bool saveProgramBank (const juce::MemoryBlock& dumps, const juce::String& defaultName);

    /** Replaces the file at chosenPath with the bytes. A failure is answered with a message under the last
        dialog's title that names the file and why (see writeFailureText); the old file stays as it was.
        True when every byte was written. */
    bool writeChosenFile (const juce::MemoryBlock& bytes);

    //==============================================================================
    /** The save-dialog extension rule: a name whose extension (dot included) has at most two characters gets
        the first pattern of the type, without its "*", appended; a longer extension stays as typed. */
    static juce::File withSaveExtension (const juce::File& chosen, const juce::StringArray& patterns);

    /** A harmless file name made from a name that may come from outside (a program name from the
        synthesizer, a file or the host): no folder separators or other characters a file system refuses,
        no "..", no leading dot or blank, so that it names a file inside the folder it is proposed in.
        "Untitled" when nothing is left. */
    static juce::String legalFileName (const juce::String& name);

    /** Why a chosen path cannot be read as a file, as the end of a sentence ("it is a folder."): a missing
        file, a link to nothing or a loop of links, a folder, a pipe, socket or device. Empty for a regular
        file (links followed). */
    static juce::String whyNotARegularFile (const juce::File& file);

    /** Reads a chosen file whole when it is a regular file of at most maxBytes bytes. Returns why it was
        not read (see whyNotARegularFile; also too large, or unreadable), or empty when it was; the block
        is empty unless it was read. */
    static juce::String readChosenFile (const juce::File& file, juce::MemoryBlock& destination, size_t maxBytes);

    /** The text that answers a refused file: its name, the reason, and that nothing changed. */
    static juce::String refusalText (const juce::File& file, const juce::String& reason);

    /** What answers a bank load that has something to tell (see SysexFileReader::BankResult), empty when it
        has nothing: with the slots written and left alone when read intoSlots, else the programs read. */
    static juce::String bankLoadText (const juce::File& file, const SysexFileReader::BankResult& read, BankUse use);

    /** Why bytes could not be written as the file, as the end of a sentence ("it is a folder."), found by
        looking at the path after the write failed: something other than a file in its place, a folder that
        cannot be made or written in, a file-size limit or a disk without the room for numBytes. */
    static juce::String whyNotWritten (const juce::File& file, size_t numBytes);

    /** The text that answers a failed save: the file's full path, the reason, and that nothing changed. */
    static juce::String writeFailureText (const juce::File& file, const juce::String& reason);

    //==============================================================================
    juce::String chosenPath;                     ///< the file last chosen in any dialog
    juce::String title;                          ///< the title of the last dialog type shown
    juce::StringArray patterns;                  ///< the patterns of the last dialog type
    juce::MemoryBlock fileData;                  ///< the bytes the last load read
    std::unique_ptr<DRD_Program> resultProgram;  ///< the program the last successful load made
    juce::Array<int> dumpSlots;                  ///< the slot of each dump the last bank load kept

private:
    SysexFileReader::BankResult lastBank;        ///< what the last bank load read, for tellBankLoad

    bool saveBlock (int type, const juce::MemoryBlock& bytes, const juce::String& defaultName);

    /** Shows a message under the last dialog's title; false when this object was deleted meanwhile. */
    bool tell (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
