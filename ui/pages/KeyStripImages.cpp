#include "ui/pages/KeyStripImages.h"

#include "BinaryData.h"

namespace
{
const KeyStripImages::Info infos[KeyStripImages::numImages] = {
    {"WheelFilmstrip.png", 1888, 200}, {"WheelWell.png", 81, 206},  {"StripTitleBar.png", 100, 20},
    {"OctaveKeys.png", 269, 18},       {"VelocityBox.png", 27, 13},
};
} // namespace

const KeyStripImages::Info& KeyStripImages::info (Id id)
{
    jassert (id >= 0 && id < numImages);
    return infos[juce::jlimit (0, (int)numImages - 1, (int)id)];
}

const void* KeyStripImages::data (Id id, int& size)
{
    switch (id)
    {
        case wheelFilmstrip:
            size = BinaryData::WheelFilmstrip_pngSize;
            return BinaryData::WheelFilmstrip_png;
        case wheelWell:
            size = BinaryData::WheelWell_pngSize;
            return BinaryData::WheelWell_png;
        case stripTitleBar:
            size = BinaryData::StripTitleBar_pngSize;
            return BinaryData::StripTitleBar_png;
        case octaveKeys:
            size = BinaryData::OctaveKeys_pngSize;
            return BinaryData::OctaveKeys_png;
        case velocityBox:
            size = BinaryData::VelocityBox_pngSize;
            return BinaryData::VelocityBox_png;
        case numImages:
        default:
            break;
    }

    jassertfalse;
    size = 0;
    return nullptr;
}

juce::Image KeyStripImages::get (Id id)
{
    int size = 0;
    const auto* bytes = data (id, size);

    if (bytes == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (bytes, size);
}
