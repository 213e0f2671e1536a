#pragma once

class MidiCntrState;

/**
    The one way a global setting changes from the global settings editor, whatever the gesture: the value
    is held to the row's range 0 .. maximum; when it equals the block's byte nothing happens; otherwise it
    is stored in the global parameter block and sent at once as the row's NRPN change. Nothing else is
    told: no state event is posted.

    Threads: message thread. The block is also written by the MIDI input thread; the compare, the store
    and the send happen under the controller state's lock, so the synthesizer hears the changes in the
    order the block takes them.
*/
struct GlobalSettingChange
{
    /** Applies a proposed value to a row; true when the value was stored and sent. A row outside the table
        changes nothing. */
    static bool apply (MidiCntrState& state, int row, int proposedValue);

    /** The block's byte of a row (0 when the block is shorter), read under the controller state's lock. */
    static int currentValue (MidiCntrState& state, int row);

private:
    GlobalSettingChange() = delete;
};
