#include "midi/MidiCntrState.h"

void MidiCntrState::sendTimedNrpn (unsigned int, int, int, double) {}
void MidiCntrState::sendNrpn (int, int) {}
void MidiCntrState::sendNoteOn (int, int, int) {}
void MidiCntrState::sendNoteOff (int, int) {}
void MidiCntrState::requestProgramDump (int, int, int) {}
void MidiCntrState::requestGlobalDump() {}
void MidiCntrState::setEditBufferByte (int, int) {}
void MidiCntrState::selectProgram (int, int, bool, bool) {}
void MidiCntrState::reloadEditBuffer() {}
void MidiCntrState::storeProgram (bool, int, int, const juce::uint8*, int) {}
