// Bank transfers between the synthesizer and the system's copies of the user banks U1 to U4, with the modal
// progress overlay.
//
// A receive is a chain of requests and dumps that the controller state runs on the MIDI input thread; this
// side starts it and follows its progress and end through state events 37 and 25. A transmit is paced from
// here: one program dump at a time, each only once the previous one has had its time on the wire, decided
// from the controller state's millisecond counter on a periodic tick, so that the overlay keeps moving and
// "CANCEL" stops it before its next dump.
//
// A receive that gets no answer has no time-out: the overlay stays where the chain stopped and "CANCEL" ends
// it at any moment. A slow synthesizer is never cut off, and the user sees how far it came.

#include "ui/shell/MainComp.h"

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/DiradSysex.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/TransferTick.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsBut.h"

namespace
{
constexpr int receiveOneBank = 0;
constexpr int receiveAllBanks = 7;
constexpr int transmitOneBank = 100;
constexpr int transmitAllBanks = 107;
constexpr int numUserBanks = 4;
} // namespace

void MainComp::startTransfer (int kind, int bank)
{
    auto& state = getMidiState();

    const bool receive = kind == receiveOneBank || kind == receiveAllBanks;
    const bool transmit = kind == transmitOneBank || kind == transmitAllBanks;

    // Only the kinds and user banks a transfer knows; and never a second transfer over a running one.
    if ((!receive && !transmit) || !juce::isPositiveAndBelow (bank, numUserBanks) || state.transferActive.load() ||
        progressOverlay != nullptr)
        return;

    if (kind == receiveAllBanks || kind == transmitAllBanks)
        bank = 0;

    progressOverlay = std::make_unique<ProgBar> (getWidth(), getHeight());
    addChildComponent (*progressOverlay);

    state.transferActive = true;
    state.transferKind = kind;

    progressOverlay->setAlwaysOnTop (true);
    progressOverlay->cancelButton->addListener (this);
    progressOverlay->enterModalState (true);

    if (receive)
    {
        {
            const juce::ScopedLock sl (state.lock);
            state.awaitedReceiveSlot = MidiCntrState::receiveSlotOf (bank, 0);
            state.bulkReceive = true;
        }

        state.requestProgramDump (DiradSysex::programDumpRequestCommand, bank, 0);
        return;
    }

    transmitPacer.start (kind, bank);

    if (transferTick == nullptr)
        transferTick = std::make_unique<TransferTick> ([this] { advanceTransmit(); });

    // The first dump goes out at once; the tick paces the rest.
    advanceTransmit();

    if (transmitPacer.isRunning())
        transferTick->start (transferTickMs);
}

void MainComp::advanceTransmit()
{
    if (!transmitPacer.isRunning())
        return;

    auto& state = getMidiState();
    const auto now = state.millisecondCounter();

    if (transmitPacer.isFinished (now))
    {
        endTransfer();
        return;
    }

    int bank = 0, program = 0;

    if (!transmitPacer.takeDue (now, bank, program))
        return;

    // Without an output (none chosen, or it went away meanwhile) nothing can be sent: the transmit ends
    // rather than counting up programs that never left.
    if (state.portHandler == nullptr || !state.portHandler->outputOpen.load())
    {
        endTransfer();
        return;
    }

    sendProgramDump (bank, program);

    if (progressOverlay != nullptr)
        progressOverlay->showProgress (bank, program);
}

void MainComp::sendProgramDump (int bank, int program)
{
    auto& state = getMidiState();
    ProgramDumpMessage dump;

    {
        const juce::ScopedLock sl (state.lock);
        const auto record = state.banks[bank]->programAt (program);
        dump = DiradSysex::buildProgramDump (bank, program, record.bytes.data(), ProgramRecord::size);
    }

    state.portHandler->sendSysEx (dump.data(), (int)dump.size());
}

void MainComp::cancelTransfer()
{
    // Sends nothing: a receive's dumps still on their way find the chain gone and are ordinary dumps.
    endTransfer();
}

void MainComp::endTransfer()
{
    auto& state = getMidiState();

    {
        // Under the lock the MIDI input holds while it chains: once this returns, no further request goes out.
        const juce::ScopedLock sl (state.lock);
        state.transferActive = false;
        state.bulkReceive = false;
        state.transferKind = -1;
        state.awaitedReceiveSlot = -1;
    }

    transmitPacer.stop();

    if (transferTick != nullptr)
        transferTick->stop();

    if (progressOverlay != nullptr)
    {
        progressOverlay->setVisible (false);

        if (progressOverlay->isCurrentlyModal (false))
            progressOverlay->exitModalState (0);

        progressOverlay.reset();
    }
}
