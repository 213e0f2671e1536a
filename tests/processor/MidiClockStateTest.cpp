#include <gtest/gtest.h>

#include "processor/MidiClockState.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
/** One message as a test reads it: where it lies and what it is ("clock", "stop", "spp 16" ...). */
struct Sent
{
    juce::int64 at;
    std::string what;

    bool operator== (const Sent& other) const { return at == other.at && what == other.what; }
};

using SentList = std::vector<Sent>;

std::ostream& operator<< (std::ostream& os, const Sent& s)
{
    return os << "{" << s.at << ", " << s.what << "}";
}

std::string describe (const juce::MidiMessage& m)
{
    if (m.isMidiClock())
        return "clock";
    if (m.isMidiContinue())
        return "continue";
    if (m.isMidiStop())
        return "stop";
    if (m.isSongPositionPointer())
        return "spp " + std::to_string (m.getSongPositionPointerMidiBeat());
    return "other " + m.getDescription().toStdString();
}

SentList withoutClocks (const SentList& list)
{
    SentList result;
    for (const auto& s : list)
        if (s.what != "clock")
            result.push_back (s);
    return result;
}

std::vector<juce::int64> clockSamples (const SentList& list)
{
    std::vector<juce::int64> result;
    for (const auto& s : list)
        if (s.what == "clock")
            result.push_back (s.at);
    return result;
}

/** Stands in for the synthesizer's output: records every block the clock hands over. */
class RecordingPort : public MidiClockState::Port
{
public:
    bool isOutputOpen() override { return open; }
    bool getClockSetting() override { return clockSetting; }

    void sendClockBlock (const juce::MidiBuffer& messages, int rate) override
    {
        SentList block;
        for (const auto meta : messages)
            block.push_back ({ meta.samplePosition, describe (meta.getMessage()) });
        blocks.push_back (block);
        sampleRate = rate;
    }

    bool open = true;
    bool clockSetting = true;
    std::vector<SentList> blocks;
    int sampleRate = 0;
};

/**
    Drives the clock as the audio callback does, one call per 512-sample block at 120 bpm and 48 kHz,
    with the transport given explicitly. The timeline is counted in samples (24000 per quarter note)
    so that loops wrap exactly as a host's transport does.
*/
class ClockDriver
{
public:
    static constexpr int rate = 48000;
    static constexpr int blockSize = 512;
    static constexpr double bpm = 120.0;
    static constexpr double samplesPerQuarter = 24000.0;

    struct Loop
    {
        juce::int64 start, end; // timeline samples
    };

    ClockDriver() { clockBuffer.ensureSize (2048); }

    /** One block at the given position; the messages sent for it, at their offsets within the block. */
    SentList block (double ppq, bool playing, std::optional<Loop> loop = {})
    {
        juce::AudioPlayHead::CurrentPositionInfo host;
        host.bpm = bpm;
        host.ppqPosition = ppq;
        host.isPlaying = playing;

        if (loop)
        {
            host.isLooping = true;
            host.ppqLoopStart = (double) loop->start / samplesPerQuarter;
            host.ppqLoopEnd = (double) loop->end / samplesPerQuarter;
        }

        const auto before = port.blocks.size();
        clock.processBlock (host, rate, blockSize, clockBuffer, port);
        EXPECT_TRUE (clockBuffer.isEmpty()) << "the clock buffer is emptied after every block";

        SentList result;
        for (auto b = before; b < port.blocks.size(); ++b)
            result.insert (result.end(), port.blocks[b].begin(), port.blocks[b].end());
        return result;
    }

    /** Plays blocks from a timeline sample (position origin + sample / 24000), wrapping at the loop end;
        the messages come back with the timeline sample at which they lie. */
    SentList play (juce::int64 fromSample, int numBlocks, std::optional<Loop> loop = {}, double origin = 0.0)
    {
        SentList all;
        auto s = fromSample;

        for (int k = 0; k < numBlocks; ++k)
        {
            for (const auto& sent : block (origin + (double) s / samplesPerQuarter, true, loop))
                all.push_back ({ s + sent.at, sent.what });

            s += blockSize;

            if (loop && s >= loop->end)
                s = loop->start + (s - loop->end);
        }

        return all;
    }

