// The shared key pictures: decoded once per plug-in instance however often editors open.

#include "ui/toolkit/QhsResor.h"
#include "ui/toolkit/TesselImages.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** Stands in for one opening of the editor: a strip of keys that draws from the shared holder. */
struct KeysOfOneEditor
{
    explicit KeysOfOneEditor (const QhsResor& resor)
    {
        juce::Image canvas (juce::Image::RGB, 250, 152, true, juce::SoftwareImageType());
        juce::Graphics g (canvas);

        for (int i = 0; i < 10; ++i)
        {
            g.drawImage (i % 2 == 0 ? resor.whiteKeyUp : resor.whiteKeyDown, i * 25, 0, 25, 152, 0, 0, 25, 152);
            drawn.add (resor.whiteKeyUp.getPixelData());
            drawn.add (resor.blackKeyDown.getPixelData());
        }
    }

    juce::Array<juce::ImagePixelData*> drawn;
};
} // namespace

TEST (QhsResor, HoldsTheFourKeyPicturesAtTheirSizes)
{
    QhsResor resor;

    const std::tuple<const juce::Image*, int, int> cases[] = {{&resor.whiteKeyUp, 25, 152},
                                                              {&resor.whiteKeyDown, 25, 152},
                                                              {&resor.blackKeyUp, 16, 100},
                                                              {&resor.blackKeyDown, 16, 100}};

    for (const auto& [image, w, h] : cases)
    {
        ASSERT_TRUE (image->isValid());
        EXPECT_EQ (image->getWidth(), w);
        EXPECT_EQ (image->getHeight(), h);
    }

    EXPECT_NE (resor.whiteKeyUp.getPixelData(), resor.whiteKeyDown.getPixelData());
    EXPECT_NE (resor.blackKeyUp.getPixelData(), resor.blackKeyDown.getPixelData());
}

TEST (QhsResor, KeyPicturesAreDecodedOnceHoweverOftenEditorsOpen)
{
    QhsResor resor;
    auto* const whiteUp = resor.whiteKeyUp.getPixelData();
    auto* const blackDown = resor.blackKeyDown.getPixelData();

    for (int opening = 0; opening < 5; ++opening)
    {
        {
            KeysOfOneEditor editor (resor);

            for (auto* pixels : editor.drawn)
                EXPECT_TRUE (pixels == whiteUp || pixels == blackDown);
        }

        // Between openings the cache drops whatever nobody holds; the holder keeps the key pictures.
        juce::ImageCache::releaseUnusedImages();

        EXPECT_EQ (resor.whiteKeyUp.getPixelData(), whiteUp);
        EXPECT_EQ (resor.blackKeyDown.getPixelData(), blackDown);
    }

    // Asking the cache again finds the holder's picture instead of decoding a new one.
    EXPECT_EQ (TesselImages::get (TesselImages::keyWhiteUp).getPixelData(), whiteUp);
    EXPECT_EQ (TesselImages::get (TesselImages::keyBlackDown).getPixelData(), blackDown);
}

TEST (QhsResor, IsBuiltOnTheProcessorsThreadWithoutAWindow)
{
    std::unique_ptr<QhsResor> resor;
    std::thread builder ([&] { resor = std::make_unique<QhsResor>(); });
    builder.join();

    ASSERT_NE (resor, nullptr);
    EXPECT_FALSE (resor->isOnDesktop());
    EXPECT_EQ (resor->getParentComponent(), nullptr);
    EXPECT_TRUE (resor->whiteKeyUp.isValid());
    EXPECT_TRUE (resor->blackKeyUp.isValid());

    std::thread destroyer ([&] { resor.reset(); });
    destroyer.join();
    EXPECT_EQ (resor, nullptr);
}
