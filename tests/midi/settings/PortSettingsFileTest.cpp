/*
 * Tests the port settings file at two levels. First, compose and parse on their own: compose
 * writes four strings, each ended by one of the separator bytes 0x0f, 0x10, 0x11 and 0x12. Parse
 * reads damaged or partial bytes into strings it is handed, and leadingInteger reads the mode
 * text. Then a fixture builds a MidiCntrState over in-process MIDI ports and checks what a start
 * and a later write do with the real file: make the defaults, rewrite short files, write the mode
 * back, and leave a folder or an oversized file alone.
 */
#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/PortSettingsFile.h"
#include "support/InProcessMidi.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock bytesOf (std::initializer_list<juce::String> parts)
{
    // Parts of one character below 0x20 stand for a separator byte.
    juce::MemoryOutputStream out;

    for (const auto& part : parts)
    {
        // So "NONE" or "Out" go in as text, while s0F to s12 each become exactly one raw byte.
        if (part.length() == 1 && part[0] < 0x20)
            out.writeByte ((char) part[0]);
        else
            out << part;
    }

    return out.getMemoryBlock();
}

// The four separators, in the order compose writes them: after the first, second and third strings
// and after the mode text.
const juce::String s0F = juce::String::charToString (0x0f);
const juce::String s10 = juce::String::charToString (0x10);
const juce::String s11 = juce::String::charToString (0x11);
const juce::String s12 = juce::String::charToString (0x12);

// Copies the whole file into a byte vector so gtest can compare and print it byte by byte.
std::vector<juce::uint8> fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

TEST (PortSettingsFile, DefaultsComposeTheSeventeenBytes)
{
    // The count is 4 × ("NONE" + separator) = 15 bytes for the first three parts, plus the mode
    // text "0" and 0x12, which makes 17.
    const auto block = PortSettingsFile::compose (PortSettingsFile::createDefaults());
    const std::vector<juce::uint8> expected { 'N', 'O', 'N', 'E', 0x0f, 'N', 'O', 'N', 'E', 0x10,
                                              'N', 'O', 'N', 'E', 0x11, '0', 0x12 };
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (std::vector<juce::uint8> (data, data + block.getSize()), expected);
}

TEST (PortSettingsFile, NamesTravelAsUtf8)
{
    // "é" is written as its two UTF-8 bytes; together with the empty third string and the mode
    // text "-3", it must come back unchanged through compose then parse.
    const juce::StringArray strings { juce::CharPointer_UTF8 ("Synth \xc3\xa9 Port 1"), "Out", "", "-3" };
    const auto block = PortSettingsFile::compose (strings);

    juce::StringArray read = PortSettingsFile::createDefaults();
    int mode = 0;
    PortSettingsFile::parse (block, read, mode);

    EXPECT_EQ (read[0], strings[0]);
    EXPECT_EQ (read[1], "Out");
    EXPECT_EQ (read[2], "");
    EXPECT_EQ (read[3], "-3");
    EXPECT_EQ (mode, -3);
}

struct ParseCase
{
    const char* what;
    juce::MemoryBlock bytes;
    juce::StringArray expected;
    int expectedMode;
};

TEST (PortSettingsFile, DamagedFilesKeepWhatTheyCannotGive)
{
    const int startMode = 7;
    // Read together, the rows show several rules. Fields are filled only up to the separators that
    // are found. A mode of 0 or an unreadable mode leaves the mode at 7, but the fourth string is
    // always rewritten from the number. Each field ends at the last copy of its separator. A
    // number too large for an int is clamped to 2147483647.
    const ParseCase cases[] = {
        { "only the first separator", bytesOf ({ "NONE", s0F, "abc" }), { "NONE", "Out?", "Third?", "0" }, startMode },
        { "full file", bytesOf ({ "A", s0F, "B", s10, "C", s11, "1", s12 }), { "A", "B", "C", "1" }, 1 },
        { "mode text not a number", bytesOf ({ "A", s0F, "B", s10, "C", s11, "x", s12 }), { "A", "B", "C", "0" }, startMode },
        { "mode with blanks and tail", bytesOf ({ "A", s0F, "B", s10, "C", s11, "  +12ab", s12 }), { "A", "B", "C", "12" }, 12 },
        { "mode zero keeps mode", bytesOf ({ "A", s0F, "B", s10, "C", s11, "0", s12 }), { "A", "B", "C", "0" }, startMode },
        { "empty mode field", bytesOf ({ "A", s0F, "B", s10, "C", s11, s12 }), { "A", "B", "C", "0" }, startMode },
        { "no separators at all", bytesOf ({ "garbage text" }), { "In?", "Out?", "Third?", "0" }, startMode },
        { "separators out of order", bytesOf ({ "X", s11, "Y", s10, "Z", s0F, "W", s12 }), { "X\x11Y\x10Z", "", "", "0" }, startMode },
        { "last separator counts", bytesOf ({ "A", s0F, "B", s0F, "C", s10, "D", s11, "2", s12 }), { "A\x0f" "B", "C", "D", "2" }, 2 },
        { "huge number is clamped", bytesOf ({ "A", s0F, "B", s10, "C", s11, "99999999999999", s12 }), { "A", "B", "C", "2147483647" }, 2147483647 },
    };

    for (const auto& c : cases)
    {
        // Placeholders that differ from every expected value, so a field parse did not touch is
        // visible in the result.
        juce::StringArray strings { "In?", "Out?", "Third?", "?" };
        int mode = startMode;
        PortSettingsFile::parse (c.bytes, strings, mode);

        EXPECT_EQ (strings.joinIntoString ("|"), c.expected.joinIntoString ("|")) << c.what;
        EXPECT_EQ (mode, c.expectedMode) << c.what;
    }
}

