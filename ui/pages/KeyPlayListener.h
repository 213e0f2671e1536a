#pragma once

/**
    Told by a drag handle (KeyPlayClass) that the mouse pressed, dragged or released it, so that its
    owner moves along: the keyboard strip slides up and down, the library manager window moves over the
    screen. Positions are the mouse position in the coordinates of the handle's parent.

    Threads: called on the message thread.
*/
class KeyPlayListener
{
public:
    virtual ~KeyPlayListener() = default;

    /** A general notification; the handle does not call it, and the owners leave it empty. */
    virtual void keyPlayChanged() {}

    /** A press on the handle at (x, y). */
    virtual void dragStarted (int x, int y) = 0;

    /** The release that ends a press on the handle, at (x, y). */
    virtual void dragEnded (int x, int y) = 0;

    /** A drag of the handle to (x, y). */
    virtual void dragMoved (int x, int y) = 0;
};
