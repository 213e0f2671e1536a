// What the main component does with its buttons, change messages, window tools and overlays for as long
// as it holds only the title bar and the pages: the two page buttons switch the view; everything else has
// nothing to act on yet and is ignored.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/KeyBrd.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/toolkit/AppSetBarBut.h"
#include "ui/toolkit/QhsBut.h"

void MainComp::handleButtonCommand (int buttonId)
{
    // "MIDI" toggles the GLOBALS window, except while the write dialog is open.
    if (buttonId == 77)
    {
        if (! writeDialogOpen)
            showPopup (104, ! globalsWindowOpen, 0);

        return;
    }

    if (buttonId == MainCompLayout::editorView || buttonId == MainCompLayout::sequencerView)
    {
        viewMode = buttonId;
        layoutChildren();
    }
}

void MainComp::handleButtonChange (QhsBut* button)
{
    juce::ignoreUnused (button);
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (menuButton != nullptr && source == menuButton.get())
    {
        openLibraryWindow();
        return;
    }

    if (handleSectionViewChange (source))
        return;

    // The keyboard strip ended a move: in front of every other always-on-top child again.
    if (keyboardStrip != nullptr && source == keyboardStrip.get())
    {
        keyboardStrip->setAlwaysOnTop (false);
        keyboardStrip->setAlwaysOnTop (true);
        return;
    }

    if (handleGlobalsWindowMessage (source))
        return;

    handleConnectionCheckMessage (source);
}

void MainComp::windowToolClicked (WinMovCan* source, int command)
{
    libraryWindowToolClicked (source, command);
}

void MainComp::timerCallback()
{
    stopTimer();
}

void MainComp::showPopup (int code, bool open, int autoCloseMs)
{
    juce::ignoreUnused (autoCloseMs);

    if (code == 104 && ! writeDialogOpen)
        showGlobalsWindow (open);
}
