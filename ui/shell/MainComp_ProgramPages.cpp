// The main component's side of the program-list page and of the write dialog: showing and hiding the page,
// its layout, opening and closing the dialog, and writing the program the dialog describes.

#include "ui/shell/MainComp.h"

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/DiradSysex.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/KeyBrd.h"
#include "ui/shell/BankComp.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/shell/ProgramListStyle.h"
#include "ui/shell/WriteSnd.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsGrid.h"

void MainComp::showProgramListPage (bool open)
{
    if (bankPage == nullptr)
        return;

    if (!open)
    {
        bankPage->setBounds (0, MainCompLayout::titleBarHeight, 10, 10);
        bankPage->setVisible (false);
        return;
    }

    // Placed first, so that the current program's row is brought to the top as far as the list's real
    // height allows.
    const auto scale = MainCompLayout::scaleForWidth (getWidth());
    layoutProgramList (getWidth(), scale, pagesBottom());
    bankPage->showCurrentBank();
    bankPage->setVisible (true);
}

int MainComp::pagesBottom() const noexcept
{
    return keyboardStrip != nullptr ? keyboardStrip->getY() : getKeyboardTop();
}

QhsBut* MainComp::getProgramListOkButton() const
{
    return bankPage != nullptr ? bankPage->okButton.get() : nullptr;
}

void MainComp::layoutProgramList (int width, float scale, int keyboardTop)
{
    bankPage->applyLayout (MainCompLayout::programListFor (width, scale, keyboardTop));

    // In front of every other child that stays on top.
    bankPage->setAlwaysOnTop (false);
    bankPage->setAlwaysOnTop (true);

    // Except the write dialog: opened over the page, it must not end up hidden behind it, since the page
    // cannot be closed while the dialog is open.
    if (writeDialog != nullptr)
        writeDialog->toFront (false);
}

bool MainComp::handleProgramListMessage (juce::ChangeBroadcaster* source)
{
    if (bankPage == nullptr || source != bankPage.get())
        return false;

    // A message from the hidden page is left unanswered.
    if (bankPageShown)
        handleProgramMenu (bankPage->menuCode);

    return true;
}

void MainComp::refillProgramList()
{
    if (bankPage == nullptr)
        return;

    auto& list = *bankPage->programList;
    const auto selected = list.selectedRow;
    const auto top = list.firstVisibleRow;
    const auto rowsBefore = list.getRowCount();

    list.fillProgramList (list.listMode, list.listArgument);

    // The same rows in the same order: the list keeps its place instead of jumping to the top.
    if (list.getRowCount() == rowsBefore)
    {
        list.selectedRow = selected < list.getRowCount() ? selected : -1;
        list.setFirstVisibleRow (top);
    }
}

//==============================================================================
void MainComp::showWriteDialog (bool open)
{
    auto& state = getMidiState();

    if (!open)
    {
        if (writeDialog == nullptr)
        {
            writeDialogOpen = false;
            return;
        }

        writeDialogOpen = false;
        writeDialog->setVisible (false);

        // Possibly called from the dialog's own "CANCEL" or "WRITE": the button finds itself deleted and
        // touches nothing more, and nothing here touches the dialog after this.
        writeDialog.reset();
        layoutChildren();
        return;
    }

    if (writeDialog != nullptr)
        return;

    writeDialogOpen = true;

    int category = 0;
    juce::String name;

    {
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank != nullptr)
        {
            const auto& editBuffer = state.workingBank->editBuffer;
            category = editBuffer.size() > ProgramRecord::categoryByte ? editBuffer[ProgramRecord::categoryByte] : 0;
            name = state.workingBank->getEditBufferName();
        }
    }

    const auto bank = state.currentBank.load();
    const auto program = state.currentProgram.load();

    writeDialog = std::make_unique<WriteSnd> (&state, bank, program, category, name);
    addChildComponent (*writeDialog);
    writeDialog->setAlwaysOnTop (true);
    writeDialog->writeButton->addListener (this);
    writeDialog->cancelButton->addListener (this);

    writeDialog->layoutControls (getWidth(), pagesBottom() - MainCompLayout::titleBarHeight);

    // The list is placed before its top row is chosen, so that a program near the end keeps the list full.
    ProgramListStyle::showProgram (*writeDialog->programList, program);

    layoutChildren();
    writeDialog->setVisible (true);
}

bool MainComp::handleWriteDialogButton (QhsBut* button)
{
    if (!writeDialogOpen || writeDialog == nullptr || button == nullptr)
        return false;

    if (button == writeDialog->writeButton.get())
    {
        writeProgram();
        return true;
    }

    if (button == writeDialog->cancelButton.get())
    {
        showWriteDialog (false);
        return true;
    }

    return false;
}

void MainComp::writeProgram()
{
    if (writeDialog == nullptr)
        return;

    // The synthesizer has user banks only: a factory destination (the dialog opened on F1 to F4 and no user
    // bank's row was chosen) is neither stored nor sent, and the dialog stays open for a user bank's row.
    if (!writeDialog->destinationIsUserBank())
        return;

    auto& state = getMidiState();
    const auto bank = writeDialog->getDestinationBank();
    const auto program = writeDialog->getDestinationProgram();
    ProgramRecord record;

    {
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank == nullptr)
            return;

        record = writeDialog->buildProgram (state.workingBank->getEditBufferRecord());
    }

    state.storeProgram (true, bank, program, record.bytes.data(), ProgramRecord::size);

    if (state.portHandler != nullptr && state.portHandler->outputOpen.load())
    {
        const auto dump = DiradSysex::buildProgramDump (bank, program, record.bytes.data(), ProgramRecord::size);
        state.portHandler->sendSysEx (dump.data(), (int)dump.size());
    }

    showWriteDialog (false);
}
