#!/bin/sh
# The control edition builds without the instrument's MIDI clock, forwarding and latency pieces: its shipped
# module must hold none of their symbols, while the instrument's module holds them (so the check can see).
# Arguments: the control bundle, the instrument bundle.
set -u
module() { find "$1/Contents" -name '*.so' | head -n 1; }
# The GLOBALS window's instrument-only pieces (tick boxes, latency panel) still live in the shared code.
instrumentOnly='MidiClockState::|ClockPort|midiLatencyMsFor'

control=$(module "$1")
instrument=$(module "$2")
[ -n "$control" ] && [ -n "$instrument" ] || { echo "module not found"; exit 1; }

nm -C "$control" | grep -q 'TesselAudioProcessor::processBlock' || { echo "no symbols to read in $control"; exit 1; }
nm -C "$instrument" | grep -q 'MidiClockState::' || { echo "the instrument module shows no clock: the check cannot see"; exit 1; }

found=$(nm -C "$control" | grep -E "$instrumentOnly")
if [ -n "$found" ]; then
    echo "instrument-only code in the control edition:"
    echo "$found" | head -n 20
    exit 1
fi
echo "control edition holds no instrument-only code"
