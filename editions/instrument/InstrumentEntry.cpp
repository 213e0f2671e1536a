#include "processor/TesselAudioProcessor.h"

/** The instrument edition's entry point, called by the plug-in wrapper. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TesselAudioProcessor();
}
