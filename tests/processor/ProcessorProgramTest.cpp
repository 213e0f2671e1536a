/*
 * Checks the processor's program list, parameter defaults, sample-rate preparation, MIDI latency
 * lookup, first editor size and channel naming. Tests that need a running instance use the
 * ProcessorWithSynth fixture. Its takeEvents and receivesNothingWithin report what reached the
 * simulated synthesizer. The static helpers midiLatencyMsFor and firstEditorSizeFor are checked
 * with plain TESTs against tables of cases.
 */
#include "ProcessorFixture.h"

using namespace tessel::test;

TEST_F (ProcessorWithSynth, FreshInstanceHasTheDefaultWorkingBankAndStartingValues)
{
    EXPECT_EQ (processor->getNumPrograms(), 128);
    EXPECT_EQ (processor->getNumParameters(), 443);
    EXPECT_EQ (processor->getLatencySamples(), 0);

    // Every program starts with the same name, padded with spaces to 16 characters.
    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (processor->getProgramName (p), "Untitled        ") << p;

    // Indices outside 0–127, on either side, give an empty name rather than failing.
    EXPECT_EQ (processor->getProgramName (128), juce::String());
    EXPECT_EQ (processor->getProgramName (-1), juce::String());

    // Of the host parameters from 184 to 442, only 192 starts non-zero, at 100.
    for (int index = 184; index < 443; ++index)
        ASSERT_EQ (processor->hostParameterValues[(size_t) index].load(), index == 192 ? 100 : 0) << index;

    EXPECT_EQ (processor->getParameterText (192), "100");
    // The normalized value is the stored value over 127, so 100 gives 100/127.
    EXPECT_FLOAT_EQ (processor->getParameter (192), 100.0f / 127.0f);
    EXPECT_EQ (processor->getParameterText (217), "U1");
    ASSERT_EQ (processor->midiState.banks.size(), 8);
    // Parameter 184 shows the bank label, the 1-based program number and that program's name from
    // the first of the eight banks.
    EXPECT_EQ (processor->getParameterText (184), "U1:001 " + processor->midiState.banks[0]->programNameAt (0));
    // Index 443 is one past the last parameter, so like -1 it gives empty text and 0.
    EXPECT_EQ (processor->getParameterText (443), juce::String());
    EXPECT_EQ (processor->getParameter (443), 0.0f);
    EXPECT_EQ (processor->getParameter (-1), 0.0f);
}

TEST_F (ProcessorWithSynth, ANewInstanceReportsProgramZeroAndThenStoresIt)
{
    // A hostProgram of -1 means nothing has been selected yet. The first getCurrentProgram reports
    // 0 and writes it back.
    EXPECT_EQ (processor->midiState.hostProgram.load(), -1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->midiState.hostProgram.load(), 0);
}

TEST_F (ProcessorWithSynth, SettingTheCurrentProgramLoadsItWithoutSendingAnything)
{
    auto& bank = *processor->midiState.workingBank;
    bank.setProgramName (5, "Fifth");
    bank.setProgramCategory (5, 9);

    processor->setCurrentProgram (5);

    EXPECT_EQ (processor->getCurrentProgram(), 5);
    // Selecting a program copies its stored record into the edit buffer, name included.
    EXPECT_EQ (bank.getEditBufferRecord(), bank.programAt (5));
    EXPECT_EQ (bank.getEditBufferName(), "Fifth           ");
    // The fixture sees exactly two events, of types 33 then 32. Within 150 ms, nothing reaches the
    // synthesizer.
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32> { 33, 32 }));
    EXPECT_TRUE (receivesNothingWithin (150));

    // Outside the 128 programs nothing changes.
    processor->setCurrentProgram (128);
    processor->setCurrentProgram (-1);
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ProcessorWithSynth, RenamingAProgramMakesItCurrentAndReloadsTheEditBuffer)
{
    // Names are cut to 16 characters. Renaming also selects program 3 and reloads its record,
    // raising one event.
    processor->changeProgramName (3, "A name that is far too long");

    EXPECT_EQ (processor->getProgramName (3), "A name that is f");
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    EXPECT_EQ (processor->midiState.workingBank->getEditBufferName(), "A name that is f");
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32> { 33 }));

    processor->changeProgramName (200, "Nowhere");
    // An out-of-range rename leaves the bank at 32768 bytes, that is 128 programs of 256 bytes
    // each, and keeps program 3 current.
    EXPECT_EQ (processor->midiState.workingBank->bank.size(), 32768);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
}

TEST_F (ProcessorWithSynth, PrepareStoresTheWholeHertzAndItsIndex)
{
    struct Case
    {
        double rate;
        double stored;
        int index;
    };

    // The stored rate drops the fraction, so 48000.5 becomes 48000 with index 1. Rates of 44100
    // and below share index 0.
    const Case cases[] = {
        { 48000.0, 48000.0, 1 }, { 44100.0, 44100.0, 0 }, { 22050.0, 22050.0, 0 }, { 48000.5, 48000.0, 1 },
        { 88200.0, 88200.0, 2 }, { 96000.0, 96000.0, 3 }, { 176400.0, 176400.0, 4 }, { 192000.0, 192000.0, 5 },
    };

    for (const auto& c : cases)
    {
        processor->prepareToPlay (c.rate, 256);
        EXPECT_EQ (processor->midiState.sampleRate.load(), c.stored) << c.rate;
        EXPECT_EQ (processor->midiState.rateIndex.load(), c.index) << c.rate;
        // Preparing never reports any latency to the host.
        EXPECT_EQ (processor->getLatencySamples(), 0);
    }
}

