// The control edition's GLOBALS window through its opened editor, against the simulated synthesizer and the
// in-process MIDI devices: the window without tick boxes or latency panel, the port choices with "NONE"
// closing a port, OK and the "MIDI" button, and no report ever touching the clock, thru or latency settings.

#include "shell/ShellFixture.h"

#include "midi/EditorSettingsFile.h"
#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "midi/PortSettingsFile.h"
#include "midi/SettingsFolder.h"
#include "model/DiradSysex.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"
#include "ui/shell/MIDI_Setup.h"
#include "ui/toolkit/QhsBut.h"

using namespace tessel::test;

namespace
{
class ControlGlobalsWindow : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        EditorWithSynth::SetUp();
        state().editorOpened = true; // no greeting box over the window
        openEditor();
        ASSERT_TRUE (statusBecomes (MainComp::onlineText));
        sent();
        globalRequestsSent = 0;
    }

    MidiCntrState& state() { return processor->midiState; }

    MIDI_Setup& window()
    {
        EXPECT_NE (mainComp().globalsWindow, nullptr);
        return *mainComp().globalsWindow;
    }

    void pressToolbar (int buttonId)
    {
        auto* button = mainComp().findToolbarButton (buttonId);
        ASSERT_NE (button, nullptr);
        MouseDriver mouse (*button->getChildButton());
        mouse.press (5, 5);
        mouse.release (5, 5);
    }

    MIDI_Setup& openWindow()
    {
        pressToolbar (77);
        EXPECT_TRUE (mainComp().globalsWindowOpen);
        return window();
    }

    void choose (bool isInput, int item)
    {
        chooser.answerMenu (item);
        MouseDriver (window()).click (100, isInput ? 90 : 140);
        window().dispatchPendingMessages();
    }

    /** Leaves a report in the window as its controls do and lets the main component act on it. */
    void report (int code, int value)
    {
        auto& w = window();
        w.actionCode = code;
        w.actionValue = value;
        w.sendChangeMessage();
        w.dispatchPendingMessages();
    }

    std::vector<Bytes> sent()
    {
        auto bytes = synth.receivedBeforeMarker ([this] { state().sendNoteOn (1, 0x7f, 1); });
        const auto request = DiradSysex::buildGlobalDumpRequest();
        const Bytes requestBytes (request.begin(), request.end());

        for (const auto& b : bytes)
            globalRequestsSent += b == requestBytes ? 1 : 0;

        return bytes;
    }

    static juce::StringArray portSettingsOnDisk()
    {
        juce::MemoryBlock bytes;
        juce::StringArray strings;
        int mode = -1;

        if (SettingsFolder::readWholeFile (MidiCntrState::getPortSettingsFile(), bytes, PortSettingsFile::maxFileSize))
            PortSettingsFile::parse (bytes, strings, mode);

        return strings;
    }

    static juce::StringArray editorSettingsOnDisk()
    {
        juce::StringArray elements;
        EditorSettingsFile::read (elements);
        return elements;
    }

    /** The editor-settings elements of the clock, the two thru settings and the latency panel. */
    juce::StringArray instrumentOnlySettings (const juce::StringArray& elements) const
    {
        juce::StringArray result;

        for (const int e : {8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 44, 47})
            result.add (elements[e]);

        return result;
    }

    ScriptedChooser chooser;
    int globalRequestsSent = 0;
};
} // namespace

TEST_F (ControlGlobalsWindow, TheWindowHasOnlyThePortsTheSysExSizeAndItsButtons)
{
    midi.addInput ("Keys In");
    auto& w = openWindow();
    auto& comp = mainComp();

    EXPECT_EQ (w.getParentComponent(), &comp);
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 23, comp.getWidth(), comp.getHeight()));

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

    openWindow();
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
    MouseDriver (*window().sysExSizeLabel).click (5, 5);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return state().portHandler->sysExBufferMode == 1; }, 3000));
    for (int i = 0; i < 2; ++i)
    {
        MouseDriver mouse (*window().globalsButton->getChildButton());
        mouse.press (5, 5);
        mouse.release (5, 5);
    }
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
    auto& w = openWindow();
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
    MouseDriver mouse (*w.okButton->getChildButton());
    mouse.press (5, 5);
    mouse.release (5, 5);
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
    openWindow();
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
    auto& w = openWindow();
    mainComp().writeDialogOpen = true;
    report (MIDI_Setup::okPressed, 0);
    EXPECT_EQ (mainComp().globalsWindow.get(), &w);
    EXPECT_TRUE (mainComp().globalsWindowOpen);
    mainComp().writeDialogOpen = false;
    pressToolbar (77);
    EXPECT_EQ (mainComp().globalsWindow, nullptr);
    EXPECT_FALSE (mainComp().globalsWindowOpen);
}
