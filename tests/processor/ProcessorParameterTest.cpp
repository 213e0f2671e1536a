/*
 * Tests how the processor links host parameter writes, editor changes and messages from the
 * simulated synthesizer, using the ProcessorWithSynth fixture. A host write of a program parameter
 * becomes a four-message NRPN that leaves after the chosen MIDI latency, while controller,
 * aftertouch and pitch bend writes leave at once. Editor changes leave at once and open host
 * gestures. Values from the synthesizer reach the host, open gestures and are never sent back. The
 * last tests fix step counts, automatability and defaults for every index.
 */
#include "ProcessorFixture.h"

#include "model/DRD_Program.h"

using namespace tessel::test;

namespace
{
// A host value v in 0..1 maps to v times 164 rounded, so 100/164 gives 100 and 0.5 gives 82.
constexpr int flterFreq = 20;   // largest value 164, NRPN 15
constexpr int flterFreqNrpn = 15;
constexpr int flterFreqMax = 164;

// Builds a three-byte control change; the low nibble of the status byte is the channel, 0 being
// the first.
Bytes cc (int channelNibble, int controller, int value)
{
    return { (juce::uint8) (0xb0 | channelNibble), (juce::uint8) controller, (juce::uint8) value };
}
} // namespace

//==============================================================================
TEST_F (ProcessorWithSynth, HostWriteOfAProgramParameterGoesOutAsNrpnLateByTheLatency)
{
    // The assertion fixes the delay at 128 ms, which the timing bounds below depend on.
    processor->midiState.latencyMode = 403; // LARGE: 128 ms at 48000 Hz
    ASSERT_EQ (processor->midiLatencyMs(), 128);

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // 100/164 of full scale rounds back to the byte 100, which the NRPN carries as data entry MSB
    // 0 and LSB 100.
    processor->setParameter (flterFreq, 100.0f / flterFreqMax);

    const auto got = received (4);
    // Parameter number MSB 0 and LSB 15 come first, then data entry MSB and LSB, all on the first
    // channel.
    EXPECT_EQ (got, (std::vector<Bytes> { cc (0, 99, 0), cc (0, 98, flterFreqNrpn), cc (0, 6, 0), cc (0, 38, 100) }));

    const auto stamp = synth.getReceived().front().sentMs;
    // The first message arrives no sooner than the latency after the write, less a millisecond of
    // slack, and well before 200 ms.
    EXPECT_GE (stamp - before, 127.0);
    EXPECT_LT (stamp - before, 200.0);

    // Both edit buffers hold 100, and the host value and text read back from that byte.
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t) flterFreq], 100);
    EXPECT_EQ (processor->midiState.workingBank->editBuffer[flterFreq], 100);
    EXPECT_FLOAT_EQ (processor->getParameter (flterFreq), 100.0f / flterFreqMax);
    EXPECT_EQ (processor->getParameterText (flterFreq), "100");

    const auto events = takeEvents();
    ASSERT_EQ (events.size(), 1u);
    // One event: type 23 with channel bits 0, the parameter index and the new byte.
    EXPECT_EQ (fieldsOf (events[0]), std::make_tuple (23u, 0u, (juce::uint32) flterFreq, 100u));
    EXPECT_TRUE (host.changes.empty()); // the host's own write is not reported back to it

    // A write that rounds to the value already held does nothing at all.
    synth.clearReceived();
    // 100.2/164 still rounds to 100; waiting 250 ms covers the 128 ms latency, so a delayed NRPN
    // would have been seen.
    processor->setParameter (flterFreq, 100.2f / flterFreqMax);
    EXPECT_TRUE (receivesNothingWithin (250));
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ProcessorWithSynth, WithoutLatencyAHostWriteGoesOutAtOnce)
{
    // Both latency settings are zeroed so the write has no delay to wait for.
    processor->midiState.latencyMode = 0;
    processor->midiState.userLatencyMs[1] = 0;

    const auto before = juce::Time::getMillisecondCounterHiRes();
    processor->setParameter (flterFreq, 1.0f);
    received (4);
    EXPECT_LT (synth.getReceived().front().sentMs - before, 20.0);
    // Full scale 1.0 maps to the largest value 164.
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t) flterFreq], flterFreqMax);
}

