// The dialog opener: the one place where the write dialog, the about box, the program-list page and the
// GLOBALS window are opened and closed by their popup code, and the about box's own life.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/KeyBrd.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/AboutPanel.h"
#include "ui/shell/MainCompCodes.h"
#include "ui/shell/MainCompLayout.h"

void MainComp::showPopup (int code, bool open, int autoCloseMs)
{
    using namespace MainCompCodes;

    if (code == writeDialogPopup)
    {
        showWriteDialog (open);
        return;
    }

    // While the write dialog is open, the other overlays stay as they are.
    if (writeDialogOpen)
        return;

    switch (code)
    {
        case aboutBoxPopup:
            if (open)
                openAboutBox (autoCloseMs);
            else
                closeAboutBox();
            break;

        case programListPopup:
            showProgramList (open);
            break;

        case globalsWindowPopup:
            showGlobalsWindow (open);
            break;

        default:
            break;
    }
}

//==============================================================================
void MainComp::openAboutBox (int autoCloseMs)
{
    // One box at a time: a second opening while it is up changes nothing.
    if (aboutPanel != nullptr)
        return;

    aboutShown = true;

    auto& state = getMidiState();
    aboutPanel = std::make_unique<AboutPanel> ([&state] { return state.millisecondCounter(); });
    aboutPanel->pictureX = 365;
    aboutPanel->pictureHeight = 260;
    aboutPanel->pictureY = 100;
    aboutPanel->pictureWidth = 460;
    aboutPanel->startAutoClose (autoCloseMs);

    addChildComponent (*aboutPanel);
    aboutPanel->setBounds (getLocalBounds());
    aboutPanel->setAlwaysOnTop (true);
    aboutPanel->toFront (false);
    aboutPanel->addChangeListener (this);
    aboutPanel->enterModalState (true, nullptr, false);
}

void MainComp::closeAboutBox()
{
    aboutShown = false;

    if (aboutPanel == nullptr)
        return;

    // A click on the box ends a connection check that runs beneath it. The box's own timer does not: on the
    // first opening of the editor both start together, and the check's answer (or its help when nothing
    // answers) must still reach the user after the greeting has gone.
    if (! aboutPanel->closeRequestedByTimer && getMidiState().connectionCheckActive.load())
        showConnectionCheck (false);

    if (aboutPanel == nullptr)
        return;

    aboutPanel->stopTimer();
    aboutPanel->autoClose = false;
    aboutPanel->setVisible (false);

    if (aboutPanel->isCurrentlyModal (false))
        aboutPanel->exitModalState (0);

    aboutPanel->removeChangeListener (this);
    removeChildComponent (aboutPanel.get());
    aboutPanel.reset();
}

//==============================================================================
void MainComp::resetKeyboardStrip()
{
    if (keyboardStrip != nullptr)
        keyboardStrip->setUiScale (getMidiState().uiScale.load());
}

void MainComp::leaveExpandedTrack()
{
    if (seqPanel == nullptr || ! seqPanel->expanded)
        return;

    seqPanel->layoutSequencer();
    layoutChildren();

    if (editorPanel != nullptr)
        editorPanel->setVisible (true);
}

void MainComp::showProgramList (bool open)
{
    resetKeyboardStrip();

    // The list lies over the editor page: the sequencer view, expanded or not, gives way first.
    if (viewMode != MainCompLayout::editorView)
    {
        leaveExpandedTrack();
        viewMode = MainCompLayout::editorView;
        layoutChildren();
    }

    bankPageShown = open;
    showProgramListPage (open);
    layoutChildren();
}
