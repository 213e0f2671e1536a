#include "processor/MidiClockState.h"

#include <cmath>

namespace
{
/** Rounds to the nearest whole number, halfway cases upward. */
double roundHalfUp (double x) noexcept
{
    return std::floor (x + 0.5);
}

/** Rounds to the nearest whole number, halfway cases to the even neighbour. */
double roundHalfEven (double x) noexcept
{
    const auto down = std::floor (x);
    const auto fraction = x - down;

    if (fraction > 0.5)
        return down + 1.0;

    if (fraction < 0.5)
        return down;

    return std::fmod (down, 2.0) == 0.0 ? down : down + 1.0;
}

// Positions beyond this many quarter notes (years of music) are treated as unusable host data, so the
// sample arithmetic below stays exact.
constexpr double largestUsablePosition = 1.0e9;
} // namespace

MidiClockState::MidiClockState() = default;

int MidiClockState::songPositionFor (double quarterNotes) noexcept
{
    const auto sixteenths = std::ceil (4.0 * quarterNotes);
    return (int) juce::jlimit (0.0, 16383.0, sixteenths);
}

double MidiClockState::samplesPerClock (double bpm, int sampleRate) noexcept
{
    return roundHalfEven (60.0 * (double) sampleRate / (bpm * 24.0));
}

void MidiClockState::addSongPosition (juce::MidiBuffer& out, int sixteenths, int samplePosition)
{
    songPositionMessage[1] = (juce::uint8) (sixteenths & 127);
    songPositionMessage[2] = (juce::uint8) ((sixteenths / 128) & 127);
    out.addEvent (songPositionMessage, 3, samplePosition);
}

void MidiClockState::processBlock (const juce::AudioPlayHead::CurrentPositionInfo& host, int sampleRate,
                                   int numSamples, juce::MidiBuffer& clockBuffer, Port& port)
{
    // With no output the clock stands still: nothing is generated and the state keeps what it knew.
    if (! port.isOutputOpen())
        return;

    generateBlock (host, sampleRate, numSamples, clockBuffer);

    if (clockBuffer.isEmpty())
        return;

    // The copy of the setting is refreshed only here (and by prepare/release), so switching the clock
    // off drops this block's messages and stops the ticks from the next block on.
    clockEnabled = port.getClockSetting();

    if (clockEnabled && port.isOutputOpen())
        port.sendClockBlock (clockBuffer, sampleRate);

    clockBuffer.clear();
}

void MidiClockState::generateBlock (const juce::AudioPlayHead::CurrentPositionInfo& host, int sampleRate,
                                    int numSamples, juce::MidiBuffer& out)
{
    const auto bpm = host.bpm;
    const auto q = host.ppqPosition;

    if (sampleRate <= 0 || ! std::isfinite (bpm) || bpm <= 0.0 || ! std::isfinite (q)
        || std::abs (q) > largestUsablePosition)
        return;

    const auto sr = (double) sampleRate;
    const auto playing = host.isPlaying || host.isRecording;

    const auto b = bpm / 60.0 / sr;          // quarter notes per sample
    const auto t = tolerance * sr * b;       // the tolerance in quarter notes
    const auto jumped = (expectedPosition - t > q) || (q > expectedPosition + t);
    const auto s0 = std::ceil (4.0 * q);     // the first sixteenth at or after q
    const auto songPosition = songPositionFor (q);

    if (! playing)
    {
        if (running || jumped)
        {
            out.addEvent (stopMessage, 1, 0);
            addSongPosition (out, songPosition, 0);
        }

        expectedPosition = q;
        pendingFlags = continuePending; // a continue goes out when playing resumes
        running = false;
        return;
    }

    if (running)
    {
        if (jumped)
        {
            nextBoundary = s0 / 4.0;

            if (pendingFlags == 0)
                out.addEvent (stopMessage, 1, 0);

            addSongPosition (out, songPosition, 0);
            pendingFlags = continuePending;
        }
    }
    else
    {
        // The transport has just started.
        nextBoundary = s0 / 4.0;

        if (jumped)
            addSongPosition (out, songPosition, 0);
    }

    const auto secondsPerQuarter = 60.0 / bpm;
    const auto spc = samplesPerClock (bpm, sampleRate);
    const auto checkLoop = host.isLooping && host.ppqLoopStart != host.ppqLoopEnd;
    const auto loopEnd = host.ppqLoopEnd;

    // A tick goes out where (samples from the song's start to the block's start + i) is a multiple of
    // spc. A tempo so high that spc rounds to nothing gives no ticks.
    const auto ticks = clockEnabled && spc >= 1.0;
    double untilTick = 0.0;

    if (ticks)
    {
        const auto fromSongStart = roundHalfUp (secondsPerQuarter * q * sr);
        auto phase = std::fmod (fromSongStart, spc);

        if (phase < 0.0)
            phase += spc;

        untilTick = phase == 0.0 ? 0.0 : spc - phase;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto pos = q + i * b;
        expectedPosition = pos;

        if (pos >= nextBoundary)
        {
            if ((pendingFlags & continuePending) != 0)
            {
                out.addEvent (continueMessage, 1, i);
                pendingFlags = (juce::uint8) (pendingFlags & ~continuePending);
            }

            if (checkLoop && (pendingFlags & loopStopSent) == 0)
            {
                const auto samplesToLoopEnd = roundHalfUp (std::abs (loopEnd - pos) * secondsPerQuarter * sr);

                if (spc >= samplesToLoopEnd)
                {
                    out.addEvent (stopMessage, 1, i);
                    pendingFlags |= loopStopSent;
                }
            }
        }

        if (ticks)
        {
            if (untilTick == 0.0)
            {
                out.addEvent (clockMessage, 1, i);
                untilTick = spc;
            }

            untilTick -= 1.0;
        }
    }

    running = true;
}
