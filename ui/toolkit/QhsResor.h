#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*
    The holder of the on-screen keyboard's key pictures, one per plug-in instance (a member of
    MidiCntrState). The pictures are decoded once, through TesselImages, when the holder is built and
    kept for its whole life, so every key of every editor the instance opens draws the same decoded
    pixels. Keys read the four images through MidiCntrState (as const references) and never own them.

    | Member        | Size    | Picture                          |
    |---------------|---------|----------------------------------|
    | whiteKeyUp    | 25x152  | ivory key, released (opaque)     |
    | whiteKeyDown  | 25x152  | ivory key, pressed, shaded darker |
    | blackKeyUp    | 16x100  | black key, released (opaque)     |
    | blackKeyDown  | 16x100  | black key, pressed, darker still |

    Every other picture of the toolkit (knobs, LEDs, LCD, ...) is listed in ui/toolkit/TesselImages.h.

    Construction is cheap and opens no window: it decodes four small PNGs and is never shown.

    Threads: built and destroyed on the thread that builds and destroys the processor; read only on the
    message thread afterwards.
*/
class QhsResor : public juce::Component
{
public:
    /** Decodes the four key pictures from the embedded data, through the framework's image cache. */
    QhsResor();

    /** Releases the pictures. */
    ~QhsResor() override;

    /** White key, released: 25 x 152. */
    juce::Image whiteKeyUp;

    /** White key, pressed: 25 x 152. */
    juce::Image whiteKeyDown;

    /** Black key, released: 16 x 100. */
    juce::Image blackKeyUp;

    /** Black key, pressed: 16 x 100. */
    juce::Image blackKeyDown;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QhsResor)
};