    MidiClockState clock;
    juce::MidiBuffer clockBuffer;
    RecordingPort port;
};
} // namespace

TEST (MidiClockState, AStoppedTransportAtStartSendsStopAndSongPositionOnce)
{
    ClockDriver d;
    EXPECT_EQ (d.block (0.0, false), (SentList { { 0, "stop" }, { 0, "spp 0" } }));
    EXPECT_EQ (d.port.sampleRate, 48000);

    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE (d.block (0.0, false).empty());
}

TEST (MidiClockState, PlayFromZeroSendsContinueThenATickEveryThousandSamples)
{
    ClockDriver d;
    d.block (0.0, false);

    const auto sent = d.play (0, 10); // 5120 samples
    EXPECT_EQ (withoutClocks (sent), (SentList { { 0, "continue" } }));
    EXPECT_EQ (clockSamples (sent), (std::vector<juce::int64> { 0, 1000, 2000, 3000, 4000, 5000 }));
    EXPECT_EQ (sent.front().what, "continue") << "the continue goes out before the first tick";
    EXPECT_TRUE (d.clock.isRunning());
}

TEST (MidiClockState, StartingOffTheGridWaitsForTheNextSixteenthWithoutSongPosition)
{
    ClockDriver d;
    d.block (1.1, false);
    ASSERT_TRUE (d.block (1.1, false).empty());

    // Position 1.1 is sample 26400 of the song; the sixteenth at 1.25 is 3600 samples later.
    const auto sent = d.play (0, 10, {}, 1.1);
    EXPECT_EQ (withoutClocks (sent), (SentList { { 3600, "continue" } }));

    const auto ticks = clockSamples (sent);
    ASSERT_FALSE (ticks.empty());
    EXPECT_EQ (ticks.front(), 600); // song sample 27000, on the grid counted from position 0
    for (size_t k = 1; k < ticks.size(); ++k)
        EXPECT_EQ (ticks[k] - ticks[k - 1], 1000);
}

TEST (MidiClockState, MovingThePlayCursorWhileStoppedSendsStopAndTheNewSongPosition)
{
    ClockDriver d;
    d.block (0.0, false);

    EXPECT_EQ (d.block (8.0, false), (SentList { { 0, "stop" }, { 0, "spp 32" } }));
    EXPECT_TRUE (d.block (8.0, false).empty());

    // Within a millisecond of music (0.002 quarter notes at 120 bpm) is no move.
    EXPECT_TRUE (d.block (8.0015, false).empty());
    EXPECT_EQ (d.block (2.3, false), (SentList { { 0, "stop" }, { 0, "spp 10" } }));

    // Playing from where the cursor stands sends no song position.
    EXPECT_EQ (withoutClocks (d.play (0, 1, {}, 2.3)), SentList {});
}

TEST (MidiClockState, StoppingSendsStopAndTheSongPositionOfTheStopPoint)
{
    ClockDriver d;
    d.block (0.0, false);
    d.play (0, 4);

    const auto stopPoint = 4.0 * 512 / ClockDriver::samplesPerQuarter + 0.01;
    EXPECT_EQ (d.block (stopPoint, false),
               (SentList { { 0, "stop" }, { 0, "spp " + std::to_string ((int) std::ceil (4 * stopPoint)) } }));
    EXPECT_FALSE (d.clock.isRunning());
    EXPECT_EQ (d.clock.getPendingFlags(), MidiClockState::continuePending);
    EXPECT_TRUE (d.block (stopPoint, false).empty());
}

