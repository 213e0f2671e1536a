// The menus of the program-list page (program menu of a row, presets, bank files, bank transfers), the
// "Use Loaded Data" switch and the one-program clipboard.
//
// Every menu and file dialog is modal: the editor may be closed while it is open, so each handler checks
// that this component still exists before it goes on, and reads the row, the bank and the clipboard only
// after the call has returned.

#include "ui/shell/MainComp.h"

#include "library/FileMan.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/DRD_Program.h"
#include "model/DiradSysex.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/BankComp.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsGrid.h"
#include "ui/toolkit/SwitchLED.h"

namespace
{
constexpr int numUserBanks = 4;

juce::String userBankText (int userBank)
{
    return "U" + juce::String (userBank + 1);
}
} // namespace

//==============================================================================
void MainComp::handleProgramMenu (int menuCode)
{
    switch (menuCode)
    {
        case BankComp::programMenuCode:
            showSlotMenu();
            break;
        case BankComp::presetsMenuCode:
            showPresetsMenu();
            break;
        case BankComp::useLoadedDataCode:
            toggleUseLoadedData();
            break;
        case BankComp::bankFileMenuCode:
            showBankFileMenu();
            break;
        case BankComp::bankTransferMenuCode:
            showTransferMenu();
            break;
        default:
            break;
    }
}

//==============================================================================
void MainComp::fillClipboard (const juce::uint8* bytes, int numBytes)
{
    // A copy replaces the clipboard's program.
    auto program = std::make_unique<DRD_Program>();
    program->setData (bytes, numBytes);
    program->readName();
    clipboard = std::move (program);
    clipboardFilled = true;
}

//==============================================================================
void MainComp::showSlotMenu()
{
    if (bankPage == nullptr)
        return;

    auto& state = getMidiState();
    const auto bank = bankPage->programList->selectedBank;
    const auto program = bankPage->programList->selectedProgram;

    // The row comes from the list; it is still bounded before it picks a bank.
    if (!juce::isPositiveAndBelow (bank, MidiCntrState::numBanks) || !juce::isPositiveAndBelow (program, 128))
        return;

    juce::String name;

    {
        const juce::ScopedLock sl (state.lock);
        name = state.banks[bank]->programNameAt (program);
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + name, true, false);
    menu.addItem (2, "Paste " + (clipboardFilled && clipboard != nullptr ? clipboard->readName() : juce::String()),
                  true, false);
    menu.addSeparator();
    menu.addItem (3, "Save " + name, true, false);
    menu.addItem (4, "Load Program ", true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, nullptr);

    if (alive == nullptr)
        return;

    switch (choice)
    {
        case 1:
        {
            // The item names the clicked program, so that is the one copied (not the edit buffer).
            ProgramRecord record;

            {
                const juce::ScopedLock sl (state.lock);
                record = state.banks[bank]->programAt (program);
            }

            fillClipboard (record.bytes.data(), ProgramRecord::size);
            break;
        }

        case 2:
            pasteProgram (true, bank, program);
            break;

        case 3:
        {
            ProgramRecord record;

            {
                const juce::ScopedLock sl (state.lock);
                record = state.banks[bank]->programAt (program);
            }

            const auto dump = DiradSysex::buildEditBufferDump (record.bytes.data(), ProgramRecord::size);
            fileMan.saveSingleProgram (juce::MemoryBlock (dump.data(), dump.size()), name);
            break;
        }

        case 4:
        {
            if (!fileMan.loadSingleProgram() || alive == nullptr || fileMan.resultProgram == nullptr)
                break;

            const auto record = fileMan.resultProgram->getRecord();

            {
                const juce::ScopedLock sl (state.lock);
                state.banks[bank]->setProgramData (program, record.bytes.data(), ProgramRecord::size);
            }

            refillProgramList();
            state.storeProgram (true, bank, program, record.bytes.data(), ProgramRecord::size);
            break;
        }

        default:
            break;
    }
}

