/*
 * Checks each edition's identity from two sides. Statically, readVstFactory parses the bundle's
 * VST3 factory: its entry points, vendor, two classes with their categories, versions and class
 * ids. Live, the hosted instance is checked for its description, buses, MIDI flags and an
 * unchanged pass of audio. Both parameterised suites run once per edition through
 * INSTANTIATE_TEST_SUITE_P. A plain TEST compares the two editions' class ids with each other,
 * which a single edition parameter can't do.
 */
#include "HostFixture.h"

namespace
{
/** The four characters of a code as the class id carries them (big-endian). */
juce::String codeHex (const char* code)
{
    // A group size of 0 puts no separators between bytes, so four characters give eight hex digits
    // in memory order. They are upper-cased because the endsWith check below is case-sensitive.
    return juce::String::toHexString (code, 4, 0).toUpperCase();
}

// An empty fixture, there only to give TEST_P a parameterised suite to attach to.
class BundleFactory : public testing::TestWithParam<EditionIdentity>
{
};
} // namespace

TEST_P (BundleFactory, ReportsIdentityAsTheFactorySeesIt)
{
    const auto& edition = GetParam();
    VstFactoryInfo info;
    const auto result = readVstFactory (juce::File (edition.bundlePath), info);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    EXPECT_TRUE (info.hasModuleEntry);
    EXPECT_TRUE (info.hasModuleExit);
    EXPECT_TRUE (info.hasGetPluginFactory);
    EXPECT_EQ (info.vendor, "Quellhaven");

    // ASSERT rather than EXPECT, because the next two lines index classes[0] and classes[1].
    ASSERT_EQ (info.classes.size(), 2u);
    const auto& component = info.classes[0];
    const auto& controller = info.classes[1];

    EXPECT_EQ (component.category, "Audio Module Class");
    EXPECT_EQ (controller.category, "Component Controller Class");

    for (const auto& c : info.classes)
    {
        EXPECT_EQ (c.name, edition.name);
        EXPECT_EQ (c.vendor, "Quellhaven");
        EXPECT_EQ (c.version, "3.0.0");
        EXPECT_EQ (c.sdkVersion, "VST 3.7.2");
    }

    EXPECT_EQ (component.subCategories, edition.subCategories);

    // The component's class id carries the manufacturer and plug-in codes.
    EXPECT_TRUE (component.classIdHex.endsWith (codeHex ("Qlhv") + codeHex (edition.pluginCode)))
        << component.classIdHex;
    EXPECT_NE (component.classIdHex, controller.classIdHex);
}

TEST (BundleFactory, EditionsHaveDifferentClassIds)
{
    VstFactoryInfo instrument, control;
    ASSERT_TRUE (readVstFactory (juce::File (instrumentEdition.bundlePath), instrument).wasOk());
    ASSERT_TRUE (readVstFactory (juce::File (controlEdition.bundlePath), control).wasOk());
    ASSERT_FALSE (instrument.classes.empty());
    ASSERT_FALSE (control.classes.empty());
    EXPECT_NE (instrument.classes[0].classIdHex, control.classes[0].classIdHex);
    EXPECT_NE (instrument.classes[1].classIdHex, control.classes[1].classIdHex);
}

INSTANTIATE_TEST_SUITE_P (Editions, BundleFactory, testing::Values (instrumentEdition, controlEdition));

TEST_P (HostedEdition, ShowsStereoBusesAndMidiBothWays)
{
    const auto& description = host.getDescription();
    EXPECT_EQ (description.name, GetParam().name);
    EXPECT_EQ (description.manufacturerName, "Quellhaven");
    EXPECT_EQ (description.version, "3.0.0");

    auto& p = plugin();
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    // ASSERT so that getBus (…, 0) below is never called on a bus that doesn't exist.
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST_P (HostedEdition, PassesAudioThroughUnchanged)
{
    juce::AudioBuffer<float> audio (2, 512);
    // A fixed seed gives the same noise in [-1, 1) on every run, so any failure can be reproduced.
    juce::Random random (42);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    // The copy is taken first because processBlock works on the buffer in place.
    const juce::AudioBuffer<float> original (audio);
    juce::MidiBuffer midi;
    host.processBlock (audio, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (audio.getSample (ch, i), original.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Editions, HostedEdition, testing::Values (instrumentEdition, controlEdition));
