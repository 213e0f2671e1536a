// The connection check over the main component: opened when a first start found no usable editor
// settings and no global dump has come, ended by its own change message or by the about box's click.
//
// Threads: message thread only.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/MIDI_scan.h"

void MainComp::showConnectionCheck (bool open)
{
    auto& state = getMidiState();
    state.connectionCheckActive = open;

    if (open)
    {
        // One panel at a time.
        if (connectionCheck != nullptr)
            return;

        connectionCheck = std::make_unique<MIDI_scan> (&state, [&state] { return state.millisecondCounter(); });
        addChildComponent (*connectionCheck);
        connectionCheck->addChangeListener (this);
        connectionCheck->toFront (false);
        connectionCheck->setAlwaysOnTop (true);
        connectionCheck->setVisible (true);
        connectionCheck->setBounds (connectionCheck->panelX, connectionCheck->panelY, connectionCheck->panelWidth,
                                    connectionCheck->panelHeight);
        connectionCheck->startCheck();
        return;
    }

    // Without a panel (one left running by an earlier editor) the check is only forgotten.
    if (connectionCheck == nullptr)
        return;

    connectionCheck->setVisible (false);
    connectionCheck->removeChangeListener (this);
    removeChildComponent (connectionCheck.get());
    connectionCheck.reset();
}

bool MainComp::handleConnectionCheckMessage (juce::ChangeBroadcaster* source)
{
    if (source == nullptr || connectionCheck == nullptr || source != connectionCheck.get())
        return false;

    // A message from a panel whose check has already ended changes nothing.
    if (getMidiState().connectionCheckActive.load())
        showConnectionCheck (false);

    return true;
}
