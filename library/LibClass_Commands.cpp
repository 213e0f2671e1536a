// The commands of the library page: the LOAD menu and its loads, SAVE, CLEAR ALL, RENAME, DELETE,
// ADD CURRENT, and the answers of the box.

#include "library/LibClass.h"

#include "library/FileMan.h"
#include "library/LibraryRecords.h"
#include "midi/settings/SettingsFolder.h"
#include "model/Bank_Program.h"
#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "model/ProgramRecord.h"
#include "processor/TesselAudioProcessor.h"

namespace
{
enum LoadMenuItem
{
    fromLibraryFile = 200,
    fromProgramBankFile = 300,
    firstBank = 100,
    lastBank = 107,
    fromWorkingBank = 777
};

/** Reads a library file the user chose into its records (as LibraryFile::read takes them). Returns why it
    was refused, as the end of a sentence, or empty when it was read. Only its head is read before it is
    known to be a library file: a file of another kind, of any size, is never taken as records. */
juce::String readChosenLibraryFile (const juce::File& file, juce::MemoryBlock& records)
{
    records.reset();

    if (const auto why = FileMan::whyNotARegularFile (file); why.isNotEmpty())
        return why;

    const auto cannotBeRead = "it cannot be read (no permission, or reading it failed).";
    juce::MemoryBlock head;

    if (SettingsFolder::readFile (file, head, (size_t) LibraryFile::headLength, true) != SettingsFolder::ReadOutcome::read)
        return cannotBeRead;

    if (head.getSize() < (size_t) LibraryFile::headLength
        || std::memcmp (head.getData(), LibraryFile::head(), (size_t) LibraryFile::headLength) != 0)
        return "it is not a program library file.";

    switch (LibraryFile::read (file, records))
    {
        case LibraryFile::Reading::whole:
        case LibraryFile::Reading::damaged:
            return {};

        case LibraryFile::Reading::tooLarge:
            if (file.getSize() <= (juce::int64) LibraryFile::maxFileSize)
                return "it is too large to be held in memory here.";

            return "it is too large: " + juce::String (file.getSize()) + " bytes, where at most "
                 + juce::String ((juce::int64) LibraryFile::maxFileSize) + " are read.";

        case LibraryFile::Reading::missing:
            return "it does not exist.";

        case LibraryFile::Reading::unreadable:
        default:
            return cannotBeRead;
    }
}
} // namespace

bool LibClass::isOwnButton (LibBut* source) const
{
    return buttons.contains (source);
}

void LibClass::libButClicked (LibBut* source, int id)
{
    if (! isOwnButton (source))
        return;

    switch (id)
    {
        case libButLoadLibrary:
            showLoadMenu();
            break;

        case libButSave:
        {
            juce::Component::SafePointer<LibClass> self (this);
            saveLibrary();

            if (self != nullptr)
                updateButtonStates();

            break;
        }

        case libButClearAll:
            clearAll();
            break;

        case libButApply:
            applySelectedProgram();
            break;

        case libButRename:
            askRename();
            break;

        case libButDelete:
            askDelete();
            break;

        case libButAddCurrent:
            askAddCurrent();
            break;

        default:
            break; // DONE and anything else: the window acts on it, not the page
    }
}

//==============================================================================
void LibClass::showLoadMenu()
{
    // Declared before the menu so that it outlives it.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel.get());

    menu.addItem (fromLibraryFile, "From Library File", true, false);
    menu.addItem (fromProgramBankFile, "From Program Bank File", true, false);

    {
        const juce::ScopedLock sl (processor->midiState.lock);
        const auto& banks = processor->midiState.banks;

        for (int b = 0; b < banks.size() && b <= lastBank - firstBank; ++b)
        {
            if (b == 0 || b == 4)
                menu.addSeparator();

            menu.addItem (firstBank + b, banks[b]->name, true, false);
        }
    }

    menu.addSeparator();
    menu.addItem (fromWorkingBank, "Import from FX Preset Bank", true, false);

    juce::Component::SafePointer<LibClass> self (this);
    const auto result = ChooserSeam::get().showMenu (
        menu, juce::PopupMenu::Options().withTargetComponent (buttons[loadButton]));

    if (self == nullptr || result == 0)
        return;

    if (result >= firstBank && result <= lastBank)
        loadFromBank (result - firstBank);
    else if (result == fromWorkingBank)
        loadFromWorkingBank();
    else if (result == fromProgramBankFile)
        loadFromProgramBankFile();
    else if (result == fromLibraryFile)
        loadFromLibraryFile();

    if (self != nullptr)
        updateButtonStates();
}

