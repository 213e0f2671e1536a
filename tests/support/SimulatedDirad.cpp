/*
 * A simulated synthesizer for tests that sits on two in-process MIDI ports. Messages the system
 * sends arrive through receive: SysEx dumps and channel messages change the program banks, edit
 * buffer, global block and NRPN registers under stateMutex, requests queue an answer, and then the
 * message is recorded. Test-driven sends and answers share one queue under outMutex, each stamped
 * with a due time. The background thread delivers them to the input port in queue order and counts
 * answers. pendingOut counts messages that are queued but not yet delivered, so waitUntilIdle can
 * tell when the queue has drained.
 */
#include "support/SimulatedDirad.h"

#include "midi/GlobalNrpnOffsetTable.h"
#include "model/DiradSysex.h"
#include "model/ParameterTables.h"

#include <gtest/gtest.h>
#include <thread>

namespace tessel::test
{
namespace
{
// Built once on first use, since static initialisation is thread-safe; buildAll fills the NRPN map
// that applyNrpn reads.
const ParameterTables& nrpnTables()
{
    static const ParameterTables tables = []
    {
        ParameterTables t;
        t.buildAll();
        return t;
    }();
    return tables;
}

// Checks only the framing, F0 first and F7 last, so even the two bytes F0 F7 pass.
bool isSysEx (const juce::uint8* bytes, int length)
{
    return length >= 2 && bytes[0] == 0xf0 && bytes[length - 1] == 0xf7;
}
} // namespace

SimulatedDirad::SimulatedDirad (InProcessMidi& m, const juce::String& inputPortName, const juce::String& outputPortName)
    : juce::Thread ("simulated Dirad x4"), midi (m), inName (inputPortName), outName (outputPortName)
{
    // 4 × 128 = 512 records, stored bank-major and indexed as bank * numPrograms + program.
    programs.reserve ((size_t) (numBanks * numPrograms));

    for (int b = 0; b < numBanks; ++b)
        for (int p = 0; p < numPrograms; ++p)
            programs.push_back (initialProgram (b, p));

    editBuffer = programs.front();

    // Offsets 0-18 get the values 0-18; the other 81 bytes stay zero from the array's initialiser.
    for (int i = 0; i < 19; ++i)
        globals[(size_t) i] = (juce::uint8) i;

    // The ports are added only once all state exists, because registering this object as the
    // output's sink lets receive run at once; the thread starts last.
    inId = midi.addInput (inName);
    outId = midi.addOutput (outName, this);
    startThread();
}

SimulatedDirad::~SimulatedDirad()
{
    // Waits for a delivery in progress, so nothing reaches this object once it is gone.
    midi.setOutputSink (outId, nullptr);
    midi.removePort (inId);
    midi.removePort (outId);
    // Signalling wake after the exit request makes run's wait return at once instead of after up
    // to 20 ms.
    signalThreadShouldExit();
    wake.signal();
    stopThread (5000);
}

ProgramRecord SimulatedDirad::initialProgram (int bank, int program)
{
    ProgramRecord record;

    // Each byte is (bank * 37 + program * 11 + i * 7) % 100, so it stays within 0-99: bank 1,
    // program 2, i 3 gives (37 + 22 + 21) % 100 = 80.
    for (int i = 0; i < ProgramRecord::nameStart; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((bank * 37 + program * 11 + i * 7) % 100);

    // Bank 0, program 5 gives "SIM U1 P005"; the bank is one-based and the program is zero-based,
    // padded to three digits.
    record.setName ("SIM U" + juce::String (bank + 1) + " P" + juce::String (program).paddedLeft ('0', 3));
    return record;
}

//==============================================================================
ProgramRecord SimulatedDirad::getProgram (int bank, int program) const
{
    const std::lock_guard<std::mutex> sl (stateMutex);

    // An out-of-range slot yields a default-constructed record rather than throwing.
    if (bank < 0 || bank >= numBanks || program < 0 || program >= numPrograms)
        return {};

    // Bank 2, program 3 is element 2 * 128 + 3 = 259.
    return programs[(size_t) (bank * numPrograms + program)];
}

void SimulatedDirad::setProgram (int bank, int program, const ProgramRecord& record)
{
    const std::lock_guard<std::mutex> sl (stateMutex);

    if (bank >= 0 && bank < numBanks && program >= 0 && program < numPrograms)
        programs[(size_t) (bank * numPrograms + program)] = record;
}

ProgramRecord SimulatedDirad::getEditBuffer() const
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    return editBuffer;
}

void SimulatedDirad::setEditBuffer (const ProgramRecord& record)
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    editBuffer = record;
}

