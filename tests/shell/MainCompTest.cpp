// The main component against the simulated synthesizer: what its construction builds and registers, how it
// lays out, what its destruction leaves behind, and how it follows the state events.

#include "ShellFixture.h"

#include "midi/settings/EditorSettingsFile.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/shell/AboutPanel.h"
#include "ui/shell/MIDI_scan.h"
#include "ui/pages/EditorPanel.h"
#include "ui/shell/ToolbarButtonTable.h"
#include "ui/toolkit/AppBar.h"
#include "ui/toolkit/AppSetBarBut.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsBut.h"

#include <thread>

using namespace tessel::test;

namespace
{
const std::vector<juce::uint8> globalRequest { 0xf0, 0x01, 0x29, 0x0e, 0xf7 };

class MainCompTest : public EditorWithSynth
{
};
} // namespace

TEST_F (MainCompTest, BuildsTheTitleBarWithItsToolbarAndLabels)
{
    auto& comp = openEditor().mainComp;
    ASSERT_NE (comp, nullptr);

    ASSERT_NE (comp->appBar, nullptr);
    EXPECT_TRUE (comp->appBar->isVisible());
    EXPECT_EQ (comp->appBar->getBounds(), juce::Rectangle<int> (0, 0, comp->getWidth(), 23));
    EXPECT_EQ (comp->menuButton->getBounds(), juce::Rectangle<int> (-4, -4, 36, 36));
    EXPECT_EQ (comp->menuButton->getParentComponent(), comp->appBar.get());

    ASSERT_EQ (comp->toolbarButtons.size(), 7);

    for (int i = 0; i < 7; ++i)
    {
        const auto& entry = ToolbarButtonTable::entries[(size_t) i];
        auto* button = comp->toolbarButtons[i];
        SCOPED_TRACE (entry.caption);
        EXPECT_EQ (button->caption, juce::String (entry.caption));
        EXPECT_EQ (button->buttonId, entry.id);
        EXPECT_EQ (button->Style, 130);
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (entry.x, 2, 50, 18));
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (button->getParentComponent(), comp->appBar.get());
    }

    EXPECT_EQ (comp->chanLabel->getBounds(), juce::Rectangle<int> (511, 3, 62, 15));
    EXPECT_EQ (comp->chanLabel->text, "Chan: 1");
    EXPECT_EQ (comp->chanLabel->frameMode, 2);
    EXPECT_EQ (comp->statusLabel->getBounds(), juce::Rectangle<int> (582, 2, 300, 15));
    EXPECT_EQ (comp->statusLabel->fillColour, juce::Colour (0xff404040));
}

TEST_F (MainCompTest, ChannelLabelShowsTheControllerStatesChannel)
{
    processor->midiState.midiChannel = 12;
    EXPECT_EQ (openEditor().mainComp->chanLabel->text, "Chan: 12");
}

TEST_F (MainCompTest, OpeningAsksForTheGlobalsAndShowsTheAnswer)
{
    synth.setSilent (true);
    openEditor();

    // The request goes out at once; until something answers, the synthesizer shows as off-line.
    EXPECT_TRUE (synth.waitForReceived (1, 3000));
    EXPECT_EQ (synth.getReceivedSysEx().back(), globalRequest);
    EXPECT_TRUE (statusBecomes (MainComp::offlineText));

    synth.sendGlobalDump();
    EXPECT_TRUE (statusBecomes (MainComp::onlineText));
    EXPECT_EQ (juce::String (MainComp::onlineText), "DRD:  DIRAD X4 ON-LINE");
}

TEST_F (MainCompTest, OpeningClearsTransfersAndTheIncomingNrpnNumber)
{
    auto& state = processor->midiState;
    state.transferActive = true;
    state.bulkReceive = true;
    state.incomingNrpnNumberLsb = 3;
    state.incomingNrpnNumberMsb = 1;

    openEditor();

    EXPECT_FALSE (state.transferActive.load());
    EXPECT_FALSE (state.bulkReceive.load());
    EXPECT_EQ (state.incomingNrpnNumberLsb, 0xff);
    EXPECT_EQ (state.incomingNrpnNumberMsb, 0xff);
    EXPECT_EQ (mainComp().viewMode, 97);
    EXPECT_EQ (mainComp().progressOverlay, nullptr);
}