void LibClass::loadFromBank (int bankIndex)
{
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        const auto& banks = processor->midiState.banks;

        if (! juce::isPositiveAndBelow (bankIndex, banks.size()))
            return;

        fileList->loadRecordsFromBank (*banks[bankIndex], Bank_Program::numPrograms);
    }

    appendStep();
}

void LibClass::loadFromWorkingBank()
{
    juce::MemoryBlock programs;

    {
        const juce::ScopedLock sl (processor->midiState.lock);

        for (int p = 0; p < Bank_Program::numPrograms; ++p)
        {
            const auto record = processor->midiState.workingBank->programAt (p);
            programs.append (record.bytes.data(), record.bytes.size());
        }
    }

    fileList->loadRecords (programs, 0);
    appendStep();
}

void LibClass::loadFromProgramBankFile()
{
    juce::Component::SafePointer<LibClass> self (this);
    FileMan files;
    Bank_Program bank ({});
    fileList->loadedRecords.reset();

    const bool loaded = files.loadProgramBank();

    if (self == nullptr)
        return;

    if (loaded && files.resultProgram != nullptr && files.resultProgram->dumpCount >= 1)
    {
        const auto& dumps = files.resultProgram->data;
        bank.loadSysexBank (dumps.getRawDataPointer(), (size_t) dumps.size());
        fileList->loadRecordsFromBank (bank, files.resultProgram->dumpCount);
    }

    if (recordCount (fileList->loadedRecords) >= 1)
        appendStep();
}

void LibClass::loadFromLibraryFile()
{
    juce::Component::SafePointer<LibClass> self (this);
    FileMan files;

    const bool chosen = files.browseForFile (FileMan::openMode, FileDialogType::loadLibrary, {});

    if (self == nullptr)
        return;

    if (! chosen)
    {
        fileList->loadedRecords.reset();
        return;
    }

    // Read with the library's own limit, at any size a library may have. What is not a library file (not a
    // regular file, or one that does not begin as a library file does) or cannot be read changes nothing
    // and says why, as every other open dialog does.
    juce::MemoryBlock records;
    const auto chosenFile = juce::File::isAbsolutePath (files.chosenPath) ? juce::File (files.chosenPath) : juce::File();
    const auto why = readChosenLibraryFile (chosenFile, records);

    if (why.isNotEmpty())
    {
        fileList->loadedRecords.reset();
        ChooserSeam::get().showMessage (files.title, FileMan::refusalText (chosenFile, why));
        return;
    }

    fileList->loadRecords (records, 0);
    appendStep();
}

void LibClass::appendStep()
{
    if (fileList->getNumRecords() >= 1)
    {
        showQuestionBox ("Append Programs?", "CANCEL", "YES", "NO", loadedRecordsBox, appendQuestion);
        return;
    }

    fileList->commitLoadedRecords (false);
    updateButtonStates();
}

//==============================================================================
bool LibClass::saveLibrary()
{
    return fileList->saveLibraryAs();
}

void LibClass::emptyLibrary()
{
    fileList->records.reset();
    fileList->rebuildView (0);
}

void LibClass::clearAll()
{
    if (fileList->getNumRecords() >= 1)
        showQuestionBox ("Save Current Library?", "CANCEL", "YES", "NO", clearBox, saveFirstQuestion);
    else
        emptyLibrary();

    updateButtonStates();
}

void LibClass::askRename()
{
    if (! fileList->hasValidSelection())
        return;

    // The name without its padding blanks: the title reads naturally, and typing at the end of the field
    // adds letters instead of landing past the sixteenth character (the rename pads to 16 again).
    const auto index = fileList->selectedRecord;
    const auto name = recordName (fileList->records, index).trimEnd();
    showTextBox ("Rename " + name + ":", name, recordCategory (fileList->records, index), "CANCEL", "OK", renameBox);
}

void LibClass::askDelete()
{
    if (! fileList->hasValidSelection())
        return;

    const auto name = recordName (fileList->records, fileList->selectedRecord).trimEnd();
    showQuestionBox ("Delete " + name + " ?", "CANCEL", "OK", {}, deleteBox, noQuestion);
    updateButtonStates();
}

juce::MemoryBlock LibClass::editBufferCopy() const
{
    const juce::ScopedLock sl (processor->midiState.lock);
    const auto record = processor->midiState.workingBank->getEditBufferRecord(); // missing bytes read as 0
    return {record.bytes.data(), record.bytes.size()};
}

