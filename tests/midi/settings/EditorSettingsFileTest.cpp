/*
 * Tests the editor's settings file: a list of 50 text elements stored as fields wrapped in "^|"
 * and "|^", split by a scan rule and joined back without separators. read and readFile fall back
 * to the defaults for missing, short, oversized, damaged or non-regular files, and bring usable
 * lists to exactly 50 elements; write and writeChanges store lists, the latter merging only
 * changed elements into whatever another instance left on disk. Several tests expect no settings
 * file to exist at the start. The random test compares splitFields with a reference of the same
 * rule from the test support code.
 */
#include <gtest/gtest.h>

#include "midi/settings/EditorSettingsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "support/SettingsSplitRule.h"

#include <filesystem>
#include <random>
#include <string>

#include <sys/stat.h>

namespace
{
// Builds the expected text of the defaults: nine fields with their own values, then "0" for
// elements 9 to 49, 50 fields in all.
juce::String defaultFileText()
{
    juce::String text ("^|3.0.0|^^|-1|^^|-1|^^|-1|^^|100|^^|0|^^||^^||^^|1|^");

    for (int i = 9; i < 50; ++i)
        text << "^|0|^";

    return text;
}

// Turns C strings into the StringArray that splitFields and read are compared against, keeping
// their order.
juce::StringArray fieldsOf (std::initializer_list<const char*> texts)
{
    juce::StringArray result;

    for (auto* t : texts)
        result.add (t);

    return result;
}

struct SplitCase
{
    const char* text;
    juce::StringArray expected;
};

TEST (EditorSettingsFile, SplitsFieldsByTheScanRule)
{
    const SplitCase cases[] = {
        { "", {} },
        { "no markers at all", {} },
        { "^|a|^^|b|^", fieldsOf ({ "a", "b" }) },
        { "^| 5|^", fieldsOf ({ " 5" }) },            // never trimmed
        { "^||^^|x|^", fieldsOf ({ "", "x" }) },      // an empty field counts
        { "junk^|a|^junk^|b|^", fieldsOf ({ "a", "b" }) },
        { "|^^|a|^", {} },                            // an end marker at position 0 stops the scan
        { "x|^^|a|^", fieldsOf ({ "", "a" }) },       // an end marker before the start gives an empty field
        { "^|a|^^|unterminated", fieldsOf ({ "a" }) },
        { "^|caf\xc3\xa9|^", juce::StringArray (juce::String::fromUTF8 ("caf\xc3\xa9")) },
    };

    // The case's text is streamed with any failure so the failing input is visible.
    for (const auto& c : cases)
        EXPECT_EQ (EditorSettingsFile::splitFields (juce::String::fromUTF8 (c.text)), c.expected) << c.text;
}

TEST (EditorSettingsFile, JoinsFieldsAndAnEmptyListGivesTheEmptyText)
{
    EXPECT_EQ (joinSettingsFields ({}), juce::String());
    // No separator goes between fields, and their content is kept as it is, spaces and empty
    // fields included.
    EXPECT_EQ (joinSettingsFields (fieldsOf ({ "a", "", " 5" })), "^|a|^^||^^| 5|^");
    EXPECT_EQ (joinSettingsFields (EditorSettingsFile::createDefaults()), defaultFileText());
}

TEST (EditorSettingsFile, FirstStartWritesTheDefaultsAndReadsThemBack)
{
    // getFile only names the path; the assertion below requires that nothing exists there yet.
    const auto file = EditorSettingsFile::getFile();
    ASSERT_FALSE (file.exists());
    EXPECT_EQ (file.getParentDirectory().getFileName(), "TesselSettings");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory));

    juce::StringArray elements;
    // A missing file is not a failure: read writes the defaults and reports them usable.
    EXPECT_TRUE (EditorSettingsFile::read (elements)); // usable: the first-run flag stays clear

    EXPECT_EQ (elements, EditorSettingsFile::createDefaults());
    ASSERT_EQ (elements.size(), 50);
    EXPECT_EQ (elements[6], juce::String());
    EXPECT_EQ (elements[8], "1");
    EXPECT_EQ (elements[49], "0");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), defaultFileText());
    // Every default field is ASCII, so the byte count equals the character count and a byte-order
    // mark would show as extra bytes.
    EXPECT_EQ (bytes.getSize(), (size_t) defaultFileText().length()); // plain bytes, no byte-order mark
}

