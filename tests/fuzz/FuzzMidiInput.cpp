// Arbitrary byte streams fed to the controller state's MIDI input callback, as a device would hand them over.
//
// Input layout: the first byte sets the transfer state the stream meets (bit 0 bulk receive, bit 1 transfer
// active, bit 2 all four banks instead of one, bit 3 the connection check, bit 4 how the rest is cut into
// messages, bit 5 each SysEx message first reported in part, as a device service reports a long one while it
// arrives, bits 6 and 7 the user bank whose program 0 a receive waits for); the rest is the stream.
// - Stream cutting (bit 4 clear): as a wire carries it: channel messages by their status byte with running
//   status, real-time bytes on their own, SysEx up to its F7 or the next status byte, and data bytes without
//   a status as a message of their own (the continuation of a SysEx a service split); the last message may
//   be short.
// - Chunk cutting (bit 4 set): each message is a length byte followed by that many bytes, taken as they are,
//   so messages of any length with any first byte reach the callback.
//
// After each input the state must hold its invariants: the SysEx accumulator within its limit, the global
// block at 100 bytes, every bank at most 128 programs, a 256-byte edit buffer and a current bank of 0-7.
//
// The controller state is built once; before each input only what an input can change is put back (the
// decoder's state, the flags, the global block, the banks and the edit buffer), so every input meets the
// same state and costs only its own decoding. Time runs as on a wire, one millisecond per message, and the
// notes waiting for the host are taken every ten messages, as a host's audio callback takes them every
// block: a long input meets the note buffer a running host would leave, not one that only ever grows.

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "support/InProcessMidi.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>

namespace
{
struct Harness
{
    Harness()
    {
        state->millisecondCounter = [this] { return clockMs; };
        state->initialiseState (false);
        state->workingBank = std::make_unique<Bank_Program> ("Program Bank");
        state->workingBank->initWithDefaultProgram();

        // An output whose messages go nowhere, so the requests of the bulk-receive chain are really sent.
        midi.addOutput ("FUZZ SINK");
        const auto index = state->portHandler->getAvailableNames (false).indexOf ("FUZZ SINK");
        state->portHandler->updateDeviceList (false);
        state->openDevice (false, index);

        for (auto* bank : state->banks)
            savedBanks.add (bank->bank);

        savedEditBuffer = state->workingBank->editBuffer;
    }

    /** Puts back what an input can change, so that each input meets the state as it was built. */
    void reset (juce::uint8 flags)
    {
        auto& s = *state;
        const juce::ScopedLock sl (s.lock);

        s.sysExAccumulator.clearQuick();
        s.incomingNrpnNumberLsb = 0;
        s.incomingNrpnNumberMsb = 0;
        s.incomingNrpnValueLsb = 0;
        s.incomingNrpnValueMsb = 0;
        s.currentBank = 0;
        s.currentProgram = 0;
        s.globalsReceived = false;
        s.globalParameters.fillWith (0);
        s.bulkReceive = (flags & 1) != 0;
        s.transferActive = (flags & 2) != 0;
        s.transferKind = (flags & 4) != 0 ? 7 : 0;
        s.awaitedReceiveSlot = MidiCntrState::receiveSlotOf ((flags >> 6) & 3, 0);
        s.connectionCheckActive = (flags & 8) != 0;

        // Only a bank that a dump wrote is copied back: most inputs leave every bank alone.
        for (int b = 0; b < s.banks.size(); ++b)
            restore (s.banks[b]->bank, savedBanks.getReference (b));

        restore (s.workingBank->editBuffer, savedEditBuffer);
    }

    static void restore (juce::Array<juce::uint8>& bytes, const juce::Array<juce::uint8>& saved)
    {
        if (bytes.size() != saved.size())
            bytes = saved;
        else if (std::memcmp (bytes.begin(), saved.begin(), (size_t) saved.size()) != 0)
            std::memcpy (bytes.begin(), saved.begin(), (size_t) saved.size());
    }