//==============================================================================
namespace
{
// One host write of a controller, aftertouch or pitch bend index, the messages it must send and
// the integer the processor must keep.
struct HostWrite
{
    int index;
    float value;
    std::vector<Bytes> sent;
    int storedValue;
};

// Halves round to even; pitch bend goes out LSB first, so 8182 is 63 × 128 + 118 and 16363 is 127
// × 128 + 107.
const HostWrite hostWrites[] = {
    { 192, 0.5f, { { 0xb0, 7, 64 } }, 64 },            // VOLUME: 63.5 goes to 64
    { 185, 1.0f, { { 0xb0, 0, 127 } }, 127 },          // CC# 0
    { 259, 0.25f, { { 0xb0, 74, 32 } }, 32 },          // CC# 74: 31.75
    { 312, 1.0f, { { 0xb0, 127, 127 } }, 127 },
    { 373, 1.0f, { { 0xa0, 60, 127 } }, 127 },         // AT# 60
    { 313, 0.5f, { { 0xa0, 0, 64 } }, 64 },            // AT# 0
    { 442, 0.5f, { { 0xd0, 64 } }, 64 },               // CHANNELPRESS
    { 441, 0.5f, { { 0xe0, 118, 63 } }, 8182 },        // PITCHBEND: 8181.5 goes to the even 8182
    { 441, 1.0f, { { 0xe0, 107, 127 } }, 16363 },      // the top of the bend scale is 16363
};
} // namespace

TEST_F (ProcessorWithSynth, HostWritesOfControllersAftertouchAndPitchBendGoOutAtOnce)
{
    for (const auto& w : hostWrites)
    {
        SCOPED_TRACE (HostParameterTable::name (w.index).toStdString() + " = " + std::to_string (w.value));
        synth.clearReceived();
        // Each row starts from a stored 0, so every write differs from what is held and must send,
        // even when an index repeats.
        processor->hostParameterValues[(size_t) w.index] = 0;

        processor->setParameter (w.index, w.value);

        // Waits for exactly the listed number of messages; the buffer is cleared per row so rows
        // do not mix.
        EXPECT_EQ (received ((int) w.sent.size()), w.sent);
        EXPECT_EQ (processor->hostParameterValues[(size_t) w.index].load(), w.storedValue);
        EXPECT_EQ (processor->getParameterText (w.index), juce::String (w.storedValue));
    }
}

TEST_F (ProcessorWithSynth, ModWheelAndPitchBendAlsoTellTheDisplays)
{
    // Of the three writes only mod wheel and pitch bend post events, and in that order.
    processor->setParameter (186, 1.0f);
    processor->setParameter (441, 0.5f);
    processor->setParameter (192, 0.0f); // other controllers post nothing

    const auto events = takeEvents();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (fieldsOf (events[0]), std::make_tuple (18u, 1u, 1u, 127u));
    // The pitch bend event carries 8182 / 128 = 63, the upper seven bits, while the mod wheel
    // event carries its whole 127.
    EXPECT_EQ (fieldsOf (events[1]), std::make_tuple (19u, 1u, 0u, 8182u / 128u));
}

TEST_F (ProcessorWithSynth, BankIsRememberedThenProgramSendsBankSelectAndProgramChange)
{
    processor->setParameter (HostParameterTable::bankIndex, 0.5f); // 3.5 goes to the even 4: F1
    EXPECT_EQ (processor->hostParameterValues[HostParameterTable::bankIndex].load(), 4);
    EXPECT_EQ (processor->midiState.currentBank.load(), 4);
    EXPECT_EQ (processor->getParameterText (HostParameterTable::bankIndex), "F1");
    // Choosing a bank only records it: no MIDI goes out and no event is posted until a program is
    // chosen.
    EXPECT_TRUE (receivesNothingWithin (150));
    EXPECT_TRUE (takeEvents().empty());

    // 3/127 selects program 3, which sends controller 32 with the remembered bank 4 before program
    // change 3.
    processor->setParameter (HostParameterTable::programIndex, 3.0f / 127.0f);
    EXPECT_EQ (received (2), (std::vector<Bytes> { { 0xb0, 32, 4 }, { 0xc0, 3 } }));
    // Eight banks are loaded, so bank 4 exists, and the edit buffer now holds its program 3.
    ASSERT_EQ (processor->midiState.banks.size(), 8);

    const auto& f1 = *processor->midiState.banks[4];
    EXPECT_EQ (processor->midiState.workingBank->getEditBufferRecord(), f1.programAt (3));
    EXPECT_EQ (processor->midiState.currentProgram.load(), 3);
    // The text numbers the program from one, so 3 shows as 004, after the bank name.
    EXPECT_EQ (processor->getParameterText (HostParameterTable::programIndex), "F1:004 " + f1.programNameAt (3));
    // The program choice posts a single event, of type 33.
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32> { 33 }));
}