void MainComp::showPresetsMenu()
{
    if (bankPage == nullptr)
        return;

    auto& state = getMidiState();
    const auto bank = state.currentBank.load();

    // Only a user bank listed as a bank takes presets.
    if (bankPage->programList->listMode != 0 || !juce::isPositiveAndBelow (bank, numUserBanks))
        return;

    juce::PopupMenu factory;

    for (int f = 0; f < numUserBanks; ++f)
        factory.addItem (100 + f, "Bank U" + juce::String (f + 1), true, false);

    juce::PopupMenu menu;
    menu.addSubMenu ("Factory Presets ", factory, true);
    menu.addSeparator();
    menu.addItem (99, "Initialize Program Bank U" + juce::String (bank + 1), true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, bankPage->presetsButton.get());

    if (alive == nullptr || choice < 99 || choice > 103)
        return;

    {
        const juce::ScopedLock sl (state.lock);
        auto& target = *state.banks[bank];

        if (choice == 99)
            target.initWithDefaultProgram();
        else
            // The fourth item stands for the first factory bank again, as F4 does.
            target.loadFactoryBank (choice == 103 ? 0 : choice - 100);
    }

    refillProgramList();
}

void MainComp::toggleUseLoadedData()
{
    auto& state = getMidiState();
    state.useLoadedData = !state.useLoadedData.load();

    // The switch shows the flag, also when two presses reached here as one message.
    if (bankPage != nullptr)
    {
        bankPage->loadedDataSwitch->isOn = state.useLoadedData.load();
        bankPage->loadedDataSwitch->repaint();
    }
}

//==============================================================================
void MainComp::showBankFileMenu()
{
    if (bankPage == nullptr)
        return;

    juce::PopupMenu menu;

    for (int b = 0; b < numUserBanks; ++b)
        menu.addItem (100 + b, "Load Program Bank To Bank " + userBankText (b), true, false);

    menu.addSeparator();

    for (int b = 0; b < numUserBanks; ++b)
        menu.addItem (200 + b, "Save Program Bank " + userBankText (b), true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, bankPage->fileButton.get());

    if (alive == nullptr)
        return;

    if (choice >= 100 && choice < 100 + numUserBanks)
        loadBankFile (choice - 100);
    else if (choice >= 200 && choice < 200 + numUserBanks)
        saveBankFile (choice - 200);
}

void MainComp::loadBankFile (int userBank)
{
    juce::Component::SafePointer<MainComp> alive (this);

    if (!fileMan.loadProgramBank (FileMan::BankUse::intoSlots) || alive == nullptr ||
        fileMan.resultProgram == nullptr || fileMan.resultProgram->dumpCount <= 0)
        return;

    // Each dump goes into the slot the reader gave it: a damaged dump leaves its slot alone and moves no other.
    auto& state = getMidiState();

    {
        const juce::ScopedLock sl (state.lock);
        fileMan.putDumpsIntoBank (*state.banks[userBank]);
    }

    if (bankPageShown)
        refillProgramList();

    // Told once the slots are written, outside the lock: the message box is modal.
    fileMan.tellBankLoad();
}

void MainComp::saveBankFile (int userBank)
{
    auto& state = getMidiState();
    juce::MemoryBlock bytes;
    juce::String bankName;

    {
        const juce::ScopedLock sl (state.lock);
        const auto& bank = *state.banks[userBank];
        bankName = bank.name;

        for (int p = 0; p < Bank_Program::numPrograms; ++p)
        {
            const auto record = bank.programAt (p);
            const auto dump = DiradSysex::buildProgramDump (userBank, p, record.bytes.data(), ProgramRecord::size);
            bytes.append (dump.data(), dump.size());
        }
    }

    fileMan.saveProgramBank (bytes, bankName);
}

//==============================================================================
void MainComp::showTransferMenu()
{
    if (bankPage == nullptr)
        return;

    juce::PopupMenu receive, transmit;

    for (int b = 0; b < numUserBanks; ++b)
    {
        receive.addItem (1 + b, "Bank U" + juce::String (b + 1), true, false);
        transmit.addItem (100 + b, "Bank U" + juce::String (b + 1), true, false);
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Receive Program Bank ", receive, true);
    menu.addItem (200, "Receive All Banks", true, false);
    menu.addSeparator();
    menu.addSubMenu ("Transmit Program Bank ", transmit, true);
    menu.addItem (300, "Transmit All Banks", true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, bankPage->midiButton.get());

    if (alive == nullptr)
        return;

    if (choice >= 1 && choice <= numUserBanks)
        startTransfer (0, choice - 1);
    else if (choice == 200)
        startTransfer (7, 0);
    else if (choice >= 100 && choice < 100 + numUserBanks)
        startTransfer (100, choice - 100);
    else if (choice == 300)
        startTransfer (107, 0);
}