TEST (MidiClockState, ALoopStopsWithinTheLastTickBeforeItsEndAndResumesFromItsStart)
{
    ClockDriver d;
    const ClockDriver::Loop loop { 96000, 192000 }; // quarter notes 4 to 8

    // Start 187 blocks before the loop end, so that the block after the wrap starts exactly at 4.
    const juce::int64 start = loop.end - 187 * ClockDriver::blockSize;
    d.block ((double) start / ClockDriver::samplesPerQuarter, false);

    const auto sent = d.play (start, 187 + 187 + 20, loop);

    // The first pass: continue at the first sixteenth (4.25), then one stop 1000 samples (one tick)
    // before 8. After the wrap to exactly 4: song position 16 and the continue at once, as 4 is on a
    // sixteenth. The second pass stops again at the same place; its wrap lands 256 samples past 4, so
    // the song position is the next sixteenth (17) and the continue waits for it.
    const SentList expected { { 102000, "continue" }, { 191000, "stop" }, { 96000, "spp 16" },
                              { 96000, "continue" },  { 191000, "stop" }, { 96256, "spp 17" },
                              { 102000, "continue" } };
    EXPECT_EQ (withoutClocks (sent), expected);

    // Ticks stay on the grid across the wrap.
    for (const auto tick : clockSamples (sent))
        EXPECT_EQ (tick % 1000, 0) << tick;
}

TEST (MidiClockState, AJumpWhilePlayingSendsStopSongPositionAndContinueAtTheNextSixteenth)
{
    ClockDriver d;
    d.block (0.0, false);
    d.play (0, 8);

    const auto sent = d.play (10 * 24000 + 100, 13); // from 10.0041666 quarter notes
    EXPECT_EQ (withoutClocks (sent), (SentList { { 240100, "stop" }, { 240100, "spp 41" }, { 246000, "continue" } }));

    // A jump onto a sixteenth sends its continue at once.
    EXPECT_EQ (withoutClocks (d.block (30.0, true)), (SentList { { 0, "stop" }, { 0, "spp 120" }, { 0, "continue" } }));
}

TEST (MidiClockState, ASecondJumpBeforeThePendingContinueSendsNoStop)
{
    ClockDriver d;
    d.block (0.0, false);
    d.play (0, 4);

    EXPECT_EQ (withoutClocks (d.block (10.1, true)), (SentList { { 0, "stop" }, { 0, "spp 41" } }));
    EXPECT_EQ (d.clock.getPendingFlags(), MidiClockState::continuePending);
    EXPECT_EQ (withoutClocks (d.block (20.1, true)), (SentList { { 0, "spp 81" } }));
}

TEST (MidiClockState, AClosedOutputFreezesTheClock)
{
    ClockDriver d;
    d.port.open = false;

    EXPECT_TRUE (d.block (0.0, false).empty());
    EXPECT_TRUE (d.play (0, 4).empty());
    EXPECT_TRUE (d.port.blocks.empty());
    EXPECT_FALSE (d.clock.isRunning());
    EXPECT_EQ (d.clock.getExpectedPosition(), -999.0);
    EXPECT_EQ (d.clock.getPendingFlags(), 0);

    // Opened again, it carries on from the state it had.
    d.port.open = true;
    EXPECT_EQ (d.block (0.0, false), (SentList { { 0, "stop" }, { 0, "spp 0" } }));
}

TEST (MidiClockState, WithTheClockSettingOffTransportMessagesAreDroppedAndTicksStop)
{
    ClockDriver d;
    d.port.clockSetting = false;
    ASSERT_TRUE (d.clock.isClockEnabled());

    EXPECT_TRUE (d.block (0.0, false).empty()); // stop and song position generated, then dropped
    EXPECT_FALSE (d.clock.isClockEnabled());
    EXPECT_TRUE (d.play (0, 10).empty());

    // Generated but not sent: the copy of the setting keeps ticks out of the block altogether.
    juce::MidiBuffer generated;
    juce::AudioPlayHead::CurrentPositionInfo host;
    host.ppqPosition = 10 * 512 / ClockDriver::samplesPerQuarter;
    host.isPlaying = true;
    d.clock.generateBlock (host, 48000, 4096, generated);
    for (const auto meta : generated)
        EXPECT_FALSE (meta.getMessage().isMidiClock());

    // Switched on again, the next block that produces a message refreshes the copy.
    d.port.clockSetting = true;
    EXPECT_EQ (d.block (40.0, false), (SentList { { 0, "stop" }, { 0, "spp 160" } }));
    EXPECT_TRUE (d.clock.isClockEnabled());
    EXPECT_EQ (clockSamples (d.play (40 * 24000, 2)), (std::vector<juce::int64> { 960000, 961000 }));
}

