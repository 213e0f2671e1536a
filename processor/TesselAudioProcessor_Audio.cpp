// The instrument edition's audio callback: MIDI clock, forwarding of the host's MIDI to the synthesizer,
// the answers to the host's bank select and program change, the host's notes, controllers and pitch bend
// as state events, and the synthesizer's notes into the host's MIDI output. The audio passes unchanged.
//
// Threads: the host's audio thread or any worker of its process graph, a thread that must not wait
// (MustNotWait) unless it is the message thread: it never waits on a lock that another thread may hold
// across MIDI output, painting, file work or a page refresh, never allocates and never calls a listener:
// - the clock runs under clockLock, which only refreshClockSetting takes besides, for one assignment, on a
//   host thread outside audio blocks;
// - midiState's lock (the message thread holds it while it refreshes pages) is only tried
//   (withControllerState). Lock or no lock, the block forwards and reports the host's MIDI and answers its
//   bank selects and program changes by sending them on to the synthesizer at once, without the latency:
//   handed over in their place among the forwarded events, they leave ahead of the notes before them, which
//   wait for the latency. Held, the block first does the host work left waiting by earlier calls, loads the
//   programs those answers select from our banks and moves the synthesizer's notes to the host. Busy, it
//   notes the loads and the held-note changes in the processor's waitingHostWork, in the host's order, for
//   the next holder of the lock, and leaves the synthesizer's notes waiting for the next block;
// - the host's notes, controllers and pitch bend become state events through midiState's lock-free ring
//   (MidiCntrState::postStateEvent), which the open editor empties on the message thread;
// - what the callback sends is queued by the port handler and handed to the output by its sender thread.

#include "processor/TesselAudioProcessor.h"

#include "midi/MIDI_PORTS_Control.h"
#include "processor/MidiClockState.h"
#include "processor/SynthNoteSpread.h"

#include <cmath>

namespace
{
constexpr int bankSelectController = 32;

/** The clock's road to the synthesizer: midiState's open output, late by the MIDI latency. */
class ClockPort final : public MidiClockState::Port
{
public:
    explicit ClockPort (TesselAudioProcessor& p) : processor (p) {}

    bool isOutputOpen() override
    {
        const auto* ports = processor.midiState.portHandler.get();
        return ports != nullptr && ports->outputOpen;
    }

    bool getClockSetting() override { return processor.midiState.clockOn; }

