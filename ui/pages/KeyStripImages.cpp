/*
 * Looks up each image Id's entry in a fixed table and fetches the embedded image, or its raw
 * bytes, through TesselImages by the entry's file name.
 */
#include "ui/pages/KeyStripImages.h"

#include "ui/toolkit/TesselImages.h"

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
    // An out-of-range id asserts in debug builds and is clamped into the table otherwise.
    return infos[juce::jlimit (0, (int)numImages - 1, (int)id)];
}

const void* KeyStripImages::data (Id id, int& size)
{
    return TesselImages::embeddedData (info (id).fileName, size);
}

juce::Image KeyStripImages::get (Id id)
{
    return TesselImages::getEmbedded (info (id).fileName);
}
