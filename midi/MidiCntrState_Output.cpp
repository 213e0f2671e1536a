// The senders of MidiCntrState: NRPN changes, notes, the three SysEx requests, and the edit-buffer operations
// that select, reload and store programs.
//
// Threads: the message thread (editor, dialogs, timers), the host's parameter threads and audio thread, and
// the MIDI input thread (the bulk-receive chain). Every block goes to the port handler, which keeps the open
// output alive for the length of one send, or queues it when the send comes from a thread that must not
// wait (MustNotWait); nothing here waits for delivery, and nothing on such a thread's road allocates. The
// locks taken here are only ever reached on such a thread from inside the processor's hold of the lock.

#include "midi/MidiCntrState.h"

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "model/DiradSysex.h"
#include "model/ProgramRecord.h"

namespace
{
constexpr int bankSelectController = 32;
constexpr int bankSelectHostParameter = 185 + bankSelectController;
constexpr int programHostParameter = 184;

bool isValidBank (int bank) noexcept { return juce::isPositiveAndBelow (bank, MidiCntrState::numBanks); }
bool isValidProgram (int program) noexcept { return juce::isPositiveAndBelow (program, 128); }

/** The status byte's channel bits for the channel member (1 to 16; anything else is mapped the same way). */
int channelBitsOf (const MidiCntrState& state) noexcept
{
    return MIDI_PORTS_Control::channelBits (state.midiChannel.load());
}

/** Hands a block to the open output at once, like the port handler's own controller, pitch-bend and SysEx
    sends, so that all of them leave in the order they were made. */
bool sendNow (MidiCntrState& state, const juce::MidiBuffer& block)
{
    return state.portHandler != nullptr && state.portHandler->sendBlockNow (block);
}

bool outputIsOpen (const MidiCntrState& state) noexcept
{
    return state.portHandler != nullptr && state.portHandler->outputOpen;
}

/** Sends one complete SysEx message at once. */
void sendSysExNow (MidiCntrState& state, const juce::uint8* bytes, int length)
{
    if (state.portHandler != nullptr)
        state.portHandler->sendSysEx (bytes, length);
}
} // namespace

//==============================================================================
void MidiCntrState::sendTimedNrpn (unsigned int nrpn, int value, int delayMs, double rate)
{
    if (! outputIsOpen (*this))
        return;

    // Shortened by the port handler when the change is written, against what went out before it: no lock
    // here, so that a host thread that must not wait sends its change at its call.
    const auto nowMs = portHandler->now();

    if (delayMs <= 0)
        portHandler->sendNrpnChange (channelBitsOf (*this), (int) nrpn, value, nowMs, 1000.0,
                                     MIDI_PORTS_Control::NrpnSend::shortened);
    else
        portHandler->sendNrpnChange (channelBitsOf (*this), (int) nrpn, value, nowMs + (double) delayMs,
                                     rate > 0.0 ? rate : 1000.0, MIDI_PORTS_Control::NrpnSend::shortened);
}

void MidiCntrState::sendNrpn (int nrpn, int value)
{
    if (! outputIsOpen (*this))
        return;

    // Whole, and the record then says what the synthesizer has selected, so the next program-parameter
    // change after a global setting carries its own number again.
    portHandler->sendNrpnChange (channelBitsOf (*this), nrpn, value, portHandler->now(), 1000.0,
                                 MIDI_PORTS_Control::NrpnSend::inFull);
}

void MidiCntrState::sendNoteOn (int channel, int note, int velocity)
{
    if (channel < 0 || channel > 16 || note < 0 || note >= 128 || ! outputIsOpen (*this))
        return;

    const auto velocityByte = juce::jmin (127, velocity & 0xff);
    const juce::uint8 message[] = { (juce::uint8) (0x90 | MIDI_PORTS_Control::channelBits (channel)),
                                    (juce::uint8) note, (juce::uint8) velocityByte };
    portHandler->sendMessageNow (message, 3);
}

