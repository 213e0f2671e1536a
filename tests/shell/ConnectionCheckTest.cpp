// The connection-check panel against the simulated synthesizer, time driven by an injected clock: a silent
// synthesizer gets every request of every cycle and the failure help; one answering with unsuitable MIDI
// settings gets the warning lines in their order; a suitable one ends the check; a click ends it at once.

#include "ShellFixture.h"

#include "midi/settings/EditorSettingsFile.h"
#include "midi/MidiCntrState.h"
#include "model/DiradSysex.h"
#include "ui/MouseDriver.h"
#include "ui/shell/MIDI_scan.h"

using namespace tessel::test;

namespace
{
class ConnectionCheckTest : public ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        scan = std::make_unique<MIDI_scan> (&state(), [this] { return now.load(); });
        scan->addChangeListener (&ended);
        scan->setBounds (scan->panelX, scan->panelY, scan->panelWidth, scan->panelHeight);
    }

    void TearDown() override
    {
        scan.reset();
        ProcessorWithSynth::TearDown();
    }

    MidiCntrState& state() { return processor->midiState; }

    /** One step: the clock moves on by the step interval and the tick looks at it. */
    void step()
    {
        now += MIDI_scan::stepIntervalMs;
        scan->timerCallback();
    }

    /** The global requests the synthesizer has received so far. */
    int globalRequests()
    {
        const auto request = DiradSysex::buildGlobalDumpRequest();
        const Bytes expected (request.begin(), request.end());
        int count = 0;

        for (const auto& message : synth.receivedBeforeMarker ([this] { state().sendNoteOn (1, 0x7f, 1); }))
            count += message == expected ? 1 : 0;

        requestsSoFar += count;
        return requestsSoFar;
    }

    /** Lets the synthesizer's answer to the last request arrive. */
    bool answerArrives()
    {
        return runMessageLoopUntil ([this] { return state().globalsReceived.load(); }, 3000);
    }

    /** The synthesizer's MIDI settings: controller (byte 6), parameter send (4) and receive (5), out select (8). */
    void synthSettings (int controller, int send, int receive, int outSelect = 0)
    {
        synth.setGlobal (6, (juce::uint8)controller);
        synth.setGlobal (4, (juce::uint8)send);
        synth.setGlobal (5, (juce::uint8)receive);
        synth.setGlobal (8, (juce::uint8)outSelect);
    }

    std::atomic<juce::uint32> now{10000};
    std::unique_ptr<MIDI_scan> scan;
    ChangeCounter ended;
    int requestsSoFar = 0;
};
} // namespace

TEST_F (ConnectionCheckTest, ASilentSynthesizerGetsEveryRequestThenTheFailureHelp)
{
    synth.setSilent (true);
    scan->startCheck();
    EXPECT_TRUE (scan->isChecking());
    EXPECT_FALSE (scan->link->isVisible());

    // The first request goes at the first tick; ticks before the interval has passed send nothing.
    scan->timerCallback();
    EXPECT_EQ (globalRequests(), 1);
    now += MIDI_scan::stepIntervalMs - 1;
    scan->timerCallback();
    EXPECT_EQ (globalRequests(), 1);
    now += 1;
    scan->timerCallback();
    EXPECT_EQ (globalRequests(), 2);
    step();
    EXPECT_EQ (globalRequests(), 3);

    // A silent step closes each cycle.
    step();
    EXPECT_EQ (globalRequests(), 3);
    EXPECT_EQ (scan->cycleCount, 1);
    EXPECT_EQ (scan->tryCount, 0);

    const auto requestsPerCheck = MIDI_scan::defaultCycleLimit * MIDI_scan::defaultTriesPerCycle;
    const auto stepsPerCheck = MIDI_scan::defaultCycleLimit * (MIDI_scan::defaultTriesPerCycle + 1);

    for (int i = 5; i <= stepsPerCheck; ++i)
        step();

    // The last cycle's pause has passed: every request went out and the check still runs.
    EXPECT_EQ (globalRequests(), requestsPerCheck);
    EXPECT_TRUE (scan->isChecking());
    EXPECT_FALSE (scan->failed);

    // It gives up on the step after the last cycle's pause.
    step();
    EXPECT_TRUE (scan->failed);
    EXPECT_FALSE (scan->isChecking());
    EXPECT_TRUE (scan->link->isVisible());
    EXPECT_EQ (scan->link->getURL().toString (false), MIDI_scan::helpAddress);
    EXPECT_TRUE (juce::String (MIDI_scan::helpAddress).startsWith ("https://"));
    EXPECT_EQ (scan->getBounds(),
               juce::Rectangle<int> (scan->panelX, scan->panelY, scan->panelWidth, scan->panelHeight));
    EXPECT_TRUE (scan->lines.isEmpty());

    // Nothing more goes out, and the panel stays until it is clicked.
    step();
    EXPECT_EQ (globalRequests(), requestsPerCheck);
    runMessageLoopFor (50);
    EXPECT_EQ (ended.count, 0);

    EXPECT_TRUE (writeSnapshot (*scan, "ConnectionCheckFailed").isValid());
    EXPECT_TRUE (snapshotFile ("ConnectionCheckFailed").existsAsFile());
}

