// The main component's side of the StateEvent channel: the listener callbacks, the drain of the event
// list and one handler per event type, and the refresh of every page from the edit buffer.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/KeyBrd.h"
#include "ui/pages/WheelCnt.h"
#include "ui/shell/StateEventRules.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsCont.h"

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
    // Runs on the message thread anyway: the must-not-wait mark takes it if it had to forget it.
    MustNotWait::refresh();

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
    // Only the modulation wheel (controller 1) follows; nothing goes back to the synthesizer.
    if (controller == 1 && keyboardStrip != nullptr)
        keyboardStrip->getModulationWheel().setWheelValue (StateEventRules::wheelValueFor (value, 0.0f, 127.0f), false);
}

void MainComp::pitchBendReceived (int value)
{
    // The upper seven bits of the synthesizer's bend move the wheel; nothing goes back to the synthesizer.
    if (keyboardStrip != nullptr)
        keyboardStrip->getPitchBendWheel().setWheelValue (StateEventRules::wheelValueFor (value, 0.0f, 127.0f), false);
}

void MainComp::programParameterChanged (int parameter, int value)
{
    if (parameter >= 0 && parameter < numPageControls)
    {
        // The page shows the model's value; nothing is sent back.
        editorPanel->setControlValue (editorPanel->getControl (parameter), value);
        showParameterOnSectionViews (parameter, value);
        return;
    }

    // Sequencer steps (120-183) show on the sequencer page only; the category (117) and the rest on no page.
    showParameterOnSectionViews (parameter, value);
}

void MainComp::globalParameterChanged (int row)
{
    // Only the GLOBALS window's global-settings editor shows single global parameters.
    repaintGlobalSetting (row);
}

void MainComp::bulkTransferFinished()
{
    // The same end as a cancel; it also resets a transfer whose overlay is already gone.
    endTransfer();
}

void MainComp::hostSelectedProgram()
{
    // Only the library manager window's preset list follows the host's program.
    presetListFollowsCurrentProgram();
}

void MainComp::globalDumpReceived()
{
    showStatus (onlineText);
    showGlobalsStatus (onlineText);
    repaintGlobalsEditor();
}

void MainComp::globalDumpRequested()
{
    showStatus (offlineText);
    showGlobalsStatus (offlineText);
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

    auto& state = getMidiState();
    const auto category = (int) record.bytes[(size_t) ProgramRecord::categoryByte];

    // The display: bank, program, name and category.
    editorPanel->getDisplay()->setProgramDisplay (state.currentBank.load(), state.currentProgram.load(), category,
                                                  name, ProgramCategoryNames::nameFor (category));

    // Every control of the editor page, each forced to take the value again; each repaints only itself, and
    // only when it then shows something else than it last drew.
    for (int i = 0; i < numPageControls; ++i)
    {
        if (auto* control = editorPanel->getControl (i))
        {
            control->value = -1;
            editorPanel->setControlValue (control, record.bytes[(size_t) i]);
        }
    }
    refreshSectionViews (record);
}