TEST_F (ProcessorWithSynth, ProgramTextNamesTheProgramOfTheChosenBank)
{
    // Values go straight into the stored array, past setParameter, so only the text is tested:
    // bank 5 reads F2 and program 120 reads 121.
    processor->hostParameterValues[HostParameterTable::bankIndex] = 5;
    processor->hostParameterValues[HostParameterTable::programIndex] = 120;
    ASSERT_EQ (processor->midiState.banks.size(), 8);
    EXPECT_EQ (processor->getParameterText (HostParameterTable::programIndex),
               "F2:121 " + processor->midiState.banks[5]->programNameAt (120));

    // A bank value that names none of the eight banks leaves bank and name empty.
    processor->hostParameterValues[HostParameterTable::bankIndex] = 20;
    EXPECT_EQ (processor->getParameterText (HostParameterTable::programIndex), ":121 ");
}

TEST_F (ProcessorWithSynth, ChannelSettingSeventeenSendsNothingButValuesAndDisplaysFollow)
{
    // With setting 17 nothing is sent, yet the values are rounded and stored as usual and the two
    // display events still post.
    processor->midiState.midiChannel = 17;

    processor->setParameter (186, 1.0f);
    processor->setParameter (192, 0.5f);
    processor->setParameter (373, 1.0f);
    processor->setParameter (441, 0.5f);
    processor->setParameter (442, 0.5f);

    EXPECT_TRUE (receivesNothingWithin (200));
    EXPECT_EQ (processor->hostParameterValues[186].load(), 127);
    EXPECT_EQ (processor->hostParameterValues[192].load(), 64);
    EXPECT_EQ (processor->hostParameterValues[373].load(), 127);
    EXPECT_EQ (processor->hostParameterValues[441].load(), 8182);
    EXPECT_EQ (processor->hostParameterValues[442].load(), 64);
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32> { 18, 19 }));
}

TEST_F (ProcessorWithSynth, ChannelSettingSixteenUsesTheLastChannel)
{
    // Setting 16 puts 0xf in the low nibble of each status byte: 0xbf, 0xaf and 0xdf.
    processor->midiState.midiChannel = 16;
    processor->setParameter (192, 1.0f);
    processor->setParameter (373, 1.0f);
    processor->setParameter (442, 1.0f);
    EXPECT_EQ (received (3), (std::vector<Bytes> { { 0xbf, 7, 127 }, { 0xaf, 60, 127 }, { 0xdf, 127 } }));
}

TEST_F (ProcessorWithSynth, NothingIsSentWhileNoOutputIsOpen)
{
    auto& ports = *processor->midiState.portHandler;
    // With the output closed, the writes have nowhere to go, but the edit buffer still takes 0.5 ×
    // 164 = 82 and volume 63.5 rounds to 64.
    ports.closeDevice (false, ports.openOutputIndex);

    processor->setParameter (flterFreq, 0.5f);
    processor->setParameter (192, 0.5f);
    processor->setParameter (441, 0.5f);

    EXPECT_TRUE (receivesNothingWithin (150));
    EXPECT_EQ (processor->midiState.workingBank->editBuffer[flterFreq], 82);
    EXPECT_EQ (processor->hostParameterValues[192].load(), 64);
}

//==============================================================================
TEST_F (ProcessorWithSynth, EditorChangeGoesOutAtOnceAndItsEchoSendsNothingMore)
{
    // Even with the 128 ms latency set, an editor change must leave within 20 ms.
    processor->midiState.latencyMode = 403;

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // The third argument marks a menu choice, which ends the host gesture at once; the fourth asks
    // for the change to be sent.
    processor->setParameterFromEditor (flterFreq, 50, true, true);

    EXPECT_EQ (received (4), (std::vector<Bytes> { cc (0, 99, 0), cc (0, 98, flterFreqNrpn), cc (0, 6, 0), cc (0, 38, 50) }));
    EXPECT_LT (synth.getReceived().front().sentMs - before, 20.0);

    // The framework's own call of setParameter found the value in place: no second NRPN, no second event.
    runMessageLoopFor (250);
    EXPECT_EQ (synth.getReceivedBytes().size(), 4u);
    const auto events = takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (fieldsOf (events[0]), std::make_tuple (23u, 0u, (juce::uint32) flterFreq, 50u));

    // The host hears exactly one change, 50/164, bracketed by begin and end because it was a menu
    // choice.
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].index, flterFreq);
    EXPECT_FLOAT_EQ (host.changes[0].value, 50.0f / flterFreqMax);
    EXPECT_EQ (host.log, (std::vector<juce::String> { "begin 20", "change 20", "end 20" }));
}