TEST_F (ProcessorWithSynth, PrepareAndReleaseEmptyTheNotesWaitingForTheHost)
{
    // The synthesizer's note-on lands in hostNoteBuffer. A held-note flag is then set by hand so
    // that its clearing can be seen.
    synth.send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    ASSERT_TRUE (synth.waitUntilIdle());
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        ASSERT_FALSE (processor->midiState.hostNoteBuffer.isEmpty());
        processor->midiState.heldNoteFlags.set (5, 1);
    }

    // Releasing empties the waiting notes and zeroes the flags, keeping all 128 of them.
    processor->releaseResources();
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        EXPECT_TRUE (processor->midiState.hostNoteBuffer.isEmpty());
        EXPECT_EQ (processor->midiState.heldNoteFlags.size(), 128);
        EXPECT_EQ (processor->midiState.heldNoteFlags[5], 0);
    }
}

TEST (TesselAudioProcessorLatency, LookupByModeAndRate)
{
    const int seven[] = { 1, 2, 3, 4, 5, 6, 77 };
    const int six[] = { 1, 2, 3, 4, 5, 6 };

    struct Case
    {
        int mode;
        int rateIndex;
        const int* user;
        int numUser;
        int expected;
    };

    // Modes 400–403 use a table per rate index, except that mode 400 reads the seventh user value
    // and gives 0 without it. Modes 0–99 read the user value at the rate index, for example index
    // 3 gives 4. An index beyond the user count or the table gives 0.
    const Case cases[] = {
        { 403, 1, seven, 7, 128 }, { 403, 0, seven, 7, 138 }, { 402, 3, seven, 7, 31 },
        { 401, 5, seven, 7, 20 },  { 402, 0, seven, 7, 67 },   { 400, 2, seven, 7, 77 },
        { 400, 2, six, 6, 0 },     // no seventh user value
        { 404, 2, seven, 7, 0 },   { 100, 2, seven, 7, 0 },    // other modes above 99
        { 0, 3, seven, 7, 4 },     { 99, 5, seven, 7, 6 },     // user value of the rate index
        { 0, 5, six, 5, 0 },       { 403, 6, seven, 7, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TesselAudioProcessor::midiLatencyMsFor (c.mode, c.rateIndex, c.user, c.numUser), c.expected)
            << "mode " << c.mode << " rate index " << c.rateIndex;
}

TEST_F (ProcessorWithSynth, LatencyFollowsTheSampleRate)
{
    // prepareToPlay updates the rate index, so mode 403 follows the rate: 138 ms at 44100 and 128
    // ms at 48000.
    processor->midiState.latencyMode = 403;
    processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor->midiLatencyMs(), 138);
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->midiLatencyMs(), 128);
}

TEST (TesselAudioProcessorEditorSize, FirstSizeFromTheMainDisplaysUsableWidth)
{
    // A usable width of 1191 or more gives 1191×700. Anything narrower, including 0, gives
    // 1012×595.
    EXPECT_EQ (TesselAudioProcessor::firstEditorSizeFor (1440), juce::Point<int> (1191, 700));
    EXPECT_EQ (TesselAudioProcessor::firstEditorSizeFor (1191), juce::Point<int> (1191, 700));
    EXPECT_EQ (TesselAudioProcessor::firstEditorSizeFor (1190), juce::Point<int> (1012, 595));
    EXPECT_EQ (TesselAudioProcessor::firstEditorSizeFor (0), juce::Point<int> (1012, 595));

    InProcessMidi midi;
    InProcessMidi::Installed use (midi);

    TesselAudioProcessor wide (hostFactsWithDisplayWidth (1191));
    EXPECT_EQ (wide.editorWidth, 1191);
    EXPECT_EQ (wide.editorHeight, 700);

    TesselAudioProcessor narrow (hostFactsWithDisplayWidth (1190));
    EXPECT_EQ (narrow.editorWidth, 1012);
    EXPECT_EQ (narrow.editorHeight, 595);

    // With no main display reported, the width is 0, which falls back to the smaller size.
    ProcessorHostFacts noMainDisplay;
    noMainDisplay.mainDisplayUsableWidth = [] { return 0; };
    TesselAudioProcessor none (noMainDisplay);
    EXPECT_EQ (none.editorWidth, 1012);
    EXPECT_EQ (none.editorHeight, 595);
}

TEST (TesselAudioProcessorIdentity, ChannelNamesAndPairs)
{
    InProcessMidi midi;
    InProcessMidi::Installed use (midi);
    TesselAudioProcessor processor (hostFactsWithDisplayWidth (1440));

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getInputChannelName (1), "2");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");
    EXPECT_TRUE (processor.isInputChannelStereoPair (0));
    EXPECT_TRUE (processor.isOutputChannelStereoPair (7));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    EXPECT_FALSE (processor.isMidiEffect());
}
