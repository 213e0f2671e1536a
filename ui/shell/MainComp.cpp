#include "ui/shell/MainComp.h"

#include "library/Lib_Manager_Win.h"
#include "midi/settings/EditorSettingsFile.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsFolderLock.h"
#include "model/ChooserSeam.h"
#include "model/DRD_Program.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/KeyBrd.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/pages/KeyStripGeometry.h"
#include "ui/shell/AboutPanel.h"
#include "ui/shell/BankComp.h"
#include "ui/shell/MIDI_Setup.h"
#include "ui/shell/MIDI_scan.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/shell/OnScreenWatcher.h"
#include "ui/shell/PlayerKeyboardFocus.h"
#include "ui/shell/ToolbarButtonTable.h"
#include "ui/shell/TransferTick.h"
#include "ui/shell/WriteSnd.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/FlashPanel.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/RealtimeEventWatch.h"
#include "ui/toolkit/AppBar.h"
#include "ui/toolkit/AppSetBarBut.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsLabel.h"

MainComp::MainComp (TesselAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    jassert (processor != nullptr);

    createChildren();

    {
        const juce::ScopedLock sl (getMidiState().lock);
        getMidiState().addMidiCntrStateListener (this);
    }

    realtimeEventWatch = std::make_unique<RealtimeEventWatch> (getMidiState(), [this] { triggerAsyncUpdate(); });

    layoutChildren();

    auto& state = getMidiState();
    connectionCheckDue = state.firstRun && ! state.globalsReceived;
    state.editorReady = true;

    // Whatever was posted while this component was being built (the off-line state of the global request
    // among it) reached no listener yet.
    triggerAsyncUpdate();

    // What belongs to the editor the user sees starts when it is on screen: a host may build a view and drop
    // it unseen.
    screenWatcher = std::make_unique<OnScreenWatcher> (*this, [this] (bool onScreen)
                                                       { editorOnScreenChanged (onScreen); });
    // A notice may come from any thread (the MIDI input's write of the editor settings among them).
    getMidiState().notices.setListener ([safe = juce::Component::SafePointer<MainComp> (this)]
    {
        juce::MessageManager::callAsync ([safe]
        {
            if (safe != nullptr && safe->shownOnScreen)
                safe->showSettingsNotices();
        });
    });
}

void MainComp::editorOnScreenChanged (bool onScreen)
{
    if (onScreen && ! shownOnScreen)
    {
        shownOnScreen = true;
        auto& state = getMidiState();

        // The first editor of a processor that the user sees greets with the about box, which closes by
        // itself.
        if (! state.editorOpened)
            showPopup (102, ! aboutShown, 2000);

        state.editorOpened = true;

        if (connectionCheckDue)
            showConnectionCheck (! state.connectionCheckActive);

        connectionCheckDue = false;

        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComp> (this)]
        {
            if (safe != nullptr)
                safe->showSettingsNotices();
        });
    }

    libraryWindowFollowsEditor (onScreen);
}

void MainComp::showSettingsNotices()
{
    juce::Component::SafePointer<MainComp> alive (this);

    // The controller state outlives every editor: it is reached without this component, which may be gone.
    auto& notices = getMidiState().notices;

    for (const auto& notice : notices.take())
    {
        // Modal: the editor may be closed meanwhile; what is left then waits for the next editor, and the
        // files it names stay untold until one shows it.
        if (alive == nullptr)
        {
            notices.tellAgain (notice);
            continue;
        }

        // Told once it has been on screen: an editor or a process that ends before leaves its files untold.
        SettingsNotices::show (notice);
    }
}

