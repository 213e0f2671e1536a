/*
 * Checks the instrument edition's parameters and saved state as a host sees them. This covers the
 * ids, names, automation flags, steps and defaults of its parameters, the texts of a fresh
 * instance, its 128 programs, and the byte layout of its component state. The helpers unwrap
 * TestHost::saveState's blob as XML and decode the IComponent element's base64 text as the
 * component state; they can also write an edited component state back for restoreState. That state
 * is a 15-byte header text, a 10-byte version text, then 128 program records of 256 bytes from
 * offset 25, each with a 16-character name at offset 184.
 */
#include "HostFixture.h"

#include <map>

namespace
{
/** The instrument edition loaded into the test host, as a DAW holds it. */
class HostedInstrument : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto error = host.load (juce::File (instrumentEdition.bundlePath));
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    void TearDown() override { host.unload(); }

    juce::AudioPluginInstance& plugin() { return *host.getInstance(); }

    /** The plug-in's parameters by their host id. */
    std::map<int, juce::AudioProcessorParameter*> parametersById()
    {
        std::map<int, juce::AudioProcessorParameter*> byId;

        for (auto* p : plugin().getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                byId[hosted->getParameterID().getIntValue()] = p;

        return byId;
    }

    TestHost host;
};

/** The component state inside what the host stores: the processor's bank chunk followed by the
    framework's own block. */
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& saved)
{
    juce::MemoryBlock component;

    // If the blob isn't framework XML or has no IComponent element, the result stays empty, which
    // the callers' size assertions then catch.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

/** The saved state with its component state replaced. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& saved, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    // Expects a blob from saveState that carries an IComponent element.
    jassert (xml != nullptr);
    auto* element = xml->getChildByName ("IComponent");
    // The old text is removed first, so the new base64 replaces it rather than being appended to
    // it.
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

juce::String textAt (const juce::MemoryBlock& block, int offset, int length)
{
    // There is no bounds check: callers keep offset + length inside the block, which is why the
    // tests assert a minimum size before reading.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + offset, length);
}

// Program names are stored as exactly 16 characters, padded with blanks.
const juce::String untitled = "Untitled        "; // "Untitled" and eight blanks
} // namespace

TEST_F (HostedInstrument, Shows443ParametersWithTheirNames)
{
    const auto byId = parametersById();

    // The unused program-parameter slots are named but kept out of the host's automation.
    int own = 0;
    for (const auto& [id, p] : byId)
        if (p->isAutomatable() && p->getName (100) != "Bypass" && p->getName (100) != "Program")
            ++own;

    // Parameters named Bypass or Program are skipped by name, so only the plug-in's own
    // automatable ones are counted, against 443 less the 11 kept out of automation.
    EXPECT_EQ (own, 443 - 11);

    for (int id : { 99, 100, 111, 115, 119 })
    {
        EXPECT_EQ (byId.at (id)->getName (100), "Unused " + juce::String (id));
        EXPECT_FALSE (byId.at (id)->isAutomatable()) << id;
    }

    // Samples the first and last id of each run. Sequencer steps take 4 × 16 = 64 ids from 120 to
    // 183, CC# 0 to 127 take 185 + 127 = 312, and AT# 0 to 127 take 313 + 127 = 440.
    const std::pair<int, const char*> names[] = {
        { 0, "OSC1 FREQ" },     { 98, "PushIt Sw Mode" }, { 101, "BPM Tempo" },  { 120, "Seq 1 Step 1" },
        { 183, "Seq 4 Step 16" }, { 184, "PROGRAM" }, { 185, "CC# 0" },          { 186, "MOD WHEEL" },
        { 192, "VOLUME" },      { 217, "BANK" },      { 312, "CC# 127" },        { 313, "AT# 0" },
        { 440, "AT# 127" },     { 441, "PITCHBEND" }, { 442, "CHANNELPRESS" },
    };

    for (const auto& [id, name] : names)
    {
        // The count is checked first because map::at throws for a missing id.
        ASSERT_EQ (byId.count (id), 1u) << id;
        EXPECT_EQ (byId.at (id)->getName (100), juce::String (name)) << id;
        EXPECT_TRUE (byId.at (id)->isAutomatable()) << id;
    }

    // Every id from 0 to 442 must be present and named, including those not sampled above.
    for (int id = 0; id < 443; ++id)
    {
        ASSERT_EQ (byId.count (id), 1u) << id;
        EXPECT_TRUE (byId.at (id)->getName (100).isNotEmpty()) << id;
    }
}

TEST_F (HostedInstrument, ShowsDiscreteParametersWithTheirStepsAndDefaults)
{
    const auto byId = parametersById();

    struct Case
    {
        int id;
        int steps;
        float defaultValue;
    };

    // Defaults: the default program's values (C2 is 24 of 120, SAW 1 of 103, ON, 120 bpm of 250, a first
    // sequencer step of 0), the volume's 100 and 0 for the others.
    const Case cases[] = {
        { 0, 121, 24.0f / 120.0f },  { 2, 104, 1.0f / 103.0f }, { 4, 2, 1.0f },      { 101, 251, 120.0f / 250.0f },
        { 120, 128, 0.0f },          { 184, 128, 0.0f },        { 192, 128, 100.0f / 127.0f },
        { 217, 8, 0.0f },            { 441, 16364, 0.0f },      { 442, 128, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Tags any failure in this loop with the case's id.
        SCOPED_TRACE (c.id);
        auto& p = *byId.at (c.id);
        EXPECT_TRUE (p.isDiscrete());
        EXPECT_EQ (p.getNumSteps(), c.steps);
        EXPECT_NEAR (p.getDefaultValue(), c.defaultValue, 1.0e-6);
    }

    // A fresh instance shows exactly its defaults.
    for (const auto& [id, p] : byId)
        if (id < 443)
            ASSERT_NEAR (p->getValue(), p->getDefaultValue(), 1.0e-6) << id;
}

TEST_F (HostedInstrument, ResetToDefaultGivesTheDefaultProgramsValueBack)
{
    const auto byId = parametersById();
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    // After each write, one 512-sample block is processed with cleared audio and no MIDI, so the
    // value has passed through processing before its text is read.
    const auto write = [&] (int id, float value)
    {
        byId.at (id)->setValueNotifyingHost (value);
        audio.clear();
        midi.clear();
        host.processBlock (audio, midi);
    };

    const std::pair<int, const char*> fresh[] = { { 0, "C2" }, { 2, "SAW" }, { 101, "120 bpm" }, { 192, "100" } };

    for (const auto& [id, text] : fresh)
    {
        SCOPED_TRACE (id);
        // 0.9 lies away from each of these defaults (0.2, about 0.0097, 0.48, about 0.787). The
        // ASSERT_NE confirms the value really moved before it is set back.
        write (id, 0.9f);
        ASSERT_NE (byId.at (id)->getCurrentValueAsText(), text);

        write (id, byId.at (id)->getDefaultValue());
        EXPECT_EQ (byId.at (id)->getCurrentValueAsText(), text);
    }
}

TEST_F (HostedInstrument, FreshInstanceShowsTheDefaultProgramAndStartingValues)
{
    const auto byId = parametersById();
    const auto text = [&] (int id) { return byId.at (id)->getCurrentValueAsText(); };

    // The program parameters show the built-in default program.
    EXPECT_EQ (text (0), "C2");
    EXPECT_EQ (text (2), "SAW");
    EXPECT_EQ (text (4), "ON");
    // The trailing blank is part of the expected text.
    EXPECT_EQ (text (94), "Low Note ");
    EXPECT_EQ (text (101), "120 bpm");
    EXPECT_FLOAT_EQ (byId.at (101)->getValue(), 0.48f);
    EXPECT_EQ (text (102), "8th Note");
    EXPECT_EQ (text (107), "Osc 1 Freq");
    EXPECT_EQ (text (120), "0");

    // The others start at 0, the volume at 100; the program shows the first program of U1.
    EXPECT_TRUE (text (184).startsWith ("U1:001 ")) << text (184);
    // "U1:001 " is 7 characters, followed by the 16-character padded program name: 23 in all.
    EXPECT_EQ (text (184).length(), 7 + 16);
    EXPECT_EQ (text (185), "0");
    EXPECT_EQ (text (186), "0");
    EXPECT_EQ (text (192), "100");
    EXPECT_FLOAT_EQ (byId.at (192)->getValue(), 100.0f / 127.0f);
    EXPECT_EQ (text (217), "U1");
    EXPECT_EQ (text (313), "0");
    EXPECT_EQ (text (441), "0");
    EXPECT_EQ (text (442), "0");
}

TEST_F (HostedInstrument, Has128ProgramsNamedUntitled)
{
    auto& p = plugin();
    ASSERT_EQ (p.getNumPrograms(), 128);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (p.getProgramName (i), untitled) << i;

    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST_F (HostedInstrument, SavedStateHoldsTheBankChunkFollowedByTheFrameworksBlock)
{
    // The minimum size of 33050 comes from 25 header bytes, 128 × 256 = 32768 program bytes, a
    // 256-byte current-program block and one index byte: 25 + 32768 + 256 + 1. GT, because the
    // framework's block follows.
    const auto component = componentStateOf (host.saveState());
    ASSERT_GT ((int) component.getSize(), 33050);

    EXPECT_EQ (textAt (component, 0, 15), "DiradPluginBank");
    EXPECT_EQ (textAt (component, 15, 10), "Version100");

    const auto* bytes = static_cast<const juce::uint8*> (component.getData());

    // Program p's name sits at 25 + 256·p + 184. For example, program 1's name starts at 465.
    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (textAt (component, 25 + 256 * p + 184, 16), untitled) << p;

    // The current-program block is the stored program 0, and the index byte says 0.
    EXPECT_EQ (std::memcmp (bytes + 25, bytes + 32793, 256), 0);
    EXPECT_EQ (bytes[33049], 0);

    // Behind the chunk the framework keeps its own block, which it removes again on restore.
    EXPECT_TRUE (textAt (component, (int) component.getSize() - 15, 15) == "JUCEPrivateData");
}

TEST_F (HostedInstrument, StateSavedFromOneInstanceGivesASecondOneTheSame128Programs)
{
    // Give the first instance programs of its own through a restore of an edited state.
    auto component = componentStateOf (host.saveState());
    ASSERT_GE ((int) component.getSize(), 33050);

    // For example, nameOf (7) is "Program 7" padded with blanks to 16 characters, the width the
    // records store.
    const auto nameOf = [] (int p) { return ("Program " + juce::String (p)).paddedRight (' ', 16); };

    for (int p = 0; p < 128; ++p)
    {
        component.copyFrom (nameOf (p).toRawUTF8(), 25 + 256 * p + 184, 16);
        // Each program gets a different byte value, so programs that are mixed up or left
        // unrestored show in the comparison below.
        component[(size_t) (25 + 256 * p + 20)] = (char) (p % 165); // a program parameter byte
    }

    // The edited component state is placed into a fresh save of this host, so the rest of the blob
    // stays as the framework expects.
    host.restoreState (withComponentState (host.saveState(), component));

    const auto first = componentStateOf (host.saveState());
    ASSERT_GE ((int) first.getSize(), 33050);
    // Compares the header and the 128 program records (25 + 32768 bytes), not the current-program
    // block or what follows it.
    EXPECT_EQ (std::memcmp (first.getData(), component.getData(), 25 + 32768), 0);

    TestHost second;
    ASSERT_TRUE (second.load (juce::File (instrumentEdition.bundlePath)).isEmpty());
    // Confirms the second instance starts with untitled programs before the restore, so matching
    // names afterwards can only come from the restore.
    EXPECT_EQ (textAt (componentStateOf (second.saveState()), 25 + 256 * 7 + 184, 16), untitled);

    second.restoreState (host.saveState());

    const auto restored = componentStateOf (second.saveState());
    ASSERT_GE ((int) restored.getSize(), 33050);

    for (int p = 0; p < 128; ++p)
    {
        ASSERT_EQ (textAt (restored, 25 + 256 * p + 184, 16), nameOf (p)) << p;
        // Each record must match byte for byte, parameter bytes as well as the name.
        ASSERT_EQ (std::memcmp (static_cast<const char*> (restored.getData()) + 25 + 256 * p,
                                static_cast<const char*> (first.getData()) + 25 + 256 * p, 256), 0) << p;
    }

    // The second host is unloaded here; the fixture's TearDown only unloads the first.
    second.unload();
}
