// The instrument edition's GLOBALS window: building it with its MIDI clock and thru tick boxes and its
// latency panel, and what the main component does with their reports.
//
// Threads: message thread only.

#include "ui/shell/MainComp.h"

#include "midi/settings/EditorSettingsFile.h"
#include "midi/MidiCntrState.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/InstrumentMidiSetup.h"
#include "ui/shell/MIDI_Sync.h"

namespace
{
/** A tick box's setting: its flag in the controller state and its editor-settings element. */
void applyTickBox (MidiCntrState& state, int code, bool ticked)
{
    const auto text = juce::String (ticked ? "1" : "0");

    switch (code)
    {
        case InstrumentMidiSetup::thruOutTicked:
            state.thruHostToOut = ticked;
            state.setEditorSetting (EditorSettingsFile::thruHostToSynth, text);
            break;

        case InstrumentMidiSetup::clockTicked:
            // The clock generator follows the flag from the next audio block.
            state.clockOn = ticked;
            state.setEditorSetting (EditorSettingsFile::clockOn, text);
            break;

        case InstrumentMidiSetup::thruInTicked:
            // A stored setting: the set-up reads it back; nothing else reads the flag.
            state.thruInToHost = ticked;
            state.setEditorSetting (EditorSettingsFile::thruSynthToHost, text);
            break;

        default:
            break;
    }
}

/** The latency panel's mode and user values into the controller state and the editor settings; the file
    is written at the next save. */
void storeLatencySettings (MidiCntrState& state, const MIDI_Sync& panel)
{
    state.latencyMode = panel.mode;

    for (int i = 0; i < (int)state.userLatencyMs.size(); ++i)
        state.userLatencyMs[(size_t)i] = panel.getUserValue (i);

    state.setEditorSetting (EditorSettingsFile::latencyMarker, juce::String (EditorSettingsFile::latencyMarkerValue));

    for (int i = 0; i < 6; ++i)
        state.setEditorSetting (EditorSettingsFile::firstUserLatency + i, juce::String (panel.getUserValue (i)));

    state.setEditorSetting (EditorSettingsFile::latencyMode, juce::String (panel.mode));
    state.setEditorSetting (EditorSettingsFile::seventhUserLatency, juce::String (panel.getUserValue (6)));
}
} // namespace

std::unique_ptr<MIDI_Setup> MainComp::createGlobalsPanel()
{
    auto window = std::make_unique<InstrumentMidiSetup> (&getMidiState());
    window->latencyPanel->addChangeListener (this);
    return window;
}

bool MainComp::handleGlobalsWindowMessage (juce::ChangeBroadcaster* source)
{
    if (!globalsWindowOpen || globalsWindow == nullptr || source == nullptr)
        return false;

    auto& state = getMidiState();

    if (source == globalsWindow.get())
    {
        // Reports merged before this message arrived count by their last code and value only.
        const auto code = globalsWindow->actionCode;
        const auto value = globalsWindow->actionValue;

        if (code == InstrumentMidiSetup::thruOutTicked || code == InstrumentMidiSetup::clockTicked || code == InstrumentMidiSetup::thruInTicked)
        {
            applyTickBox (state, code, value == 1);
            state.requestGlobalDump();
            state.syncEditorSettings (1);
            return true;
        }

        applyGlobalsAction (code, value);
        return true;
    }

    if (auto* window = dynamic_cast<InstrumentMidiSetup*> (globalsWindow.get());
        window != nullptr && source == window->latencyPanel.get())
    {
        storeLatencySettings (state, *window->latencyPanel);
        return true;
    }

    return false;
}