struct ReadCase
{
    const char* name;
    juce::String fileText;
    bool usable;
    juce::StringArray expectedStart;
};

TEST (EditorSettingsFile, ReadingDamagedOrShortFilesGivesTheDefaultsAndMarksTheFirstRun)
{
    juce::String sixty;

    for (int i = 0; i < 60; ++i)
        sixty << "^|" << i << "|^";

    // Fewer than three fields, or a text too short to hold any, counts as damaged; three or more
    // are usable, and sixty are cut to their first 50.
    const ReadCase cases[] = {
        { "two fields", "^|7|^^|8|^", false, EditorSettingsFile::createDefaults() },
        { "empty file", "", false, EditorSettingsFile::createDefaults() },
        { "shorter than six characters", "^||^^", false, EditorSettingsFile::createDefaults() },
        { "three fields", "^|7|^^| 5|^^|x|^", true, fieldsOf ({ "7", " 5", "x" }) },
        { "sixty fields", sixty, true, fieldsOf ({ "0", "1", "2" }) },
    };

    for (const auto& c : cases)
    {
        const auto file = EditorSettingsFile::getFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (c.fileText));

        // Starting with a leftover element shows that read replaces the list instead of appending
        // to it.
        juce::StringArray elements ("left over");
        EXPECT_EQ (EditorSettingsFile::read (elements), c.usable) << c.name;
        ASSERT_EQ (elements.size(), 50) << c.name;

        for (int i = 0; i < c.expectedStart.size(); ++i)
            EXPECT_EQ (elements[i], c.expectedStart[i]) << c.name << " element " << i;

        // The damaged file is not rewritten by reading.
        EXPECT_EQ (file.loadFileAsString(), c.fileText) << c.name;
    }
}

TEST (EditorSettingsFile, AByteOrderMarkIsReadWithinTheFile)
{
    // Each content in a block of exactly its size, so that a read past it is caught by the address sanitizer.
    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        bool usable;
        juce::StringArray expectedStart;
    };

    const juce::String mark (juce::CharPointer_UTF8 ("\xef\xbb\xbf"));
    // Each content is parsed from memory with parse, without a file; with two marks, the second is
    // text before the first start marker and is skipped like junk, so the three fields are still
    // found.
    const Case cases[] = {
        { "the mark alone", juce::MemoryBlock ("\xef\xbb\xbf", 3), false, EditorSettingsFile::createDefaults() },
        { "two bytes of the mark", juce::MemoryBlock ("\xef\xbb", 2), false, EditorSettingsFile::createDefaults() },
        { "the mark and three fields", juce::MemoryBlock ("\xef\xbb\xbf^|7|^^|8|^^|9|^", 18), true,
          fieldsOf ({ "7", "8", "9" }) },
        { "the mark twice", juce::MemoryBlock ("\xef\xbb\xbf\xef\xbb\xbf", 6), false, EditorSettingsFile::createDefaults() },
        { "the mark twice and three fields", juce::MemoryBlock ("\xef\xbb\xbf\xef\xbb\xbfx^|7|^^|8|^^|9|^", 22), true,
          fieldsOf ({ "7", "8", "9" }) },
    };

    for (const auto& c : cases)
    {
        juce::StringArray elements ("left over");
        EXPECT_EQ (EditorSettingsFile::parse (c.content, elements), c.usable) << c.name;
        ASSERT_EQ (elements.size(), 50) << c.name;

        for (int i = 0; i < c.expectedStart.size(); ++i)
            EXPECT_EQ (elements[i], c.expectedStart[i]) << c.name << " element " << i;
    }

    // Only the first mark is dropped; a second one is a character of the text.
    EXPECT_EQ (EditorSettingsFile::textOf (juce::MemoryBlock ("\xef\xbb\xbf\xef\xbb\xbfx", 7)), mark + "x");
    // A text holding only the mark becomes empty.
    EXPECT_EQ (EditorSettingsFile::textOf (juce::MemoryBlock ("\xef\xbb\xbf", 3)), juce::String());
}

