#pragma once

#include "ui/shell/MIDI_Setup.h"

class Check_But;
class MIDI_Sync;

/**
    The instrument edition's GLOBALS window: the window both editions show, plus three tick boxes ("Clock
    ON/OFF", "THRU: Host -> MIDI Out Port", "THRU: MIDI In Port -> Host"), ticked from the controller
    state's clock and thru flags, and the latency panel. A click on a tick box leaves code 206, 202 or 210
    with the box's new tick state and sends a change message; the main component listens to the latency
    panel itself.

    Threads: message thread only.
*/
class InstrumentMidiSetup : public MIDI_Setup
{
public:
    /** Builds the window with the tick boxes and the latency panel for the given state (not owned). */
    explicit InstrumentMidiSetup (MidiCntrState* state);

    /** Deletes every child. */
    ~InstrumentMidiSetup() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::unique_ptr<MIDI_Sync> latencyPanel;
    std::unique_ptr<Check_But> clockBox;
    std::unique_ptr<Check_But> thruOutBox;
    std::unique_ptr<Check_But> thruInBox;

protected:
    /** The labels of the visible tick boxes that do not draw their own. */
    void paintEditionLabels (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentMidiSetup)
};
