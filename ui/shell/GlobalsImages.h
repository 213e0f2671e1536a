#pragma once

#include <juce_graphics/juce_graphics.h>

/*
    The pictures of the global settings editor (its knobs' filmstrip is the toolkit's, TesselImages).
    Drawn by tools/images (GlobalsImages.cpp there) and embedded as BinaryData::<File>_png; read through
    TesselImages::getEmbedded, so each is decoded once and kept.

    | Id           | File                  | Size   | Layout                                              |
    |--------------|-----------------------|--------|-----------------------------------------------------|
    | knobBack     | GlobalKnobBack.png    | 48x48  | dark well behind a knob; its top-left 47x47 is drawn |
    | valueBox     | GlobalValueBox.png    | 200x18 | dark grey value box of a menu control                |
    | switchStrip  | GlobalSwitchStrip.png | 105x22 | frames 35x22: off at x 0, on at x 36, a spare at 72  |
    | closeBox     | GlobalCloseBox.png    | 30x30  | white cross on black, drawn at 15x15                 |

    Threads: any thread; TesselImages guards its kept pictures.
*/
class GlobalsImages
{
public:
    enum Id
    {
        knobBack,
        valueBox,
        switchStrip,
        closeBox,
        numImages
    };

    struct Info
    {
        const char* fileName;
        int width;
        int height;
    };

    /** Size of a picture, as the table above gives it. */
    static const Info& info (Id id);

    /** The decoded picture (a null image if the bytes do not decode). */
    static juce::Image get (Id id);

private:
    GlobalsImages() = delete;
};
