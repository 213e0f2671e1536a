// The GLOBALS window through the opened editor, against the simulated synthesizer and the in-process MIDI
// devices: ports chosen by name and what reaches the port-settings file, the tick boxes' settings saved at
// once, OK and the "MIDI" button, the status following the synthesizer, a global edit from the window's
// global settings editor, the latency slider, and a machine without any MIDI device.

#include "GlobalsWindowFixture.h"

#include "midi/MIDI_PORTS_Control.h"
#include "ui/shell/GlbCont.h"
#include "ui/shell/Global_Container.h"
#include "ui/shell/InstrumentMidiSetup.h"
#include "ui/shell/MIDI_Sync.h"
#include "ui/toolkit/Check_But.h"
#include "ui/toolkit/RateSlider.h"

using namespace tessel::test;

namespace
{
class GlobalsWindowRoad : public GlobalsWindowFixture
{
protected:
    InstrumentMidiSetup& window()
    {
        auto* w = dynamic_cast<InstrumentMidiSetup*> (mainComp().globalsWindow.get());
        EXPECT_NE (w, nullptr);
        return *w;
    }

    InstrumentMidiSetup& openWindow()
    {
        openPanel();
        return window();
    }
};
} // namespace

TEST_F (GlobalsWindowRoad, OpeningShowsTheOpenPortsAndAsksTheSynthesizer)
{
    auto& w = openWindow();
    auto& comp = mainComp();

    EXPECT_EQ (w.getParentComponent(), &comp);
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 23, comp.getWidth(), comp.getHeight() - 23));
    EXPECT_TRUE (w.isAlwaysOnTop());
    EXPECT_TRUE (w.isVisible());
    EXPECT_EQ (w.inputNames[w.inputIndex], synth.inputName());
    EXPECT_EQ (w.outputNames[w.outputIndex], synth.outputName());
    EXPECT_TRUE (w.inputOpen && w.outputOpen);

    // The request shows the synthesizer off-line in both status labels, its answer on-line.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return w.statusLabel->text == MainComp::onlineText; }, 3000));
    EXPECT_EQ (comp.statusLabel->text, MainComp::onlineText);
    sent();
    EXPECT_EQ (globalRequestsSent, 1);

    // The window follows the editor's size.
    editor->setSize (1012, 595);
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 23, comp.getWidth(), comp.getHeight() - 23));
}

TEST_F (GlobalsWindowRoad, PortsChosenByNameAreOpenedAndWrittenWhenTheWindowCloses)
{
    const auto keysIn = midi.addInput ("Keys In");
    const auto drumOut = midi.addOutput ("Drum Out");
    auto& w = openWindow();
    ASSERT_EQ (w.inputNames, juce::StringArray ("NONE", synth.inputName(), "Keys In"));

    choose (true, 3);
    EXPECT_TRUE (midi.isStarted (keysIn));
    EXPECT_FALSE (midi.isOpen (synth.inputIdentifier()));
    EXPECT_EQ (w.inputNames[w.inputIndex], "Keys In");
    EXPECT_TRUE (w.inputOpen);

    choose (false, 3);
    EXPECT_TRUE (midi.isOpen (drumOut));
    EXPECT_FALSE (midi.isOpen (synth.outputIdentifier()));
    EXPECT_TRUE (w.outputOpen);
    EXPECT_EQ (state().portSettings[0], "Keys In");
    EXPECT_EQ (state().portSettings[1], "Drum Out");

    // The ports change at once; their names reach the file only when the window closes.
    EXPECT_NE (portSettingsOnDisk()[0], "Keys In");
    pressToolbar (77);
    EXPECT_EQ (mainComp().globalsWindow, nullptr);
    EXPECT_FALSE (mainComp().globalsWindowOpen);
    const auto onDisk = portSettingsOnDisk();
    EXPECT_EQ (onDisk[0], "Keys In");
    EXPECT_EQ (onDisk[1], "Drum Out");

    // A new processor started now opens the same devices by those names.
    closeEditor();
    processor.reset();
    auto next = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    EXPECT_TRUE (midi.isStarted (keysIn));
    EXPECT_TRUE (midi.isOpen (drumOut));
    EXPECT_EQ (next->midiState.portHandler->inputNames[next->midiState.portHandler->openInputIndex.load()], "Keys In");
}