MainComp::~MainComp()
{
    getMidiState().notices.setListener (nullptr);
    realtimeEventWatch.reset();
    screenWatcher.reset();

    {
        auto& state = getMidiState();
        const juce::ScopedLock sl (state.lock);
        state.removeMidiCntrStateListener (this);
        state.removeStateListener (this);
    }

    // No listener call can come any more; an update already on its way is dropped.
    cancelPendingUpdate();
    stopTimer();
    transferTick.reset();

    // The children go in a fixed order: the title bar (with what it holds) first.
    menuButton.reset();
    toolbarButtons.clear();
    chanLabel.reset();
    statusLabel.reset();
    appBar.reset();
    editorPanel.reset();
    flashPanel.reset();
    seqPanel.reset();
    bankPage.reset();
    playerFocus.reset();
    keyboardStrip.reset();
    writeDialog.reset();

    // An open GLOBALS window and a running connection check go with the editor; the check's flag stays
    // set, so the next editor opens none.
    globalsWindow.reset();
    connectionCheck.reset();
    progressOverlay.reset();
    aboutPanel.reset();
    clipboard.reset();

    {
        // One wait for the settings folder's lock for everything the close writes.
        const SettingsFolderLock::Batch closing (SettingsFolder::getFolder());

        // The library manager window is a desktop window of its own; its library page writes the library
        // file as it goes.
        libraryWindow.reset();

        // Closing the editor is a chance to write what this instance changed: what fails now is told by the
        // next editor and stays for the next chance.
        getMidiState().saveChanges();
    }

    // What nothing at all could keep is said again as the editor goes: closing the plug-in now loses it.
    for (const auto& notice : getMidiState().changesThatWouldBeLost())
        juce::MessageManager::callAsync ([title = notice.title, text = notice.text]
                                         { ChooserSeam::get().showMessage (title, text); });

    // Every child is owned by a member; none may be left attached to a half-destroyed parent.
    jassert (getNumChildComponents() == 0);
    removeAllChildren();
}

MidiCntrState& MainComp::getMidiState() const noexcept
{
    return processor->midiState;
}

//==============================================================================
void MainComp::createChildren()
{
    auto& state = getMidiState();

    // Key commands of the computer-keyboard player.
    {
        const juce::ScopedLock sl (state.lock);
        state.addStateListener (this);
    }

    // No transfer survives the closing of an earlier editor.
    state.transferActive = false;
    state.bulkReceive = false;
    state.awaitedReceiveSlot = -1;

    // The program-list page, hidden until it is shown.
    bankPage = std::make_unique<BankComp> (processor);
    addChildComponent (*bankPage);
    bankPage->okButton->addListener (this);
    bankPage->addChangeListener (this);

    // The program editor page, hidden until its owner is ready for it.
    editorPanel = std::make_unique<EditorPanel> (processor);
    addChildComponent (*editorPanel);

    editorPanel->addChangeListener (this);
    editorPanel->setVisible (true);

    // The sequencer page and the enlarged view, both hidden.
    buildSectionViews();
    flashPanelFollows = true;

    // 8. The keyboard strip, in front of the pages; its moves end with a change message.
    keyboardStrip = std::make_unique<KeyBrd> (&state);
    addAndMakeVisible (*keyboardStrip);
    keyboardStrip->addChangeListener (this);
    keyboardStrip->setAlwaysOnTop (true);
    playerFocus = std::make_unique<PlayerKeyboardFocus> (*this, keyboardStrip->getNotePlayer());

    // 9. The title bar with the toolbar and the two labels.
    buildTitleBar();
    addAndMakeVisible (*appBar);
    appBar->setBounds (0, 0, MainCompLayout::designWidth, MainCompLayout::titleBarHeight);
    menuButton->addChangeListener (this);
    chanLabel->addChangeListener (this);

    for (auto* button : toolbarButtons)
        button->addCommandListener (this);

    showChannel();

    // Data-entry controllers that arrive before the next NRPN number are ignored.
    {
        const juce::ScopedLock sl (state.lock);
        state.incomingNrpnNumberLsb = 0xff;
        state.incomingNrpnNumberMsb = 0xff;
    }

    viewMode = MainCompLayout::editorView;

    // The display's clicks and the page button that switches to the sequencer view.
    editorPanel->getDisplay()->addChangeListener (this);
    editorPanel->getSequencerButton()->addListener (this);

    // Every page shows the edit buffer as it is now; what was posted while no editor was open is
    // already part of it.
    discardStaleEvents();
    refreshFromEditBuffer();

    setSize (MainCompLayout::designWidth, MainCompLayout::designHeight);

    // The synthesizer shows as off-line until its global dump answers.
    state.requestGlobalDump();
}

