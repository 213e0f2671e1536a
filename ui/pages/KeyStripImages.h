#pragma once

#include <juce_graphics/juce_graphics.h>

/*
    The pictures of the keyboard strip's own parts (the keys themselves come from QhsResor). Drawn by
    tools/images (KeyStripImages.cpp there) and embedded as BinaryData::<File>_png; read through
    TesselImages::getEmbedded, so each is decoded once and kept.

    | Id             | File               | Size     | Layout                                                 |
    |----------------|--------------------|----------|--------------------------------------------------------|
    | wheelFilmstrip | WheelFilmstrip.png | 1888x200 | 35 frames of a wheel, frame n read 55x200 at x = 54 n  |
    |                |                    |          | (the last read is clipped to the picture's 1888 px);    |
    |                |                    |          | frame 0 turned fully down, 34 fully up                 |
    | wheelWell      | WheelWell.png      | 81x206   | the recess behind a wheel: the slot on the left, a      |
    |                |                    |          | scale of marks on the right; drawn into 43 x 116        |
    | stripTitleBar  | StripTitleBar.png  | 100x20   | the strip's title bar, plain left to right so that it   |
    |                |                    |          | stretches over any width                               |
    | octaveKeys     | OctaveKeys.png     | 269x18   | a miniature keyboard of the 128 notes, 25 px an octave  |
    | velocityBox    | VelocityBox.png    | 27x13    | the dark box behind the velocity number                |

    Threads: any thread; TesselImages guards its kept pictures.
*/
class KeyStripImages
{
public:
    enum Id
    {
        wheelFilmstrip,
        wheelWell,
        stripTitleBar,
        octaveKeys,
        velocityBox,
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

    /** The embedded PNG bytes of a picture; size gets their count. */
    static const void* data (Id id, int& size);

    /** The decoded picture (a null image if the bytes do not decode). */
    static juce::Image get (Id id);

private:
    KeyStripImages() = delete;
};
