// The GLOBALS window's body on its own, against the in-process MIDI devices: what its port boxes show, what
// each control reports to its owner (code and value), the SysEx size menu that it handles itself, and the
// GLOBALS button opening and closing the global settings editor.

#include "ShellFixture.h"

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"
#include "ui/shell/Global_Container.h"
#include "ui/shell/InstrumentMidiSetup.h"
#include "ui/shell/MIDI_Sync.h"
#include "ui/toolkit/Check_But.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsLabel.h"

using namespace tessel::test;

namespace
{
class GlobalsWindowPanelTest : public ProcessorWithSynth
{
protected:
    void TearDown() override
    {
        window.reset();
        ProcessorWithSynth::TearDown();
    }

    MidiCntrState& state() { return processor->midiState; }

    InstrumentMidiSetup& build()
    {
        window = std::make_unique<InstrumentMidiSetup> (&state());
        window->setBounds (0, 23, 1191, 700);
        window->addChangeListener (&reports);
        window->refreshPortLists();
        return *window;
    }

    bool reported (int count)
    {
        return runMessageLoopUntil ([&] { return reports.count >= count; }, 3000);
    }

    /** Presses a style-140 button as the mouse does. */
    static void press (QhsBut& button)
    {
        MouseDriver mouse (*button.getChildButton());
        mouse.press (5, 5);
        mouse.release (5, 5);
    }

    std::unique_ptr<InstrumentMidiSetup> window;
    ChangeCounter reports;
    ScriptedChooser chooser;
};
} // namespace

TEST_F (GlobalsWindowPanelTest, PortBoxesShowTheOpenDevicesByName)
{
    // The synthesizer's ports are open; others are listed around them.
    midi.addInput ("Keys In");
    midi.addOutput ("Drum Out");
    auto& w = build();

    EXPECT_EQ (w.inputNames, juce::StringArray ("NONE", synth.inputName(), "Keys In"));
    EXPECT_EQ (w.outputNames, juce::StringArray ("NONE", synth.outputName(), "Drum Out"));
    EXPECT_EQ (w.inputNames[w.inputIndex], synth.inputName());
    EXPECT_EQ (w.outputNames[w.outputIndex], synth.outputName());
    EXPECT_TRUE (w.inputOpen);
    EXPECT_TRUE (w.outputOpen);
    EXPECT_EQ (state().portHandler->inputNames, juce::StringArray (synth.inputName(), "Keys In"));

    // The open device has left the list since it was opened: its box shows no name rather than the name
    // of the device that now sits at its old position.
    midi.removePort (synth.inputIdentifier());
    midi.addInput ("Another In");
    w.refreshPortLists();
    EXPECT_EQ (w.inputNames, juce::StringArray ("NONE", "Keys In", "Another In"));
    EXPECT_EQ (w.inputNames[w.inputIndex], "");
    EXPECT_TRUE (w.inputOpen);

    // Closed ports show "NONE" with dark lamps.
    auto& ports = *state().portHandler;
    ports.closeDevice (true, ports.openInputIndex.load());
    ports.closeDevice (false, ports.openOutputIndex.load());
    w.refreshPortLists();
    EXPECT_EQ (w.inputIndex, 0);
    EXPECT_EQ (w.outputIndex, 0);
    EXPECT_FALSE (w.inputOpen);
    EXPECT_FALSE (w.outputOpen);
}

