// Senders on one output never mix their changes: real processes (each with a port handler of its own, sharing
// one settings folder) write into one merged stream, as the system's MIDI sequencer merges its clients, and two
// handlers in one process write at once from threads that must not wait. The stream, replayed through the
// synthesizer's NRPN rule, never applies a value while another sender's number is selected, and each sender's
// last value is what the synthesizer holds.

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MustNotWait.h"
#include "midi/settings/SettingsFolder.h"
#include "support/ChildTest.h"
#include "support/MergedStream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>

namespace tessel::test
{
namespace
{
constexpr const char* outputName = "DIRAD X4 IN";
constexpr const char* outputIdentifier = "merged-dirad-in";

std::string environment (const char* name)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? value : "";
}

int environmentNumber (const char* name) { return std::atoi (environment (name).c_str()); }

/** One sender of a case: its NRPN number, how many runs of how many changes it makes (closing its output
    between runs), the longest pause between two changes, and where it stops itself in the middle of a write. */
struct Sender
{
    int number;
    int runs;
    int changesPerRun;
    int maxGapUs;
    MergedStreamSink::StopAt stopAt = MergedStreamSink::StopAt::never;
    int stopSkip = 0;
    int stops = 0;
};

struct SharingCase
{
    const char* name;
    std::vector<Sender> senders;
    int stopMs = 0;          ///< how long a sender that stopped itself stays stopped
    int killed = -1;         ///< the sender killed, if any
    int killAfterMs = 0;
    bool someShortened = false; ///< the case must have shortened changes (senders alone in turn)
};

void PrintTo (const SharingCase& c, std::ostream* os) { *os << c.name; }

using Stop = MergedStreamSink::StopAt;

const SharingCase sharingCases[] = {
    { "ThreeSendersEvery0To20Ms", { { 133, 1, 300, 20000 }, { 909, 1, 300, 20000 }, { 386, 1, 300, 20000 } } },
    { "ThreeSendersEvery0To2Ms", { { 133, 1, 1500, 2000 }, { 909, 1, 1500, 2000 }, { 386, 1, 1500, 2000 } } },

    // Each closes its output between runs, so each is alone at times and shortens its changes; one stops in
    // the middle of a shortened write for less than anyone waits, while the other opens, changes and closes.
    { "TwoTakingTurnsClosingBetweenRunsOneStoppedInAShortenedWrite",
      { { 133, 20, 25, 2000, Stop::shortenedLsbOnly, 5, 2 }, { 909, 20, 25, 2000 } }, 120, -1, 0, true },

    { "ThreeStoppedInTheMiddleOfWholeChanges",
      { { 133, 1, 600, 2000, Stop::anyValueLsb, 50, 2 }, { 909, 1, 600, 2000, Stop::anyValueLsb, 200, 2 },
        { 386, 1, 600, 2000 } }, 120 },

    { "OneOfThreeKilled", { { 133, 1, 1500, 2000 }, { 909, 1, 1500, 2000 }, { 386, 1, 1500, 2000 } }, 0, 2, 700 },

    { "OneOfTwoTakingTurnsKilled", { { 133, 20, 25, 2000 }, { 909, 20, 25, 2000 } }, 0, 0, 400, true },
};

class SendersOnOneOutput : public testing::TestWithParam<SharingCase>
{
};

/** Reads the number a child left in a file; -1 when there is none. */
int readNumber (const juce::File& file)
{
    return file.existsAsFile() ? file.loadFileAsString().getIntValue() : -1;
}
} // namespace