    void sendClockBlock (const juce::MidiBuffer& messages, int sampleRate) override
    {
        if (auto* ports = processor.midiState.portHandler.get())
            ports->sendBlockAt (messages, ports->now() + processor.midiLatencyMs(), (double) sampleRate);
    }

private:
    TesselAudioProcessor& processor;
};

/** The controllers that stay with this system: data entry (6, 38), the NRPN number (98, 99) and bank
    select (32). The host's program changes are answered here too and never forwarded. */
bool isForwarded (const juce::uint8* data, int size) noexcept
{
    const auto kind = data[0] & 0xf0;

    if (data[0] < 0xf0 && kind == 0xc0)
        return false;

    if (data[0] < 0xf0 && kind == 0xb0 && size >= 2)
    {
        switch (data[1])
        {
            case 6: case 32: case 38: case 98: case 99:
                return false;
            default:
                break;
        }
    }

    return true;
}

/** The channel an event carries in its state event: 1 to 16 for channel messages, else 0. */
juce::uint32 channelOf (juce::uint8 status) noexcept
{
    return status < 0xf0 ? (juce::uint32) (status & 15) + 1 : 0;
}

/** The host's transport now; the defaults when there is no play head or it reports no position. */
juce::AudioPlayHead::CurrentPositionInfo readTransport (juce::AudioPlayHead* playHead)
{
    juce::AudioPlayHead::CurrentPositionInfo info;

    if (playHead == nullptr)
        return info;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return info;

    if (const auto signature = position->getTimeSignature())
    {
        info.timeSigNumerator = signature->numerator;
        info.timeSigDenominator = signature->denominator;
    }

    if (const auto loop = position->getLoopPoints())
    {
        info.ppqLoopStart = loop->ppqStart;
        info.ppqLoopEnd = loop->ppqEnd;
    }

    if (const auto frameRate = position->getFrameRate())
        info.frameRate = *frameRate;

    if (const auto seconds = position->getTimeInSeconds())
        info.timeInSeconds = *seconds;

    if (const auto barStart = position->getPpqPositionOfLastBarStart())
        info.ppqPositionOfLastBarStart = *barStart;

    if (const auto ppq = position->getPpqPosition())
        info.ppqPosition = *ppq;

    if (const auto origin = position->getEditOriginTime())
        info.editOriginTime = *origin;

    if (const auto bpm = position->getBpm())
        info.bpm = *bpm;

    if (const auto samples = position->getTimeInSamples())
        info.timeInSamples = *samples;

    info.isPlaying = position->getIsPlaying();
    info.isRecording = position->getIsRecording();
    info.isLooping = position->getIsLooping();
    return info;
}

/** Answers one event of the host's MIDI: bank select and program change tell the synthesizer at once,
    without the latency of the forwarded events, and load from our own copy of the bank (when the state is
    busy, with its next holder); notes, controllers and pitch bend become state events. */
void answerHostEvent (TesselAudioProcessor& processor, const juce::uint8* data, int size)
{
    auto& state = processor.midiState;
    const auto status = data[0];

    if (status >= 0xf0 || size < 2)
        return;

    // A data byte with its top bit set is no MIDI; such an event is forwarded as it came but not answered.
    if ((data[1] & 0x80) != 0 || (size >= 3 && (data[2] & 0x80) != 0))
        return;

    const auto channel = channelOf (status);

    switch (status & 0xf0)
    {
        case 0xb0:
        {
            if (size < 3)
                return;

            const int controller = data[1];
            const int value = data[2];

            if (controller == bankSelectController)
            {
                // Only the eight banks can be selected; any other number is ignored.
                processor.answerHostSelection (true, value);
            }
            else if (controller != 0)
            {
                state.postStateEvent (controllerEvent, channel, (juce::uint32) controller, (juce::uint32) value);
            }

            return;
        }

        case 0xc0:
            processor.answerHostSelection (false, data[1]);
            return;

        case 0x90:
            if (size < 3)
                return;

            if (data[2] > 0)
                state.postStateEvent (noteOnEvent, channel, data[1], data[2]);
            else
                state.postStateEvent (noteOffEvent, channel, data[1], 0);

            return;

        case 0x80:
            state.postStateEvent (noteOffEvent, channel, data[1], 0);
            return;

        case 0xe0:
            if (size >= 3)
                state.postStateEvent (pitchBendEvent, channel, 0, data[2]);

            return;

        default:
            return;
    }
}

/** True for the host events that answerHostEvent may answer by sending to the synthesizer: bank select
    and program change. */
bool mayAnswerWithMidi (const juce::uint8* data, int size) noexcept
{
    const auto kind = data[0] & 0xf0;
    return data[0] < 0xf0 && (kind == 0xc0 || (kind == 0xb0 && size >= 2 && data[1] == bankSelectController));
}

/** Keeps the held-note flags in step with the notes forwarded to the synthesizer (with waiting given, the
    state is busy: the flags are noted there for a later block). */
void trackForwardedNote (MidiCntrState& state, const juce::uint8* data, int size, WaitingHostWork* waiting)
{
    const auto kind = data[0] & 0xf0;

    if (data[0] >= 0xf0 || size < 3 || (kind != 0x90 && kind != 0x80))
        return;

    const int key = data[1];
    const juce::int8 held = (kind == 0x90 && data[2] > 0) ? 1 : 0;

    if (waiting != nullptr)
        waiting->noteHeldNote (key, held != 0);
    else if (juce::isPositiveAndBelow (key, state.heldNoteFlags.size()))
    {
        state.heldNoteFlags.set (key, (juce::uint8) held);
    }
}

/** Tracks the first numSent forwarded events of [first, last): those that reached the output or its queue. */
void trackForwardedNotes (MidiCntrState& state, juce::MidiBufferIterator first, juce::MidiBufferIterator last,
                          int numSent, WaitingHostWork* waiting)
{
    for (auto it = first; it != last && numSent > 0; ++it)
    {
        const auto meta = *it;

        if (meta.numBytes > 0 && isForwarded (meta.data, meta.numBytes))
        {
            trackForwardedNote (state, meta.data, meta.numBytes, waiting);
            --numSent;
        }
    }
}
} // namespace

