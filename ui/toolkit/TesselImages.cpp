#include "ui/toolkit/TesselImages.h"

#include "BinaryData.h"

namespace
{
const TesselImages::Info infos[TesselImages::numImages] = {
    {"KnobFilmstrip.png", 2939, 48, 60, 49}, {"KnobShadow.png", 48, 48, 1, 0},
    {"SelectorBar.png", 200, 18, 1, 0},      {"SelectorArrow.png", 14, 18, 1, 0},
    {"SelectorOverlay.png", 113, 17, 1, 0},  {"LedStrip.png", 74, 20, 2, 36},
    {"EnvelopeBack.png", 218, 73, 1, 0},     {"SheenOverlay.png", 210, 66, 1, 0},
    {"LcdBack.png", 164, 43, 1, 0},          {"GridBack.png", 246, 360, 1, 0},
    {"GridThumb.png", 25, 43, 1, 0},         {"CheckLit.png", 20, 11, 1, 0},
    {"CheckUnlit.png", 20, 11, 1, 0},        {"CheckPressed.png", 20, 11, 1, 0},
    {"SwitchLedStrip.png", 28, 9, 2, 15},    {"MsBar.png", 200, 18, 1, 0},
    {"MsArrows.png", 200, 18, 1, 0},         {"WinButtons.png", 53, 17, 3, 18},
    {"WinButtonsHover.png", 53, 17, 3, 18},  {"KeyWhiteUp.png", 25, 152, 1, 0},
    {"KeyWhiteDown.png", 25, 152, 1, 0},     {"KeyBlackUp.png", 16, 100, 1, 0},
    {"KeyBlackDown.png", 16, 100, 1, 0},
    {"EditorLogo.png", 226, 31, 1, 0},
    {"EditorNameplate.png", 179, 52, 1, 0},
    {"EditorSideLeft.png", 33, 682, 1, 0},
    {"EditorSideRight.png", 33, 682, 1, 0},
    {"EditorTile.png", 200, 200, 1, 0},
    {"LibButBody.png", 200, 48, 1, 0},       {"LibButCap.png", 10, 48, 1, 0},
    {"CategoryButton.png", 100, 18, 1, 0},
    {"SeqTrackBack.png", 458, 155, 1, 0},
};
} // namespace

const TesselImages::Info& TesselImages::info (Id id)
{
    jassert (id >= 0 && id < numImages);
    return infos[juce::jlimit (0, (int)numImages - 1, (int)id)];
}

const void* TesselImages::data (Id id, int& size)
{
    switch (id)
    {
        case knobFilmstrip:
            size = BinaryData::KnobFilmstrip_pngSize;
            return BinaryData::KnobFilmstrip_png;
        case knobShadow:
            size = BinaryData::KnobShadow_pngSize;
            return BinaryData::KnobShadow_png;
        case selectorBar:
            size = BinaryData::SelectorBar_pngSize;
            return BinaryData::SelectorBar_png;
        case selectorArrow:
            size = BinaryData::SelectorArrow_pngSize;
            return BinaryData::SelectorArrow_png;
        case selectorOverlay:
            size = BinaryData::SelectorOverlay_pngSize;
            return BinaryData::SelectorOverlay_png;
        case ledStrip:
            size = BinaryData::LedStrip_pngSize;
            return BinaryData::LedStrip_png;
        case envelopeBack:
            size = BinaryData::EnvelopeBack_pngSize;
            return BinaryData::EnvelopeBack_png;
        case sheenOverlay:
            size = BinaryData::SheenOverlay_pngSize;
            return BinaryData::SheenOverlay_png;
        case lcdBack:
            size = BinaryData::LcdBack_pngSize;
            return BinaryData::LcdBack_png;
        case gridBack:
            size = BinaryData::GridBack_pngSize;
            return BinaryData::GridBack_png;
        case gridThumb:
            size = BinaryData::GridThumb_pngSize;
            return BinaryData::GridThumb_png;
        case checkLit:
            size = BinaryData::CheckLit_pngSize;
            return BinaryData::CheckLit_png;
        case checkUnlit:
            size = BinaryData::CheckUnlit_pngSize;
            return BinaryData::CheckUnlit_png;
        case checkPressed:
            size = BinaryData::CheckPressed_pngSize;
            return BinaryData::CheckPressed_png;
        case switchLedStrip:
            size = BinaryData::SwitchLedStrip_pngSize;
            return BinaryData::SwitchLedStrip_png;
        case msBar:
            size = BinaryData::MsBar_pngSize;
            return BinaryData::MsBar_png;
        case msArrows:
            size = BinaryData::MsArrows_pngSize;
            return BinaryData::MsArrows_png;
        case winButtons:
            size = BinaryData::WinButtons_pngSize;
            return BinaryData::WinButtons_png;
        case winButtonsHover:
            size = BinaryData::WinButtonsHover_pngSize;
            return BinaryData::WinButtonsHover_png;
        case keyWhiteUp:
            size = BinaryData::KeyWhiteUp_pngSize;
            return BinaryData::KeyWhiteUp_png;
        case keyWhiteDown:
            size = BinaryData::KeyWhiteDown_pngSize;
            return BinaryData::KeyWhiteDown_png;
        case keyBlackUp:
            size = BinaryData::KeyBlackUp_pngSize;
            return BinaryData::KeyBlackUp_png;
        case keyBlackDown:
            size = BinaryData::KeyBlackDown_pngSize;
            return BinaryData::KeyBlackDown_png;
        case editorLogo:
            size = BinaryData::EditorLogo_pngSize;
            return BinaryData::EditorLogo_png;
        case editorNameplate:
            size = BinaryData::EditorNameplate_pngSize;
            return BinaryData::EditorNameplate_png;
        case editorSideLeft:
            size = BinaryData::EditorSideLeft_pngSize;
            return BinaryData::EditorSideLeft_png;
        case editorSideRight:
            size = BinaryData::EditorSideRight_pngSize;
            return BinaryData::EditorSideRight_png;
        case editorTile:
            size = BinaryData::EditorTile_pngSize;
            return BinaryData::EditorTile_png;
        case libButBody:
            size = BinaryData::LibButBody_pngSize;
            return BinaryData::LibButBody_png;
        case libButCap:
            size = BinaryData::LibButCap_pngSize;
            return BinaryData::LibButCap_png;
        case categoryButton:
            size = BinaryData::CategoryButton_pngSize;
            return BinaryData::CategoryButton_png;
        case seqTrackBack:
            size = BinaryData::SeqTrackBack_pngSize;
            return BinaryData::SeqTrackBack_png;
        case numImages:
        default:
            break;
    }

    jassertfalse;
    size = 0;
    return nullptr;
}

juce::Image TesselImages::get (Id id)
{
    int size = 0;
    auto* bytes = data (id, size);

    if (bytes == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (bytes, size);
}
