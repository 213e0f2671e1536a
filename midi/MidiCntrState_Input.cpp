// The decoder of everything the synthesizer sends: notes for the host, controllers, aftertouch, pitch bend and
// program changes for the processor, NRPN changes assembled across messages, and SysEx gathered and decoded
// into the edit buffer, a bank slot or the global parameter block, including the bulk-receive chain.
//
// Threads: the MIDI input thread of the open input (one message at a time). Each step takes the controller
// state's lock for the state it touches and releases it before anything slow: the editor-settings file that a
// global dump writes during the connection check is written outside it.

#include "midi/MidiCntrState.h"

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "model/DiradSysex.h"
#include "model/ProgramRecord.h"

namespace
{
// Host parameters that received channel messages are reported as.
constexpr int programChangeHostParameter = 184;
constexpr int firstControllerHostParameter = 185;
constexpr int firstPolyAftertouchHostParameter = 313;
constexpr int pitchBendHostParameter = 441;
constexpr int channelPressureHostParameter = 442;

constexpr int lastProgramOfBank = 127;
constexpr int lastUserBank = 3;
constexpr int receiveAllBanksKind = 7;

constexpr int noteAgeLimitMs = 500;

// Connection-check attempt counts kept in the editor settings.
constexpr int outerRetrySetting = 1;
constexpr int innerRetrySetting = 2;

/** Keeps only the notes at most 500 ms old at time now, by the age of each one. The positions are the
    32-bit millisecond counter taken as signed, so the difference is taken in unsigned arithmetic: a note
    buffered before the counter wrapped still counts as old. The kept notes are moved through a scratch buffer
    whose storage stays, so pruning does not allocate once both have grown. */
void pruneOldNotes (juce::MidiBuffer& buffer, juce::MidiBuffer& scratch, int now)
{
    const auto isRecent = [now] (int position)
    {
        return (juce::uint32) now - (juce::uint32) position <= (juce::uint32) noteAgeLimitMs;
    };

    bool anyOld = false;

    for (const auto metadata : buffer)
        anyOld = anyOld || ! isRecent (metadata.samplePosition);

    if (! anyOld)
        return;

    scratch.clear();

    for (const auto metadata : buffer)
        if (isRecent (metadata.samplePosition))
            scratch.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    buffer.swapWith (scratch);
    scratch.clear();
}

/** A channel message's status and data bytes. A device hands over whole messages; the data bytes of a short
    one read as 0 all the same, and data bytes are masked to 7 bits before anything uses them. */
struct ChannelBytes
{
    bool valid = false;
    int status = 0, data1 = 0, data2 = 0;

    explicit ChannelBytes (const juce::MidiMessage& message) noexcept
    {
        const auto* data = message.getRawData();
        const auto size = message.getRawDataSize();

        if (data == nullptr || size <= 0)
            return;

        valid = true;
        status = (int) data[0];
        data1 = size > 1 ? (int) (data[1] & 0x7f) : 0;
        data2 = size > 2 ? (int) (data[2] & 0x7f) : 0;
    }
};
} // namespace

