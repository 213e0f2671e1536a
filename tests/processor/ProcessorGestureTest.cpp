#include "ProcessorFixture.h"

using namespace tessel::test;

namespace
{
constexpr int flterFreq = 20; // NRPN 15
constexpr int flterFreqNrpn = 15;
constexpr int resonance = 21;

/** A processor whose millisecond counter is a clock the test moves; it starts just before the counter wraps
    around, so every decision is also tried across the wrap. */
class ProcessorWithClock : public ProcessorWithSynth
{
protected:
    void beforePortsOpen() override
    {
        processor->midiState.millisecondCounter = [this] { return clockMs.load(); };
        processor->midiState.portHandler->clock = [this] { return (double) clockMs.load(); };
    }

    void at (juce::uint32 msFromStart) { clockMs = startMs + msFromStart; }

    static constexpr juce::uint32 startMs = 0xffffff00;
    std::atomic<juce::uint32> clockMs { startMs };
};

/** One step of a scripted session: at a time, an editor change (drag or menu choice) or a gesture tick. */
struct Step
{
    enum Kind
    {
        drag,
        menuChoice,
        tick
    };

    juce::uint32 atMs;
    Kind kind;
    int index = -1;
};

struct Script
{
    const char* what;
    std::vector<Step> steps;
    std::vector<const char*> hostLog;
};

const Script scripts[] = {
    { "a slow drag, changes 150 ms apart, is one gesture that ends 200 ms after its last change",
      { { 0, Step::drag, flterFreq }, { 149, Step::tick }, { 150, Step::drag, flterFreq }, { 299, Step::tick },
        { 300, Step::drag, flterFreq }, { 450, Step::tick }, { 499, Step::tick }, { 500, Step::tick } },
      { "begin 20", "change 20", "change 20", "change 20", "end 20" } },

    { "ticks that come early after a change end nothing",
      { { 0, Step::drag, flterFreq }, { 1, Step::tick }, { 2, Step::tick }, { 100, Step::tick }, { 199, Step::tick } },
      { "begin 20", "change 20" } },

    { "each index ends 200 ms after its own last change",
      { { 0, Step::drag, flterFreq }, { 100, Step::drag, resonance }, { 200, Step::tick }, { 299, Step::tick },
        { 300, Step::tick } },
      { "begin 20", "change 20", "begin 21", "change 21", "end 20", "end 21" } },

    { "a change after the end opens a gesture of its own",
      { { 0, Step::drag, flterFreq }, { 250, Step::tick }, { 260, Step::drag, flterFreq }, { 460, Step::tick } },
      { "begin 20", "change 20", "end 20", "begin 20", "change 20", "end 20" } },

    { "a menu choice inside a drag ends the gesture at once, and the tick ends nothing more",
      { { 0, Step::drag, flterFreq }, { 50, Step::menuChoice, flterFreq }, { 300, Step::tick } },
      { "begin 20", "change 20", "change 20", "end 20" } },

    { "a tick long after the last change ends the gesture once",
      { { 0, Step::drag, flterFreq }, { 5000, Step::tick }, { 6000, Step::tick } },
      { "begin 20", "change 20", "end 20" } },
};
} // namespace

TEST_F (ProcessorWithClock, EditorGesturesEndByTheTimeSinceEachIndexsLastChange)
{
    for (const auto& script : scripts)
    {
        SCOPED_TRACE (script.what);
        host.clear();
        int value = 10;

        for (const auto& step : script.steps)
        {
            at (step.atMs);

            if (step.kind == Step::tick)
                processor->endQuietGestures();
            else
                processor->setParameterFromEditor (step.index, ++value, step.kind == Step::menuChoice, false);
        }

        EXPECT_EQ (host.log, (std::vector<juce::String> (script.hostLog.begin(), script.hostLog.end())));

        // Leave nothing open for the next script.
        at (100000);
        processor->endQuietGestures();
        EXPECT_TRUE (processor->pendingGestureEnds.isEmpty());
    }
}

TEST_F (ProcessorWithClock, AStreamFromTheSynthesizerIsOneGesturePerIndex)
{
    // Values arrive 150 ms apart: each index's gesture stays open until 200 ms after its own last value.
    const auto sendAndWait = [this] (int count, std::function<void()> send)
    {
        send();
        ASSERT_TRUE (runMessageLoopUntil ([this, count] { return (int) host.changes.size() >= count; }));
    };

    at (0);
    sendAndWait (2, [this] {
        synth.sendNrpn (flterFreqNrpn, 40);
        synth.send (juce::MidiMessage::channelPressureChange (1, 10));
    });
    at (150);
    sendAndWait (4, [this] {
        synth.sendNrpn (flterFreqNrpn, 41);
        synth.send (juce::MidiMessage::channelPressureChange (1, 11));
    });
    at (300);
    sendAndWait (5, [this] { synth.sendNrpn (flterFreqNrpn, 42); });

    // The gesture tick also runs on its own while the loop turns; the clock alone decides.
    at (349);
    processor->endQuietGestures();
    EXPECT_TRUE (host.ends.empty());

    at (350);
    processor->endQuietGestures();
    EXPECT_EQ (host.ends, (std::vector<int> { 442 }));

    at (499);
    processor->endQuietGestures();
    EXPECT_EQ (host.ends.size(), 1u);

    at (500);
    processor->endQuietGestures();
    EXPECT_EQ (host.ends, (std::vector<int> { 442, flterFreq }));

    std::vector<int> begins = host.begins;
    std::sort (begins.begin(), begins.end());
    EXPECT_EQ (begins, (std::vector<int> { flterFreq, 442 }));
}

TEST_F (ProcessorWithClock, TheProcessorsOwnTickEndsQuietGestures)
{
    // Nothing but the processor's periodic tick runs here: the clock says the change is 200 ms old.
    processor->setParameterFromEditor (flterFreq, 30, false, false);
    at (200);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ! host.ends.empty(); }));
    EXPECT_EQ (host.log, (std::vector<juce::String> { "begin 20", "change 20", "end 20" }));
}