TEST_F (GlobalsWindowRoad, NoneClosesThePortAndTheNextStartOpensNone)
{
    auto& w = openWindow();
    choose (false, 2);
    ASSERT_EQ (state().portSettings[1], synth.outputName());
    choose (true, 1);
    EXPECT_FALSE (midi.isOpen (synth.inputIdentifier()));
    EXPECT_EQ (w.inputIndex, 0);
    EXPECT_FALSE (w.inputOpen);
    EXPECT_EQ (state().portSettings[0], "NONE");

    // Reopening the window shows "NONE" for the closed input.
    pressToolbar (77);
    EXPECT_EQ (openWindow().inputIndex, 0);
    pressToolbar (77);

    closeEditor();
    processor.reset();
    auto next = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    EXPECT_FALSE (next->midiState.portHandler->inputOpen.load());
    EXPECT_TRUE (next->midiState.portHandler->outputOpen.load());
}

TEST_F (GlobalsWindowRoad, ThePortOpenedIsTheOneTheUserSawWhateverTheListDidMeanwhile)
{
    midi.addOutput ("Drum Out");
    auto& w = openWindow();
    ASSERT_EQ (w.outputNames[2], "Drum Out");

    // Choosing the open output again reopens it.
    const auto opened = midi.getOpenCount (synth.outputIdentifier());
    choose (false, 1 + 1);
    EXPECT_EQ (midi.getOpenCount (synth.outputIdentifier()), opened + 1);
    EXPECT_TRUE (w.outputOpen);

    // The list has changed since the menu was built ("Drum Out" moved up): the device the user saw opens.
    midi.removePort (synth.outputIdentifier());
    auto& ports = *state().portHandler;
    ASSERT_EQ (ports.getAvailableNames (false).indexOf ("Drum Out"), 0);
    choose (false, 3);
    EXPECT_EQ (state().portSettings[1], "Drum Out");
    EXPECT_TRUE (w.outputOpen);
    EXPECT_EQ (ports.outputNames[ports.openOutputIndex.load()], "Drum Out");

    // The seen device has gone: nothing opens and the box says "NONE".
    const auto gone = midi.addOutput ("Gone Out");
    pressToolbar (77);
    auto& again = openWindow();
    const auto goneItem = again.outputNames.indexOf ("Gone Out");
    ASSERT_GT (goneItem, 0);
    midi.removePort (gone);
    choose (false, goneItem + 1);
    EXPECT_EQ (again.outputIndex, 0);
    EXPECT_FALSE (again.outputOpen);
    EXPECT_FALSE (ports.outputOpen.load());
    EXPECT_EQ (state().portSettings[1], "NONE");

    // A device that refuses to open: its name is shown and saved, its lamp stays dark.
    const auto stubborn = midi.addOutput ("Stubborn Out");
    midi.setFailsToOpen (stubborn, true);
    pressToolbar (77);
    auto& third = openWindow();
    const auto stubbornItem = third.outputNames.indexOf ("Stubborn Out");
    choose (false, stubbornItem + 1);
    EXPECT_EQ (third.outputNames[third.outputIndex], "Stubborn Out");
    EXPECT_FALSE (third.outputOpen);
    EXPECT_EQ (state().portSettings[1], "Stubborn Out");
}

TEST_F (GlobalsWindowRoad, TickBoxesSetTheirSettingsAndSaveThemAtOnce)
{
    auto& w = openWindow();

    struct Case
    {
        Check_But* box;
        std::atomic<bool>* flag;
        int element;
    };

    const Case cases[] = {{w.clockBox.get(), &state().clockOn, EditorSettingsFile::clockOn},
                          {w.thruOutBox.get(), &state().thruHostToOut, EditorSettingsFile::thruHostToSynth},
                          {w.thruInBox.get(), &state().thruInToHost, EditorSettingsFile::thruSynthToHost}};

    for (const auto& c : cases)
    {
        // Each box starts from its setting (THRU host to MIDI out is on by default) and is clicked twice.
        EXPECT_EQ (c.box->checked, c.flag->load());
        const auto initial = c.box->checked;

        for (const bool ticked : {!initial, initial})
        {
            sent();
            const auto before = globalRequestsSent;
            MouseDriver (*c.box).click (5, 5);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return c.flag->load() == ticked; }, 3000));
            EXPECT_EQ (state().getEditorSetting (c.element), ticked ? "1" : "0");
            EXPECT_EQ (editorSettingsOnDisk()[c.element], ticked ? "1" : "0");
            sent();
            EXPECT_EQ (globalRequestsSent, before + 1);
        }
    }
}

