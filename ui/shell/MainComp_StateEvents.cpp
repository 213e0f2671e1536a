// The main component's side of the StateEvent channel: the listener callbacks, the drain of the event
// list and one handler per event type, and the refresh of every page from the edit buffer.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/StateEventRules.h"
#include "ui/toolkit/ProgBar.h"

void MainComp::midiCntrStateChanged (MidiCntrState*)
{
    triggerAsyncUpdate();
}

void MainComp::stateChanged()
{
    triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    juce::Array<juce::uint64> words;
    getMidiState().takeStateEvents (words);

    // A handler may close what the next word needs, or (through a modal call) the editor itself.
    juce::Component::SafePointer<MainComp> alive (this);

    for (auto word : words)
    {
        handleStateEvent (word);

        if (alive == nullptr)
            return;
    }
}

void MainComp::handleStateEvent (juce::uint64 word)
{
    switch (StateEvent::getType (word))
    {
        case controllerEvent:
            controllerReceived (StateEventRules::indexSevenBits (word), StateEventRules::valueSevenBits (word));
            break;
        case pitchBendEvent:
            pitchBendReceived (StateEventRules::valueSevenBits (word));
            break;
        case programParameterEvent:
            programParameterChanged (StateEventRules::indexByte (word), StateEventRules::valueByte (word));
            break;
        case globalParameterEvent:
            globalParameterChanged (StateEventRules::valueSevenBits (word));
            break;
        case bulkTransferFinishedEvent:
            bulkTransferFinished();
            break;
        case hostSelectedProgramEvent:
            hostSelectedProgram();
            break;
        case editBufferReplacedEvent:
            refreshFromEditBuffer();
            break;
        case globalDumpReceivedEvent:
            globalDumpReceived();
            break;
        case globalDumpRequestedEvent:
            globalDumpRequested();
            break;
        case bulkReceiveProgressEvent:
            bulkReceiveProgress (StateEventRules::indexByte (word), StateEventRules::valueByte (word));
            break;
        case programStoredEvent:
            programStored();
            break;
        default:
            // Notes, key commands and anything else: nothing to show.
            break;
    }
}

//==============================================================================
void MainComp::controllerReceived (int controller, int value)
{
    // Only the modulation wheel (controller 1) follows; it belongs to the keyboard strip.
    juce::ignoreUnused (controller, value);
}

void MainComp::pitchBendReceived (int value)
{
    // The pitch wheel belongs to the keyboard strip.
    juce::ignoreUnused (value);
}

void MainComp::programParameterChanged (int parameter, int value)
{
    juce::ignoreUnused (parameter, value);
}

void MainComp::globalParameterChanged (int row)
{
    // Only the GLOBALS window's global-settings editor shows single global parameters.
    juce::ignoreUnused (row);
}

void MainComp::bulkTransferFinished()
{
    // The same end as a cancel; it also resets a transfer whose overlay is already gone.
    endTransfer();
}

void MainComp::hostSelectedProgram()
{
    // Only the library manager window's preset list follows the host's program.
}

void MainComp::globalDumpReceived()
{
    showStatus (onlineText);
}

void MainComp::globalDumpRequested()
{
    showStatus (offlineText);
}

void MainComp::bulkReceiveProgress (int bank, int program)
{
    if (progressOverlay != nullptr)
        progressOverlay->showProgress (bank, program);
}

void MainComp::programStored()
{
    // Only the program-list page's list shows the banks' programs; it follows whether shown or not.
    refillProgramList();
}

//==============================================================================
void MainComp::refreshFromEditBuffer()
{
    ProgramRecord record;
    juce::String name;

    {
        auto& state = getMidiState();
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank == nullptr)
            return;

        record = state.workingBank->getEditBufferRecord();
        name = state.workingBank->getEditBufferName();
    }

    juce::ignoreUnused (record, name);
}
