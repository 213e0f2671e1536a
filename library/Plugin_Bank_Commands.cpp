// The commands of the preset-bank page: the LOAD and SAVE menus and what their items do, RENAME, SET
// CURRENT, APPLY, and the answers of the current-program chooser.

#include "library/Plugin_Bank.h"

#include "library/FileMan.h"
#include "library/PresetFile.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ChooserSeam.h"
#include "model/DRD_Program.h"
#include "processor/TesselAudioProcessor.h"

namespace
{
const char* const presetBankDefaultName = "Dirad X4 Preset Bank";
} // namespace

void Plugin_Bank::libButClicked (LibBut* source, int id)
{
    if (! buttons.contains (source))
        return;

    switch (id)
    {
        case libButLoadPreset:
            load();
            break;

        case libButSave:
            save();
            break;

        case libButRename:
            askRename();
            break;

        case libButSetCurrent:
            openChooser();
            break;

        case libButApply:
            makeSelectedProgramCurrent();
            break;

        default:
            break; // DONE: the window acts on it, not the page
    }
}

void Plugin_Bank::tellHostProgramsChanged()
{
    // The host's list of presets shows the working bank's names.
    processor->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
}

//==============================================================================
void Plugin_Bank::load()
{
    menuIds.clearQuick();
    menuTexts.clearQuick();

    addMenuItem (loadPresetItem, "Load Single Preset File");
    addMenuItem (loadPresetBankItem, "Load Preset Bank File");
    addMenuItem (separatorItem, {});
    addMenuItem (loadSysexBankItem, "Load Program Bank From File");
    addMenuItem (separatorItem, {});

    {
        auto& state = processor->midiState;
        const juce::ScopedLock sl (state.lock);

        for (int b = 0; b < state.banks.size() && b <= lastBankItem - firstBankItem; ++b)
        {
            if (b == 4)
                addMenuItem (separatorItem, {});

            addMenuItem (firstBankItem + b, "Load From " + state.banks[b]->name);
        }
    }

    juce::Component::SafePointer<Plugin_Bank> self (this);
    const auto result = showItemMenu (buttons[loadButton]);

    if (self == nullptr)
        return;

    if (result == loadPresetBankItem || result == loadPresetItem)
        loadPresetFile (result);
    else if (result == loadSysexBankItem)
        loadSysexBank();
    else if (result >= firstBankItem && result <= lastBankItem)
        loadFromBank (result - firstBankItem);

    if (self == nullptr)
        return;

    list->repaint();
    updateButtonVisibility();
}

void Plugin_Bank::loadPresetFile (int dialogType)
{
    // The menu item's id is also the dialog's type: 10 preset bank, 11 preset.
    FileMan files;
    juce::Component::SafePointer<Plugin_Bank> self (this);

    if (! files.browseForFile (FileMan::openMode, dialogType, {}) || self == nullptr)
        return;

    const auto kind = dialogType == loadPresetBankItem ? PresetFile::Kind::presetBank : PresetFile::Kind::preset;
    const juce::File file (files.chosenPath);
    const auto outcome = PresetFile::load (*processor, kind, file);

    if (outcome.loaded)
        tellHostProgramsChanged();
    else
        ChooserSeam::get().showMessage (files.title, FileMan::refusalText (file, outcome.reason));
}

void Plugin_Bank::loadSysexBank()
{
    FileMan files;
    juce::Component::SafePointer<Plugin_Bank> self (this);
    const auto found = files.loadProgramBank (FileMan::BankUse::intoSlots);

    if (self == nullptr || ! found)
        return;

    // Each dump goes into the slot the reader gave it; the slots without a dump keep their programs.
    int written = 0;

    {
        auto& state = processor->midiState;
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank != nullptr)
            written = files.putDumpsIntoBank (*state.workingBank);
    }

    if (written < 1)
        return;

    updateButtonVisibility();
    tellHostProgramsChanged();

    // Told once the slots are written, outside the lock: the message box is modal.
    files.tellBankLoad();
}

void Plugin_Bank::loadFromBank (int bankIndex)
{
    auto& state = processor->midiState;

    {
        const juce::ScopedLock sl (state.lock);

        if (! juce::isPositiveAndBelow (bankIndex, state.banks.size()))
            return;

        list->applyProgramsToProcessor (*state.banks[bankIndex], Bank_Program::numPrograms);
    }

    updateButtonVisibility();
    tellHostProgramsChanged();
}

