// The toolbar: what each button's identifier does, the FILE, EDIT and Send menus, and the buttons the main
// component hears by button (the page switches, the program-list page's "OK", the transfer's "CANCEL" and
// the write dialog's two buttons).
//
// Every menu and file dialog is modal: while it is open the framework keeps dispatching messages, and the
// host may close the editor. Each handler therefore checks that this component still exists before it
// goes on, and reads the model state it needs only after the menu has returned.

#include "ui/shell/MainComp.h"

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/DRD_Program.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/MainCompCodes.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsBut.h"

using namespace MainCompCodes;

namespace
{
/** The edit buffer's name as the menus show it, read under the controller state's lock. */
juce::String currentEditBufferName (MidiCntrState& state)
{
    const juce::ScopedLock sl (state.lock);
    return state.workingBank != nullptr ? state.workingBank->getEditBufferName() : juce::String();
}
} // namespace

//==============================================================================
void MainComp::handleButtonCommand (int buttonId)
{
    switch (buttonId)
    {
        case recvButton:
            // The synthesizer's answer replaces the edit buffer and refreshes every page through event 33.
            getMidiState().requestProgramDump (6, 0, 0);
            break;

        case editButton:
            showEditMenu();
            break;

        case fileButton:
            showFileMenu();
            break;

        case midiButton:
            if (! writeDialogOpen)
                showPopup (globalsWindowPopup, ! globalsWindowOpen, 0);
            break;

        case programPageButton:
        case sequencerPageButton:
            viewMode = buttonId;
            layoutChildren();
            break;

        case bankButton:
            showPopup (programListPopup, ! bankPageShown, 0);
            break;

        case sendButton:
            showSendMenu();
            break;

        case writeButton:
            showPopup (writeDialogPopup, ! writeDialogOpen, 0);
            break;

        default:
            break;
    }
}

void MainComp::handleButtonChange (QhsBut* button)
{
    if (button == nullptr)
        return;

    // The program-list page's "OK" acts as the toolbar's "BANK", and only while the page is shown.
    if (bankPageShown && button == getProgramListOkButton())
    {
        handleButtonCommand (bankButton);
        return;
    }

    // The two page switches pass their own identifiers on.
    const auto* sequencerSwitch = editorPanel != nullptr ? editorPanel->getSequencerButton() : nullptr;
    const auto* programSwitch = seqPanel != nullptr ? seqPanel->programButton.get() : nullptr;

    if (button == sequencerSwitch || button == programSwitch)
    {
        handleButtonCommand (button->buttonId);
        return;
    }

    if (getMidiState().transferActive.load() && progressOverlay != nullptr
        && button == progressOverlay->cancelButton.get())
    {
        cancelTransfer();
        return;
    }

    if (writeDialogOpen)
        handleWriteDialogButton (button);
}

//==============================================================================
void MainComp::showFileMenu()
{
    const auto editBufferName = currentEditBufferName (getMidiState());

    juce::PopupMenu menu;
    menu.addItem (1, "Load Single Program", true, false);
    menu.addItem (2, "Save " + editBufferName, true, false);
    menu.addSeparator();
    menu.addItem (3, "About", true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, findToolbarButton (fileButton));

    if (alive == nullptr)
        return;

    switch (choice)
    {
        case 1:
        {
            if (! fileMan.loadSingleProgram() || alive == nullptr || fileMan.resultProgram == nullptr)
                return;

            auto& state = getMidiState();
            const juce::ScopedLock sl (state.lock);

            if (state.workingBank == nullptr)
                return;

            state.workingBank->setEditBuffer (fileMan.resultProgram->data);
            state.postStateEvent (editBufferReplacedEvent, 0, 0, 0);
            break;
        }

        case 2:
        {
            juce::Array<juce::uint8> record;
            juce::String name;

            {
                auto& state = getMidiState();
                const juce::ScopedLock sl (state.lock);

                if (state.workingBank == nullptr)
                    return;

                record = state.workingBank->editBuffer;
                name = state.workingBank->getEditBufferName();
            }

            const auto dump = DRD_Program::buildEditBufferDump (record);
            const juce::MemoryBlock bytes (dump.data(), dump.size());

            if (! fileMan.browseForFile (FileMan::saveMode, FileDialogType::saveSingleProgram, name.trim())
                || alive == nullptr)
                return;

            fileMan.writeChosenFile (bytes);
            break;
        }

        case 3:
            showPopup (aboutBoxPopup, ! aboutShown, 0);
            break;

        default:
            break;
    }
}

void MainComp::showEditMenu()
{
    const auto editBufferName = currentEditBufferName (getMidiState());

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + editBufferName, true, false);
    menu.addItem (2, "Paste " + (clipboardFilled && clipboard != nullptr ? clipboard->readName() : juce::String()),
                  true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, findToolbarButton (editButton));

    if (alive == nullptr)
        return;

    if (choice == 1)
        copyProgram();
    else if (choice == 2)
        pasteProgram (false, 0, 0);
}

void MainComp::showSendMenu()
{
    juce::String editBufferName, bankProgramName;

    // As the host reads it: a negative index becomes 0 first.
    const auto currentProgram = processor->getCurrentProgram();

    {
        auto& state = getMidiState();
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank != nullptr)
        {
            editBufferName = state.workingBank->getEditBufferName();
            bankProgramName = state.workingBank->programNameAt (currentProgram);
        }
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Current Preset: " + editBufferName, true, false);
    menu.addItem (2, "FX Bank Preset: " + bankProgramName, true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, findToolbarButton (sendButton));

    if (alive == nullptr)
        return;

    auto& state = getMidiState();

    if (choice == 1)
    {
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank == nullptr)
            return;

        const auto copy = state.workingBank->editBuffer;
        state.workingBank->setEditBuffer (copy);
        state.postStateEvent (editBufferReplacedEvent, 0, 0, 0);
    }
    else if (choice == 2)
    {
        state.reloadEditBuffer();
    }
    else
    {
        return;
    }

    // A send that only refreshed the pages would send nothing: the synthesizer gets the program too.
    sendEditBufferDump();
}

void MainComp::sendEditBufferDump()
{
    auto& state = getMidiState();
    juce::Array<juce::uint8> record;

    {
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank == nullptr)
            return;

        record = state.workingBank->editBuffer;
    }

    if (state.portHandler == nullptr || ! state.portHandler->outputOpen.load())
        return;

    const auto dump = DRD_Program::buildEditBufferDump (record);
    state.portHandler->sendSysEx (dump.data(), (int) dump.size());
}
