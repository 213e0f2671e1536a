#pragma once

/**
    Told of a pop-up click on a parameter control (see QhsCont::addListener).

    Threads: called on the message thread only.
*/
class QhsContListener
{
public:
    virtual ~QhsContListener() = default;

    /** Called with the action code (100: a pop-up click), the control's parameter index and its group id. */
    virtual void controlAction (int code, int parameterIndex, int groupId) = 0;
};