//==============================================================================
void TesselAudioProcessor::ClockStateDeleter::operator() (MidiClockState* state) const noexcept
{
    delete state;
}

MidiClockState* TesselAudioProcessor::createClockState()
{
    return new MidiClockState();
}

juce::MidiBuffer TesselAudioProcessor::reservedMidiBuffer (int numBytes)
{
    juce::MidiBuffer buffer;
    buffer.ensureSize ((size_t) numBytes);
    return buffer;
}

void TesselAudioProcessor::refreshClockSetting()
{
    const juce::ScopedLock sl (clockLock);
    clockState->setClockEnabled (midiState.clockOn);
}

//==============================================================================
void TesselAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Whatever thread the host chose for this block: unless it is the message thread, it must not wait, and
    // everything it sends (the clock, forwarded MIDI, program answers) goes through the port handler's queue.
    const MustNotWait::HostCall call;
    const auto numSamples = buffer.getNumSamples();
    auto* const ports = midiState.portHandler.get();

    if (ports != nullptr)
        ports->beginAudioBlock();

    // 1. The sample rate in whole hertz, and its column of the latency tables. A rate no host could run
    //    at counts as none.
    const auto hostRate = getSampleRate();
    const auto rate = std::isfinite (hostRate) && hostRate > 0.0 ? (int) juce::jmin (hostRate, 1.0e7) : 0;

    if ((double) rate != midiState.sampleRate.load())
    {
        midiState.sampleRate = (double) rate;
        midiState.rateIndex = sampleRateIndexFor (rate);
    }

    // 2. The MIDI clock, from the transport the previous block recorded.
    {
        const juce::ScopedLock sl (clockLock);
        ClockPort port (*this);
        clockState->processBlock (hostPosition, rate, numSamples, clockBuffer, port);
    }

    // 3. and 4. The host's MIDI, then the synthesizer's notes in its place (see the top of this file for
    //    what a busy lock changes).
    withControllerState ([&] (WaitingHostWork* waiting)
    {
        const auto forwarding = midiState.thruHostToOut.load() && ports != nullptr && ports->outputOpen;
        const auto sendRate = rate > 0 ? (double) rate : 44100.0;
        double startMs = 0.0;
        auto startKnown = false;

        // The forwarded events are handed over a run at a time, each still a block of its own at its sample
        // position, so that queueing them costs the port handler's synchronisation once per run.
        auto runStart = midi.begin();
        auto runHasForwarded = false;

        const auto forwardRun = [&] (juce::MidiBufferIterator runEnd)
        {
            if (runHasForwarded)
            {
                const auto numSent = ports->sendEachAt (runStart, runEnd, isForwarded, startMs, sendRate, numSamples);
                trackForwardedNotes (midiState, runStart, runEnd, numSent, waiting);
            }

            runStart = runEnd;
            runHasForwarded = false;
        };

        for (auto it = midi.begin(); it != midi.end(); ++it)
        {
            const auto meta = *it;

            if (meta.numBytes <= 0)
                continue;

            if (forwarding && isForwarded (meta.data, meta.numBytes))
            {
                // Late by the latency like everything that follows the host's timeline.
                if (! startKnown)
                {
                    startMs = ports->now() + midiLatencyMs();
                    startKnown = true;
                }

                runHasForwarded = true;
            }
            else if (mayAnswerWithMidi (meta.data, meta.numBytes))
            {
                // A bank select or program change is answered at once, without the latency: it is handed
                // over after what was forwarded before it, but it leaves at once, ahead of the notes that wait
                // for the latency; only a change among them (an RPN select, say) holds it back.
                forwardRun (it);
            }

            answerHostEvent (*this, meta.data, meta.numBytes);
        }

        forwardRun (midi.end());

        // The host's own MIDI never comes back out; only the synthesizer's notes do.
        midi.clear();

        if (waiting == nullptr)
            SynthNoteSpread::moveToHost (midiState, midi, numSamples);
    });

    // 5. Audio passes unchanged; output channels without an input are silent.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // 6. The transport for the next block's clock.
    hostPosition = readTransport (getPlayHead());

    if (ports != nullptr)
        ports->endAudioBlock();
}