TEST_F (MainCompTest, EveryEditorIsRegisteredOnceAndLeavesBothListsWhenClosed)
{
    auto& state = processor->midiState;
    EXPECT_FALSE (state.editorReady.load());
    EXPECT_FALSE (state.editorOpened.load());

    std::vector<MainComp*> closed;

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto* comp = openEditor().mainComp;
        EXPECT_EQ (registrations (comp), std::make_pair (1, 1));
        EXPECT_TRUE (state.editorReady.load());
        EXPECT_TRUE (state.editorOpened.load());

        {
            const juce::ScopedLock sl (state.lock);
            EXPECT_EQ (state.eventListeners.size(), 1);
            EXPECT_EQ (state.stateListeners.size(), 1);
        }

        closeEditor();
        EXPECT_EQ (registrations (comp), std::make_pair (0, 0));
        closed.push_back (comp);
    }

    // Events posted with no editor open reach nobody (a stale listener would be called here).
    state.postStateEvent (globalDumpReceivedEvent, 0, 0, 0);
    state.postKeyEvent (623, 0);
    runMessageLoopFor (20);
}

TEST_F (MainCompTest, EventsPostedWhileClosedAreNotReplayedByTheNextEditor)
{
    auto& state = processor->midiState;

    // A long backlog from host automation and the synthesizer while no editor is open.
    for (int i = 0; i < MidiCntrState::eventListLimit * 2; ++i)
        state.postStateEvent (programParameterEvent, 0, (juce::uint32) (i % 100), (juce::uint32) (i % 128));

    {
        const juce::ScopedLock sl (state.lock);
        EXPECT_LE (state.eventList.size(), MidiCntrState::eventListLimit);
    }

    synth.setSilent (true);
    openEditor();

    // What waits now is only what the opening itself posted: the global request's off-line event.
    const auto waiting = takeEvents();
    EXPECT_EQ (typesOf (waiting), std::vector<juce::uint32> { globalDumpRequestedEvent });
}

