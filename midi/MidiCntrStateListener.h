#pragma once

class MidiCntrState;

/**
    Told when the controller state has appended a StateEvent word to its event list.

    Threads: called on the posting thread (MIDI input, host parameter or message thread) while the
    controller state's lock is held: an implementation only schedules work for the message thread (for
    instance triggers an asynchronous update) and returns. Words posted on the audio thread call no
    listener; the open editor looks for them on the message thread (MidiCntrState::hasRealtimeEvents).
*/
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;

    /** A StateEvent word was appended to the source's event list. */
    virtual void midiCntrStateChanged (MidiCntrState* source) = 0;
};
