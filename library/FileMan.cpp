/*
 * Runs the file dialogs and the reading and writing behind loading and saving programs and banks.
 * browseForFile picks the dialog's title and patterns from FileDialogType and leaves the chosen
 * path in chosenPath. The loaders then read that file with readChosenFile and parse it with
 * SysexFileReader, leaving the results in resultProgram, dumpSlots and lastBank, while the savers
 * write the bytes there. Every failure becomes one sentence, shown through ChooserSeam by tell.
 * putDumpsIntoBank and tellBankLoad work on what the last loadProgramBank left.
 */
#include "library/FileMan.h"

#include "midi/settings/SettingsFolder.h"
#include "model/Bank_Program.h"
#include "model/ChooserSeam.h"
#include "model/DiradSysex.h"
#include "model/SysexFileReader.h"

#include <filesystem>
#include <system_error>

#if ! JUCE_WINDOWS
 #include <sys/resource.h>
#endif

FileMan::FileMan() = default;

FileMan::~FileMan() = default;

juce::File FileMan::getSettingsFolder()
{
    return SettingsFolder::getFolder();
}

// Example: "../a" loses its slash to become "..a". The ".." is then collapsed to ".", giving ".a",
// and the leading dot is stripped, giving "a".
juce::String FileMan::legalFileName (const juce::String& name)
{
    // Separators of every platform go, with the other characters some file system refuses; control
    // characters as well, since a name from outside may carry any byte.
    auto legal = juce::File::createLegalFileName (name.removeCharacters ("/\\"));

    juce::String printable;

    // Drops code points below 32 and DEL (127).
    for (auto c : legal)
        if (c >= 32 && c != 127)
            printable += juce::String::charToString (c);

    // Without separators the name is one path element; "." and ".." would still step out of the folder,
    // a leading "~" is taken as the home folder, and a leading dot would hide the file.
    while (printable.contains (".."))
        printable = printable.replace ("..", ".");

    // Trimmed before the leading-character loop, so a name such as " .x" also loses its dot.
    printable = printable.trim();

    // Strips dots, spaces and tildes from the front one at a time: " ~.x" becomes "x".
    while (printable.isNotEmpty() && juce::String (". ~").containsChar (printable[0]))
        printable = printable.substring (1);

    // A name with nothing left, such as " ~", becomes "Untitled".
    return printable.trimEnd().isEmpty() ? juce::String ("Untitled") : printable.trimEnd();
}

// The extension counts its dot, so "bank.syx" is kept as it is. "bank" becomes "bank.m_b", and
// "bank.x" (extension ".x", length 2) becomes "bank.x.m_b". A type with no patterns never gets an
// extension.
juce::File FileMan::withSaveExtension (const juce::File& chosen, const juce::StringArray& typePatterns)
{
    if (typePatterns.isEmpty() || chosen.getFileExtension().length() > 2)
        return chosen;

    return juce::File (chosen.getFullPathName() + typePatterns[0].trimCharactersAtStart ("*"));
}

bool FileMan::browseForFile (int mode, int type, const juce::String& defaultName)
{
    if (mode != openMode && mode != saveMode)
        return false;

    // Cleared on every call, so a type outside the table gives an empty wildcard.
    patterns.clear();

    if (const auto* row = FileDialogType::find (type))
    {
        patterns = row->patterns;
        title = row->title;
    }

    const auto wildcard = patterns.joinIntoString (";");
    const bool save = mode == saveMode;
    const auto folder = getSettingsFolder();
    // A save starts at the cleaned default name inside the settings folder, while an open starts
    // at the folder itself.
    const auto start = save ? folder.getChildFile (legalFileName (defaultName)) : folder;

    // The dialog is modal: this object may be deleted with its owner before it returns.
    juce::Component::SafePointer<FileMan> self (this);

    // The dialog itself does not ask about replacing: the name it checks may still get an extension, so
    // the question is asked below about the file that will really be written.
    const auto chosen = ChooserSeam::get().browseForFile (title, start, wildcard, save, false);

    // An empty File is what the dialog gives back when it is cancelled.
    if (self == nullptr || chosen == juce::File())
        return false;

    auto result = chosen;

    if (save)
    {
        result = withSaveExtension (chosen, patterns);

        if (result.exists())
        {
            const bool replace = ChooserSeam::get().confirmReplace (result);

            if (self == nullptr || ! replace)
                return false;
        }
    }

    // Set only on success; every failure leaves the previous chosenPath in place.
    chosenPath = result.getFullPathName();
    return true;
}

juce::MemoryBlock FileMan::readFileData (const juce::String& path)
{
    fileData.reset();

    juce::MemoryBlock bytes;

    // An empty or relative path reads nothing and returns an empty block.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
        SettingsFolder::readWholeFile (juce::File (path), bytes, maxFileSize);

    return bytes;
}