TEST (EditorSettingsFile, ThreeFieldsAreFilledUpWithZeros)
{
    const auto file = EditorSettingsFile::getFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("^|a|^^||^^| 5|^"));

    juce::StringArray elements;
    ASSERT_TRUE (EditorSettingsFile::read (elements));

    EXPECT_EQ (elements[0], "a");
    EXPECT_EQ (elements[1], juce::String());
    EXPECT_EQ (elements[2], " 5");
    // elementValue reads " 5" as 5, so a leading space does not stop the number.
    EXPECT_EQ (EditorSettingsFile::elementValue (elements, 2), 5);

    // The missing elements are filled with "0", not with the defaults' values for those positions,
    // such as "-1" at element 3.
    for (int i = 3; i < 50; ++i)
        EXPECT_EQ (elements[i], "0") << i;
}

TEST (EditorSettingsFile, AFolderInPlaceOfTheFileCountsAsUnreadable)
{
    const auto file = EditorSettingsFile::getFile();
    // A directory is created at the file's own path.
    ASSERT_TRUE (file.createDirectory());

    juce::StringArray elements;
    EXPECT_FALSE (EditorSettingsFile::read (elements));
    EXPECT_EQ (elements, EditorSettingsFile::createDefaults());
    EXPECT_TRUE (file.isDirectory());
    // write refuses to replace the directory, so the failed read is not followed by an overwrite.
    EXPECT_FALSE (EditorSettingsFile::write (elements)); // never replaces a folder
}

TEST (EditorSettingsFile, WritingThenReadingKeepsEveryElementAsItWas)
{
    auto elements = EditorSettingsFile::createDefaults();
    EditorSettingsFile::setElement (elements, EditorSettingsFile::editorWidth, "1012");
    EditorSettingsFile::setElement (elements, EditorSettingsFile::midiChannel, "16");
    // Element 20, with spaces around a non-ASCII letter, checks that writing and reading keep the
    // text exactly.
    EditorSettingsFile::setElement (elements, 20, juce::String::fromUTF8 (" caf\xc3\xa9 "));

    ASSERT_TRUE (EditorSettingsFile::write (elements));

    juce::StringArray readBack;
    ASSERT_TRUE (EditorSettingsFile::read (readBack));
    EXPECT_EQ (readBack, elements);
    EXPECT_EQ (EditorSettingsFile::elementValue (readBack, EditorSettingsFile::midiChannel), 16);
}

TEST (EditorSettingsFile, AnEmptyListLeavesAnEmptyFileThatReadsAsDamaged)
{
    // An empty list writes an empty text, which read then rejects like any damaged file.
    ASSERT_TRUE (EditorSettingsFile::write ({}));
    EXPECT_EQ (EditorSettingsFile::getFile().getSize(), 0);

    juce::StringArray elements;
    EXPECT_FALSE (EditorSettingsFile::read (elements));
    EXPECT_EQ (elements, EditorSettingsFile::createDefaults());
}

