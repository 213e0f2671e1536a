#include "midi/MidiCntrState.h"

void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}
void MidiCntrState::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) {}
void MidiCntrState::captureIncomingMessage (const juce::MidiMessage&) {}
void MidiCntrState::handleSysEx (const juce::uint8*, int) {}
void MidiCntrState::handleProgramDump (const juce::uint8*, int) {}
