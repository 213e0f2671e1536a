#pragma once

/**
    Told when the controller state has appended a key-command word (type 40) to its event list.

    Threads: called on the posting thread while the controller state's lock is held; an implementation
    only schedules work for the message thread and returns.
*/
class stateListener
{
public:
    virtual ~stateListener() = default;

    /** A key-command word was appended. */
    virtual void stateChanged() = 0;
};