TEST_F (ConnectionCheckTest, WithoutAnOutputNoRequestLeavesAndTheCheckFails)
{
    state().portHandler->closeDevice (false, state().portHandler->openOutputIndex.load());
    scan->startCheck();

    for (int i = 0; i < 40 && !scan->failed; ++i)
        step();

    EXPECT_TRUE (scan->failed);
    EXPECT_EQ (scan->cycleCount, MIDI_scan::defaultCycleLimit);
    EXPECT_TRUE (receivesNothingWithin (50));
}

TEST_F (ConnectionCheckTest, UnsuitableSettingsAreListedInTheirOrder)
{
    struct Case
    {
        int controller, send, receive, outSelect;
        juce::StringArray lines;
    };

    const Case cases[] = {
        {1, 1, 0, 0, {MIDI_scan::parameterSendLine}},
        {1, 0, 2, 0, {MIDI_scan::parameterReceiveLine}},
        {0, 0, 0, 0, {MIDI_scan::controllerLine}},
        {0, 2, 3, 0, {MIDI_scan::controllerLine, MIDI_scan::parameterSendLine, MIDI_scan::parameterReceiveLine}},
        {1, 0, 0, 1, {MIDI_scan::outSelectLine}},
        {5,
         1,
         1,
         1,
         {MIDI_scan::controllerLine, MIDI_scan::parameterSendLine, MIDI_scan::parameterReceiveLine,
          MIDI_scan::outSelectLine}},
    };

    for (const auto& c : cases)
    {
        scan = std::make_unique<MIDI_scan> (&state(), [this] { return now.load(); });
        scan->addChangeListener (&ended);
        synthSettings (c.controller, c.send, c.receive, c.outSelect);

        // The check starts while no global dump has come since the last request.
        state().globalsReceived = false;

        scan->startCheck();
        scan->timerCallback();
        ASSERT_TRUE (answerArrives());
        scan->timerCallback();

        EXPECT_EQ (scan->lines, c.lines);
        EXPECT_FALSE (scan->isChecking());
        EXPECT_FALSE (scan->failed);
        EXPECT_EQ (scan->controllerSettingWrong, c.lines.contains (MIDI_scan::controllerLine));
        EXPECT_EQ (scan->parameterSendWrong, c.lines.contains (MIDI_scan::parameterSendLine));
        EXPECT_EQ (scan->parameterReceiveWrong, c.lines.contains (MIDI_scan::parameterReceiveLine));
        EXPECT_EQ (scan->getHeight(), 20 * c.lines.size() + 50);
        EXPECT_EQ (scan->getWidth(), scan->panelWidth);
    }

    // The three-line case is the one the help shows most; look at it as the user sees it.
    synthSettings (0, 1, 2);
    state().globalsReceived = false;
    scan = std::make_unique<MIDI_scan> (&state(), [this] { return now.load(); });
    scan->startCheck();
    scan->timerCallback();
    ASSERT_TRUE (answerArrives());
    scan->timerCallback();
    EXPECT_EQ (scan->getHeight(), 110);
    EXPECT_TRUE (writeSnapshot (*scan, "ConnectionCheckWarning").isValid());
    EXPECT_TRUE (snapshotFile ("ConnectionCheckWarning").existsAsFile());

    // A listed panel stays until it is clicked.
    runMessageLoopFor (50);
    EXPECT_EQ (ended.count, 0);
}

TEST_F (ConnectionCheckTest, ASuitableAnswerEndsTheCheckAndRecordsTheTryThatReachedIt)
{
    synthSettings (1, 0, 0);
    state().connectionCheckActive = true;
    synth.setSilent (true);
    scan->startCheck();

    // Two requests of the first cycle go unanswered; the third is answered.
    scan->timerCallback();
    step();
    synth.setSilent (false);
    step();
    ASSERT_TRUE (answerArrives());
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::checkOuterAttempt), "1");
    EXPECT_EQ (state().getEditorSetting (EditorSettingsFile::checkInnerAttempt), "3");

    // The next tick sees the answer, whatever the clock says.
    scan->timerCallback();
    EXPECT_FALSE (scan->isChecking());
    EXPECT_TRUE (scan->lines.isEmpty());
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ended.count == 1; }, 3000));

    // The editor-settings file holds them too.
    juce::StringArray fromFile;
    ASSERT_TRUE (EditorSettingsFile::read (fromFile));
    EXPECT_EQ (fromFile[EditorSettingsFile::checkOuterAttempt], "1");
    EXPECT_EQ (fromFile[EditorSettingsFile::checkInnerAttempt], "3");
}

TEST_F (ConnectionCheckTest, AClickEndsTheCheckAtOnce)
{
    synth.setSilent (true);
    scan->startCheck();
    scan->timerCallback();

    MouseDriver (*scan).click (5, 5);
    EXPECT_FALSE (scan->isChecking());
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ended.count == 1; }, 3000));

    step();
    EXPECT_EQ (globalRequests(), 1);
}
