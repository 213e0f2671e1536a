// The control edition's GLOBALS window: the window both editions share, without the MIDI clock and thru tick
// boxes and without the latency panel, and what the main component does with its reports (OK and the port
// choices only). No report can reach the clock, thru or latency settings.
//
// Threads: message thread only.

#include "ui/shell/MainComp.h"

#include "ui/shell/MIDI_Setup.h"

std::unique_ptr<MIDI_Setup> MainComp::createGlobalsPanel()
{
    return std::make_unique<MIDI_Setup> (&getMidiState());
}

bool MainComp::handleGlobalsWindowMessage (juce::ChangeBroadcaster* source)
{
    if (!globalsWindowOpen || globalsWindow == nullptr || source == nullptr || source != globalsWindow.get())
        return false;

    // Reports merged before this message arrived count by their last code and value only; codes other than
    // OK and the two port choices are ignored.
    applyGlobalsAction (globalsWindow->actionCode, globalsWindow->actionValue);
    return true;
}
