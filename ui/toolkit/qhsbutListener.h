#pragma once

/**
    Told the identifier of a toolkit button when it is pressed (see QhsBut::addCommandListener).

    Threads: called on the message thread only.
*/
class qhsbutListener
{
public:
    virtual ~qhsbutListener() = default;

    /** Called with the pressed button's identifier. The listener may delete the button. */
    virtual void handleButtonCommand (int buttonId) = 0;
};