// One sender in a process of its own, run only as the child of SendersOnOneOutput: opens the output named in
// its environment (whose port appends to the merged stream), changes its own NRPN number at random pauses in
// runs, closing the output after each run, and leaves the last value it sent in its result file.
TEST (SendersOnOneOutputChild, DISABLED_Sender)
{
    ::setenv ("HOME", environment ("TESSEL_SENDER_HOME").c_str(), 1);

    MergedStreamSink sink (environment ("TESSEL_MERGED"), environmentNumber ("TESSEL_SENDER_ID"),
                           (Stop) environmentNumber ("TESSEL_STOP_AT"), environmentNumber ("TESSEL_STOP_SKIP"),
                           environmentNumber ("TESSEL_STOPS"));
    InProcessMidi midi;
    InProcessMidi::Installed use { midi };
    midi.addOutput (outputName, &sink, outputIdentifier);

    const auto number = environmentNumber ("TESSEL_NUMBER");
    const auto maxGapUs = environmentNumber ("TESSEL_GAP_US");
    std::mt19937 random ((unsigned) environmentNumber ("TESSEL_SEED"));
    auto last = -1;
    {
        MIDI_PORTS_Control ports (midi);
        ports.updateDeviceList (false);
        const auto index = ports.getAvailableNames (false).indexOf (outputName);

        for (int run = 0; run < environmentNumber ("TESSEL_RUNS"); ++run)
        {
            ASSERT_TRUE (ports.openDevice (false, index, nullptr));

            for (int k = 0; k < environmentNumber ("TESSEL_CHANGES"); ++k)
            {
                // Mostly the low part changes alone, so that a change alone on the output shortens to 38.
                const auto value = (int) (random() % 8 == 0 ? 128 + random() % 128 : random() % 128);
                ASSERT_TRUE (ports.sendNrpnChange (0, number, value, ports.now(), 1000.0, MIDI_PORTS_Control::NrpnSend::shortened));
                last = value;
                std::this_thread::sleep_for (std::chrono::microseconds (random() % (unsigned) (maxGapUs + 1)));
            }

            // Closing writes what still waits.
            ports.closeDevice (false, index);
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 20000));
        }

        EXPECT_EQ (ports.getDroppedMessageCount(), 0);
    }

    ASSERT_TRUE (juce::File (environment ("TESSEL_RESULT")).replaceWithText (juce::String (last)));
}

TEST_P (SendersOnOneOutput, NoValueLandsOnAnotherSendersNumber)
{
    const auto& c = GetParam();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_TRUE (SettingsFolder::getFolder().createDirectory().wasOk());
    const auto merged = home.getChildFile ("merged").getFullPathName().toStdString();

    std::vector<pid_t> children;
    std::map<int, int> numberOf;

    for (size_t i = 0; i < c.senders.size(); ++i)
    {
        const auto& s = c.senders[i];
        numberOf[(int) i] = s.number;
        children.push_back (startChildTest ("SendersOnOneOutputChild.DISABLED_Sender",
            { { "TESSEL_SENDER_HOME", home.getFullPathName().toStdString() },
              { "TESSEL_MERGED", merged },
              { "TESSEL_SENDER_ID", std::to_string (i) },
              { "TESSEL_NUMBER", std::to_string (s.number) },
              { "TESSEL_RUNS", std::to_string (s.runs) },
              { "TESSEL_CHANGES", std::to_string (s.changesPerRun) },
              { "TESSEL_GAP_US", std::to_string (s.maxGapUs) },
              { "TESSEL_STOP_AT", std::to_string ((int) s.stopAt) },
              { "TESSEL_STOP_SKIP", std::to_string (s.stopSkip) },
              { "TESSEL_STOPS", std::to_string (s.stops) },
              { "TESSEL_SEED", std::to_string (1000 + i) },
              { "TESSEL_RESULT", home.getChildFile ("result-" + juce::String ((int) i)).getFullPathName().toStdString() } }));
        ASSERT_GT (children.back(), 0);
    }

    // Watches the children: continues one that stopped itself after stopMs, kills the one to kill, and
    // collects how each ended.
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    std::vector<int> status (children.size(), 0);
    std::vector<bool> ended (children.size(), false);
    std::vector<double> continueAt (children.size(), -1.0);
    int stopsSeen = 0;

    for (;;)
    {
        const auto nowMs = juce::Time::getMillisecondCounterHiRes();
        auto running = false;

        for (size_t i = 0; i < children.size(); ++i)
        {
            if (ended[i])
                continue;

            int st = 0;

            if (::waitpid (children[i], &st, WNOHANG | WUNTRACED) > 0)
            {
                if (WIFSTOPPED (st))
                {
                    ++stopsSeen;
                    continueAt[i] = nowMs + c.stopMs;
                }
                else
                {
                    ended[i] = true;
                    status[i] = st;
                    continue;
                }
            }

            if (continueAt[i] >= 0.0 && nowMs >= continueAt[i])
            {
                continueAt[i] = -1.0;
                ::kill (children[i], SIGCONT);
            }

            if ((int) i == c.killed && nowMs >= startMs + c.killAfterMs)
                ::kill (children[i], SIGKILL);

            running = true;
        }

        if (! running)
            break;

        if (nowMs > startMs + 120000.0)
        {
            ADD_FAILURE() << "the senders did not end";

            for (size_t i = 0; i < children.size(); ++i)
                if (! ended[i])
                    ::kill (children[i], SIGKILL);
        }

        ::usleep (500);
    }

    std::map<int, int> numberCount38, numberCount99;
    const auto stream = readMergedStream (merged);

    for (const auto& m : stream)
    {
        numberCount38[m.sender] += m.bytes[1] == 38 ? 1 : 0;
        numberCount99[m.sender] += m.bytes[1] == 99 ? 1 : 0;
    }

    auto shortened = 0;

    for (size_t i = 0; i < c.senders.size(); ++i)
        shortened += numberCount38[(int) i] - numberCount99[(int) i];

    const auto replay = replayNrpn (stream, numberOf);
    EXPECT_EQ (replay.misplaced, 0) << "of " << stream.size() << " messages, " << shortened << " shortened changes";

    for (size_t i = 0; i < c.senders.size(); ++i)
    {
        if ((int) i == c.killed)
            continue;

        EXPECT_TRUE (WIFEXITED (status[i]) && WEXITSTATUS (status[i]) == 0) << "sender " << i << " ended with " << status[i];
        const auto last = readNumber (home.getChildFile ("result-" + juce::String ((int) i)));
        EXPECT_EQ (replay.held.count (c.senders[i].number) > 0 ? replay.held.at (c.senders[i].number) : -1, last)
            << "sender " << i << "'s last value";
    }

    if (c.someShortened)
        EXPECT_GT (shortened, 0);

    if (c.stopMs > 0)
        EXPECT_GT (stopsSeen, 0) << "no sender stopped in the middle of a write";
}