//==============================================================================
void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const ChannelBytes bytes (message);

    if (! bytes.valid)
        return;

    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();
    const auto status = bytes.status;
    const auto data1 = bytes.data1;
    const auto data2 = bytes.data2;
    const auto channel = (juce::uint32) (status <= 0xef ? (status & 0x0f) + 1 : 0);

    if (status >= 0x80 && status < 0xf0)
    {
        switch (status & 0xf0)
        {
            case 0x90:
            case 0x80:
                captureIncomingMessage (message);

                if ((status & 0xf0) == 0x90 && data2 > 0)
                    postStateEvent (noteOnEvent, channel, (juce::uint32) data1, (juce::uint32) data2);
                else
                    postStateEvent (noteOffEvent, channel, (juce::uint32) data1, 0);

                return;

            case 0xe0:
                captureIncomingMessage (message);
                postStateEvent (pitchBendEvent, channel, 0, (juce::uint32) data2);
                return;

            case 0xa0:
            case 0xd0:
                captureIncomingMessage (message);
                return;

            case 0xc0:
                currentProgram = data1;
                captureIncomingMessage (message);

                // Loaded from this system's own copy of the current bank: nothing is requested from the
                // synthesizer and nothing is sent back.
                selectProgram (currentBank.load(), currentProgram.load(), false, false);
                return;

            case 0xb0:
                switch (data1)
                {
                    case 0:
                        return;

                    case 1:
                        captureIncomingMessage (message);
                        postStateEvent (controllerEvent, channel, 1, (juce::uint32) data2);
                        return;

                    case 6:
                    {
                        const juce::ScopedLock sl (lock);
                        incomingNrpnValueMsb = (juce::uint8) data2;
                        return;
                    }

                    case 32:
                        // Only a bank this system has becomes the current bank; the value still reaches the
                        // host as it came.
                        if (juce::isPositiveAndBelow (data2, numBanks))
                            currentBank = data2;

                        captureIncomingMessage (message);
                        return;

                    case 38:
                    {
                        const juce::ScopedLock sl (lock);
                        incomingNrpnValueLsb = (juce::uint8) data2;

                        const auto number = incomingNrpnNumberMsb * 128 + incomingNrpnNumberLsb;
                        const auto value = incomingNrpnValueMsb * 128 + incomingNrpnValueLsb;

                        if (const auto parameter = parameterTables.parameterForNrpn (number); parameter >= 0)
                        {
                            // The synthesizer now holds a value we did not send: the next change of this
                            // number must go out even when it equals the value we sent last.
                            if (portHandler != nullptr)
                                portHandler->forgetNrpnNumberIf (number);

                            queueParameterChange (parameter, value);
                        }
                        else
                        {
                            const auto offset = GlobalNrpnOffsetTable::offsetFor (number);

                            if (juce::isPositiveAndBelow (offset, (int) globalParameters.getSize()))
                            {
                                globalParameters[(size_t) offset] = (char) (value & 0xff);
                                postStateEvent (globalParameterEvent, 0, 0, (juce::uint32) offset);
                            }
                        }
                        break;
                    }

                    case 98:
                    {
                        const juce::ScopedLock sl (lock);
                        incomingNrpnNumberLsb = (juce::uint8) data2;
                        return;
                    }

                    case 99:
                    {
                        const juce::ScopedLock sl (lock);
                        incomingNrpnNumberMsb = (juce::uint8) data2;
                        return;
                    }

                    default:
                        break;
                }
                break;

            default:
                break;
        }
    }

    // SysEx gathering: an F0 starts the accumulator afresh, anything else is appended while it holds the start
    // of a message, and a complete F0 ... F7 is decoded from a copy once the lock is released.
    std::array<juce::uint8, sysExAccumulatorLimit> complete;
    int completeLength = 0;

    {
        const juce::ScopedLock sl (lock);

        if (status == 0xf0)
            sysExAccumulator.clearQuick();
        else if (sysExAccumulator.isEmpty())
            return;

        // No message of the synthesizer comes near the limit: one that would pass it is dropped whole,
        // together with the unterminated start it would have completed.
        if (sysExAccumulator.size() + size > sysExAccumulatorLimit)
        {
            sysExAccumulator.clearQuick();
            return;
        }

        sysExAccumulator.addArray (data, size);

        if (sysExAccumulator.getFirst() == 0xf0 && sysExAccumulator.getLast() == 0xf7)
        {
            completeLength = sysExAccumulator.size();
            std::copy (sysExAccumulator.begin(), sysExAccumulator.end(), complete.begin());
            sysExAccumulator.clearQuick();
        }
    }

    if (completeLength > 0)
        handleSysEx (complete.data(), completeLength);
}

void MidiCntrState::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
}

void MidiCntrState::captureIncomingMessage (const juce::MidiMessage& message)
{
    const ChannelBytes bytes (message);

    if (! bytes.valid)
        return;

    const auto status = bytes.status;
    const auto data1 = bytes.data1;
    const auto data2 = bytes.data2;

    switch (status & 0xf0)
    {
        case 0x80:
        case 0x90:
        {
            const juce::ScopedLock sl (lock);
            const auto now = (int) millisecondCounter();
            hostNoteBuffer.addEvent (message, now);
            pruneOldNotes (hostNoteBuffer, hostNoteScratch, now);
            break;
        }

        case 0xb0: queueParameterChange (firstControllerHostParameter + data1, data2); break;
        case 0xa0: queueParameterChange (firstPolyAftertouchHostParameter + data1, data2); break;
        case 0xd0: queueParameterChange (channelPressureHostParameter, data1); break;
        case 0xe0: queueParameterChange (pitchBendHostParameter, data2 * 128 + data1); break;
        case 0xc0: queueParameterChange (programChangeHostParameter, data1); break;
        default: break;
    }
}