TEST (EditorSettingsFile, ElementHelpersAppendAndReadMissingElementsAsZero)
{
    juce::StringArray elements ("a", "b");
    // Index 42 lies past the end of a two-element list, so the value lands at index 2.
    EditorSettingsFile::setElement (elements, 42, "1"); // shorter list: appended at its end
    EXPECT_EQ (elements, juce::StringArray ("a", "b", "1"));

    // A negative index changes nothing.
    EditorSettingsFile::setElement (elements, -1, "x");
    EXPECT_EQ (elements.size(), 3);

    EXPECT_EQ (EditorSettingsFile::elementValue (elements, 2), 1);
    // Missing and negative indexes both read as 0.
    EXPECT_EQ (EditorSettingsFile::elementValue (elements, 42), 0);
    EXPECT_EQ (EditorSettingsFile::elementValue (elements, -3), 0);
}

//==============================================================================
TEST (EditorSettingsFile, TheOnePassSplitKeepsTheScanRule)
{
    // Short texts made mostly of marker characters meet every order of starts, ends and overlaps
    // ("^|^", "|^|"); the multi-byte letter checks that positions stay whole characters.
    const char* const pieces[] = { "^", "|", "a", "\xc3\xa9", "^|", "|^" };
    // A fixed seed makes every run produce the same 5000 texts, so a failure can be reproduced
    // from the printed text.
    std::mt19937 random (1234);

    for (int round = 0; round < 5000; ++round)
    {
        std::string text;
        // From 0 to 23 pieces per text, so the empty text is included.
        const auto length = random() % 24;

        for (size_t k = 0; k < length; ++k)
            text += pieces[random() % std::size (pieces)];

        juce::StringArray expected;

        for (const auto& field : tessel::test::splitByTheRule (text))
            expected.add (juce::String::fromUTF8 (field.data(), (int) field.size()));

        // ASSERT stops at the first disagreement, which is printed as the raw text.
        ASSERT_EQ (EditorSettingsFile::splitFields (juce::String::fromUTF8 (text.data(), (int) text.size())), expected)
            << text;
    }
}

TEST (EditorSettingsFile, ADamagedTextOfAnyLengthIsSplitAtOnce)
{
    // Every field ends before the one start marker at the very end: the old scan searched the whole text
    // for it at each of the ten thousand fields.
    std::string text;

    for (int i = 0; i < 10000; ++i)
        text += "a|^";

    text += "^|";

    // No start marker comes before any end marker, so each of the 10,000 "|^" gives an empty
    // field, as "x|^" does in the scan-rule cases; the final "^|" has no end and adds none.
    const auto fields = EditorSettingsFile::splitFields (juce::String (text));
    ASSERT_EQ (fields.size(), 10000);
    EXPECT_TRUE (fields[0].isEmpty());
    EXPECT_TRUE (fields[9999].isEmpty());
}

struct RefusedCase
{
    const char* name;
    std::function<void (const juce::File&)> make;
};

TEST (EditorSettingsFile, AFileThatCannotBeReadGivesTheDefaultsAndIsLeftAlone)
{
    const auto goodText = joinSettingsFields (EditorSettingsFile::createDefaults());

    const RefusedCase cases[] = {
        { "a damaged megabyte", [] (const juce::File& file)
          {
              // A mebibyte (1,048,576 bytes) of repeated "a|^^|", which splits into many fields
              // yet is still expected to be refused.
              juce::MemoryBlock junk (1 << 20);

              for (size_t i = 0; i < junk.getSize(); ++i)
                  junk[i] = "a|^^|"[i % 5];

              file.replaceWithData (junk.getData(), junk.getSize());
          } },
        { "a good list with a long damaged tail", [goodText] (const juce::File& file)
          { file.replaceWithText (goodText + juce::String::repeatedString ("x", EditorSettingsFile::maxFileSize)); } },
        { "a pipe", [] (const juce::File& file) { ::mkfifo (file.getFullPathName().toRawUTF8(), 0644); } },
    };

    for (const auto& c : cases)
    {
        const auto file = EditorSettingsFile::getFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // Clears any entry left by the previous case so that each maker, mkfifo included, starts
        // from an empty path.
        file.deleteFile();
        c.make (file);
        // The pipe is never opened for reading here, since opening a FIFO for reading waits for a
        // writer; its earlier content is taken as empty.
        const auto before = SettingsFolder::isRegularFile (file) ? file.loadFileAsString() : juce::String();

        juce::StringArray elements;
        EXPECT_EQ (EditorSettingsFile::readFile (elements), EditorSettingsFile::ReadOutcome::unreadable) << c.name;
        EXPECT_EQ (elements, EditorSettingsFile::createDefaults()) << c.name;

        // A change is never written over it.
        auto changed = elements;
        changed.set (EditorSettingsFile::midiChannel, "9");
        // writeChanges refuses because the file on disk could not be read, even though one element
        // differs.
        EXPECT_FALSE (EditorSettingsFile::writeChanges (changed, elements)) << c.name;

        if (SettingsFolder::isRegularFile (file))
            EXPECT_EQ (file.loadFileAsString(), before) << c.name;
        else
            EXPECT_TRUE (std::filesystem::is_fifo (file.getFullPathName().toStdString())) << c.name;
    }
}

