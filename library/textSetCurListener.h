#pragma once

/**
    The answers of the current-program chooser: "OK" with the program position to replace, or "CANCEL".

    Threads: message thread only.
*/
class textSetCurListener
{
public:
    virtual ~textSetCurListener() = default;

    /** "OK": the current program is to be stored at the position (0 to 127). */
    virtual void programChosen (int index) = 0;

    /** "CANCEL": nothing is to be done. */
    virtual void choiceCancelled() = 0;
};