    ~Harness()
    {
        state.reset();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    tessel::test::TempHome home;
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    std::unique_ptr<MidiCntrState> state { std::make_unique<MidiCntrState> (midi) };
    juce::Array<juce::Array<juce::uint8>> savedBanks;
    juce::Array<juce::uint8> savedEditBuffer;
    bool reportPartialSysEx = false;
    juce::uint32 clockMs = 0;
    int messagesDelivered = 0;
};

/** Messages that arrive within one block of the host's audio callback. */
constexpr int hostBlockMessages = 10;

Harness& harness()
{
    static Harness instance;
    return instance;
}

void deliver (MidiCntrState& state, const juce::uint8* bytes, int length)
{
    if (length <= 0)
        return;

    // A service reports the first part of a long SysEx message while the rest is still arriving.
    if (harness().reportPartialSysEx && bytes[0] == 0xf0 && length > 2)
        state.handlePartialSysexMessage (nullptr, bytes, length / 2, 0.0);

    state.handleIncomingMidiMessage (nullptr, juce::MidiMessage (bytes, length));

    auto& h = harness();
    ++h.clockMs;

    if (++h.messagesDelivered % hostBlockMessages == 0)
    {
        const juce::ScopedLock sl (state.lock);
        state.hostNoteBuffer.clear();
    }
}

int channelMessageLength (juce::uint8 status) noexcept
{
    switch (status & 0xf0)
    {
        case 0xc0:
        case 0xd0: return 2;
        default:   return 3;
    }
}

int systemCommonLength (juce::uint8 status) noexcept
{
    switch (status)
    {
        case 0xf1:
        case 0xf3: return 2;
        case 0xf2: return 3;
        default:   return 1;
    }
}

/** How many of the up to `wanted` bytes from pos on are data bytes (a status byte ends a short message). */
int dataBytesAfter (const juce::uint8* data, int size, int pos, int wanted) noexcept
{
    int count = 0;

    while (count < wanted && pos + count < size && data[pos + count] < 0x80)
        ++count;

    return count;
}

void feedStream (MidiCntrState& state, const juce::uint8* data, int size)
{
    juce::uint8 runningStatus = 0;
    int pos = 0;

    while (pos < size)
    {
        const auto byte = data[pos];

        if (byte >= 0xf8)
        {
            deliver (state, data + pos, 1);
            ++pos;
        }
        else if (byte == 0xf0)
        {
            int end = pos + 1;

            while (end < size && data[end] < 0x80)
                ++end;

            if (end < size && data[end] == 0xf7)
                ++end;

            deliver (state, data + pos, end - pos);
            runningStatus = 0;
            pos = end;
        }
        else if (byte >= 0xf1)
        {
            const auto length = 1 + dataBytesAfter (data, size, pos + 1, systemCommonLength (byte) - 1);
            deliver (state, data + pos, length);
            runningStatus = 0;
            pos += length;
        }
        else if (byte >= 0x80)
        {
            const auto length = 1 + dataBytesAfter (data, size, pos + 1, channelMessageLength (byte) - 1);
            deliver (state, data + pos, length);
            runningStatus = byte;
            pos += length;
        }
        else if (runningStatus != 0)
        {
            const auto count = dataBytesAfter (data, size, pos, channelMessageLength (runningStatus) - 1);
            juce::uint8 message[3] { runningStatus, 0, 0 };
            std::copy (data + pos, data + pos + count, message + 1);
            deliver (state, message, 1 + count);
            pos += count;
        }
        else
        {
            int end = pos + 1;

            while (end < size && data[end] < 0x80)
                ++end;

            if (end < size && data[end] == 0xf7)
                ++end;

            deliver (state, data + pos, end - pos);
            pos = end;
        }
    }
}

void feedChunks (MidiCntrState& state, const juce::uint8* data, int size)
{
    int pos = 0;

    while (pos < size)
    {
        const auto length = juce::jmin ((int) data[pos], size - pos - 1);
        deliver (state, data + pos + 1, length);
        pos += 1 + length;
    }
}

void checkInvariants (MidiCntrState& state)
{
    const juce::ScopedLock sl (state.lock);

    if (state.sysExAccumulator.size() > MidiCntrState::sysExAccumulatorLimit)
        std::abort();

    if (state.globalParameters.getSize() != (size_t) MidiCntrState::globalParameterBlockSize)
        std::abort();

    if (state.banks.size() != MidiCntrState::numBanks)
        std::abort();

    for (auto* bank : state.banks)
        if (bank->bank.size() > Bank_Program::bankSize)
            std::abort();

    if (state.workingBank->editBuffer.size() != ProgramRecord::size)
        std::abort();

    if (! juce::isPositiveAndBelow (state.currentBank.load(), MidiCntrState::numBanks))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& h = harness();
    auto& state = *h.state;
    const auto flags = data[0];
    const auto* stream = static_cast<const juce::uint8*> (data + 1);
    const auto length = (int) juce::jmin (size - 1, (size_t) 1 << 16);

    h.reset (flags);
    h.reportPartialSysEx = (flags & 32) != 0;

    if ((flags & 16) != 0)
        feedChunks (state, stream, length);
    else
        feedStream (state, stream, length);

    checkInvariants (state);

    // Nobody drains the channels here.
    juce::Array<juce::uint64> events;
    juce::Array<juce::uint32> changes;
    state.takeStateEvents (events);
    state.takeParameterChanges (changes);

    const juce::ScopedLock sl (state.lock);
    state.hostNoteBuffer.clear();
    return 0;
}
