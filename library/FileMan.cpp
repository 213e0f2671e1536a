#include "library/FileMan.h"

#include "midi/SettingsFolder.h"
#include "model/ChooserSeam.h"
#include "model/DiradSysex.h"

FileMan::FileMan() = default;

FileMan::~FileMan() = default;

juce::File FileMan::getSettingsFolder()
{
    return SettingsFolder::getFolder();
}

juce::String FileMan::legalFileName (const juce::String& name)
{
    // Separators of every platform go, with the other characters some file system refuses; control
    // characters as well, since a name from outside may carry any byte.
    auto legal = juce::File::createLegalFileName (name.removeCharacters ("/\\"));

    juce::String printable;

    for (auto c : legal)
        if (c >= 32 && c != 127)
            printable += juce::String::charToString (c);

    // Without separators the name is one path element; "." and ".." would still step out of the folder,
    // a leading "~" is taken as the home folder, and a leading dot would hide the file.
    while (printable.contains (".."))
        printable = printable.replace ("..", ".");

    printable = printable.trim();

    while (printable.isNotEmpty() && juce::String (". ~").containsChar (printable[0]))
        printable = printable.substring (1);

    return printable.trimEnd().isEmpty() ? juce::String ("Untitled") : printable.trimEnd();
}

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

    patterns.clear();

    if (const auto* row = FileDialogType::find (type))
    {
        patterns = row->patterns;
        title = row->title;
    }

    const auto wildcard = patterns.joinIntoString (";");
    const bool save = mode == saveMode;
    const auto folder = getSettingsFolder();
    const auto start = save ? folder.getChildFile (legalFileName (defaultName)) : folder;

    // The dialog is modal: this object may be deleted with its owner before it returns.
    juce::Component::SafePointer<FileMan> self (this);

    // The dialog itself does not ask about replacing: the name it checks may still get an extension, so
    // the question is asked below about the file that will really be written.
    const auto chosen = ChooserSeam::get().browseForFile (title, start, wildcard, save, false);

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

    chosenPath = result.getFullPathName();
    return true;
}

juce::MemoryBlock FileMan::readFileData (const juce::String& path)
{
    fileData.reset();

    juce::MemoryBlock bytes;

    if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
        SettingsFolder::readWholeFile (juce::File (path), bytes, maxFileSize);

    return bytes;
}

bool FileMan::loadSingleProgram()
{
    if (! browseForFile (openMode, FileDialogType::loadSingleProgram, {}))
        return false;

    fileData = readFileData (chosenPath);

    const auto size = (int) fileData.getSize();

    if (size < minimumDumpFileSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const auto* end = bytes + size;
    const auto* first = std::find (bytes, end, DiradSysex::sysexStart);

    if (first == end)
        return false;

    const auto* last = std::find (first, end, DiradSysex::sysexEnd);

    if (last == end)
        return false;

    auto program = std::make_unique<DRD_Program>();

    if (! program->loadFromSysex (first, (int) (last - first) + 1))
        return false;

    resultProgram = std::move (program);
    return true;
}

bool FileMan::loadProgramBank()
{
    if (! browseForFile (openMode, FileDialogType::loadProgramBank, {}))
        return false;

    resultProgram = std::make_unique<DRD_Program>();
    fileData = readFileData (chosenPath);

    const auto size = (int) fileData.getSize();

    if (size < minimumDumpFileSize)
        return false;

    auto& program = *resultProgram;
    program.data.clearQuick();
    program.dumpCount = 0;

    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    constexpr int dumpLength = DiradSysex::programDumpLength;

    // Only the two ends of a 300-byte stretch are looked at: any message of that length counts as a dump.
    for (int i = 0; i + dumpLength <= size && program.dumpCount < maxBankDumps;)
    {
        if (bytes[i] == DiradSysex::sysexStart && bytes[i + dumpLength - 1] == DiradSysex::sysexEnd)
        {
            program.data.addArray (bytes + i, dumpLength);
            ++program.dumpCount;
            i += dumpLength;
        }
        else
        {
            ++i;
        }
    }

    return program.dumpCount > 0;
}

bool FileMan::saveBlock (int type, const juce::MemoryBlock& bytes, const juce::String& defaultName)
{
    if (! browseForFile (saveMode, type, defaultName))
        return false;

    return writeBlockToFile (bytes, juce::File (chosenPath));
}

bool FileMan::saveSingleProgram (const juce::MemoryBlock& message, const juce::String& defaultName)
{
    return saveBlock (FileDialogType::saveSingleProgram, message, defaultName);
}

bool FileMan::saveProgramBank (const juce::MemoryBlock& dumps, const juce::String& defaultName)
{
    return saveBlock (FileDialogType::saveProgramBank, dumps, defaultName);
}