void MidiCntrState::sendNoteOff (int channel, int note)
{
    if (channel < 0 || channel > 16 || note < 0 || note >= 128 || ! outputIsOpen (*this))
        return;

    const juce::uint8 message[] = { (juce::uint8) (0x80 | MIDI_PORTS_Control::channelBits (channel)),
                                    (juce::uint8) note, 0 };
    portHandler->sendMessageNow (message, 3);
}

//==============================================================================
void MidiCntrState::requestProgramDump (int kind, int bank, int program)
{
    if (kind == DiradSysex::programDumpRequestCommand)
    {
        const auto request = DiradSysex::buildProgramDumpRequest (bank, program);
        sendSysExNow (*this, request.data(), (int) request.size());
    }
    else if (kind == DiradSysex::editBufferDumpRequestCommand)
    {
        const auto request = DiradSysex::buildEditBufferDumpRequest();
        sendSysExNow (*this, request.data(), (int) request.size());
    }
}

void MidiCntrState::requestGlobalDump()
{
    globalsReceived = false;
    postStateEvent (globalDumpRequestedEvent, 0, 0, 0);

    const auto request = DiradSysex::buildGlobalDumpRequest();
    sendSysExNow (*this, request.data(), (int) request.size());
}

//==============================================================================
void MidiCntrState::setEditBufferByte (int index, int value)
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::size))
        return;

    const juce::ScopedLock sl (lock);

    // What the host left waiting came first, so it lands first (here and in every change below).
    runWaitingHostWork();

    if (workingBank != nullptr)
        workingBank->setEditBufferByte (index, (juce::uint8) (value & 0xff));
}

void MidiCntrState::selectProgram (int bank, int program, bool send, bool notifyHost)
{
    // There are eight banks; a bank number past them selects nothing and changes nothing.
    if (! isValidBank (bank))
        return;

    {
        const juce::ScopedLock sl (lock);
        runWaitingHostWork();

        currentBank = bank;
        currentProgram = program;

        if (auto* source = banks[bank]; source != nullptr && workingBank != nullptr)
        {
            // A negative program reads from the bank's first byte; bytes past the bank's end read as 0.
            const auto record = source->programAt (juce::jmax (0, program));
            workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);
        }

        postStateEvent (editBufferReplacedEvent, 0, 0, 0);

        if (notifyHost)
        {
            queueParameterChange (bankSelectHostParameter, bank);
            queueParameterChange (programHostParameter, program);
        }
    }

    if (send)
        sendProgramSelection (bank, program);
}

void MidiCntrState::sendProgramSelection (int bank, int program)
{
    if (portHandler == nullptr)
        return;

    portHandler->sendControlChange (midiChannel.load(), bankSelectController, bank);

    if (isValidProgram (program) && outputIsOpen (*this))
    {
        const juce::uint8 message[] = { (juce::uint8) (0xc0 | channelBitsOf (*this)), (juce::uint8) program };
        portHandler->sendMessageNow (message, 2);
    }
}

void MidiCntrState::reloadEditBuffer()
{
    {
        const juce::ScopedLock sl (lock);
        runWaitingHostWork();

        if (hostProgram.load() < 0)
            hostProgram = 0;

        if (workingBank != nullptr)
        {
            const auto record = workingBank->programAt (hostProgram.load());
            workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);
        }

        postStateEvent (editBufferReplacedEvent, 0, 0, 0);
    }
}

void MidiCntrState::storeProgram (bool toBank, int bank, int program, const juce::uint8* bytes, int length)
{
    const auto numBytes = bytes != nullptr ? juce::jlimit (0, ProgramRecord::size, length) : 0;

    const juce::ScopedLock sl (lock);
    runWaitingHostWork();

    if (toBank)
    {
        // Only a real slot is written, and never more than one record: a longer input would spill into the
        // next program, and a slot past 127 would grow the bank beyond its 128 programs.
        if (! isValidBank (bank) || ! isValidProgram (program))
            return;

        if (auto* target = banks[bank]; target != nullptr && numBytes > 0)
            target->setProgramData (program, bytes, numBytes);

        postStateEvent (programStoredEvent, 0, 0, 0);
    }
    else if (workingBank != nullptr)
    {
        workingBank->setEditBuffer (bytes, numBytes);
    }

    postStateEvent (editBufferReplacedEvent, 0, 0, 0);
}

