/*
 * Describes each plug-in edition by the identity its bundle must report to a host. It also
 * provides a parameterised gtest fixture that loads that edition's built bundle into a TestHost
 * before each test and unloads it afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include "TestHost.h"
#include "VstFactoryReader.h"

/** What each edition's bundle must show a host. */
struct EditionIdentity
{
    const char* bundlePath;
    const char* name;
    const char* subCategories;
    const char* pluginCode;
};

/* gtest prints a test parameter with this operator, so the edition's name appears in test names
   and failure messages instead of raw bytes. */
inline std::ostream& operator<< (std::ostream& os, const EditionIdentity& e) { return os << e.name; }

inline const EditionIdentity instrumentEdition { TESSEL_INSTRUMENT_BUNDLE, "Dirad x4 Tessel", "Instrument|Synth", "Qtnd" };
inline const EditionIdentity controlEdition { TESSEL_CONTROL_BUNDLE, "Dirad x4 Tessel Control", "Fx", "Z4oz" };

/** Loads one edition's built bundle into a fresh test host. */
class HostedEdition : public testing::TestWithParam<EditionIdentity>
{
protected:
    void SetUp() override
    {
        /* An empty string means the load succeeded; any other text is the host's error message. A
           fatal failure here keeps the test body from running, but TearDown still runs. */
        const auto error = host.load (bundle());
        ASSERT_TRUE (error.isEmpty()) << error;
        ASSERT_NE (host.getInstance(), nullptr);
    }

    void TearDown() override { host.unload(); }

    juce::File bundle() const { return juce::File (GetParam().bundlePath); }
    /* Only valid after SetUp has passed its non-null check. */
    juce::AudioPluginInstance& plugin() { return *host.getInstance(); }

    TestHost host;
};
