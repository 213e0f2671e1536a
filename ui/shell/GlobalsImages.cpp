/*
 * Maps each picture id to its embedded file name and size, and loads the picture through
 * TesselImages' kept decode.
 */
#include "ui/shell/GlobalsImages.h"

#include "ui/toolkit/TesselImages.h"

namespace
{
const GlobalsImages::Info infos[GlobalsImages::numImages] = {
    {"GlobalKnobBack.png", 48, 48},
    {"GlobalValueBox.png", 200, 18},
    {"GlobalSwitchStrip.png", 105, 22},
    {"GlobalCloseBox.png", 30, 30},
};
} // namespace

const GlobalsImages::Info& GlobalsImages::info (Id id)
{
    jassert (id >= 0 && id < numImages);
    // Release builds clamp an unknown id to the nearest valid entry.
    return infos[juce::jlimit (0, (int)numImages - 1, (int)id)];
}

juce::Image GlobalsImages::get (Id id)
{
    return TesselImages::getEmbedded (info (id).fileName);
}
