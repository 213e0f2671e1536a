#pragma once

#include <juce_core/juce_core.h>

/** One class that a VST3 factory offers, as the factory itself reports it. */
struct VstFactoryClass
{
    juce::String name, category, vendor, version, sdkVersion, subCategories;
    juce::String classIdHex; // the 16 bytes of the class id, as 32 hexadecimal digits
};

/** What the module of a VST3 bundle exports and what its factory reports. */
struct VstFactoryInfo
{
    bool hasModuleEntry = false, hasModuleExit = false, hasGetPluginFactory = false;
    juce::String vendor, url, email;
    std::vector<VstFactoryClass> classes;
};

/**
    Opens a bundle's shared object directly and reads its factory, without any of JUCE's hosting in
    between, so the raw identity can be checked byte for byte.
*/
juce::Result readVstFactory (const juce::File& bundle, VstFactoryInfo& info);

/** The shared object inside a Linux VST3 bundle. */
juce::File getVstModuleFile (const juce::File& bundle);
