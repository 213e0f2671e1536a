#pragma once

class LibBut;

/**
    What the library window's text buttons tell their listeners: a press (when the mouse button goes down),
    the mouse entering and the mouse leaving. Each call carries the button and its LibButId, so one listener
    can serve many buttons; an id a listener does not handle is ignored.

    Threads: message thread only.
*/
class LibButListener
{
public:
    virtual ~LibButListener() = default;

    /** The mouse button went down on the button. */
    virtual void libButClicked (LibBut* source, int id) = 0;

    /** The mouse entered the button (pages show its help text). */
    virtual void libButMouseEnter (LibBut* source, int id) = 0;

    /** The mouse left the button (pages clear their help text). */
    virtual void libButMouseExit (LibBut* source, int id) = 0;
};