// Returns empty for a regular file. Otherwise it returns a lowercase clause ending in a full stop,
// written to follow "was not loaded:" in refusalText.
juce::String FileMan::whyNotARegularFile (const juce::File& file)
{
    namespace fs = std::filesystem;

    if (file.getFullPathName().isEmpty())
        return "no file was named.";

    const fs::path path (file.getFullPathName().toStdString());
    std::error_code error;
    const auto status = fs::status (path, error);

    // fs::status follows links, so a loop of links shows up as this error.
    if (error == std::errc::too_many_symbolic_link_levels)
        return "its symbolic links lead round in a loop.";

    // Checked before the general error branch, so a missing file, or a link to a missing file,
    // gets its own sentence.
    if (status.type() == fs::file_type::not_found)
    {
        std::error_code linkError;
        return fs::is_symlink (fs::symlink_status (path, linkError)) ? "it is a symbolic link to nothing."
                                                                       : "it does not exist.";
    }

    if (error)
        return "it cannot be reached (" + juce::String (error.message()) + ").";

    switch (status.type())
    {
        case fs::file_type::regular:   return {};
        case fs::file_type::directory: return "it is a folder.";
        case fs::file_type::fifo:      return "it is a pipe, not a file.";
        case fs::file_type::socket:    return "it is a socket, not a file.";
        case fs::file_type::block:
        case fs::file_type::character: return "it is a device, not a file.";
        default:                       return "it is not a regular file.";
    }
}

juce::String FileMan::readChosenFile (const juce::File& file, juce::MemoryBlock& destination, size_t maxBytes)
{
    // Emptied first, so a refusal before reading leaves the destination empty.
    destination.reset();

    const auto why = whyNotARegularFile (file);

    if (why.isNotEmpty())
        return why;

    const auto size = file.getSize();

    // A size of 0 is let through to the reader. With maxBytes 1000 and a 1500-byte file, this
    // gives "it is too large: 1500 bytes, where at most 1000 are read."
    if (size > 0 && (juce::uint64) size > (juce::uint64) maxBytes)
        return "it is too large: " + juce::String (size) + " bytes, where at most " + juce::String ((juce::int64) maxBytes)
             + " are read.";

    // The reader checks the kind of file again: it may have been replaced since it was looked at.
    if (SettingsFolder::readFile (file, destination, maxBytes) != SettingsFolder::ReadOutcome::read)
        return "it cannot be read (no permission, or reading it failed).";

    return {};
}

juce::String FileMan::refusalText (const juce::File& file, const juce::String& reason)
{
    // Example: "\"a.syx\" was not loaded: it is a folder. Nothing was changed."
    return "\"" + file.getFileName() + "\" was not loaded: " + reason + " Nothing was changed.";
}

