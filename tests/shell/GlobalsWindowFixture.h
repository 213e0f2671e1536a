#pragma once

#include "ShellFixture.h"

#include "midi/settings/EditorSettingsFile.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/PortSettingsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "model/DiradSysex.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"
#include "ui/shell/MIDI_Setup.h"
#include "ui/toolkit/QhsBut.h"

namespace tessel::test
{
/**
    The opened editor of either edition, on-line with the simulated synthesizer, with what a test of its
    GLOBALS window needs: the toolbar's "MIDI" button, the port menus answered by a scripted chooser, what
    the synthesizer received (global dump requests counted) and both settings files as they are on disk.
*/
class GlobalsWindowFixture : public EditorWithSynth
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

    /** The open window, as both editions have it. */
    MIDI_Setup& panel()
    {
        EXPECT_NE (mainComp().globalsWindow, nullptr);
        return *mainComp().globalsWindow;
    }

    /** Presses a toolbar button as the mouse does. */
    void pressToolbar (int buttonId)
    {
        auto* button = mainComp().findToolbarButton (buttonId);
        ASSERT_NE (button, nullptr);
        press (*button);
    }

    static void press (QhsBut& button)
    {
        MouseDriver mouse (*button.getChildButton());
        mouse.press (5, 5);
        mouse.release (5, 5);
    }

    /** The "MIDI" button, expected to open the window. */
    MIDI_Setup& openPanel()
    {
        pressToolbar (77);
        EXPECT_TRUE (mainComp().globalsWindowOpen);
        return panel();
    }

    /** Chooses item `item` of the input (true) or output box; the main component has acted on it when this
        returns. */
    void choose (bool isInput, int item)
    {
        chooser.answerMenu (item);
        MouseDriver (panel()).click (100, isInput ? 90 : 140);
        panel().dispatchPendingMessages();
    }

    /** Everything the synthesizer received since the last call; global requests are counted. */
    std::vector<Bytes> sent()
    {
        auto bytes = synth.receivedBeforeMarker ([this] { state().sendNoteOn (1, 0x7f, 1); });
        const auto request = DiradSysex::buildGlobalDumpRequest();
        const Bytes requestBytes (request.begin(), request.end());

        for (const auto& b : bytes)
            globalRequestsSent += b == requestBytes ? 1 : 0;

        return bytes;
    }

    /** Strings 0 to 3 of the port-settings file: input name, output name, third name, SysEx buffer mode. */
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

    /** Lets the main component handle the state events waiting for it. */
    bool settles()
    {
        return runMessageLoopUntil ([this] { return !mainComp().isUpdatePending(); }, 3000);
    }

    ScriptedChooser chooser;
    int globalRequestsSent = 0;
};

} // namespace tessel::test