TEST_F (ProcessorWithSynth, EditorChangeWithoutSendStaysInThePlugIn)
{
    // With sending off, the byte changes and the host is told, but nothing reaches the
    // synthesizer.
    processor->setParameterFromEditor (flterFreq, 60, true, false);
    EXPECT_TRUE (receivesNothingWithin (150));
    EXPECT_EQ (processor->midiState.workingBank->editBuffer[flterFreq], 60);
    EXPECT_EQ (host.changes.size(), 1u);

    // Index -1 and index 184 are refused: nothing is sent and the host hears no further change.
    processor->setParameterFromEditor (-1, 60, true, true);
    processor->setParameterFromEditor (184, 60, true, true);
    EXPECT_TRUE (receivesNothingWithin (100));
    EXPECT_EQ (host.changes.size(), 1u);
}

TEST_F (ProcessorWithSynth, TwoDragsAHundredMillisecondsApartFormOneGesture)
{
    // A drag keeps its gesture open; the second change, 100 ms later, lands inside the 200 ms
    // quiet time, so the host sees a single begin.
    processor->setParameterFromEditor (flterFreq, 10, false, true);
    runMessageLoopFor (100);
    processor->setParameterFromEditor (flterFreq, 11, false, true);

    EXPECT_EQ (host.begins, (std::vector<int> { flterFreq }));
    EXPECT_TRUE (host.ends.empty());

    // Waits up to 2000 ms for the quiet time to end the gesture and clear index 20's open flag.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ! host.ends.empty(); }, 2000));
    EXPECT_EQ (host.log, (std::vector<juce::String> { "begin 20", "change 20", "change 20", "end 20" }));
    EXPECT_FALSE (processor->gestureOpen[(size_t) flterFreq]);

    // A later drag opens a gesture of its own.
    processor->setParameterFromEditor (flterFreq, 12, false, true);
    EXPECT_EQ (host.begins.size(), 2u);
}

TEST_F (ProcessorWithSynth, AMenuChoiceEndsItsGestureAtOnceEvenInsideADrag)
{
    // A menu choice alone brackets its change with begin and end within the same call.
    processor->setParameterFromEditor (73, 5, true, true);
    EXPECT_EQ (host.log, (std::vector<juce::String> { "begin 73", "change 73", "end 73" }));

    host.clear();
    processor->setParameterFromEditor (flterFreq, 10, false, true);
    processor->setParameterFromEditor (flterFreq, 20, true, true);
    EXPECT_EQ (host.log, (std::vector<juce::String> { "begin 20", "change 20", "change 20", "end 20" }));

    // The timer that the drag started finds the gesture already ended.
    runMessageLoopFor (300);
    // After 300 ms the pending end from the drag has found the gesture closed, so the host still
    // has one end.
    EXPECT_EQ (host.ends.size(), 1u);
}