//==============================================================================
void MidiCntrState::handleSysEx (const juce::uint8* bytes, int length)
{
    // Acted on only when addressed to the Dirad x4 (maker 01, device 29); an identity reply has no effect.
    const auto parsed = DiradSysex::parse (bytes, length);

    switch (parsed.kind)
    {
        case DiradSysex::Kind::globalDump:
        {
            const bool checking = connectionCheckActive.load();
            int outerRetry = 0, innerRetry = 0;

            {
                const juce::ScopedLock sl (lock);

                // The connection check writes the pair under this lock before each request.
                outerRetry = connectionRetryOuter.load();
                innerRetry = connectionRetryInner.load();

                if (globalParameters.getSize() < (size_t) globalParameterBlockSize)
                    globalParameters.setSize ((size_t) globalParameterBlockSize, true);

                // Values past the block's 100 bytes are not kept.
                DiradSysex::decodeGlobalDump (bytes, length, static_cast<juce::uint8*> (globalParameters.getData()),
                                              globalParameterBlockSize);
                globalsReceived = true;
            }

            if (checking)
            {
                setEditorSetting (outerRetrySetting, juce::String (outerRetry));
                setEditorSetting (innerRetrySetting, juce::String (innerRetry));
                syncEditorSettings (1);
            }

            postStateEvent (globalDumpReceivedEvent, 0, 0, 0);
            break;
        }

        case DiradSysex::Kind::programDump:
        case DiradSysex::Kind::editBufferDump:
            handleProgramDump (bytes, length);
            break;

        case DiradSysex::Kind::identityReply:
        case DiradSysex::Kind::ignored:
        default:
            break;
    }
}

void MidiCntrState::handleProgramDump (const juce::uint8* bytes, int length)
{
    const auto parsed = DiradSysex::parse (bytes, length);

    if (parsed.kind != DiradSysex::Kind::programDump && parsed.kind != DiradSysex::Kind::editBufferDump)
        return;

    const auto isProgramDump = parsed.kind == DiradSysex::Kind::programDump;
    const auto bank = parsed.bank;
    const auto program = parsed.program;

    // A bank number this system has no bank for is never used as an index: such a dump is ignored.
    if (isProgramDump && (! juce::isPositiveAndBelow (bank, numBanks) || ! juce::isPositiveAndBelow (program, 128)))
        return;

    const auto record = DiradSysex::recordOf (parsed);

    const juce::ScopedLock sl (lock);

    // The host's work that waited for the lock was asked for before this dump arrived: it goes first.
    runWaitingHostWork();

    if (isProgramDump)
    {
        auto* target = banks[bank];

        // Only the dump the chain asked for belongs to the receive; a dump the synthesizer sends for any other
        // slot meanwhile (or twice) is an ordinary one and does not move the chain.
        if (bulkReceive.load() && awaitedReceiveSlot.load() == receiveSlotOf (bank, program))
        {
            if (target != nullptr)
                target->setProgramData (program, record.bytes.data(), ProgramRecord::size);

            if (transferActive.load())
            {
                postStateEvent (bulkReceiveProgressEvent, 0, (juce::uint32) bank, (juce::uint32) program);

                if (program < lastProgramOfBank)
                {
                    awaitedReceiveSlot = receiveSlotOf (bank, program + 1);
                    requestProgramDump (DiradSysex::programDumpRequestCommand, bank, program + 1);
                }
                else if (transferKind.load() == receiveAllBanksKind && bank < lastUserBank)
                {
                    awaitedReceiveSlot = receiveSlotOf (bank + 1, 0);
                    requestProgramDump (DiradSysex::programDumpRequestCommand, bank + 1, 0);
                }
                else
                {
                    awaitedReceiveSlot = -1;
                    postStateEvent (programStoredEvent, 0, 0, 0);
                    postStateEvent (bulkTransferFinishedEvent, 0, 0, 0);
                }
            }

            // The edit buffer is left alone while a bank is received.
            return;
        }

        currentBank = bank;
        currentProgram = program;

        if (target != nullptr)
            target->setProgramData (program, record.bytes.data(), ProgramRecord::size);

        postStateEvent (programStoredEvent, 0, 0, 0);
    }

    if (workingBank != nullptr)
        workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);

    postStateEvent (editBufferReplacedEvent, 0, 0, 0);
}

