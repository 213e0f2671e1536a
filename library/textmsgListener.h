#pragma once

/**
    The answers of the text and question box, each with the two context values its opener gave.

    Threads: message thread only.
*/
class textmsgListener
{
public:
    virtual ~textmsgListener() = default;

    /** The 1201 answer button ("OK", "YES"). */
    virtual void textAnswer1 (int contextA, int contextB) = 0;

    /** The 1200 answer button ("NO"). */
    virtual void textAnswer2 (int contextA, int contextB) = 0;

    /** The 1202 answer button ("Cancel", "CANCEL"). */
    virtual void textAnswer3 (int contextA, int contextB) = 0;
};
