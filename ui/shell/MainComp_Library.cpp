// The main component's side of the library manager window: building it once from the title bar's menu
// button, hiding it on its close command and while the editor is off screen, and keeping its preset list on
// the host's program.

#include "ui/shell/MainComp.h"

#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "midi/MidiCntrState.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/StateEventRules.h"
#include "ui/toolkit/WinMovCan.h"

void MainComp::openLibraryWindow()
{
    if (libraryWindow == nullptr)
    {
        libraryWindow = std::make_unique<Lib_Manager_Win> (processor);

        if (auto* strip = libraryWindow->getManager().closeStrip.get())
            strip->addListener (this);
    }

    libraryHiddenWithEditor = false;

    // To the front of every other window, as it was when it was hidden.
    libraryWindow->setAlwaysOnTop (false);
    libraryWindow->setAlwaysOnTop (true);
    libraryWindow->setVisible (true);
}

void MainComp::libraryWindowToolClicked (WinMovCan* source, int command)
{
    if (libraryWindow == nullptr || source == nullptr || source != libraryWindow->getManager().closeStrip.get())
        return;

    switch (command)
    {
        case WinMovCan::closeCommand:
            // Only hidden: the window and both pages keep their state for the next opening.
            libraryWindow->setVisible (false);
            break;

        case 120:
            libraryWindow->setMinimised (true);
            break;

        case 121:
            libraryWindow->setFullScreen (! libraryWindow->isFullScreen());
            break;

        default:
            break;
    }
}

void MainComp::libraryWindowFollowsEditor (bool editorOnScreen)
{
    if (libraryWindow == nullptr)
        return;

    if (! editorOnScreen)
    {
        // Kept as it is, only hidden, so it comes back as it was.
        if (libraryWindow->isVisible())
        {
            libraryWindow->setVisible (false);
            libraryHiddenWithEditor = true;
        }

        return;
    }

    if (libraryHiddenWithEditor)
    {
        libraryHiddenWithEditor = false;
        libraryWindow->setAlwaysOnTop (false);
        libraryWindow->setAlwaysOnTop (true);
        libraryWindow->setVisible (true);
    }
}

void MainComp::presetListFollowsCurrentProgram()
{
    if (libraryWindow == nullptr)
        return;

    auto* page = libraryWindow->getManager().presetBankPage.get();

    if (page == nullptr || page->list == nullptr)
        return;

    auto& list = *page->list;
    auto& state = getMidiState();
    const auto row = StateEventRules::presetRowFor (state.hostProgram.load(), list.rowCount, list.selectedRow,
                                                    list.listHeight, list.rowHeight);

    if (row.storeIndexBack)
        state.hostProgram = 0;

    if (row.moves)
        list.showSelection (row.selectedRow, row.firstVisibleRow);
}
