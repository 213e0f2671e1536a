// The connection check through the opened editor of a processor whose editor-settings file gave no usable
// settings: opened at the editor's opening, ended by a suitable answer or by a click, and its flag carried
// across editor openings.

#include "ShellFixture.h"

#include "midi/MidiCntrState.h"
#include "ui/MouseDriver.h"
#include "ui/shell/MIDI_scan.h"

using namespace tessel::test;

namespace
{
class ConnectionCheckRoad : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        EditorWithSynth::SetUp();
        state().millisecondCounter = [this] { return now.load(); };
        state().firstRun = true;
        state().editorOpened = true; // no greeting box over the panel
    }

    MidiCntrState& state() { return processor->midiState; }

    MIDI_scan* panel() { return mainComp().connectionCheck.get(); }

    /** One step of the check: the clock moves on and the panel's tick looks at it. */
    void step()
    {
        now += MIDI_scan::stepIntervalMs;

        if (auto* p = panel())
            p->timerCallback();
    }

    bool panelCloses()
    {
        return runMessageLoopUntil ([this] { return panel() == nullptr; }, 3000);
    }

    std::atomic<juce::uint32> now{20000};
};
} // namespace

TEST_F (ConnectionCheckRoad, ASilentSynthesizerLeavesTheHelpUntilItIsClicked)
{
    synth.setSilent (true);
    openEditor();

    ASSERT_NE (panel(), nullptr);
    EXPECT_TRUE (state().connectionCheckActive.load());
    EXPECT_EQ (panel()->getParentComponent(), &mainComp());
    EXPECT_TRUE (panel()->isAlwaysOnTop());
    EXPECT_TRUE (panel()->isChecking());

    for (int i = 0; i < 100 && !panel()->failed; ++i)
        step();

    ASSERT_TRUE (panel()->failed);
    EXPECT_TRUE (writeSnapshot (mainComp(), "ConnectionCheckOverEditor").isValid());
    EXPECT_TRUE (snapshotFile ("ConnectionCheckOverEditor").existsAsFile());

    MouseDriver (*panel()).click (200, 40);
    EXPECT_TRUE (panelCloses());
    EXPECT_FALSE (state().connectionCheckActive.load());
}

TEST_F (ConnectionCheckRoad, ASuitableAnswerClosesThePanelAtTheNextTick)
{
    synth.setGlobal (6, 1);
    synth.setGlobal (4, 0);
    synth.setGlobal (5, 0);
    synth.setGlobal (8, 0);

    // Silent while the editor opens, so that the opening's own request cannot answer before the check
    // starts; the check's first request is answered.
    synth.setSilent (true);
    openEditor();
    ASSERT_NE (panel(), nullptr);
    synth.setSilent (false);
    panel()->timerCallback();
    ASSERT_TRUE (statusBecomes (MainComp::onlineText));

    // The next tick sees the answer, whatever the clock says (the panel's own timer may have been first
    // while the answer was awaited).
    if (auto* p = panel())
        p->timerCallback();

    EXPECT_TRUE (panelCloses());
    EXPECT_FALSE (state().connectionCheckActive.load());

    // A later editor of this processor checks again when its opening's request goes unanswered.
    closeEditor();
    synth.setSilent (true);
    openEditor();
    EXPECT_NE (panel(), nullptr);
}

TEST_F (ConnectionCheckRoad, UnsuitableSettingsStayListedOverTheEditor)
{
    synth.setGlobal (6, 0);
    synth.setGlobal (4, 1);
    synth.setGlobal (5, 0);
    synth.setSilent (true);
    openEditor();
    ASSERT_NE (panel(), nullptr);
    synth.setSilent (false);
    panel()->timerCallback();
    ASSERT_TRUE (statusBecomes (MainComp::onlineText));
    ASSERT_NE (panel(), nullptr);
    panel()->timerCallback();
    EXPECT_EQ (panel()->lines, juce::StringArray (MIDI_scan::controllerLine, MIDI_scan::parameterSendLine));
    EXPECT_EQ (panel()->getHeight(), 90);
    runMessageLoopFor (50);
    EXPECT_NE (panel(), nullptr);
    EXPECT_TRUE (writeSnapshot (mainComp(), "ConnectionCheckWarningOverEditor").isValid());
    EXPECT_TRUE (snapshotFile ("ConnectionCheckWarningOverEditor").existsAsFile());

    MouseDriver (*panel()).click (10, 10);
    EXPECT_TRUE (panelCloses());
}

TEST_F (ConnectionCheckRoad, AnEditorClosedDuringTheCheckLeavesItsFlagForTheNextOne)
{
    synth.setSilent (true);
    openEditor();
    ASSERT_NE (panel(), nullptr);
    step();

    // Closing the editor deletes the panel and leaves the flag set.
    closeEditor();
    EXPECT_TRUE (state().connectionCheckActive.load());

    // The next editor shows no panel and only clears the flag; the one after shows the panel again.
    openEditor();
    EXPECT_EQ (panel(), nullptr);
    EXPECT_FALSE (state().connectionCheckActive.load());

    closeEditor();
    openEditor();
    EXPECT_NE (panel(), nullptr);
    EXPECT_TRUE (state().connectionCheckActive.load());
}

TEST_F (ConnectionCheckRoad, NoCheckWithoutTheFirstRunOrOnceTheSynthesizerHasAnswered)
{
    state().firstRun = false;
    openEditor();
    EXPECT_EQ (panel(), nullptr);
    EXPECT_FALSE (state().connectionCheckActive.load());

    // A message from a panel whose check has already ended changes nothing.
    closeEditor();
    state().firstRun = true;
    synth.setSilent (true);
    openEditor();
    ASSERT_NE (panel(), nullptr);
    state().connectionCheckActive = false;
    mainComp().changeListenerCallback (panel());
    EXPECT_NE (panel(), nullptr);
}
