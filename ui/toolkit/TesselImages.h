#pragma once

#include <juce_graphics/juce_graphics.h>

/*
    The embedded pictures the toolkit's widgets draw themselves from.

    Every picture is drawn by tools/images (our own generator, run by the build) and embedded as
    BinaryData::<File>_png. Widgets fetch them with TesselImages::get (TesselImages::knobFilmstrip),
    which decodes a picture once and keeps it until the framework shuts down (no timer runs for it).

    | Id                 | File                 | Size     | Layout                                                   |
    |--------------------|----------------------|----------|----------------------------------------------------------|
    | knobFilmstrip      | KnobFilmstrip.png    | 2939x48  | 60 frames, one every 49 px; read 47x47 at x = frame * 49; |
    |                    |                      |          | frame 0 lower left (min), frame 56 lower right (max),    |
    |                    |                      |          | 57-59 a little beyond                                    |
    | knobShadow         | KnobShadow.png       | 48x48    | soft shadow; its top-left 47x47 goes under the knob      |
    | selectorBar        | SelectorBar.png      | 200x18   | value-list bar, rounded left end, open right end         |
    | selectorArrow      | SelectorArrow.png    | 14x18    | the bar's right end cap with a down arrow                |
    | selectorOverlay    | SelectorOverlay.png  | 113x17   | glass sheen; its first 100x17 stretch over the control   |
    | ledStrip           | LedStrip.png         | 74x20    | unlit 37x20 at x 0, lit 37x20 at x 36 (column 36 empty)  |
    | envelopeBack       | EnvelopeBack.png     | 218x73   | dark panel, dotted grid 14 columns x 4 rows; the grid    |
    |                    |                      |          | spans x 12..194, y 11..65 (the envelope's drawing area)  |
    | sheenOverlay       | SheenOverlay.png     | 210x66   | white sheen brightening to the lower right (envelope     |
    |                    |                      |          | graph at 30 %, LCD at 50 %)                              |
    | lcdBack            | LcdBack.png          | 164x43   | light-blue dot-matrix LCD, dark frame, amber lower and   |
    |                    |                      |          | right edge; drawn stretched to 180x43                    |
    | gridBack           | GridBack.png         | 246x360  | dark blue-grey vertical gradient panel                   |
    | gridThumb          | GridThumb.png        | 25x43    | grey ribbed scroll thumb                                 |
    | checkLit           | CheckLit.png         | 20x11    | on/off box LED, lit red                                  |
    | checkUnlit         | CheckUnlit.png       | 20x11    | on/off box LED, unlit grey                               |
    | checkPressed       | CheckPressed.png     | 20x11    | on/off box LED while pressed, dark red                   |
    | switchLedStrip     | SwitchLedStrip.png   | 28x9     | unlit 14x9 at x 0, lit 14x9 at x 15 (its 14th column     |
    |                    |                      |          | lies past the strip and reads transparent)               |
    | msBar              | MsBar.png            | 200x18   | minus cap 0..17, brown track 18..181, plus cap 182..199  |
    | msArrows           | MsArrows.png         | 200x18   | the same with both caps pressed (lit glyphs)             |
    | winButtons         | WinButtons.png       | 53x17    | red, amber, green round buttons; red one in 0..15 x 0..16 |
    | winButtonsHover    | WinButtonsHover.png  | 53x17    | the same carrying a cross, a minus and a plus            |
    | keyWhiteUp         | KeyWhiteUp.png       | 25x152   | ivory key, released                                      |
    | keyWhiteDown       | KeyWhiteDown.png     | 25x152   | ivory key, pressed (shaded darker)                       |
    | keyBlackUp         | KeyBlackUp.png       | 16x100   | black key, released                                      |
    | keyBlackDown       | KeyBlackDown.png     | 16x100   | black key, pressed (darker still)                        |
    | editorLogo         | EditorLogo.png       | 226x31   | editor page: emblem and name lettering, transparent      |
    | editorNameplate    | EditorNameplate.png  | 179x52   | editor page: brushed plate, engraved lettering           |
    | editorSideLeft     | EditorSideLeft.png   | 33x682   | editor page: left wooden strip, drawn 28 x 700 scaled    |
    | editorSideRight    | EditorSideRight.png  | 33x682   | editor page: right wooden strip, drawn 28 x 700 scaled   |
    | editorTile         | EditorTile.png       | 200x200  | editor page background, drawn as 100x100 tiles           |
    | libButBody         | LibButBody.png       | 200x48   | library text button's face, drawn at half size           |
    | libButCap          | LibButCap.png        | 10x48    | the text button's right end, drawn at half size          |
    | categoryButton     | CategoryButton.png   | 100x18   | category key in rows 0..8: ends in columns 0-1, 98-99,   |
    |                    |                      |          | columns 2..11 stretch; rows 9..17 a darker spare         |
    | seqTrackBack       | SeqTrackBack.png     | 458x155  | sequencer track well, stretched over the whole track     |

    Threads: any thread may call get(); the kept pictures are guarded by a lock.
*/
class TesselImages
{
public:
    /** The embedded pictures, in the order of the table above. */
    enum Id
    {
        knobFilmstrip,
        knobShadow,
        selectorBar,
        selectorArrow,
        selectorOverlay,
        ledStrip,
        envelopeBack,
        sheenOverlay,
        lcdBack,
        gridBack,
        gridThumb,
        checkLit,
        checkUnlit,
        checkPressed,
        switchLedStrip,
        msBar,
        msArrows,
        winButtons,
        winButtonsHover,
        keyWhiteUp,
        keyWhiteDown,
        keyBlackUp,
        keyBlackDown,
        editorLogo,
        editorNameplate,
        editorSideLeft,
        editorSideRight,
        editorTile,
        libButBody,
        libButCap,
        categoryButton,
        seqTrackBack,
        numImages
    };

    /** Size and frame layout of one picture. A picture that is not a strip has one frame. */
    struct Info
    {
        const char* fileName;
        int width;
        int height;
        int frames;     ///< number of frames side by side
        int framePitch; ///< x distance from one frame to the next (0 for a single picture)
    };

    /** Returns the size and frame layout of a picture. */
    static const Info& info (Id id);

    /** Returns the embedded PNG bytes of a picture and stores their count in size. */
    static const void* data (Id id, int& size);

    /** Returns the decoded picture (decoded on the first request, then kept). */
    static juce::Image get (Id id);

    /** The embedded bytes of any of our pictures by its file name (size gets their count; null and 0 for a
        name that is not embedded), and the picture decoded once and kept (a null image when the
        bytes are missing or do not decode). */
    static const void* embeddedData (const char* fileName, int& size);
    static juce::Image getEmbedded (const char* fileName);

private:
    TesselImages() = delete;
};