void MainComp::buildTitleBar()
{
    auto* state = &getMidiState();
    appBar = std::make_unique<AppBar> (state);
    appBar->setSize (1024, MainCompLayout::titleBarHeight);

    menuButton = std::make_unique<AppSetBarBut> (state);
    menuButton->setBounds (-4, -4, 36, 36);
    appBar->addAndMakeVisible (*menuButton);

    for (const auto& entry : ToolbarButtonTable::entries)
    {
        auto* button = toolbarButtons.add (new QhsBut (entry.caption, entry.id, ToolbarButtonTable::style));
        button->setVisible (true);
        appBar->addAndMakeVisible (*button);
        button->setupButton (entry.x, ToolbarButtonTable::y, ToolbarButtonTable::width, ToolbarButtonTable::height,
                             true);
    }

    chanLabel = std::make_unique<QhsLabel>();
    chanLabel->setBounds (511, 3, 62, 15);
    chanLabel->text = {};
    chanLabel->fontName = "Arial";
    chanLabel->fontHeight = 12.0f;
    chanLabel->fontStyle = juce::Font::plain;
    chanLabel->textColour = juce::Colour (0xffffffff);
    chanLabel->justification = juce::Justification::centred;
    chanLabel->frameMode = 2;
    chanLabel->fillColour = juce::Colour (0xff000000);
    chanLabel->frameColour = juce::Colour (0xff9f9f9f);
    chanLabel->setOpaque (true);
    appBar->addAndMakeVisible (*chanLabel);

    statusLabel = std::make_unique<QhsLabel>();
    statusLabel->setBounds (582, 2, 300, 15);
    statusLabel->text = {};
    statusLabel->fontName = "Arial";
    statusLabel->fontHeight = 13.0f;
    statusLabel->fontStyle = juce::Font::plain;
    statusLabel->textColour = juce::Colour (0xffffffff);
    statusLabel->justification = juce::Justification::left;
    statusLabel->frameMode = 1;
    statusLabel->fillColour = juce::Colour (0xff404040);
    statusLabel->setOpaque (true);
    appBar->addAndMakeVisible (*statusLabel);
}

void MainComp::showChannel()
{
    chanLabel->text = "Chan: " + juce::String (getMidiState().midiChannel.load());
    chanLabel->repaint();
}

void MainComp::showStatus (const juce::String& text)
{
    statusLabel->text = text;
    statusLabel->repaint();
}

void MainComp::discardStaleEvents()
{
    juce::Array<juce::uint64> stale;
    getMidiState().takeStateEvents (stale);
}

QhsBut* MainComp::findToolbarButton (int buttonId) const noexcept
{
    for (auto* button : toolbarButtons)
        if (button->buttonId == buttonId)
            return button;

    return nullptr;
}

//==============================================================================
int MainComp::getKeyboardTop() const noexcept
{
    return KeyStripGeometry::homeYIn (getHeight(), getMidiState().uiScale.load());
}

void MainComp::layoutChildren()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto s = MainCompLayout::scaleForWidth (width);
    getMidiState().uiScale = s;

    appBar->setBounds (0, 0, width, MainCompLayout::titleBarHeight);

    // The strip goes home at the new scale; its top edge is the pages' bottom edge.
    if (keyboardStrip != nullptr)
        keyboardStrip->setUiScale (s);

    const auto keyboardTop = keyboardStrip != nullptr ? keyboardStrip->getY() : getKeyboardTop();
    const auto pages = MainCompLayout::pagesFor (width, keyboardTop, viewMode, bankPageShown, isSequencerExpanded());
    juce::ignoreUnused (height);

    if (writeDialogOpen && writeDialog != nullptr)
        writeDialog->layoutControls (width, keyboardTop - MainCompLayout::titleBarHeight);

    editorPanel->setBounds (pages.editorPage);

    if (pages.editorPageRescaled)
        editorPanel->setUiScale (pages.editorPageScale);

    if (pages.editorPageThumbnail)
        editorPanel->setAlwaysOnTop (true);

    if (pages.editorPageShown)
        editorPanel->setVisible (true);

    layoutSequencerPage (pages.sequencerPage, pages.sequencerPageShown, pages.sequencerPageHidden, s);

    if (bankPageShown)
        layoutProgramList (width, s, keyboardTop);
    // The GLOBALS window covers the whole component below the title bar (and no more: what lies past the
    // bottom edge would be cut off).
    if (globalsWindowOpen && globalsWindow != nullptr)
        globalsWindow->setBounds (globalsWindowBounds());
}

void MainComp::resized()
{
    auto& state = getMidiState();

    if (! state.editorReady)
        return;

    layoutChildren();
    state.setEditorSetting (EditorSettingsFile::editorWidth, juce::String (getWidth()));
    state.setEditorSetting (EditorSettingsFile::editorHeight, juce::String (getHeight()));
}