TEST_F (GlobalsWindowPanelTest, PortMenusReportTheChosenIndexAndNeedADevice)
{
    midi.addInput ("Keys In");
    auto& w = build();

    // A press on the input box lists "NONE" and the devices.
    chooser.answerMenu (3);
    MouseDriver (w).click (100, 90);
    ASSERT_EQ (chooser.menus.size(), 1u);
    EXPECT_EQ (chooser.menus[0].texts, w.inputNames);
    EXPECT_EQ (chooser.menus[0].ids, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE (reported (1));
    EXPECT_EQ (w.actionCode, MIDI_Setup::inputChosen);
    EXPECT_EQ (w.actionValue, 2);
    EXPECT_EQ (w.inputIndex, 2);

    // The output box, "NONE".
    chooser.answerMenu (1);
    MouseDriver (w).click (340, 140);
    ASSERT_TRUE (reported (2));
    EXPECT_EQ (w.actionCode, MIDI_Setup::outputChosen);
    EXPECT_EQ (w.actionValue, 0);

    // Dismissed, or a press beside the boxes: no report.
    MouseDriver (w).click (100, 140);
    MouseDriver (w).click (355, 90);
    MouseDriver (w).click (100, 110);
    runMessageLoopFor (30);
    EXPECT_EQ (chooser.menus.size(), 3u);
    EXPECT_EQ (reports.count, 2);

    // Without any device besides "NONE" no menu opens.
    midi.removePort (synth.inputIdentifier());
    midi.removePort (synth.outputIdentifier());
    for (const auto& info : midi.getAvailableInputs())
        midi.removePort (info.identifier);
    w.refreshPortLists();
    EXPECT_EQ (w.inputNames, juce::StringArray ("NONE"));
    EXPECT_EQ (w.outputNames, juce::StringArray ("NONE"));
    MouseDriver (w).click (100, 90);
    MouseDriver (w).click (100, 140);
    EXPECT_EQ (chooser.menus.size(), 3u);
}

TEST_F (GlobalsWindowPanelTest, TickBoxesAndOkReportTheirCodes)
{
    state().clockOn = true;
    state().thruHostToOut = false;
    state().thruInToHost = true;
    auto& w = build();

    EXPECT_TRUE (w.clockBox->checked);
    EXPECT_FALSE (w.thruOutBox->checked);
    EXPECT_TRUE (w.thruInBox->checked);

    struct Case
    {
        Check_But* box;
        int code, value;
    };

    const Case cases[] = {{w.clockBox.get(), InstrumentMidiSetup::clockTicked, 0},
                          {w.thruOutBox.get(), InstrumentMidiSetup::thruOutTicked, 1},
                          {w.thruInBox.get(), InstrumentMidiSetup::thruInTicked, 0},
                          {w.clockBox.get(), InstrumentMidiSetup::clockTicked, 1}};

    int expected = 0;

    for (const auto& c : cases)
    {
        MouseDriver (*c.box).click (5, 5);
        ASSERT_TRUE (reported (++expected));
        EXPECT_EQ (w.actionCode, c.code);
        EXPECT_EQ (w.actionValue, c.value);
    }

    // The window changes no state itself.
    EXPECT_TRUE (state().clockOn.load());
    EXPECT_TRUE (state().thruInToHost.load());

    press (*w.okButton);
    ASSERT_TRUE (reported (++expected));
    EXPECT_EQ (w.actionCode, MIDI_Setup::okPressed);
}

TEST_F (GlobalsWindowPanelTest, SysExSizeMenuChangesOnlyTheModeAndItsLabel)
{
    auto& w = build();
    EXPECT_EQ (w.sysExSizeLabel->text, "SySex Size");

    chooser.answerMenu (2);
    MouseDriver (*w.sysExSizeLabel).click (10, 8);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return w.sysExSizeLabel->text == "256"; }, 3000));
    EXPECT_EQ (chooser.menus.back().texts, juce::StringArray ("SySex Size", "256"));
    EXPECT_EQ (state().portHandler->sysExBufferMode, 1);

    // Dismissed: the mode stays and the label shows it again.
    MouseDriver (*w.sysExSizeLabel).click (10, 8);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser.menus.size() == 2; }, 3000));
    EXPECT_EQ (state().portHandler->sysExBufferMode, 1);
    EXPECT_EQ (w.sysExSizeLabel->text, "256");

    // The owner is never told; a new window shows the mode.
    runMessageLoopFor (30);
    EXPECT_EQ (reports.count, 0);
    EXPECT_EQ (build().sysExSizeLabel->text, "256");
}