void LibClass::askAddCurrent()
{
    // Said before anything else: a full library takes nothing, and looking for an equal record in it
    // would only make the user wait.
    if (fileList->isFull())
    {
        showQuestionBox ("The library is full: it holds " + juce::String (fileList->recordLimit)
                             + " programs, the most it can hold.",
                         {}, {}, "OK", noticeBox, noQuestion);
        return;
    }

    juce::String name;

    {
        const juce::ScopedLock sl (processor->midiState.lock);
        name = processor->midiState.workingBank->getEditBufferName();
    }

    const auto candidate = editBufferCopy();
    const auto* bytes = static_cast<const juce::uint8*> (candidate.getData());

    if (findEqualRecord (fileList->records, bytes) >= 0)
    {
        showQuestionBox (name.trimEnd() + " Program already exists in the library.", {}, {}, "OK", noticeBox,
                         noQuestion);
        return;
    }

    showTextBox ("Program name:", name.trimEnd(), bytes[ProgramRecord::categoryByte], "CANCEL", "OK", addCurrentBox);
}

//==============================================================================
void LibClass::deleteSelectedRecord()
{
    if (! fileList->hasValidSelection())
        return;

    fileList->removeRecord (fileList->selectedRecord);
}

void LibClass::renameSelectedRecord()
{
    // The box covered the page, so the selection is the one the box was opened for; without one nothing
    // is written.
    auto* record = recordAt (fileList->records, fileList->selectedRecord);

    if (record == nullptr || ! fileList->hasValidSelection())
        return;

    const auto text = textBox->textField.getText();

    if (text.isNotEmpty())
    {
        const auto fitted = ProgramRecord::fitName (text);

        for (int i = 0; i < ProgramRecord::nameLength; ++i)
            record[ProgramRecord::nameStart + i] = ProgramRecord::nameCharacterCode (fitted[i]);
    }

    record[ProgramRecord::categoryByte] = (juce::uint8) juce::jlimit (0, 255, textBox->categoryIndex);

    categorySelected (fileList->currentCategory);
    fileList->repaint();
}

void LibClass::addCurrentProgram()
{
    const auto text = textBox->textField.getText();
    auto bytes = editBufferCopy();
    static_cast<juce::uint8*> (bytes.getData())[ProgramRecord::categoryByte]
        = (juce::uint8) juce::jlimit (0, 255, textBox->categoryIndex);

    fileList->addProgram (text.isEmpty() ? juce::String ("Untitled") : text, bytes);
}

//==============================================================================
void LibClass::textAnswer1 (int contextA, int contextB)
{
    hideTextBox();
    juce::Component::SafePointer<LibClass> self (this);

    if (contextA == loadedRecordsBox && contextB == appendQuestion)
    {
        fileList->commitLoadedRecords (true);
    }
    else if (contextA == loadedRecordsBox && contextB == saveFirstQuestion)
    {
        // Replaced only after a save that really happened: a cancelled or failed save is a CANCEL.
        const bool saved = saveLibrary();

        if (self == nullptr || ! saved)
            return;

        updateButtonStates();
        fileList->commitLoadedRecords (false);
    }
    else if (contextA == clearBox && contextB == saveFirstQuestion)
    {
        const bool saved = saveLibrary();

        if (self == nullptr || ! saved)
            return;

        updateButtonStates();
        emptyLibrary();
    }
    else if (contextA == deleteBox && contextB == noQuestion)
    {
        deleteSelectedRecord();
    }
    else if (contextA == renameBox && contextB == noQuestion)
    {
        renameSelectedRecord();
    }
    else if (contextA == addCurrentBox && contextB == noQuestion)
    {
        addCurrentProgram();
    }
    else
    {
        return;
    }

    if (self != nullptr)
        updateButtonStates();
}

void LibClass::textAnswer2 (int contextA, int contextB)
{
    hideTextBox();

    if (contextA == loadedRecordsBox && contextB == appendQuestion)
    {
        showQuestionBox ("Save the Current Library?", "CANCEL", "YES", "NO", loadedRecordsBox, saveFirstQuestion);
    }
    else if (contextA == loadedRecordsBox && contextB == saveFirstQuestion)
    {
        fileList->commitLoadedRecords (false);
        updateButtonStates();
    }
    else if (contextA == clearBox && contextB == saveFirstQuestion)
    {
        emptyLibrary();
        updateButtonStates();
    }
}

void LibClass::textAnswer3 (int, int)
{
    hideTextBox();
}
