// The transfer tick and the connection check: what the main component does with them for as long as it
// holds neither a transfer overlay that ticks nor the connection-check panel.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "processor/TesselAudioProcessor.h"

void MainComp::timerCallback()
{
    stopTimer();
}
