// Prints what a VST3 host sees of a bundle: the factory's own report, then JUCE's view of the instance.
//   tessel-testhost <bundle.vst3>

#include "TestHost.h"
#include "VstFactoryReader.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tessel-testhost <bundle.vst3>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    VstFactoryInfo info;
    const auto read = readVstFactory (bundle, info);

    if (read.failed())
    {
        std::cerr << read.getErrorMessage() << "\n";
        return 1;
    }

    std::cout << "factory vendor: " << info.vendor << "\n";

    for (const auto& c : info.classes)
        std::cout << "class \"" << c.name << "\" category \"" << c.category << "\" sub-categories \""
                  << c.subCategories << "\" version \"" << c.version << "\" sdk \"" << c.sdkVersion
                  << "\" id " << c.classIdHex << "\n";

    TestHost host;
    const auto error = host.load (bundle);

    if (error.isNotEmpty())
    {
        std::cerr << error << "\n";
        return 1;
    }

    auto* p = host.getInstance();
    std::cout << "instance: " << p->getName() << ", " << p->getTotalNumInputChannels() << " in, "
              << p->getTotalNumOutputChannels() << " out, " << p->getParameters().size() << " parameters, "
              << p->getNumPrograms() << " programs\n";
    host.unload();
    return 0;
}
