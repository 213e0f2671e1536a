#include "ui/shell/GlobalsImages.h"

#include "BinaryData.h"

namespace
{
const GlobalsImages::Info infos[GlobalsImages::numImages] = {
    {"GlobalKnobBack.png", 48, 48},
    {"GlobalValueBox.png", 200, 18},
    {"GlobalSwitchStrip.png", 105, 22},
    {"GlobalCloseBox.png", 30, 30},
};

const void* dataFor (GlobalsImages::Id id, int& size)
{
    switch (id)
    {
        case GlobalsImages::knobBack:
            size = BinaryData::GlobalKnobBack_pngSize;
            return BinaryData::GlobalKnobBack_png;
        case GlobalsImages::valueBox:
            size = BinaryData::GlobalValueBox_pngSize;
            return BinaryData::GlobalValueBox_png;
        case GlobalsImages::switchStrip:
            size = BinaryData::GlobalSwitchStrip_pngSize;
            return BinaryData::GlobalSwitchStrip_png;
        case GlobalsImages::closeBox:
            size = BinaryData::GlobalCloseBox_pngSize;
            return BinaryData::GlobalCloseBox_png;
        case GlobalsImages::numImages:
        default:
            break;
    }

    size = 0;
    return nullptr;
}
} // namespace

const GlobalsImages::Info& GlobalsImages::info (Id id)
{
    jassert (id >= 0 && id < numImages);
    return infos[juce::jlimit (0, (int)numImages - 1, (int)id)];
}

juce::Image GlobalsImages::get (Id id)
{
    int size = 0;
    const auto* bytes = dataFor (id, size);

    if (bytes == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (bytes, size);
}
