/*
 * Fills the facts with callables, so the display and host type are read only when the processor
 * calls them, not when this returns.
 */
#include "processor/ProcessorHostFacts.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

ProcessorHostFacts ProcessorHostFacts::fromSystem()
{
    ProcessorHostFacts facts;

    facts.mainDisplayUsableWidth = []
    {
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->userArea.getWidth();

        return 0;
    };

    facts.hostIsLogic = [] { return juce::PluginHostType().isLogic(); };
    return facts;
}