TEST_F (MainCompTest, ListenersOnlyTriggerTheUpdateWhichRunsOnTheMessageThread)
{
    synth.setSilent (true);
    openEditor();
    ASSERT_TRUE (statusBecomes (MainComp::offlineText));

    // Posted from another thread: nothing on screen changes until the message loop runs.
    std::thread poster ([this] { processor->midiState.postStateEvent (globalDumpReceivedEvent, 0, 0, 0); });
    poster.join();
    EXPECT_EQ (mainComp().statusLabel->text, MainComp::offlineText);

    EXPECT_TRUE (statusBecomes (MainComp::onlineText));

    // The update took the whole list.
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (MainCompTest, OneUpdateHandlesABurstInOrder)
{
    synth.setSilent (true);
    openEditor();
    runMessageLoopFor (20);

    auto& state = processor->midiState;
    state.postStateEvent (globalDumpReceivedEvent, 0, 0, 0);
    state.postStateEvent (globalDumpRequestedEvent, 0, 0, 0);
    state.postStateEvent (globalDumpReceivedEvent, 0, 0, 0);
    runMessageLoopFor (20);
    EXPECT_EQ (mainComp().statusLabel->text, MainComp::onlineText);

    state.postStateEvent (globalDumpReceivedEvent, 0, 0, 0);
    state.postStateEvent (globalDumpRequestedEvent, 0, 0, 0);
    runMessageLoopFor (20);
    EXPECT_EQ (mainComp().statusLabel->text, MainComp::offlineText);
}

TEST_F (MainCompTest, EventsWithoutAnythingToShowChangeNothing)
{
    synth.setSilent (true);
    openEditor();
    ASSERT_TRUE (statusBecomes (MainComp::offlineText));
    auto& comp = mainComp();
    const auto bounds = comp.getBounds();

    // Notes, controllers, key commands, unknown types and an empty list.
    comp.handleAsyncUpdate();

    for (auto word : { StateEvent::make (noteOnEvent, 1, 60, 100), StateEvent::make (noteOffEvent, 1, 60, 0),
                       StateEvent::make (controllerEvent, 1, 7, 100), StateEvent::make (keyCommandEvent, 0, 0, 623),
                       StateEvent::make (programParameterEvent, 0, 117, 5),
                       StateEvent::make (programParameterEvent, 0, 250, 5), StateEvent::make (24, 0, 0, 3),
                       StateEvent::make (39, 0, 0, 0), StateEvent::make (32, 0, 0, 0), StateEvent::make (4000, 0, 0, 0) })
        comp.handleStateEvent (word);

    EXPECT_EQ (comp.statusLabel->text, MainComp::offlineText);
    EXPECT_EQ (comp.getBounds(), bounds);
    EXPECT_EQ (processor->midiState.hostProgram.load(), -1);
}

TEST_F (MainCompTest, TransferEndsWithOrWithoutItsOverlay)
{
    openEditor();
    auto& comp = mainComp();
    auto& state = processor->midiState;
    comp.showPopup (102, false, 0); // the first editor's greeting is modal too

    // The user has already cancelled: no overlay, but the transfer state is still reset.
    state.transferActive = true;
    state.bulkReceive = true;
    state.transferKind = 7;
    comp.handleStateEvent (StateEvent::make (bulkTransferFinishedEvent, 0, 0, 0));
    EXPECT_FALSE (state.transferActive.load());
    EXPECT_FALSE (state.bulkReceive.load());
    EXPECT_EQ (state.transferKind.load(), -1);

    // With the overlay: progress shows in it, the end takes it away.
    comp.progressOverlay = std::make_unique<ProgBar> (comp.getWidth(), comp.getHeight());
    comp.addAndMakeVisible (*comp.progressOverlay);
    comp.progressOverlay->enterModalState (false);
    state.transferKind = 0;

    comp.handleStateEvent (StateEvent::make (bulkReceiveProgressEvent, 0, 5, 9));
    EXPECT_EQ (comp.progressOverlay->text, "F2:10");
    EXPECT_EQ (comp.progressOverlay->value, 9);

    comp.handleStateEvent (StateEvent::make (bulkReceiveProgressEvent, 0, 1, 127));
    EXPECT_EQ (comp.progressOverlay->text, "U2:128");

    comp.handleStateEvent (StateEvent::make (bulkTransferFinishedEvent, 0, 0, 0));
    EXPECT_EQ (comp.progressOverlay, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (state.transferKind.load(), -1);

    // Progress without an overlay does nothing.
    comp.handleStateEvent (StateEvent::make (bulkReceiveProgressEvent, 0, 0, 3));
    EXPECT_EQ (comp.progressOverlay, nullptr);
}

TEST_F (MainCompTest, LaysOutAtAnyWidthAndStoresTheScale)
{
    openEditor();
    auto& comp = mainComp();

    const std::pair<int, int> sizes[] = { { 1191, 700 }, { 1012, 595 }, { 452, 150 }, { 1429, 1046 }, { 10, 10 } };

    for (const auto& [w, h] : sizes)
    {
        SCOPED_TRACE (w);
        editor->setSize (w, h);
        EXPECT_EQ (comp.getBounds(), juce::Rectangle<int> (0, 0, w, h));
        EXPECT_FLOAT_EQ (processor->midiState.uiScale.load(), (float) (w / 1191.0));

        // The title bar keeps its height at every scale; the page fills the room down to the keyboard,
        // whose title bar lies at the bottom edge.
        const auto s = (float) (w / 1191.0);
        const auto keyboardTop = h - (int) (20.0f * s);
        EXPECT_EQ (comp.appBar->getBounds(), juce::Rectangle<int> (0, 0, w, 23));
        EXPECT_EQ (comp.getKeyboardTop(), keyboardTop);
        EXPECT_EQ (comp.editorPanel->getBounds(), juce::Rectangle<int> (0, 23, w, juce::jmax (0, keyboardTop - 23)));
        EXPECT_FLOAT_EQ (comp.editorPanel->getUiScale(), s);
        EXPECT_TRUE (comp.editorPanel->isVisible());
    }

    editor->setSize (1012, 595);
    EXPECT_NEAR (processor->midiState.uiScale.load(), 0.8497f, 1.0e-4f);
}

TEST_F (MainCompTest, ResizeRemembersTheSizeInTheEditorSettingsOnceReady)
{
    auto& state = processor->midiState;
    state.setEditorSetting (EditorSettingsFile::editorWidth, "");
    state.setEditorSetting (EditorSettingsFile::editorHeight, "");

    // A component built on this processor before any editor was ready: a resize lays out nothing and
    // remembers nothing.
    {
        MainComp early (processor.get());
        ASSERT_TRUE (state.editorReady.load()); // the construction ends by setting it
    }

    state.editorReady = false;
    {
        auto* comp = new MainComp (processor.get());
        state.editorReady = false;
        state.uiScale = 0.5f;
        comp->setSize (800, 500);
        EXPECT_FLOAT_EQ (state.uiScale.load(), 0.5f);
        EXPECT_EQ (state.getEditorSetting (EditorSettingsFile::editorWidth), "");
        delete comp;
    }

    state.editorReady = true;
    openEditor();
    editor->setSize (1300, 800);
    EXPECT_EQ (state.getEditorSetting (EditorSettingsFile::editorWidth), "1300");
    EXPECT_EQ (state.getEditorSetting (EditorSettingsFile::editorHeight), "800");
}

TEST_F (MainCompTest, ConnectionCheckLeftRunningByAnEarlierEditorIsOnlyForgotten)
{
    auto& state = processor->midiState;
    state.firstRun = true;
    state.connectionCheckActive = true;
    synth.setSilent (true);

    openEditor();
    EXPECT_FALSE (state.connectionCheckActive.load());
}

TEST_F (MainCompTest, ViewsAndTheProgramListPlaceTheEditorPage)
{
    openEditor();
    editor->setSize (1012, 595);
    auto& comp = mainComp();
    auto& page = *comp.editorPanel;
    const auto s = (float) (1012 / 1191.0);

    // The sequencer view: the page as its thumbnail, in front.
    comp.handleButtonCommand (98);
    EXPECT_EQ (comp.viewMode, 98);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (594, 192, 387, 224));
    EXPECT_FLOAT_EQ (page.getUiScale(), s * 0.38287154f);
    EXPECT_TRUE (page.isAlwaysOnTop());
    EXPECT_TRUE (page.isVisible());

    // The program list over the sequencer view keeps the thumbnail, not the strip.
    comp.bankPageShown = true;
    comp.layoutChildren();
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (594, 192, 387, 224));

    // Back in the editor view with the program list shown: a strip of the page, its scale kept.
    comp.handleButtonCommand (97);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 23, 1012, 139));
    EXPECT_FLOAT_EQ (page.getUiScale(), s * 0.38287154f);

    comp.bankPageShown = false;
    comp.layoutChildren();
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 23, 1012, 579 - 23)); // down to the strip's title bar
    EXPECT_FLOAT_EQ (page.getUiScale(), s);
}

