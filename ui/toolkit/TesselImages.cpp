#include "ui/toolkit/TesselImages.h"

#include "BinaryData.h"

#include <map>

namespace
{
/** Every picture decoded so far, kept until the framework shuts down. The framework's image cache would
    do the same while a widget holds a picture, but it checks its pictures every two seconds for as long as
    it holds any: an open, idle editor would run that timer without end. */
struct DecodedPictures : juce::DeletedAtShutdown
{
    ~DecodedPictures() override { clearSingletonInstance(); }

    juce::Image get (const void* bytes, int size)
    {
        const juce::ScopedLock sl (lock);

        if (auto found = pictures.find (bytes); found != pictures.end())
            return found->second;

        auto picture = juce::ImageFileFormat::loadFrom (bytes, (size_t)size);

        if (picture.isValid())
            pictures[bytes] = picture;

        return picture;
    }

    juce::CriticalSection lock;
    std::map<const void*, juce::Image> pictures;

    JUCE_DECLARE_SINGLETON (DecodedPictures, false)
};

JUCE_IMPLEMENT_SINGLETON (DecodedPictures)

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
    return embeddedData (info (id).fileName, size);
}

const void* TesselImages::embeddedData (const char* fileName, int& size)
{
    // The embedded resource of a file is named after it with every character that is not a letter or digit
    // made an underscore ("KnobFilmstrip.png" is KnobFilmstrip_png).
    auto resourceName = juce::String (fileName).toStdString();

    for (auto& c : resourceName)
        if (! juce::CharacterFunctions::isLetterOrDigit (c))
            c = '_';

    size = 0;
    const auto* bytes = BinaryData::getNamedResource (resourceName.c_str(), size);
    jassert (bytes != nullptr);
    return bytes;
}

juce::Image TesselImages::getEmbedded (const char* fileName)
{
    int size = 0;
    const auto* bytes = embeddedData (fileName, size);

    if (bytes == nullptr || size <= 0)
        return {};

    return DecodedPictures::getInstance()->get (bytes, size);
}

juce::Image TesselImages::get (Id id)
{
    return getEmbedded (info (id).fileName);
}
