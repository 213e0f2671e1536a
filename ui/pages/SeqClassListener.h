#pragma once

/**
    Told what a sequencer track asks of its page (see SeqClass::addListener).

    Threads: called on the message thread only.
*/
class SeqClassListener
{
public:
    virtual ~SeqClassListener() = default;

    /** A request from a track: code 69 asks for the track to be shown large. */
    virtual void seqClassAction (int code, int track) = 0;
};