TEST_F (GlobalsWindowRoad, MidiButtonClosesWithoutRequestOrSavingOkDoesBoth)
{
    openWindow();
    ASSERT_TRUE (settles());
    sent();
    state().portHandler->sysExBufferMode = 1;
    state().setEditorSetting (EditorSettingsFile::clockOn, "1");
    const auto requestsBefore = globalRequestsSent;

    pressToolbar (77);
    EXPECT_EQ (mainComp().globalsWindow, nullptr);
    EXPECT_EQ (portSettingsOnDisk()[3], "1") << "the SysEx buffer mode is written with the ports";
    EXPECT_NE (editorSettingsOnDisk()[EditorSettingsFile::clockOn], "1");
    sent();
    EXPECT_EQ (globalRequestsSent, requestsBefore);

    // OK: a request, the editor settings saved, the window closed with the port settings written.
    auto& w = openWindow();
    ASSERT_TRUE (settles());
    sent();
    state().portHandler->sysExBufferMode = 0;
    press (*w.okButton);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return mainComp().globalsWindow == nullptr; }, 3000));
    EXPECT_FALSE (mainComp().globalsWindowOpen);
    EXPECT_EQ (editorSettingsOnDisk()[EditorSettingsFile::clockOn], "1");
    EXPECT_EQ (portSettingsOnDisk()[3], "0");
    sent();
    EXPECT_EQ (globalRequestsSent, requestsBefore + 2);
}

TEST_F (GlobalsWindowRoad, OkWithTheWriteDialogOpenKeepsTheOneWindowOpen)
{
    auto& w = openWindow();
    mainComp().writeDialogOpen = true;
    press (*w.okButton);
    w.dispatchPendingMessages();

    // The window stays, and so does its flag: no second window can be built over it.
    EXPECT_EQ (mainComp().globalsWindow.get(), &w);
    EXPECT_TRUE (mainComp().globalsWindowOpen);
    mainComp().showGlobalsWindow (true);
    EXPECT_EQ (mainComp().globalsWindow.get(), &w);

    // With the write dialog open the "MIDI" button does nothing; once it is closed it closes the window.
    pressToolbar (77);
    EXPECT_NE (mainComp().globalsWindow, nullptr);
    mainComp().writeDialogOpen = false;
    pressToolbar (77);
    EXPECT_EQ (mainComp().globalsWindow, nullptr);
}

TEST_F (GlobalsWindowRoad, GlobalEditsFromTheWindowReachTheSynthesizer)
{
    auto& w = openWindow();
    press (*w.globalsButton);
    ASSERT_NE (w.globalContainer, nullptr);

    // The editor's request brings the synthesizer's block (0, 1, 2, ... 18) into every control.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return w.globalContainer->getControl (9)->getValue() == 9; }, 3000));
    ASSERT_TRUE (settles());
    sent();

    // POLY CHAIN from 9 (shown as its number: above the range) to "OUT 4".
    chooser.answerMenu (3);
    MouseDriver (*w.globalContainer->getControl (9)).click (20, 10);
    EXPECT_EQ (sent(), (std::vector<Bytes>{{0xb0, 99, 3}, {0xb0, 98, 3}, {0xb0, 6, 0}, {0xb0, 38, 2}}));
    EXPECT_EQ (synth.getGlobal (9), 2);

    // The value already set: nothing.
    chooser.answerMenu (3);
    MouseDriver (*w.globalContainer->getControl (9)).click (20, 10);
    EXPECT_TRUE (sent().empty());

    // The synthesizer's own change reaches the control.
    synth.sendNrpn (387, 5);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return w.globalContainer->getControl (9)->getValue() == 5; }, 3000));
}

TEST_F (GlobalsWindowRoad, TheLatencySliderSetsTheValueOfTheCurrentRate)
{
    // Prepared at 48000 Hz: rate index 1, element 12.
    ASSERT_EQ (state().rateIndex.load(), 1);
    auto& w = openWindow();
    auto& slider = *w.latencyPanel->delaySlider;

    MouseDriver mouse (slider);
    mouse.press (40, 9);
    mouse.drag (50, 9);
    mouse.release (50, 9);
    const auto value = (int)slider.value;
    ASSERT_GT (value, 0);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return state().userLatencyMs[1] == value; }, 3000));
    EXPECT_EQ (state().latencyMode.load(), 0);
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::latencyMarker), "333");
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::firstUserLatency + 1), juce::String (value));
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::latencyMode), "0");
    EXPECT_EQ (processor->midiLatencyMs(), value);

    // Stored in the list only: the file follows at the next save.
    EXPECT_NE (editorSettingsOnDisk()[EditorSettingsFile::firstUserLatency + 1], juce::String (value));
    press (*w.okButton);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return mainComp().globalsWindow == nullptr; }, 3000));
    EXPECT_EQ (editorSettingsOnDisk()[EditorSettingsFile::firstUserLatency + 1], juce::String (value));
}

