#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/*
    Tessel's own picture set, drawn by this generator with JUCE's software renderer (no display needed)
    and embedded by the build as BinaryData::<File>_png. Widgets read them through
    ui/toolkit/TesselImages.h, whose table must match this one.

    The look: a dark analog hardware panel (page background 0xff303030): machined dark knobs with a
    bright pointer, red LEDs that glow when lit, a light-blue dot-matrix LCD, ivory and black keys.

    | File                 | Size     | Layout                                                          |
    |----------------------|----------|-----------------------------------------------------------------|
    | KnobFilmstrip.png    | 2939x48  | 60 frames, one every 49 px; a frame is read 47x47 at frame * 49; |
    |                      |          | frame 0 points lower left (minimum), frame 56 lower right        |
    |                      |          | (maximum, the last frame a knob reaches), 57-59 a little beyond  |
    | KnobShadow.png       | 48x48    | soft shadow, its top-left 47x47 drawn under the knob             |
    | SelectorBar.png      | 200x18   | value-list bar: rounded left end, open right end                 |
    | SelectorArrow.png    | 14x18    | the bar's right end cap with a down arrow                        |
    | SelectorOverlay.png  | 113x17   | glass sheen; the first 100x17 are stretched over the control     |
    | LedStrip.png         | 74x20    | unlit 37x20 read at x 0, lit 37x20 read at x 36 (column 36 and   |
    |                      |          | 73 stay empty so both reads show one whole LED)                  |
    | EnvelopeBack.png     | 218x73   | dark panel, dotted grid of 14 columns and 4 rows spanning        |
    |                      |          | x 12..194, y 11..65: the area the envelope polygon can cover      |
    | SheenOverlay.png     | 210x66   | white sheen brightening to the lower right (envelope and LCD)    |
    | LcdBack.png          | 164x43   | light-blue dot-matrix LCD, dark frame, amber lower/right edge     |
    | GridBack.png         | 246x360  | dark blue-grey vertical gradient panel                           |
    | GridThumb.png        | 25x43    | grey ribbed scroll thumb                                         |
    | CheckLit.png         | 20x11    | on/off box LED lit red                                           |
    | CheckUnlit.png       | 20x11    | on/off box LED unlit grey                                        |
    | CheckPressed.png     | 20x11    | on/off box LED pressed, dark red                                 |
    | SwitchLedStrip.png   | 28x9     | unlit read 14x9 at x 0, lit read 14x9 at x 15 (LEDs in columns   |
    |                      |          | 0..12 and 15..27; the lit read's last column is past the strip)  |
    | MsBar.png            | 200x18   | minus cap 0..17, brown track 18..181, plus cap 182..199          |
    | MsArrows.png         | 200x18   | the same with both caps pressed (lit glyphs)                     |
    | WinButtons.png       | 53x17    | red, amber, green round buttons at x 0, 18, 36 (17 px cells)     |
    | WinButtonsHover.png  | 53x17    | the same carrying a cross, a minus and a plus                    |
    | KeyWhiteUp.png       | 25x152   | ivory key, released (opaque)                                     |
    | KeyWhiteDown.png     | 25x152   | ivory key, pressed, shaded darker (opaque)                       |
    | KeyBlackUp.png       | 16x100   | black key, released (opaque)                                     |
    | KeyBlackDown.png     | 16x100   | black key, pressed, darker still (opaque)                        |
    | EditorLogo.png       | 226x31   | editor page: emblem, "DIRAD" and "X4" lettering (transparent)    |
    | EditorNameplate.png  | 179x52   | editor page: brushed plate with screws, engraved "TESSEL"        |
    | EditorSideLeft.png   | 33x682   | editor page: walnut strip, outer edge on the left (opaque)       |
    | EditorSideRight.png  | 33x682   | editor page: the same, outer edge on the right (opaque)          |
    | EditorTile.png       | 200x200  | editor page background: brushed metal, diamond lattice; tiles    |
    |                      |          | seamlessly (opaque)                                              |
    | LibButBody.png       | 200x48   | library text button's face, rounded left end, open right end;    |
    |                      |          | drawn at half size                                               |
    | LibButCap.png        | 10x48    | the text button's rounded right end; drawn at half size          |
    | CategoryButton.png   | 100x18   | light category key in rows 0..8 (ends in columns 0-1 and 98-99,  |
    |                      |          | columns 2..11 stretch); rows 9..17 a darker spare                |
    | AboutMain.png        | 460x260  | about box: grey-blue gradient, the synthesizer's logo and its    |
    |                      |          | maker's mark; a dark band at (28, 108, 216, 34) under the         |
    |                      |          | version line (opaque)                                            |
    | AboutKeys.png        | 389x162  | about box: the plug-in maker's logo over a keyboard motif        |
    | WheelFilmstrip.png   | 1888x200 | 35 wheel frames read 55x200 at x = 54 n; 0 fully down, 34 up      |
    | WheelWell.png        | 81x206   | recess behind a wheel: slot on the left, marks on the right      |
    | StripTitleBar.png    | 100x20   | keyboard strip's title bar, plain left to right (stretched)      |
    | OctaveKeys.png       | 269x18   | miniature keyboard of the 128 notes, 25 px an octave (opaque)    |
    | VelocityBox.png      | 27x13    | dark box behind the velocity number                              |
    | SeqTrackBack.png     | 458x155  | sequencer track well (opaque), stretched over the whole track;   |
    |                      |          | a darker band in rows 0..15 behind the step cells                |
    | GlobalKnobBack.png   | 48x48    | global settings: dark well behind a knob, ticks round its travel |
    | GlobalValueBox.png   | 200x18   | global settings: dark grey value box of a menu                   |
    | GlobalSwitchStrip.png| 105x22   | global settings: switch off (grey) at x 0, on (orange) at x 36,  |
    |                      |          | red spare at x 72 (33 px, never shown); frames 35x22             |
    | GlobalCloseBox.png   | 30x30    | global settings: white cross on black, drawn at half size        |
*/
namespace tessel::images
{
/** One picture of the set: its file name, its size and the function that draws it. */
struct ImageEntry
{
    const char* fileName;
    int width;
    int height;
    juce::Image (*paint)();
};

/** Returns every picture of the set in the order of the table above. */
const std::vector<ImageEntry>& allImages();

// Parameter control
juce::Image paintKnobFilmstrip();
juce::Image paintKnobShadow();
juce::Image paintSelectorBar();
juce::Image paintSelectorArrow();
juce::Image paintSelectorOverlay();
juce::Image paintLedStrip();

// Envelope graph, LCD, program list grid
juce::Image paintEnvelopeBack();
juce::Image paintSheenOverlay();
juce::Image paintLcdBack();
juce::Image paintGridBack();
juce::Image paintGridThumb();

// Small widgets and window buttons
juce::Image paintCheckLit();
juce::Image paintCheckUnlit();
juce::Image paintCheckPressed();
juce::Image paintSwitchLedStrip();
juce::Image paintMsBar();
juce::Image paintMsArrows();
juce::Image paintWinButtons();
juce::Image paintWinButtonsHover();

// Keys of the on-screen keyboard
juce::Image paintKeyWhiteUp();
juce::Image paintKeyWhiteDown();
juce::Image paintKeyBlackUp();
juce::Image paintKeyBlackDown();

// Program editor page
juce::Image paintEditorLogo();
juce::Image paintEditorNameplate();
juce::Image paintEditorSideLeft();
juce::Image paintEditorSideRight();
juce::Image paintEditorTile();
// Library window
juce::Image paintLibButBody();
juce::Image paintLibButCap();
juce::Image paintCategoryButton();
// About box (read by ui/shell/AboutPanel)
juce::Image paintAboutMain();
juce::Image paintAboutKeys();
// The keyboard strip's own parts (read through ui/pages/KeyStripImages.h)
juce::Image paintWheelFilmstrip();
juce::Image paintWheelWell();
juce::Image paintStripTitleBar();
juce::Image paintOctaveKeys();
juce::Image paintVelocityBox();
// The global settings editor (read through ui/shell/GlobalsImages.h)
juce::Image paintGlobalKnobBack();
juce::Image paintGlobalValueBox();
juce::Image paintGlobalSwitchStrip();
juce::Image paintGlobalCloseBox();

// Sequencer page
juce::Image paintSeqTrackBack();

/** Knob angle of a filmstrip frame in radians, clockwise from straight up. */
float knobAngleForFrame (int frame);
} // namespace tessel::images
