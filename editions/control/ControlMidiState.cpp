// The control edition's share of the MIDI link's set-up: it has no MIDI clock and forwards nothing, so the
// clock and forwarding elements of the editor settings are neither read nor changed (they are written back
// as they were read, for the instrument edition).

#include "midi/MidiCntrState.h"

void MidiCntrState::takeUpEditionSwitches() {}