TEST (MidiClockState, SongPositionStaysWithinFourteenBits)
{
    const struct
    {
        double quarterNotes;
        int sixteenths;
    } cases[] = { { -4.0, 0 },  { -0.1, 0 },      { 0.0, 0 },        { 1.1, 5 },
                  { 2.0, 8 },   { 4095.75, 16383 }, { 4096.0, 16383 }, { 1.0e6, 16383 } };

    for (const auto& c : cases)
        EXPECT_EQ (MidiClockState::songPositionFor (c.quarterNotes), c.sixteenths) << c.quarterNotes;

    // A count-in from two bars before the song's start: the song position sent is 0, not a wrapped value.
    ClockDriver d;
    d.block (0.0, false);
    EXPECT_EQ (d.block (-8.0, false), (SentList { { 0, "stop" }, { 0, "spp 0" } }));

    juce::MidiBuffer generated;
    juce::AudioPlayHead::CurrentPositionInfo host;
    host.ppqPosition = 5000.0;
    d.clock.generateBlock (host, 48000, 64, generated);
    const auto spp = (*std::next (generated.begin())).getMessage();
    ASSERT_EQ (spp.getRawDataSize(), 3);
    EXPECT_EQ (spp.getRawData()[1], 0x7f);
    EXPECT_EQ (spp.getRawData()[2], 0x7f);
}

TEST (MidiClockState, SamplesPerClockRoundsHalfwayToEven)
{
    const struct
    {
        double bpm;
        int sampleRate;
        double expected;
    } cases[] = { { 120.0, 48000, 1000.0 }, { 120.0, 44100, 919.0 }, { 100.0, 100, 2.0 }, { 100.0, 140, 4.0 } };

    for (const auto& c : cases)
        EXPECT_EQ (MidiClockState::samplesPerClock (c.bpm, c.sampleRate), c.expected) << c.bpm << " " << c.sampleRate;
}

TEST (MidiClockState, UnusableTransportLeavesTheStateAlone)
{
    const double badTempi[] = { 0.0, -120.0, std::nan (""), HUGE_VAL };
    const double badPositions[] = { std::nan (""), HUGE_VAL, 1.0e12 };

    MidiClockState clock;
    juce::MidiBuffer out;
    juce::AudioPlayHead::CurrentPositionInfo host;
    host.isPlaying = true;

    for (const auto bpm : badTempi)
    {
        host.bpm = bpm;
        clock.generateBlock (host, 48000, 512, out);
    }

    host.bpm = 120.0;
    for (const auto ppq : badPositions)
    {
        host.ppqPosition = ppq;
        clock.generateBlock (host, 48000, 512, out);
    }

    host.ppqPosition = 0.0;
    clock.generateBlock (host, 0, 512, out);

    EXPECT_TRUE (out.isEmpty());
    EXPECT_FALSE (clock.isRunning());
    EXPECT_EQ (clock.getExpectedPosition(), -999.0);

    // A tempo so high that no tick fits a sample still moves the transport, without ticks.
    host.bpm = 1.0e7;
    clock.generateBlock (host, 48000, 512, out);
    EXPECT_TRUE (clock.isRunning());
    for (const auto meta : out)
        EXPECT_FALSE (meta.getMessage().isMidiClock());
}