//==============================================================================
TEST_F (ProcessorWithSynth, ParameterChangesFromTheSynthesizerReachTheHostAndNeverGoBack)
{
    // Five inputs, each with its host index: NRPN 15 to 20, mod wheel to 186, polyphonic
    // aftertouch to 373, channel pressure to 442, pitch wheel to 441.
    synth.sendNrpn (flterFreqNrpn, 77);
    synth.send (juce::MidiMessage::controllerEvent (1, 1, 90));          // mod wheel
    synth.send (juce::MidiMessage::aftertouchChange (1, 60, 33));        // polyphonic aftertouch
    synth.send (juce::MidiMessage::channelPressureChange (1, 44));
    synth.send (juce::MidiMessage::pitchWheel (1, 16383));               // above the bend scale
    ASSERT_TRUE (synth.waitUntilIdle());
    // Clearing once the synthesizer is idle leaves only what the processor sends back from here
    // on.
    synth.clearReceived();

    ASSERT_TRUE (runMessageLoopUntil ([this] { return host.changes.size() >= 5; }));

    std::map<int, float> told;
    for (const auto& c : host.changes)
        told[c.index] = c.value;

    EXPECT_FLOAT_EQ (told.at (flterFreq), 77.0f / flterFreqMax);
    EXPECT_FLOAT_EQ (told.at (186), 90.0f / 127.0f);
    EXPECT_FLOAT_EQ (told.at (373), 33.0f / 127.0f);
    EXPECT_FLOAT_EQ (told.at (442), 44.0f / 127.0f);
    EXPECT_EQ (told.at (441), 1.0f); // 16383 / 16363 is shown as at most 1

    EXPECT_EQ (processor->midiState.workingBank->editBuffer[flterFreq], 77);
    // The raw 16383 is kept as received, while the host value and getParameter stop at 1.
    EXPECT_EQ (processor->hostParameterValues[441].load(), 16383);
    EXPECT_EQ (processor->hostParameterValues[186].load(), 90);
    EXPECT_EQ (processor->getParameter (441), 1.0f);

    // Each change from the synthesizer opens a host gesture for its own index.
    for (int index : { flterFreq, 186, 373, 441, 442 })
        EXPECT_TRUE (processor->gestureOpen[(size_t) index]) << index;

    // The host echoes what it was told: nothing of it goes back to the synthesizer.
    for (const auto& c : host.changes)
        processor->setParameter (c.index, c.value);

    EXPECT_TRUE (receivesNothingWithin (250));

    // The gestures end 200 ms after the last change.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return host.ends.size() == 5; }, 2000));
    for (int index : { flterFreq, 186, 373, 441, 442 })
        EXPECT_FALSE (processor->gestureOpen[(size_t) index]) << index;
}

TEST_F (ProcessorWithSynth, DrainedProgramParameterPostsItsEventButNoOtherDoes)
{
    synth.sendNrpn (flterFreqNrpn, 30);
    synth.send (juce::MidiMessage::channelPressureChange (1, 99));
    ASSERT_TRUE (synth.waitUntilIdle());
    ASSERT_TRUE (runMessageLoopUntil ([this] { return host.changes.size() >= 2; }));

    // Only type-23 events are kept: the NRPN posts one, while channel pressure is stored at 442
    // and posts none of this type.
    std::vector<juce::uint64> programParameterEvents;
    for (auto w : takeEvents())
        if (StateEvent::getType (w) == 23)
            programParameterEvents.push_back (w);

    ASSERT_EQ (programParameterEvents.size(), 1u);
    EXPECT_EQ (fieldsOf (programParameterEvents[0]), std::make_tuple (23u, 0u, (juce::uint32) flterFreq, 30u));
    EXPECT_EQ (processor->hostParameterValues[442].load(), 99);
}

TEST_F (ProcessorWithSynth, OutOfRangeValuesFromTheSynthesizerAreShownAtMostFullAndNotEchoed)
{
    // A 14-bit value for a parameter whose largest value is 164: the edit buffer keeps its low eight bits.
    synth.sendNrpn (flterFreqNrpn, 300);
    synth.send (juce::MidiMessage::controllerEvent (1, 32, 20)); // bank select naming no bank
    ASSERT_TRUE (synth.waitUntilIdle());
    synth.clearReceived();
    // Waits until the host has heard both the bank-select value at index 217 and the filter value.
    ASSERT_TRUE (runMessageLoopUntil ([this] {
        return std::count_if (host.changes.begin(), host.changes.end(), [] (auto& c) { return c.index == 217; }) > 0
            && std::count_if (host.changes.begin(), host.changes.end(), [] (auto& c) { return c.index == flterFreq; }) > 0;
    }));

    for (const auto& c : host.changes)
    {
        EXPECT_GE (c.value, 0.0f);
        EXPECT_LE (c.value, 1.0f);
        // Every value the host hears lies in 0..1, and writing each one back must send nothing.
        processor->setParameter (c.index, c.value);
    }

    EXPECT_TRUE (receivesNothingWithin (250));
    // 300 & 0xff leaves 44 in the edit buffer; index 217 keeps 20 while showing 1.0, and the text
    // at 184 begins with ':'.
    EXPECT_EQ (processor->midiState.workingBank->editBuffer[flterFreq], 300 & 0xff);
    EXPECT_EQ (processor->hostParameterValues[217].load(), 20);
    EXPECT_EQ (processor->getParameter (217), 1.0f);
    EXPECT_TRUE (processor->getParameterText (184).startsWith (":"));
}