// Explains a failed write by checking, in order: the path, what already stands there, the folder,
// permission, the file-size limit and free space. If none of these explains it, "writing it
// failed." is the answer.
juce::String FileMan::whyNotWritten (const juce::File& file, size_t numBytes)
{
    namespace fs = std::filesystem;

    if (! juce::File::isAbsolutePath (file.getFullPathName()))
        return "no file was named.";

    // Something other than a file in its place is never replaced (a link to nothing is written where it
    // points, so only a loop of links stops it).
    std::error_code error;
    const auto status = fs::status (fs::path (file.getFullPathName().toStdString()), error);

    if (error == std::errc::too_many_symbolic_link_levels
        || (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular))
        return whyNotARegularFile (file);

    // The folder it goes into, or the nearest folder above it that is there when it has to be made.
    const auto folder = file.getParentDirectory();
    auto existing = folder;

    // Climbs to the nearest folder that exists, stopping at the root, whose parent is itself. For
    // /home/u/a/b/x.syx where only /home/u exists, existing ends at /home/u.
    while (! existing.exists() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    const auto quoted = [] (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; };

    if (existing != folder)
    {
        if (! existing.isDirectory())
            return "its folder cannot be made, since " + quoted (existing) + " is a file, not a folder.";

        if (! existing.hasWriteAccess())
            return "its folder cannot be made in " + quoted (existing) + " (no permission, or a read-only disk).";

        return "its folder " + quoted (folder) + " cannot be made.";
    }

    if (! folder.isDirectory())
        return "its folder cannot be made, since " + quoted (folder) + " is a file, not a folder.";

    if (! folder.hasWriteAccess())
        return "nothing may be written in its folder " + quoted (folder) + " (no permission, or a read-only disk).";

   #if ! JUCE_WINDOWS
    rlimit limit {};

    // RLIMIT_FSIZE is the largest file this process may write; an unlimited limit is skipped.
    if (getrlimit (RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && (size_t) limit.rlim_cur < numBytes)
        return "it would be larger than the largest file this program may write (" + juce::String ((juce::int64) limit.rlim_cur)
             + " bytes).";
   #endif

    const auto freeBytes = folder.getBytesFreeOnVolume();

    // A negative free-space figure is taken as unknown and not checked.
    if (freeBytes >= 0 && (juce::uint64) freeBytes < (juce::uint64) numBytes)
        return "there is not enough room left on the disk (" + juce::String ((juce::int64) numBytes) + " bytes needed, "
             + juce::String (freeBytes) + " free).";

    return "writing it failed.";
}

juce::String FileMan::writeFailureText (const juce::File& file, const juce::String& reason)
{
    return "\"" + file.getFullPathName() + "\" could not be written: " + reason + " Nothing was changed.";
}

juce::String FileMan::bankLoadText (const juce::File& file, const SysexFileReader::BankResult& read, BankUse use)
{
    const auto report = read.report (use == BankUse::intoSlots);
    // An empty report stays empty, so the caller shows nothing.
    return report.isEmpty() ? report : "\"" + file.getFileName() + "\": " + report;
}

// Returns false when this object was deleted while the modal box was open; callers pass that on as
// their own result.
bool FileMan::tell (const juce::String& text)
{
    // The message box is modal: this object may be deleted with its owner before it returns.
    juce::Component::SafePointer<FileMan> self (this);
    ChooserSeam::get().showMessage (title, text);
    return self != nullptr;
}

bool FileMan::loadSingleProgram()
{
    // On any failure resultProgram keeps its previous program.
    if (! browseForFile (openMode, FileDialogType::loadSingleProgram, {}))
        return false;

    const juce::File file (chosenPath);
    const auto failure = readChosenFile (file, fileData, maxFileSize);

    if (failure.isNotEmpty())
    {
        tell (refusalText (file, failure));
        return false;
    }

    const auto read = SysexFileReader::readProgram (static_cast<const juce::uint8*> (fileData.getData()),
                                                    fileData.getSize());

    if (! read.loaded)
    {
        tell (refusalText (file, read.reason));
        return false;
    }

    auto program = std::make_unique<DRD_Program>();
    program->setData (read.record.bytes.data(), ProgramRecord::size);
    program->readName();
    resultProgram = std::move (program);
    return true;
}

bool FileMan::loadProgramBank (BankUse use)
{
    if (! browseForFile (openMode, FileDialogType::loadProgramBank, {}))
        return false;

    // Once a file is chosen, the results are reset before reading. A refused file therefore leaves
    // an empty program with dumpCount 0, no slots and a default lastBank, while a cancelled dialog
    // leaves the previous ones.
    resultProgram = std::make_unique<DRD_Program>();
    resultProgram->data.clearQuick();
    resultProgram->dumpCount = 0;
    dumpSlots.clearQuick();
    lastBank = {};

    const juce::File file (chosenPath);
    const auto failure = readChosenFile (file, fileData, maxFileSize);

    if (failure.isNotEmpty())
    {
        tell (refusalText (file, failure));
        return false;
    }

    auto read = SysexFileReader::readBank (static_cast<const juce::uint8*> (fileData.getData()), fileData.getSize());

    if (read.count() == 0)
    {
        tell (refusalText (file, read.reason));
        return false;
    }

    resultProgram->data.addArray (read.dumps.data(), (int) read.dumps.size());
    resultProgram->dumpCount = read.count();
    dumpSlots = read.slots;
    lastBank = std::move (read);

    // Only asPrograms reports here. For intoSlots the report waits for tellBankLoad, which callers
    // use after putDumpsIntoBank.
    const auto text = use == BankUse::asPrograms ? bankLoadText (file, lastBank, use) : juce::String();
    // False only when the shown report outlived this object.
    return text.isEmpty() || tell (text);
}

int FileMan::putDumpsIntoBank (Bank_Program& bank) const
{
    // 0 before any bank has loaded.
    if (resultProgram == nullptr)
        return 0;

    const auto& dumps = resultProgram->data;
    return SysexFileReader::putDumpsIntoBank (dumps.begin(), (size_t) dumps.size(), dumpSlots, bank);
}

bool FileMan::tellBankLoad()
{
    const auto text = bankLoadText (juce::File (chosenPath), lastBank, BankUse::intoSlots);
    return text.isEmpty() || tell (text);
}

bool FileMan::saveBlock (int type, const juce::MemoryBlock& bytes, const juce::String& defaultName)
{
    if (! browseForFile (saveMode, type, defaultName))
        return false;

    return writeChosenFile (bytes);
}

bool FileMan::writeChosenFile (const juce::MemoryBlock& bytes)
{
    // An empty or relative chosenPath skips writing, and whyNotWritten then answers "no file was
    // named."
    const auto file = juce::File::isAbsolutePath (chosenPath) ? juce::File (chosenPath) : juce::File();

    if (file != juce::File() && writeBlockToFile (bytes, file))
        return true;

    tell (writeFailureText (file, whyNotWritten (file, bytes.getSize())));
    return false;
}

bool FileMan::saveSingleProgram (const juce::MemoryBlock& message, const juce::String& defaultName)
{
    // The dialog type fixes the patterns, so a name typed without an extension gets ".m_p".
    return saveBlock (FileDialogType::saveSingleProgram, message, defaultName);
}

bool FileMan::saveProgramBank (const juce::MemoryBlock& dumps, const juce::String& defaultName)
{
    // A name typed without an extension gets ".m_b".
    return saveBlock (FileDialogType::saveProgramBank, dumps, defaultName);
}