TEST_F (GlobalsWindowPanelTest, GlobalsButtonTogglesTheEditorAndItsCloseBoxClosesItAMomentLater)
{
    auto& w = build();
    synth.clearReceived();

    press (*w.globalsButton);
    ASSERT_NE (w.globalContainer, nullptr);
    EXPECT_TRUE (w.globalsEditorOpen);
    EXPECT_FALSE (w.helpLabel->isVisible());
    EXPECT_EQ (w.globalContainer->getBounds(), juce::Rectangle<int> (38, 285, 750, 310));
    EXPECT_TRUE (w.globalContainer->isAlwaysOnTop());
    EXPECT_EQ (w.globalContainer->getNumListeners(), 1);
    EXPECT_TRUE (synth.waitForAnswers (1, 3000)) << "opening the editor asks for the global dump";

    press (*w.globalsButton);
    EXPECT_EQ (w.globalContainer, nullptr);
    EXPECT_FALSE (w.globalsEditorOpen);
    EXPECT_TRUE (w.helpLabel->isVisible());

    // The close box: nothing is deleted inside the click; the timer closes it.
    press (*w.globalsButton);
    ASSERT_NE (w.globalContainer, nullptr);
    MouseDriver (*w.globalContainer).click (15, 15);
    EXPECT_NE (w.globalContainer, nullptr);
    EXPECT_TRUE (w.isEditorClosePending());
    w.timerCallback();
    EXPECT_EQ (w.globalContainer, nullptr);
    EXPECT_FALSE (w.globalsEditorOpen);
    EXPECT_TRUE (w.helpLabel->isVisible());
    EXPECT_FALSE (w.isEditorClosePending());

    // Other codes are ignored.
    press (*w.globalsButton);
    w.globalEditorEvent (1234, 0);
    EXPECT_FALSE (w.isEditorClosePending());

    // Deleting the window with the editor open deletes both.
    window.reset();
}

TEST_F (GlobalsWindowPanelTest, HelpTextAndChildrenAsBuilt)
{
    auto& w = build();
    const auto lines = juce::StringArray::fromLines (MIDI_Setup::helpText());
    EXPECT_TRUE (MIDI_Setup::helpText().endsWith ("\n"));
    EXPECT_EQ (lines[0], "  Dirad global settings should be set manually as follows:");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[8], "  MIDI Out select = OUT");
    EXPECT_EQ (w.helpLabel->getText(), MIDI_Setup::helpText());

    EXPECT_EQ (w.statusLabel->text, "------");
    EXPECT_EQ (w.statusLabel->getBounds(), juce::Rectangle<int> (40, 30, 400, 14));
    EXPECT_EQ (w.okButton->getBounds(), juce::Rectangle<int> (690, 240, 74, 18));
    EXPECT_EQ (w.okButton->buttonId, 1111);
    EXPECT_EQ (w.globalsButton->getBounds(), juce::Rectangle<int> (690, 200, 74, 18));
    EXPECT_EQ (w.globalsButton->buttonId, 999);
    EXPECT_EQ (w.clockBox->getBounds(), juce::Rectangle<int> (60, 220, 300, 18));
    EXPECT_EQ (w.thruInBox->getBounds(), juce::Rectangle<int> (390, 84, 300, 18));
    EXPECT_EQ (w.thruOutBox->getBounds(), juce::Rectangle<int> (390, 108, 300, 18));
    EXPECT_EQ (w.latencyPanel->getBounds(), juce::Rectangle<int> (373, 184, 300, 80));
    EXPECT_EQ (w.helpLabel->getBounds(), juce::Rectangle<int> (40, 310, 750, 160));
    EXPECT_EQ (w.sysExSizeLabel->getBounds(), juce::Rectangle<int> (190, 172, 100, 16));
}