//==============================================================================
void Plugin_Bank::save()
{
    menuIds.clearQuick();
    menuTexts.clearQuick();

    const auto name = workingProgramName (processor->getCurrentProgram()).trimEnd();
    addMenuItem (savePresetItem, "Save " + name + " Preset as");
    addMenuItem (savePresetBankItem, "Save Preset Bank as");

    juce::Component::SafePointer<Plugin_Bank> self (this);
    const auto result = showItemMenu (buttons[saveButton]);

    if (self == nullptr)
        return;

    // The save dialogs' types are the load dialogs' plus 100.
    if (result == savePresetBankItem)
        savePresetFile (FileDialogType::savePresetBank, presetBankDefaultName);
    else if (result == savePresetItem)
        savePresetFile (FileDialogType::savePreset, name);

    if (self != nullptr)
        updateButtonVisibility();
}

void Plugin_Bank::savePresetFile (int dialogType, const juce::String& defaultName)
{
    // The dialog proposes the name made legal, inside the folder it starts in.
    FileMan files;
    juce::Component::SafePointer<Plugin_Bank> self (this);

    if (! files.browseForFile (FileMan::saveMode, dialogType, defaultName) || self == nullptr)
        return;

    const auto kind = dialogType == FileDialogType::savePresetBank ? PresetFile::Kind::presetBank
                                                                   : PresetFile::Kind::preset;

    // A failed save says so as every other save does: the file, the reason, nothing changed.
    const juce::File file (files.chosenPath);

    if (! PresetFile::save (*processor, kind, file))
        ChooserSeam::get().showMessage (files.title, FileMan::writeFailureText (
                                                         file, FileMan::whyNotWritten (file, (size_t) PresetFile::wholeSize (kind))));
}

//==============================================================================
void Plugin_Bank::askRename()
{
    if (! hasSelectedProgram())
        return;

    const auto p = list->selectedProgram;
    juce::String name;
    int category = 0;

    {
        auto& state = processor->midiState;
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank != nullptr)
        {
            name = state.workingBank->programNameAt (p);
            category = (int) state.workingBank->programAt (p).bytes[(size_t) ProgramRecord::categoryByte];
        }
    }

    auto& box = getTextBox();
    box.textField.setVisible (true);
    box.setBounds (getLocalBounds());
    box.setVisible (true);
    box.toFront (false);
    box.setupBox ("Rename " + name.trimEnd() + ":", name, "CANCEL", "OK", {}, category, renameBox, p);

    if (box.isShowing())
        box.textField.grabKeyboardFocus();
}

void Plugin_Bank::renameProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, Bank_Program::numPrograms) || textBox == nullptr)
        return;

    const auto text = textBox->textField.getText();

    {
        auto& state = processor->midiState;
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank == nullptr)
            return;

        // An empty name keeps the old one; the category is written in every case.
        if (text.isNotEmpty())
            state.workingBank->setProgramName (index, text);

        state.workingBank->setProgramCategory (index, textBox->categoryIndex);
    }

    updateButtonVisibility();
    list->repaint();
    tellHostProgramsChanged();
}

//==============================================================================
void Plugin_Bank::openChooser()
{
    if (chooser == nullptr)
    {
        chooser = std::make_unique<TextSetCurCont> (processor);
        addChildComponent (*chooser);
        chooser->addListener (this);
    }

    chooser->open (getLocalBounds());
}

void Plugin_Bank::programChosen (int index)
{
    const auto name = chooser != nullptr ? chooser->textField.getText() : juce::String();
    hideChooser();

    if (! juce::isPositiveAndBelow (index, Bank_Program::numPrograms))
        return;

    auto& state = processor->midiState;
    ProgramRecord editBuffer;

    {
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank == nullptr)
            return;

        editBuffer = state.workingBank->getEditBufferRecord();
    }

    // The sound being edited (zeros past its end), under the chosen name, into the slot.
    DRD_Program program;
    program.setData (editBuffer.bytes.data(), ProgramRecord::size);
    program.setName (name);

    {
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank != nullptr)
            state.workingBank->setProgramData (index, program.data);
    }

    // The slot becomes the current program and is copied into the edit buffer; editor and list follow.
    processor->setCurrentProgram (index);
    updateButtonVisibility();
    list->repaint();
    tellHostProgramsChanged();
}

void Plugin_Bank::choiceCancelled()
{
    hideChooser();
}