INSTANTIATE_TEST_SUITE_P (Cases, SendersOnOneOutput, testing::ValuesIn (sharingCases),
                          [] (const testing::TestParamInfo<SharingCase>& info) { return std::string (info.param.name); });

namespace
{
/** Two NRPN numbers, each of one handler, and each handler's values in a range of its own: A's below 8,192,
    B's from 8,192 on. */
constexpr int numberA = 133, numberB = 909;
} // namespace

// Two handlers (two instances) in one process write their own parameters at once from threads that must not
// wait (their hosts' audio threads), every 0 to 1 ms: no value lands on the other's parameter.
TEST (TwoHandlersInOneProcess, WritingAtOnceFromTheirAudioThreadsNeverMixTheirChanges)
{
    ASSERT_TRUE (SettingsFolder::getFolder().createDirectory().wasOk());
    MidiCapture capture;
    InProcessMidi midi;
    InProcessMidi::Installed use { midi };
    midi.addOutput (outputName, &capture, outputIdentifier);

    std::array<int, 2> last { -1, -1 };
    {
        MIDI_PORTS_Control a (midi), b (midi);

        for (auto* ports : { &a, &b })
        {
            ports->updateDeviceList (false);
            ASSERT_TRUE (ports->openDevice (false, ports->getAvailableNames (false).indexOf (outputName), nullptr));
        }

        constexpr int changes = 6000;
        std::vector<std::thread> audioThreads;

        for (int h = 0; h < 2; ++h)
        {
            audioThreads.emplace_back ([&, h]
            {
                auto& ports = h == 0 ? a : b;
                std::mt19937 random ((unsigned) (7 + h));

                for (int k = 0; k < changes; ++k)
                {
                    const MustNotWait::HostCall call;
                    const auto value = h * 8192 + (int) (random() % 8192);

                    if (ports.sendNrpnChange (0, h == 0 ? numberA : numberB, value, ports.now(), 1000.0,
                                              MIDI_PORTS_Control::NrpnSend::shortened))
                        last[(size_t) h] = value;

                    std::this_thread::sleep_for (std::chrono::microseconds (random() % 1000));
                }
            });
        }

        for (auto& t : audioThreads)
            t.join();

        EXPECT_TRUE (a.waitUntilWritten());
        EXPECT_TRUE (b.waitUntilWritten());
        EXPECT_EQ (a.getDroppedMessageCount() + b.getDroppedMessageCount(), 0);
    }

    // Replayed through the NRPN rule: each value applies to its own handler's number.
    int msb = -1, lsb = -1, valueMsb = 0, misplaced = 0, applied = 0;
    std::map<int, int> held;

    for (const auto& bytes : capture.getBytes())
    {
        if (bytes.size() != 3 || (bytes[0] & 0xf0) != 0xb0)
            continue;

        switch (bytes[1])
        {
            case 99: msb = bytes[2]; break;
            case 98: lsb = bytes[2]; break;
            case 6: valueMsb = bytes[2]; break;
            case 38:
            {
                const auto number = msb * 128 + lsb;
                const auto value = valueMsb * 128 + bytes[2];
                misplaced += (number == numberA && value < 8192) || (number == numberB && value >= 8192) ? 0 : 1;
                held[number] = value;
                ++applied;
                break;
            }
            default: break;
        }
    }

    EXPECT_EQ (misplaced, 0) << "of " << applied << " values applied";
    EXPECT_EQ (held[numberA], last[0]);
    EXPECT_EQ (held[numberB], last[1]);
}
} // namespace tessel::test
