#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The toolkit's pop-up click: a press with the right mouse button, or with any button while Ctrl is
    held, on every platform (the framework's own test only counts Ctrl on macOS).

    Threads: message thread.
*/
struct PopupClick
{
    /** True when the event's modifiers make it a pop-up click. */
    static bool is (const juce::MouseEvent& e) noexcept { return e.mods.isRightButtonDown() || e.mods.isCtrlDown(); }
};
