// The instrument edition's own set-up step: its MIDI clock and forwarding switches.

#include "midi/MidiCntrState.h"

#include "midi/settings/EditorSettingsFile.h"

void MidiCntrState::takeUpEditionSwitches()
{
    const juce::ScopedLock sl (editorSettingsLock);
    const auto value = [this] (int index) { return EditorSettingsFile::elementValue (editorSettings, index); };

    clockOn = value (EditorSettingsFile::clockOn) == 1;
    thruInToHost = value (EditorSettingsFile::thruSynthToHost) == 1;
    thruHostToOut = value (EditorSettingsFile::thruHostToSynth) == 1;
}
