// The control edition's GLOBALS window through its opened editor, against the simulated synthesizer and the
// in-process MIDI devices: the window without tick boxes or latency panel, the port choices with "NONE"
// closing a port, OK and the "MIDI" button, and no report ever touching the clock, thru or latency settings.

#include "shell/GlobalsWindowFixture.h"

#include "midi/MIDI_PORTS_Control.h"

using namespace tessel::test;

namespace
{
class ControlGlobalsWindow : public GlobalsWindowFixture
{
protected:
    /** Leaves a report in the window as its controls do and lets the main component act on it. */
    void report (int code, int value)
    {
        auto& w = panel();
        w.actionCode = code;
        w.actionValue = value;
        w.sendChangeMessage();
        w.dispatchPendingMessages();
    }

    /** The editor-settings elements of the clock, the two thru settings and the latency panel. */
    juce::StringArray instrumentOnlySettings (const juce::StringArray& elements) const
    {
        juce::StringArray result;

        for (const int e : {8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 44, 47})
            result.add (elements[e]);

        return result;
    }
};
} // namespace

TEST_F (ControlGlobalsWindow, TheWindowHasOnlyThePortsTheSysExSizeAndItsButtons)
{
    midi.addInput ("Keys In");
    auto& w = openPanel();
    auto& comp = mainComp();

    EXPECT_EQ (w.getParentComponent(), &comp);
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 23, comp.getWidth(), comp.getHeight() - 23));

    // The sysex size, OK, GLOBALS, the status and the help text: no tick box, no latency panel.
    ASSERT_EQ (w.getNumChildComponents(), 5);
    EXPECT_EQ (w.getChildComponent (0), w.sysExSizeLabel.get());
    EXPECT_EQ (w.getChildComponent (1), w.okButton.get());
    EXPECT_EQ (w.getChildComponent (2), w.globalsButton.get());
    EXPECT_EQ (w.getChildComponent (3), w.statusLabel.get());
    EXPECT_EQ (w.getChildComponent (4), w.helpLabel.get());

    EXPECT_EQ (w.inputNames, juce::StringArray ("NONE", synth.inputName(), "Keys In"));
    EXPECT_EQ (w.inputNames[w.inputIndex], synth.inputName());
    EXPECT_EQ (w.outputNames[w.outputIndex], synth.outputName());
    EXPECT_TRUE (w.inputOpen && w.outputOpen);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return w.statusLabel->text == MainComp::onlineText; }, 3000));
    sent();
    EXPECT_EQ (globalRequestsSent, 1);
    EXPECT_TRUE (writeSnapshot (comp, "ControlGlobalsWindow").isValid());
}

TEST_F (ControlGlobalsWindow, NoReportReachesTheClockThruOrLatencySettings)
{
    state().setEditorSetting (EditorSettingsFile::clockOn, "0");
    state().setEditorSetting (EditorSettingsFile::thruHostToSynth, "0");
    state().syncEditorSettings (1);
    const auto before = instrumentOnlySettings (state().editorSettings);
    const bool clockBefore = state().clockOn.load(), thruOutBefore = state().thruHostToOut.load();
    const bool thruInBefore = state().thruInToHost.load();

    openPanel();
    sent();
    const auto requestsBefore = globalRequestsSent;

    // The instrument edition's tick-box codes, and codes no control leaves, do nothing at all.
    for (const int code : {202, 206, 210, 0, 204, 301, 999})
        for (const int value : {0, 1})
            report (code, value);

    EXPECT_NE (mainComp().globalsWindow, nullptr);
    sent();
    EXPECT_EQ (globalRequestsSent, requestsBefore);

    // Every control on the window: port choices, the SysEx size, GLOBALS twice, then OK.
    choose (true, 2);
    choose (false, 2);
    chooser.answerMenu (2);
    MouseDriver (*panel().sysExSizeLabel).click (5, 5);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return state().portHandler->sysExBufferMode == 1; }, 3000));
    press (*panel().globalsButton);
    press (*panel().globalsButton);
    report (MIDI_Setup::okPressed, 0);
    ASSERT_EQ (mainComp().globalsWindow, nullptr);

    EXPECT_EQ (instrumentOnlySettings (state().editorSettings), before);
    EXPECT_EQ (instrumentOnlySettings (editorSettingsOnDisk()), before);
    EXPECT_EQ (state().clockOn.load(), clockBefore);
    EXPECT_EQ (state().thruHostToOut.load(), thruOutBefore);
    EXPECT_EQ (state().thruInToHost.load(), thruInBefore);
}

TEST_F (ControlGlobalsWindow, ChoosingPortsClosesTheOldOneAndNoneClosesIt)
{
    const auto drumOut = midi.addOutput ("Drum Out");
    auto& w = openPanel();
    ASSERT_EQ (w.outputNames, juce::StringArray ("NONE", synth.outputName(), "Drum Out"));

    // A new output: the old one is closed before the new one opens.
    choose (false, 3);
    EXPECT_TRUE (midi.isOpen (drumOut));
    EXPECT_FALSE (midi.isOpen (synth.outputIdentifier()));
    EXPECT_EQ (state().portSettings[1], "Drum Out");
    EXPECT_EQ (editorSettingsOnDisk(), state().editorSettings) << "a port choice saves the editor settings at once";
    EXPECT_NE (portSettingsOnDisk()[1], "Drum Out") << "the port names wait for the window to close";

    // "NONE" closes the open output and the input alike, and the lamps say so.
    choose (false, 1);
    EXPECT_FALSE (midi.isOpen (drumOut));
    EXPECT_FALSE (state().portHandler->outputOpen.load());
    EXPECT_EQ (w.outputIndex, 0);
    EXPECT_FALSE (w.outputOpen);
    choose (true, 1);
    EXPECT_FALSE (midi.isOpen (synth.inputIdentifier()));
    EXPECT_FALSE (w.inputOpen);

    // OK closes the window, and the names reach their file.
    press (*w.okButton);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return mainComp().globalsWindow == nullptr; }, 3000));
    EXPECT_FALSE (mainComp().globalsWindowOpen);
    EXPECT_EQ (portSettingsOnDisk()[0], "NONE");
    EXPECT_EQ (portSettingsOnDisk()[1], "NONE");

    // The next start opens no port.
    closeEditor();
    processor.reset();
    auto next = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    EXPECT_FALSE (next->midiState.portHandler->inputOpen.load());
    EXPECT_FALSE (next->midiState.portHandler->outputOpen.load());
}

TEST_F (ControlGlobalsWindow, TheMidiButtonTogglesTheWindowAndItsFlagFollowsTheRealClose)
{
    openPanel();
    sent();
    const auto requestsBefore = globalRequestsSent;
    state().portHandler->sysExBufferMode = 1;

    pressToolbar (77);
    EXPECT_EQ (mainComp().globalsWindow, nullptr);
    EXPECT_FALSE (mainComp().globalsWindowOpen);
    EXPECT_EQ (portSettingsOnDisk()[3], "1");
    sent();
    EXPECT_EQ (globalRequestsSent, requestsBefore);

    // OK while the write dialog is open: the window and its flag stay until it really closes.
    auto& w = openPanel();
    mainComp().writeDialogOpen = true;
    report (MIDI_Setup::okPressed, 0);
    EXPECT_EQ (mainComp().globalsWindow.get(), &w);
    EXPECT_TRUE (mainComp().globalsWindowOpen);
    mainComp().writeDialogOpen = false;
    pressToolbar (77);
    EXPECT_EQ (mainComp().globalsWindow, nullptr);
    EXPECT_FALSE (mainComp().globalsWindowOpen);
}