juce::uint8 SimulatedDirad::getGlobal (int offset) const
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    // An offset outside 0-99 reads as 0; setGlobal ignores it.
    return offset >= 0 && offset < globalBlockSize ? globals[(size_t) offset] : 0;
}

void SimulatedDirad::setGlobal (int offset, juce::uint8 value)
{
    const std::lock_guard<std::mutex> sl (stateMutex);

    if (offset >= 0 && offset < globalBlockSize)
        globals[(size_t) offset] = value;
}

int SimulatedDirad::getCurrentBank() const
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    return currentBank;
}

int SimulatedDirad::getCurrentProgram() const
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    return currentProgram;
}

std::vector<std::vector<juce::uint8>> SimulatedDirad::getReceivedSysEx() const
{
    std::vector<std::vector<juce::uint8>> result;

    // Keeps each recorded message whose first byte is F0; the last byte is not checked.
    for (auto& bytes : capture.getBytes())
        if (! bytes.empty() && bytes.front() == 0xf0)
            result.push_back (std::move (bytes));

    return result;
}

//==============================================================================
void SimulatedDirad::answerWith (const std::vector<juce::uint8>& bytes)
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    cannedAnswer = bytes;
}

void SimulatedDirad::clearAnswer()
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    cannedAnswer.reset();
}

