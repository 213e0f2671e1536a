// Stand-ins for what the main component asks of overlays and pages that are built elsewhere: the write
// dialog, the transfer overlay's cancel, the GLOBALS window, the program-list page, the connection check
// and the library manager window.
//
// Each stand-in does nothing (or answers "not mine"). The file that builds the overlay or page defines the
// function itself and removes its stand-in from here.

#include "ui/shell/MainComp.h"

void MainComp::showWriteDialog (bool open)
{
    juce::ignoreUnused (open);
}

bool MainComp::handleWriteDialogButton (QhsBut* button)
{
    juce::ignoreUnused (button);
    return false;
}

void MainComp::cancelTransfer()
{
}

void MainComp::showGlobalsWindow (bool open)
{
    juce::ignoreUnused (open);
}

void MainComp::showProgramListPage (bool open)
{
    juce::ignoreUnused (open);
}

QhsBut* MainComp::getProgramListOkButton() const
{
    return nullptr;
}

void MainComp::windowToolClicked (WinMovCan* source, int command)
{
    // Only the library manager window's buttons send window-tool commands.
    libraryWindowToolClicked (source, command);
}

bool MainComp::handleGlobalsWindowMessage (juce::ChangeBroadcaster* source)
{
    juce::ignoreUnused (source);
    return false;
}

bool MainComp::handleProgramListMessage (juce::ChangeBroadcaster* source)
{
    juce::ignoreUnused (source);
    return false;
}

bool MainComp::handleConnectionCheckMessage (juce::ChangeBroadcaster* source)
{
    juce::ignoreUnused (source);
    return false;
}