TEST (PortSettingsFile, LeadingIntegerReadsAsAtoiDoes)
{
    // The cases follow C atoi. Leading whitespace and one sign are skipped, and reading stops at
    // the first non-digit, so "12abc" gives 12. A sign not followed directly by a digit gives 0.
    // INT_MIN is spelled -2147483647 - 1 so the expression stays an int.
    const std::pair<const char*, int> cases[] = {
        { "0", 0 }, { "1", 1 }, { "256", 256 }, { "-5", -5 }, { "+7", 7 }, { " \t\n42", 42 },
        { "12abc", 12 }, { "abc", 0 }, { "", 0 }, { "-", 0 }, { "- 3", 0 }, { "-2147483648", -2147483647 - 1 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (PortSettingsFile::leadingInteger (text, std::strlen (text)), expected) << text;
}

//==============================================================================
class PortSettingsOnDisk : public testing::Test
{
protected:
    tessel::test::InProcessMidi midi;
    std::unique_ptr<MidiCntrState> state;

    // Constructs the state over the fake ports and runs initialiseState (false), which reads or
    // creates the file. Each test therefore prepares the disk first and calls build after.
    void build()
    {
        state = std::make_unique<MidiCntrState> (midi);
        state->initialiseState (false);
    }

    juce::File file() const { return MidiCntrState::getPortSettingsFile(); }

    void writeFile (const juce::MemoryBlock& block)
    {
        // ASSERT in a void helper ends only the helper, so a failed setup still lets the calling
        // test run on.
        ASSERT_TRUE (file().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file().replaceWithData (block.getData(), block.getSize()));
    }
};

TEST_F (PortSettingsOnDisk, FirstStartCreatesTheDefaultFileAndOpensNothing)
{
    ASSERT_FALSE (file().exists());
    midi.addInput ("Some Input");
    midi.addOutput ("Some Output");
    build();

    // With no file at all, the default bytes are written under the home folder's TesselSettings.
    // No port is opened even though one input and one output exist, and -1 marks that no index is
    // open.
    EXPECT_EQ (file().getFullPathName(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("TesselSettings/mhxkvports.dat").getFullPathName());
    const auto defaults = PortSettingsFile::compose (PortSettingsFile::createDefaults());
    const auto* d = static_cast<const juce::uint8*> (defaults.getData());
    EXPECT_EQ (fileBytes (file()), std::vector<juce::uint8> (d, d + defaults.getSize()));
    EXPECT_EQ (state->portSettings, PortSettingsFile::createDefaults());
    EXPECT_FALSE (state->portHandler->inputOpen.load());
    EXPECT_FALSE (state->portHandler->outputOpen.load());
    EXPECT_EQ (state->portHandler->openInputIndex.load(), -1);
    EXPECT_EQ (state->portHandler->openOutputIndex.load(), -1);
}

TEST_F (PortSettingsOnDisk, ShortFilesAreRewrittenFromTheStrings)
{
    // A file cut after the first separator gives default settings, and the file is rewritten at
    // the defaults' 17 bytes.
    writeFile (bytesOf ({ "A", s0F }));
    build();

    EXPECT_EQ (state->portSettings, PortSettingsFile::createDefaults());
    EXPECT_EQ (file().getSize(), 17);
}

TEST_F (PortSettingsOnDisk, SysExModeIsLoadedAndWrittenBack)
{
    writeFile (bytesOf ({ "In", s0F, "Out", s10, "Third", s11, "1", s12 }));
    build();

    EXPECT_EQ (state->portSettings, (juce::StringArray { "In", "Out", "Third", "1" }));
    EXPECT_EQ (state->portHandler->sysExBufferMode, 1);

    // What the GLOBALS window does when it closes: the strings and the mode go back to the file.
    state->portSettings.set (0, "Chosen In");
    state->portHandler->sysExBufferMode = 0;
    // Calling readPortSettings with 1 writes the strings and the current sysExBufferMode back to
    // the file.
    state->readPortSettings (1);

    const auto expected = bytesOf ({ "Chosen In", s0F, "Out", s10, "Third", s11, "0", s12 });
    const auto* e = static_cast<const juce::uint8*> (expected.getData());
    EXPECT_EQ (fileBytes (file()), std::vector<juce::uint8> (e, e + expected.getSize()));
}

TEST_F (PortSettingsOnDisk, AFolderInTheFilesPlaceIsLeftAlone)
{
    // A directory standing at the file's path survives both the start and a later write, and the
    // settings fall back to the defaults.
    ASSERT_TRUE (file().createDirectory().wasOk());
    build();

    EXPECT_TRUE (file().isDirectory());
    EXPECT_EQ (state->portSettings, PortSettingsFile::createDefaults());

    state->readPortSettings (1);
    EXPECT_TRUE (file().isDirectory());
}

TEST_F (PortSettingsOnDisk, AnOversizedFileChangesNothing)
{
    juce::MemoryBlock big;
    // The file is maxFileSize + 10 zero bytes followed by a valid-looking record. It must be
    // neither read, so settings and mode stay at their defaults, nor overwritten, so its size is
    // unchanged.
    big.setSize (PortSettingsFile::maxFileSize + 10, true);
    big.append ("In\x0fOut\x10T\x11" "1\x12", 11);
    writeFile (big);
    build();

    EXPECT_EQ (state->portSettings, PortSettingsFile::createDefaults());
    EXPECT_EQ (state->portHandler->sysExBufferMode, 0);
    EXPECT_EQ (file().getSize(), (juce::int64) big.getSize()) << "a foreign file is not overwritten";
}
} // namespace