// A host may build a view and drop it before it shows one (to learn whether there is an editor). What belongs
// to the first editor the user sees waits for an editor on screen: the greeting and the first start's check.
TEST_F (MainCompTest, AnEditorDroppedUnseenLeavesTheGreetingAndTheCheckToTheFirstOneShown)
{
    auto& state = processor->midiState;
    state.firstRun = true;
    synth.setSilent (true);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        auto& unseen = buildEditor();
        runMessageLoopFor (500);
        EXPECT_EQ (unseen.mainComp->aboutPanel, nullptr);
        EXPECT_EQ (unseen.mainComp->connectionCheck, nullptr);
        EXPECT_FALSE (state.editorOpened.load());
        EXPECT_FALSE (state.connectionCheckActive.load());
        closeEditor();
    }

    openEditor();
    EXPECT_TRUE (state.editorOpened.load());
    EXPECT_TRUE (mainComp().aboutShown);
    ASSERT_NE (mainComp().aboutPanel, nullptr);
    EXPECT_TRUE (mainComp().aboutPanel->autoClose);
    EXPECT_NE (mainComp().connectionCheck, nullptr);
    EXPECT_TRUE (state.connectionCheckActive.load());

    // Leaving the screen and coming back does not greet or check again.
    mainComp().showPopup (102, false, 0);
    mainComp().showConnectionCheck (false);
    mainComp().editorOnScreenChanged (false);
    mainComp().editorOnScreenChanged (true);
    EXPECT_EQ (mainComp().aboutPanel, nullptr);
    EXPECT_EQ (mainComp().connectionCheck, nullptr);
}