bool SimulatedDirad::waitForAnswers (int count, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Polls once a millisecond; answers rises only when run has delivered a queued answer.
    while (answers.load() < count)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

//==============================================================================
void SimulatedDirad::send (const juce::MidiMessage& message, double delayMs)
{
    {
        const std::lock_guard<std::mutex> sl (outMutex);
        // The message is appended at the back, and run only ever looks at the front, so a short
        // delay queued behind a longer one waits for it.
        outgoing.push_back ({ juce::Time::getMillisecondCounterHiRes() + delayMs, message, false });
        ++pendingOut;
    }
    wake.signal();
}

void SimulatedDirad::sendBytes (const std::vector<juce::uint8>& bytes, double delayMs)
{
    // An empty vector sends nothing.
    if (! bytes.empty())
        send (juce::MidiMessage (bytes.data(), (int) bytes.size()), delayMs);
}

void SimulatedDirad::sendProgramDump (int bank, int program)
{
    const auto record = getProgram (bank, program);
    const auto dump = DiradSysex::buildProgramDump (bank, program, record.bytes.data(), ProgramRecord::size);
    sendBytes ({ dump.begin(), dump.end() });
}

void SimulatedDirad::sendEditBufferDump()
{
    const auto record = getEditBuffer();
    const auto dump = DiradSysex::buildEditBufferDump (record.bytes.data(), ProgramRecord::size);
    sendBytes ({ dump.begin(), dump.end() });
}

void SimulatedDirad::sendGlobalDump()
{
    sendBytes (buildGlobalDump());
}

void SimulatedDirad::sendNrpn (int number, int value)
{
    // The send channel is clamped to 1-16, so 0 sends on channel 1.
    const auto channel = juce::jlimit (1, 16, sendChannel.load());
    // The 14-bit number and value are split into 7-bit halves: number 385 becomes MSB 3, LSB 1,
    // and value 300 becomes 2 and 44. The four sends go into the queue in this order.
    send (juce::MidiMessage::controllerEvent (channel, 99, (number >> 7) & 127));
    send (juce::MidiMessage::controllerEvent (channel, 98, number & 127));
    send (juce::MidiMessage::controllerEvent (channel, 6, (value >> 7) & 127));
    send (juce::MidiMessage::controllerEvent (channel, 38, value & 127));
}

bool SimulatedDirad::waitUntilIdle (int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // First waits for this object's own queue to drain, then gives the remaining time to the input
    // port's idle wait, so the system's input callback has run; the timeout passed on is at least
    // 1 ms.
    while (pendingOut.load() > 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (1);
    }

    return midi.waitUntilIdle (inId, (int) juce::jmax ((juce::int64) 1, (juce::int64) end - juce::Time::getMillisecondCounter()));
}

std::vector<juce::uint8> SimulatedDirad::buildGlobalDump() const
{
    const std::lock_guard<std::mutex> sl (stateMutex);
    // The count is clamped to 0-100, the size of the block.
    const auto count = juce::jlimit (0, globalBlockSize, globalValueCount.load());
    return DiradSysex::buildGlobalDump (globals.data(), count);
}

//==============================================================================
void SimulatedDirad::receive (const juce::MidiMessage& message, double sentMs, double arrivalMs)
{
    apply (message);

    // Recorded only once applied: a test that waits for a message finds its effect in place.
    capture.receive (message, sentMs, arrivalMs);
}

void SimulatedDirad::apply (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const auto length = message.getRawDataSize();

    // Framed SysEx goes to the parser; everything else is treated as a channel message.
    if (isSysEx (bytes, length))
    {
        const auto parsed = DiradSysex::parse (bytes, length);

        if (parsed.kind == DiradSysex::Kind::programDump)
        {
            // A program dump for a slot outside banks 0-3 or programs 0-127 is dropped.
            if (parsed.bank >= 0 && parsed.bank < numBanks && parsed.program >= 0 && parsed.program < numPrograms)
                setProgram (parsed.bank, parsed.program, DiradSysex::recordOf (parsed));
        }
        else if (parsed.kind == DiradSysex::Kind::editBufferDump)
        {
            setEditBuffer (DiradSysex::recordOf (parsed));
        }
        else
        {
            // Any other SysEx kind, recognised or not, is offered to answerRequest, which filters
            // it by header and command.
            answerRequest (bytes, length);
        }

        return;
    }

    handleChannelMessage (message);
}

void SimulatedDirad::handleChannelMessage (const juce::MidiMessage& message)
{
    // A receive channel of 0 (the default), or any value outside 1-16, means listen on all
    // channels.
    const auto channel = receiveChannel.load();

    if (channel >= 1 && channel <= 16 && ! message.isForChannel (channel))
        return;

    // The lock stays held through applyNrpn and the program-change copy, which write the edit
    // buffer and the globals directly.
    const std::lock_guard<std::mutex> sl (stateMutex);

    if (message.isController())
    {
        const auto value = message.getControllerValue();

        switch (message.getControllerNumber())
        {
            case 99: nrpnNumberMsb = value; rpnSelected = false; break;
            case 98: nrpnNumberLsb = value; rpnSelected = false; break;
            case 101:
            case 100: rpnSelected = true; break; // data entry now goes to a registered parameter
            case 6:  nrpnValueMsb = value; break;
            case 38: nrpnValueLsb = value; if (! rpnSelected) applyNrpn(); break;
            case 0:
            // Both bank-select controllers set currentBank, so whichever came last wins, and its
            // value can be anything from 0 to 127.
            case 32: currentBank = value; break;
            default: break;
        }
    }
    else if (message.isProgramChange())
    {
        currentProgram = message.getProgramChangeNumber();

        // When the bank is outside 0-3, the program number is still stored but the edit buffer is
        // left unchanged.
        if (currentBank >= 0 && currentBank < numBanks)
            editBuffer = programs[(size_t) (currentBank * numPrograms + currentProgram)];
    }
}

void SimulatedDirad::applyNrpn()
{
    // MSB 3, LSB 1 gives number 385; a value of 300 keeps only its low byte, 300 & 0xff = 44.
    const auto number = nrpnNumberMsb * 128 + nrpnNumberLsb;
    const auto value = (juce::uint8) ((nrpnValueMsb * 128 + nrpnValueLsb) & 0xff);

    if (number >= 0 && number < nrpnParameterMapSize)
    {
        // The map entry is clamped into the record, so a bad entry writes the first or last byte
        // instead of going out of bounds.
        editBuffer.bytes[(size_t) juce::jlimit (0, ProgramRecord::size - 1, nrpnTables().mapEntry (number))] = value;
    }
    else if (const auto offset = GlobalNrpnOffsetTable::offsetFor (number); offset >= 0)
    {
        // A negative offset means the number names no global, and the NRPN is then ignored.
        globals[(size_t) offset] = value;
    }
}

void SimulatedDirad::answerRequest (const juce::uint8* bytes, int length)
{
    // The length check guards the reads of bytes 1-3; a silent synth, or another maker or device,
    // gets no answer.
    if (silent || length < 5 || bytes[1] != DiradSysex::manufacturerId || bytes[2] != DiradSysex::deviceId)
        return;

    std::vector<juce::uint8> answer;
    {
        // The lock is released before the builders below, because getProgram, getEditBuffer and
        // buildGlobalDump each take the non-recursive stateMutex themselves.
        const std::lock_guard<std::mutex> sl (stateMutex);

        if (cannedAnswer.has_value())
            answer = *cannedAnswer;
    }

    // A canned answer overrides every request that passes the header check, whatever its command;
    // an empty canned vector falls through to the normal answers.
    if (answer.empty())
    {
        const auto command = bytes[3];

        // Requires exactly F0, id, device, command, bank, program, F7.
        if (command == DiradSysex::programDumpRequestCommand && length == 7)
        {
            const int bank = bytes[4], program = bytes[5];

            // The bank and program come from unsigned bytes, so only the upper bounds need
            // checking; an out-of-range request gets no answer.
            if (bank >= numBanks || program >= numPrograms)
                return;

            const auto record = getProgram (bank, program);
            const auto dump = DiradSysex::buildProgramDump (bank, program, record.bytes.data(), ProgramRecord::size);
            answer.assign (dump.begin(), dump.end());
        }
        else if (command == DiradSysex::editBufferDumpRequestCommand)
        {
            const auto record = getEditBuffer();
            const auto dump = DiradSysex::buildEditBufferDump (record.bytes.data(), ProgramRecord::size);
            answer.assign (dump.begin(), dump.end());
        }
        else if (command == DiradSysex::globalDumpRequestCommand)
        {
            answer = buildGlobalDump();
        }
        else
        {
            return;
        }
    }

    {
        const std::lock_guard<std::mutex> sl (outMutex);
        // Marked as an answer so that run counts it once delivered; the delay is read at queue
        // time.
        outgoing.push_back ({ juce::Time::getMillisecondCounterHiRes() + answerDelayMs.load(),
                              juce::MidiMessage (answer.data(), (int) answer.size()), true });
        ++pendingOut;
    }
    wake.signal();
}

void SimulatedDirad::run()
{
    while (! threadShouldExit())
    {
        std::optional<Outgoing> next;
        // With nothing due, the thread sleeps at most 20 ms, and a signal from send or
        // answerRequest wakes it sooner.
        int waitMs = 20;
        {
            const std::lock_guard<std::mutex> sl (outMutex);

            if (! outgoing.empty())
            {
                const auto now = juce::Time::getMillisecondCounterHiRes();

                if (outgoing.front().dueMs <= now)
                {
                    next = outgoing.front();
                    outgoing.pop_front();
                }
                else
                {
                    // Sleeps until the front message is due, clamped to 1-20 ms: a front due in
                    // 7.4 ms gives a 7 ms wait.
                    waitMs = juce::jlimit (1, 20, (int) (outgoing.front().dueMs - now));
                }
            }
        }

        if (! next.has_value())
        {
            wake.wait (waitMs);
            continue;
        }

        // Delivered without outMutex held, so send and answerRequest can keep queuing while the
        // system's input callback runs.
        midi.sendToInput (inId, next->message);

        if (next->isAnswer)
            ++answers;

        // Decremented only after delivery and after counting the answer, so a zero pendingOut
        // means everything queued has been handed over.
        --pendingOut;
    }
}

std::vector<std::vector<juce::uint8>> SimulatedDirad::receivedBeforeMarker (const std::function<void()>& sendMarker)
{
    // Note-on on channel 1, note 127, velocity 1.
    const std::vector<juce::uint8> marker { 0x90, 0x7f, 0x01 };
    sendMarker();

    const auto end = juce::Time::getMillisecondCounter() + 5000;
    std::vector<std::vector<juce::uint8>> received;

    for (;;)
    {
        // Rereads the whole record every millisecond until its last entry is the marker, so
        // anything recorded after the marker keeps the loop waiting until the timeout.
        received = getReceivedBytes();

        if (! received.empty() && received.back() == marker)
            break;

        if (juce::Time::getMillisecondCounter() > end)
        {
            // On timeout the record is returned as read, still holding every entry, and is not
            // cleared.
            ADD_FAILURE() << "the marker note never reached the synthesizer";
            return received;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Drops the marker itself, then empties the record so the next call starts fresh.
    received.pop_back();
    clearReceived();
    return received;
}
} // namespace tessel::test