TEST_F (ProcessorWithSynth, DestroyingTheProcessorEndsEveryOpenGestureOnce)
{
    // Two drags leave gestures open on 20 and 21; the menu choice on 73 closes its own at once,
    // and clearing the log keeps only what destruction reports.
    processor->setParameterFromEditor (flterFreq, 10, false, true);
    processor->setParameterFromEditor (21, 10, false, true);
    processor->setParameterFromEditor (73, 4, true, true);
    host.clear();

    processor.reset(); // the recorder stays registered until the end

    std::vector<int> ends = host.ends;
    std::sort (ends.begin(), ends.end());
    // Destruction ends each gesture still open exactly once, so 73 does not appear.
    EXPECT_EQ (ends, (std::vector<int> { flterFreq, 21 }));
}

//==============================================================================
TEST_F (ProcessorWithSynth, EveryParameterIsDiscreteWithOneStepPerValue)
{
    struct Case
    {
        int index;
        int steps;
    };

    // Steps count every integer value, the largest plus one: 0..164 gives 165 and the bend scale
    // 0..16363 gives 16364.
    const Case cases[] = {
        { 0, 121 },  { 4, 2 },     { 20, 165 },   { 25, 255 },   { 99, 128 },   { 101, 251 },
        { 120, 128 }, { 136, 127 }, { 183, 127 }, { 184, 128 },  { 185, 128 },  { 192, 128 },
        { 217, 8 },  { 313, 128 },  { 441, 16364 }, { 442, 128 },
    };

    // The step, discreteness, automatability and default-value queries are deprecated JUCE calls,
    // so their warnings are silenced around them.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    for (const auto& c : cases)
        EXPECT_EQ (processor->getParameterNumSteps (c.index), c.steps) << c.index;

    for (int index = 0; index < HostParameterTable::numParameters; ++index)
        EXPECT_TRUE (processor->isParameterDiscrete (index)) << index;

    // Only the listed indices may be non-automatable; any other index that turns up fails the
    // comparison.
    std::vector<int> notAutomatable;
    for (int index = 0; index < HostParameterTable::numParameters; ++index)
        if (! processor->isParameterAutomatable (index))
            notAutomatable.push_back (index);

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    EXPECT_EQ (notAutomatable, (std::vector<int> { 99, 100, 111, 112, 113, 114, 115, 116, 117, 118, 119 }));
}

TEST_F (ProcessorWithSynth, DefaultsAreWhatAFreshInstanceShowsAndAResetGivesThemBack)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    const auto defaultOf = [this] (int index) { return processor->getParameterDefaultValue (index); };

    // A fresh instance holds the default program and the starting values: exactly its defaults.
    for (int index = 0; index < HostParameterTable::numParameters; ++index)
        ASSERT_EQ (processor->getParameter (index), defaultOf (index)) << index;

    // A 0..250 scale matches index 101's 251 steps.
    EXPECT_FLOAT_EQ (defaultOf (101), 120.0f / 250.0f); // the default program's tempo
    EXPECT_FLOAT_EQ (defaultOf (192), 100.0f / 127.0f); // the volume starts at 100
    EXPECT_EQ (defaultOf (441), 0.0f);
    EXPECT_EQ (defaultOf (443), 0.0f);

    // Moved away and reset by the host: each program parameter gets the default program's byte back.
    const auto& defaultProgram = DRD_Program().getRecord();

    // Each program parameter goes first to the far end of its range, 0 when its default is above
    // the middle and 1 otherwise, so the reset really changes it.
    for (int index = 0; index < HostParameterTable::numProgramParameters; ++index)
    {
        processor->setParameter (index, defaultOf (index) > 0.5f ? 0.0f : 1.0f);
        ASSERT_NE (processor->getParameter (index), defaultOf (index)) << index;
        processor->setParameter (index, defaultOf (index));
        // The reset must restore the default program's exact byte in the edit buffer, not just a
        // nearby value.
        ASSERT_EQ ((int) processor->midiState.workingBank->editBuffer[index], (int) defaultProgram.bytes[(size_t) index])
            << index;
        ASSERT_EQ (processor->getParameter (index), defaultOf (index)) << index;
    }

    // The host-only indices, from the program index onward, come back to their starting values in
    // the same way.
    for (int index = HostParameterTable::programIndex; index < HostParameterTable::numParameters; ++index)
    {
        processor->setParameter (index, defaultOf (index) > 0.5f ? 0.0f : 1.0f);
        processor->setParameter (index, defaultOf (index));
        ASSERT_EQ (processor->hostParameterValues[(size_t) index].load(), HostParameterTable::startingValue (index))
            << index;
    }

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // The resets reached the synthesizer like any other host write.
    EXPECT_TRUE (synth.waitForReceived (4, 3000));
}