struct MergeCase
{
    const char* name;
    std::function<void (const juce::File&)> onDisk; ///< what another instance left
    juce::StringArray expected;                     ///< elements 42, 44 and 47 afterwards
};

TEST (EditorSettingsFile, OnlyChangedElementsAreMergedIntoTheFileOnDisk)
{
    const auto defaults = EditorSettingsFile::createDefaults();
    auto withOthers = defaults;
    withOthers.set (EditorSettingsFile::clockOn, "1");     // the other instance switched the clock on
    withOthers.set (EditorSettingsFile::midiChannel, "3"); // and chose channel 3 before we chose ours

    const MergeCase cases[] = {
        { "another instance's list", [withOthers] (const juce::File&) { EditorSettingsFile::write (withOthers); },
          { "7", "1", "0" } },
        { "no file", [] (const juce::File& file) { file.deleteFile(); }, { "7", "0", "0" } },
        { "a damaged file", [] (const juce::File& file) { file.replaceWithText ("^|x|^"); }, { "7", "0", "0" } },
    };

    for (const auto& c : cases)
    {
        const auto file = EditorSettingsFile::getFile();
        // Resets the file to the defaults before each case builds its own state on disk.
        ASSERT_TRUE (EditorSettingsFile::write (defaults));

        auto elements = defaults;
        // This instance's only change relative to the defaults.
        elements.set (EditorSettingsFile::midiChannel, "7");
        c.onDisk (file);

        // The second argument is the list as it was before; only elements that differ from it are
        // written into what is on disk, so the other instance's clock stays on while its channel 3
        // gives way to this instance's 7.
        ASSERT_TRUE (EditorSettingsFile::writeChanges (elements, defaults)) << c.name;

        juce::StringArray onDisk;
        ASSERT_TRUE (EditorSettingsFile::read (onDisk)) << c.name;
        // The third compared element is one that neither instance changed, so it keeps its default
        // "0".
        EXPECT_EQ (juce::StringArray (onDisk[42], onDisk[44], onDisk[47]), c.expected) << c.name;
        // For a missing or damaged file the merge starts from the defaults, so the list on disk
        // still has 50 elements.
        EXPECT_EQ (onDisk.size(), 50) << c.name;
    }
}

TEST (EditorSettingsFile, NothingChangedWritesNothing)
{
    const auto file = EditorSettingsFile::getFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("^|another|^^|instance's|^^|list|^"));

    const auto elements = EditorSettingsFile::createDefaults();
    // With no difference between the lists, writeChanges succeeds without touching the file,
    // leaving another instance's text in place.
    EXPECT_TRUE (EditorSettingsFile::writeChanges (elements, elements));
    EXPECT_EQ (file.loadFileAsString(), "^|another|^^|instance's|^^|list|^");

    ASSERT_TRUE (file.deleteFile());
    EXPECT_TRUE (EditorSettingsFile::writeChanges (elements, elements));
    // When there is no file, nothing is created either.
    EXPECT_FALSE (file.exists());
}
} // namespace
