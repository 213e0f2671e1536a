#pragma once

class QhsBut;

/**
    Told which toolkit button was pressed (see QhsBut::addListener).

    Threads: called on the message thread only.
*/
class qhsbutChangeListener
{
public:
    virtual ~qhsbutChangeListener() = default;

    /** Called with the pressed button. The listener may delete the button; it must then not use it again. */
    virtual void handleButtonChange (QhsBut* button) = 0;
};
