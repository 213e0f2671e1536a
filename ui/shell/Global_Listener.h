#pragma once

/**
    Told by the global settings editor (Global_Container) what the user did with the editor itself.

    Threads: called on the message thread only.
*/
class Global_Listener
{
public:
    virtual ~Global_Listener() = default;

    /** Code 2222 (value 0): the editor's close box was clicked. The listener must not delete the editor
        from inside this call; it runs from the editor's own mouse handler. */
    virtual void globalEditorEvent (int code, int value) = 0;

    /** The code of a click on the close box. */
    static constexpr int closeBoxClicked = 2222;
};
