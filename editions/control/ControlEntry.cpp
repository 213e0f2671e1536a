#include "processor/TesselAudioProcessor.h"

/** The control edition's entry point, called by the plug-in wrapper. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TesselAudioProcessor();
}
