#pragma once

/**
    What the preset list tells the preset-bank page: presses that select a row, the second report of a
    right-click, and double-clicks.

    Threads: message thread only.
*/
class PlugFileListener
{
public:
    /** Codes of plugFileAction; the value is always 0. */
    enum Code
    {
        rowPressed = 65,        ///< a press selected a row
        rightClickOutside = 88, ///< a right-click, the pointer in no column
        rightClickColumn = 90   ///< a right-click, the pointer over a column
    };

    virtual ~PlugFileListener() = default;

    /** A press selected a row (65), or a right-click followed it (88 or 90). */
    virtual void plugFileAction (int code, int value) = 0;

    /** The list was double-clicked. */
    virtual void plugFileDoubleClicked() = 0;
};