TEST_F (GlobalsWindowRoad, WithoutAnyMidiDeviceBothBoxesSayNoneAndNothingBreaks)
{
    closeEditor();
    auto& ports = *state().portHandler;
    ports.closeDevice (true, ports.openInputIndex.load());
    ports.closeDevice (false, ports.openOutputIndex.load());

    for (const auto& info : midi.getAvailableInputs())
        midi.removePort (info.identifier);

    for (const auto& info : midi.getAvailableOutputs())
        midi.removePort (info.identifier);

    openEditor();
    auto& w = openWindow();
    EXPECT_EQ (w.inputNames, juce::StringArray ("NONE"));
    EXPECT_EQ (w.outputNames, juce::StringArray ("NONE"));
    EXPECT_EQ (w.inputIndex, 0);
    EXPECT_EQ (w.outputIndex, 0);

    MouseDriver (w).click (100, 90);
    MouseDriver (w).click (100, 140);
    EXPECT_TRUE (chooser.menus.empty());

    press (*w.okButton);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return mainComp().globalsWindow == nullptr; }, 3000));
    EXPECT_EQ (portSettingsOnDisk()[0], "NONE");
}

TEST_F (GlobalsWindowRoad, ClosingTheEditorWithTheWindowOpenWritesNothing)
{
    auto& w = openWindow();
    const auto keysIn = midi.addInput ("Keys In");
    w.refreshPortLists();
    choose (true, w.inputNames.indexOf ("Keys In") + 1);
    ASSERT_TRUE (midi.isStarted (keysIn));

    closeEditor();
    EXPECT_NE (portSettingsOnDisk()[0], "Keys In");

    // The next editor opens without a window.
    openEditor();
    EXPECT_EQ (mainComp().globalsWindow, nullptr);
    EXPECT_FALSE (mainComp().globalsWindowOpen);
}

TEST_F (GlobalsWindowRoad, SnapshotOfTheWindow)
{
    midi.addInput ("Keys In");
    state().clockOn = true;
    auto& w = openWindow();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return window().statusLabel->text == MainComp::onlineText; }, 3000));
    EXPECT_TRUE (writeSnapshot (mainComp(), "GlobalsWindow").isValid());
    EXPECT_TRUE (snapshotFile ("GlobalsWindow").existsAsFile());

    // The global settings editor over the help text, showing a synthesizer set up as this system needs.
    const juce::uint8 values[] = {12, 50, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0};

    for (int r = 0; r < (int)std::size (values); ++r)
        synth.setGlobal (r, values[r]);

    press (*w.globalsButton);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return w.globalContainer->getControl (9)->getValue() == 0; }, 3000));
    ASSERT_TRUE (settles());
    EXPECT_TRUE (writeSnapshot (mainComp(), "GlobalsWindowWithGlobalSettings").isValid());
    EXPECT_TRUE (snapshotFile ("GlobalsWindowWithGlobalSettings").existsAsFile());
}

TEST_F (GlobalsWindowRoad, InLogicChoosingUserStoresTheModeAndAZeroUserValue)
{
    state().hostIsLogic = 1;
    state().latencyMode = MIDI_Sync::mediumMode;
    state().userLatencyMs[6] = 40;
    auto& w = openWindow();
    ASSERT_EQ (w.latencyPanel->modeLabel->text, "MEDIUM");

    chooser.answerMenu (MIDI_Sync::userMode);
    MouseDriver (*w.latencyPanel->modeLabel).click (5, 5);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return state().latencyMode.load() == MIDI_Sync::userMode; }, 3000));
    EXPECT_EQ (state().userLatencyMs[6], 0);
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::latencyMode), "400");
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::seventhUserLatency), "0");
    EXPECT_EQ (processor->midiLatencyMs(), 0);

    // SMALL: the fixed value of the current rate (48000 Hz) takes over.
    chooser.answerMenu (MIDI_Sync::smallMode);
    MouseDriver (*w.latencyPanel->modeLabel).click (5, 5);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return state().latencyMode.load() == MIDI_Sync::smallMode; }, 3000));
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::latencyMode), "401");
    EXPECT_EQ (processor->midiLatencyMs(), 62);
}
