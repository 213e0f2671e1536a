/*
 * Holds the one table of the picture set. allImages builds it on first use and returns the same
 * vector on every call. The generator's main walks it in order, calls each entry's painter,
 * rejects any picture whose size differs from the entry's width and height, and writes it under
 * the entry's file name.
 */
#include "ImagePainters.h"

namespace tessel::images
{
const std::vector<ImageEntry>& allImages()
{
    // Each size must match what its painter draws, or the generator stops. Example: KnobFilmstrip
    // is 2939 wide because frame 59 is read 47 pixels wide at 59 × 49 = 2891, ending at column
    // 2937. GlobalSwitchStrip is 105 wide because its last frame starts at x 72 and is 33 wide. A
    // function-local static is built once, on the first call, so every caller shares this single
    // vector.
    static const std::vector<ImageEntry> entries{
        {"KnobFilmstrip.png", 2939, 48, paintKnobFilmstrip},
        {"KnobShadow.png", 48, 48, paintKnobShadow},
        {"SelectorBar.png", 200, 18, paintSelectorBar},
        {"SelectorArrow.png", 14, 18, paintSelectorArrow},
        {"SelectorOverlay.png", 113, 17, paintSelectorOverlay},
        {"LedStrip.png", 74, 20, paintLedStrip},
        {"EnvelopeBack.png", 218, 73, paintEnvelopeBack},
        {"SheenOverlay.png", 210, 66, paintSheenOverlay},
        {"LcdBack.png", 164, 43, paintLcdBack},
        {"GridBack.png", 246, 360, paintGridBack},
        {"GridThumb.png", 25, 43, paintGridThumb},
        {"CheckLit.png", 20, 11, paintCheckLit},
        {"CheckUnlit.png", 20, 11, paintCheckUnlit},
        {"CheckPressed.png", 20, 11, paintCheckPressed},
        {"SwitchLedStrip.png", 28, 9, paintSwitchLedStrip},
        {"MsBar.png", 200, 18, paintMsBar},
        {"MsArrows.png", 200, 18, paintMsArrows},
        {"WinButtons.png", 53, 17, paintWinButtons},
        {"WinButtonsHover.png", 53, 17, paintWinButtonsHover},
        {"KeyWhiteUp.png", 25, 152, paintKeyWhiteUp},
        {"KeyWhiteDown.png", 25, 152, paintKeyWhiteDown},
        {"KeyBlackUp.png", 16, 100, paintKeyBlackUp},
        {"KeyBlackDown.png", 16, 100, paintKeyBlackDown},
        {"EditorLogo.png", 226, 31, paintEditorLogo},
        {"EditorNameplate.png", 179, 52, paintEditorNameplate},
        {"EditorSideLeft.png", 33, 682, paintEditorSideLeft},
        {"EditorSideRight.png", 33, 682, paintEditorSideRight},
        {"EditorTile.png", 200, 200, paintEditorTile},
        {"LibButBody.png", 200, 48, paintLibButBody},
        {"LibButCap.png", 10, 48, paintLibButCap},
        {"CategoryButton.png", 100, 18, paintCategoryButton},
        {"AboutMain.png", 460, 260, paintAboutMain},
        {"AboutKeys.png", 389, 162, paintAboutKeys},
        {"WheelFilmstrip.png", 1888, 200, paintWheelFilmstrip},
        {"WheelWell.png", 81, 206, paintWheelWell},
        {"StripTitleBar.png", 100, 20, paintStripTitleBar},
        {"OctaveKeys.png", 269, 18, paintOctaveKeys},
        {"VelocityBox.png", 27, 13, paintVelocityBox},
        {"SeqTrackBack.png", 458, 155, paintSeqTrackBack},
        {"GlobalKnobBack.png", 48, 48, paintGlobalKnobBack},
        {"GlobalValueBox.png", 200, 18, paintGlobalValueBox},
        {"GlobalSwitchStrip.png", 105, 22, paintGlobalSwitchStrip},
        {"GlobalCloseBox.png", 30, 30, paintGlobalCloseBox},
    };

    // Returns a reference to the static vector. It lives until the program ends, so callers can
    // iterate it without copying.
    return entries;
}
} // namespace tessel::images
