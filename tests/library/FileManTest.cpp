#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/ScriptedChooser.h"

#include "library/FileMan.h"
#include "midi/SettingsFolder.h"
#include "model/Bank_Program.h"

#include <filesystem>
#include <sys/stat.h>

using tessel::test::FileSizeLimit;
using tessel::test::ScriptedChooser;

namespace
{
/** A record that uses every bit of its bytes, so that packing mistakes show. */
ProgramRecord sampleRecord (int seed)
{
    ProgramRecord record;

    for (int i = 0; i < ProgramRecord::size; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((i * 37 + seed * 11) & 0xff);

    record.setName ("Sample " + juce::String (seed));
    return record;
}

template <size_t N>
juce::MemoryBlock blockOf (const std::array<juce::uint8, N>& bytes)
{
    return { bytes.data(), N };
}

juce::MemoryBlock programDump (int seed, int bank = 0, int program = 0)
{
    const auto record = sampleRecord (seed);
    return blockOf (DiradSysex::buildProgramDump (bank, program, record.bytes.data(), ProgramRecord::size));
}

juce::MemoryBlock editBufferDump (int seed)
{
    const auto record = sampleRecord (seed);
    return blockOf (DiradSysex::buildEditBufferDump (record.bytes.data(), ProgramRecord::size));
}

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto v : values)
    {
        const auto b = (juce::uint8) v;
        block.append (&b, 1);
    }

    return block;
}

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock block;

    for (const auto& p : parts)
        block.append (p.getData(), p.getSize());

    return block;
}

juce::MemoryBlock filler (size_t size, int value)
{
    juce::MemoryBlock block (size);
    block.fillWith ((juce::uint8) value);
    return block;
}

/** A file in the settings folder holding the given bytes. */
juce::File fileWith (const juce::String& name, const juce::MemoryBlock& content)
{
    const auto file = SettingsFolder::getFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (content.getData(), content.getSize());
    return file;
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

ProgramRecord resultRecord (const FileMan& files)
{
    return files.resultProgram->getRecord();
}
} // namespace

//==============================================================================
TEST (FileMan, EachDialogTypeShowsItsTitleAndPatterns)
{
    struct Case
    {
        int mode;
        int type;
        const char* title;
        const char* patterns;
    };
    const Case cases[] = {
        {98, 1, "Load Single Dirad Program", "*.m_p;*.syx"},
        {98, 3, "Load Dirad Program Bank", "*.m_b;*.syx"},
        {98, 4, "Load Program Library", "*.m_l"},
        {98, 10, "Load FX Preset Bank", "*.fxb"},
        {98, 11, "Load FX Preset", "*.fxp"},
        {99, 101, "Save Dirad Program", "*.m_p;*.syx"},
        {99, 103, "Save Dirad Program Bank", "*.m_b;*.syx"},
        {99, 104, "Save Dirad Program Library", "*.m_l"},
        {99, 110, "Save FX Preset Bank", "*.fxb"},
        {99, 111, "Save FX Preset", "*.fxp"},
        // A type outside the table keeps the previous title and has no patterns.
        {98, 7, "Save FX Preset", ""},
    };

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        EXPECT_FALSE (files.browseForFile (c.mode, c.type, "x")); // nothing scripted: cancelled
        EXPECT_EQ (chooser.dialogTitles.strings.getLast(), c.title);
        EXPECT_EQ (chooser.dialogPatterns.strings.getLast(), c.patterns);
        EXPECT_EQ (files.title, c.title);
        EXPECT_EQ (files.patterns.joinIntoString (";"), c.patterns);
    }
}

TEST (FileMan, OtherModesShowNothing)
{
    ScriptedChooser chooser;
    FileMan files;
    chooser.answerFile (SettingsFolder::getFile ("a.m_p"));

    for (int mode : {0, 97, 100, -1})
        EXPECT_FALSE (files.browseForFile (mode, 1, {}));

    EXPECT_TRUE (chooser.dialogTitles.isEmpty());
    EXPECT_TRUE (files.chosenPath.isEmpty());
}

TEST (FileMan, DialogsStartInTheSettingsFolderWhichIsNotCreated)
{
    ScriptedChooser chooser;
    FileMan files;

    files.browseForFile (98, 1, "ignored by open dialogs");
    files.browseForFile (99, 101, "Fat Bass");

    const auto folder = SettingsFolder::getFolder();
    EXPECT_EQ (FileMan::getSettingsFolder(), folder);
    EXPECT_EQ (chooser.dialogStarts[0], folder);
    EXPECT_EQ (chooser.dialogStarts[1], folder.getChildFile ("Fat Bass"));
    EXPECT_FALSE (folder.exists());
}

TEST (FileMan, NamesFromOutsideStayInsideTheFolder)
{
    const char* hostile[] = {"../../.bashrc", "/etc/x", "..", ".", "", "   ", "a/../../b", "..\\..\\win",
                             ".hidden", "C:\\x", "name\nwith\tcontrols", "../", "~/x", "~root"};

    ScriptedChooser chooser;
    FileMan files;
    const auto folder = SettingsFolder::getFolder();

    for (const auto* name : hostile)
    {
        SCOPED_TRACE (name);
        files.browseForFile (99, 101, name);
        const auto proposed = chooser.dialogStarts.getLast();
        EXPECT_EQ (proposed.getParentDirectory(), folder);

        const auto fileName = proposed.getFileName();
        EXPECT_FALSE (fileName.containsAnyOf ("/\\\n\t"));
        EXPECT_FALSE (fileName.contains (".."));
        EXPECT_FALSE (fileName.startsWithChar ('.') || fileName.startsWithChar ('~'));
        EXPECT_FALSE (fileName.trim().isEmpty());
    }

    // Ordinary names pass unchanged; a name with nothing usable becomes "Untitled".
    EXPECT_EQ (FileMan::legalFileName ("Fat Bass 2"), "Fat Bass 2");
    EXPECT_EQ (FileMan::legalFileName ("Untitled "), "Untitled");
    EXPECT_EQ (FileMan::legalFileName (".."), "Untitled");
    EXPECT_EQ (FileMan::legalFileName ("../../.bashrc"), "bashrc");
}

TEST (FileMan, SaveAddsTheExtensionOnlyToShortOnes)
{
    struct Case
    {
        int type;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {103, "bank", "bank.m_b"},     {103, "bank.x", "bank.x.m_b"}, {103, "bank.syx", "bank.syx"},
        {103, "bank.txt", "bank.txt"}, {104, "Untitled", "Untitled.m_l"}, {101, "lead.", "lead..m_p"},
        {101, "lead.ab", "lead.ab"},   {111, "p", "p.fxp"},
    };

    ScriptedChooser chooser;
    FileMan files;
    const auto folder = SettingsFolder::getFolder();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        chooser.answerFile (folder.getChildFile (c.typed));
        ASSERT_TRUE (files.browseForFile (99, c.type, "x"));
        EXPECT_EQ (files.chosenPath, folder.getChildFile (c.written).getFullPathName());
    }

    // Open dialogs take the chosen name as it is.
    chooser.answerFile (folder.getChildFile ("bank"));
    ASSERT_TRUE (files.browseForFile (98, 3, {}));
    EXPECT_EQ (files.chosenPath, folder.getChildFile ("bank").getFullPathName());
}

TEST (FileMan, ACancelledDialogKeepsTheEarlierChoice)
{
    ScriptedChooser chooser;
    FileMan files;
    const auto first = SettingsFolder::getFile ("first.m_p");
    chooser.answerFile (first);

    ASSERT_TRUE (files.browseForFile (98, 1, {}));
    EXPECT_FALSE (files.browseForFile (98, 3, {}));
    EXPECT_EQ (files.chosenPath, first.getFullPathName());
}

TEST (FileMan, SaveAsksBeforeReplacingTheFileReallyWritten)
{
    ScriptedChooser chooser;
    FileMan files;
    const auto existing = fileWith ("bank.m_b", bytes ({1, 2, 3}));
    const auto typed = existing.getSiblingFile ("bank"); // no such file: the dialog itself has nothing to ask

    // Refused: nothing is written and the earlier choice stays.
    chooser.answerFile (typed);
    chooser.answerReplace (false);
    EXPECT_FALSE (files.saveProgramBank (programDump (1), "bank"));
    ASSERT_EQ (chooser.replaceQuestions.size(), 1);
    EXPECT_EQ (chooser.replaceQuestions[0], existing);
    EXPECT_EQ (contentOf (existing), bytes ({1, 2, 3}));
    EXPECT_TRUE (files.chosenPath.isEmpty());

    // Agreed: the file is replaced.
    chooser.answerFile (typed);
    chooser.answerReplace (true);
    EXPECT_TRUE (files.saveProgramBank (programDump (1), "bank"));
    EXPECT_EQ (contentOf (existing), programDump (1));

    // A new name asks nothing.
    chooser.answerFile (existing.getSiblingFile ("other"));
    EXPECT_TRUE (files.saveProgramBank (programDump (2), "bank"));
    EXPECT_EQ (chooser.replaceQuestions.size(), 2);
}

//==============================================================================
TEST (FileMan, AProgramSavedAndLoadedBackIsTheSame)
{
    ScriptedChooser chooser;
    const auto file = SettingsFolder::getFile ("sub/folder/lead"); // missing folders are created

    {
        FileMan files;
        chooser.answerFile (file);
        ASSERT_TRUE (files.saveSingleProgram (editBufferDump (5), "Lead"));
    }

    const auto written = file.getSiblingFile ("lead.m_p");
    EXPECT_EQ (written.getSize(), 298);

    FileMan files;
    chooser.answerFile (written);
    ASSERT_TRUE (files.loadSingleProgram());
    EXPECT_EQ (resultRecord (files), sampleRecord (5));
    EXPECT_EQ (files.resultProgram->name, "Sample 5        ");
    EXPECT_EQ (files.fileData, editBufferDump (5));
}

TEST (FileMan, ABankSavedAndLoadedBackIsTheSame)
{
    Bank_Program bank ("Program Bank U1");

    for (int p = 0; p < 128; ++p)
    {
        const auto record = sampleRecord (p);
        bank.setProgramData (p, record.bytes.data(), ProgramRecord::size);
    }

    juce::MemoryBlock dumps;

    for (int p = 0; p < 128; ++p)
        dumps.append (DiradSysex::buildProgramDump (0, p, bank.programAt (p).bytes.data(), 256).data(), 300);

    ScriptedChooser chooser;
    FileMan files;
    chooser.answerFile (SettingsFolder::getFile ("U1"));
    ASSERT_TRUE (files.saveProgramBank (dumps, "U1"));

    const auto written = SettingsFolder::getFile ("U1.m_b");
    EXPECT_EQ (written.getSize(), 38400);

    chooser.answerFile (written);
    ASSERT_TRUE (files.loadProgramBank());
    EXPECT_EQ (files.resultProgram->dumpCount, 128);
    EXPECT_EQ (juce::MemoryBlock (files.resultProgram->data.getRawDataPointer(), 38400), dumps);

    Bank_Program loaded ("Program Bank U2");
    loaded.loadSysexBank (files.resultProgram->data.getRawDataPointer(), (size_t) files.resultProgram->data.size());
    EXPECT_EQ (loaded.bank, bank.bank);
}

TEST (FileMan, ASingleProgramComesFromTheFirstMessageOnly)
{
    ProgramRecord raw = sampleRecord (9);
    raw.bytes[0] = 0xf0;   // a record laid out as an F0 ... F7 message of 256 bytes
    raw.bytes[255] = 0xf7;

    for (auto& b : raw.bytes)
        if (&b != &raw.bytes[0] && &b != &raw.bytes[255] && (b == 0xf0 || b == 0xf7))
            b = 0x11;

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        bool loads;
        ProgramRecord expected;
    };
    const Case cases[] = {
        {"edit-buffer dump", editBufferDump (1), true, sampleRecord (1)},
        {"program dump of any bank and slot", programDump (2, 7, 99), true, sampleRecord (2)},
        {"raw record between F0 and F7", {raw.bytes.data(), 256}, true, raw},
        {"junk before the dump", join ({filler (50, 0x41), editBufferDump (3)}), true, sampleRecord (3)},
        {"request before the dump", join ({bytes ({0xf0, 0x01, 0x29, 0x06, 0xf7}), editBufferDump (4)}), false, {}},
        {"no F0", filler (400, 0x22), false, {}},
        {"F0 without F7", join ({bytes ({0xf0}), filler (400, 0x22)}), false, {}},
        {"dump cut short", juce::MemoryBlock (editBufferDump (5).getData(), 297), false, {}},
        {"message of 299 bytes", join ({bytes ({0xf0}), filler (297, 0x01), bytes ({0xf7})}), false, {}},
        {"nine bytes", bytes ({0xf0, 1, 2, 3, 4, 5, 6, 7, 0xf7}), false, {}},
        {"empty", {}, false, {}},
    };

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        files.resultProgram.reset();
        chooser.answerFile (fileWith ("program.syx", c.content));
        EXPECT_EQ (files.loadSingleProgram(), c.loads);

        if (c.loads)
            EXPECT_EQ (resultRecord (files), c.expected);
        else
            EXPECT_EQ (files.resultProgram, nullptr);
    }
}

TEST (FileMan, ABankCollectsEveryDumpAmongOtherBytes)
{
    const auto otherKind = join ({bytes ({0xf0, 0x7e, 0x00}), filler (296, 0x05), bytes ({0xf7})});
    const auto brokenThenDump = join ({bytes ({0xf0}), programDump (3)}); // byte 299 of the first stretch is no F7

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        int dumps;
        juce::MemoryBlock collected;
    };
    const Case cases[] = {
        {"dumps among junk", join ({filler (17, 0x33), programDump (1), filler (3, 0xf7), programDump (2), filler (40, 0)}),
         2, join ({programDump (1), programDump (2)})},
        {"any 300-byte message counts", join ({otherKind, programDump (1)}), 2, join ({otherKind, programDump (1)})},
        {"a broken stretch is skipped one byte at a time", brokenThenDump, 1, programDump (3)},
        {"edit-buffer dumps are not bank dumps", join ({editBufferDump (1), editBufferDump (2)}), 0, {}},
        {"ten bytes", bytes ({0xf0, 1, 2, 3, 4, 5, 6, 7, 8, 0xf7}), 0, {}},
        {"nine bytes", bytes ({0xf0, 1, 2, 3, 4, 5, 6, 7, 0xf7}), 0, {}},
    };

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chooser.answerFile (fileWith ("bank.syx", c.content));
        EXPECT_EQ (files.loadProgramBank(), c.dumps > 0);

        if (c.dumps > 0)
        {
            EXPECT_EQ (files.resultProgram->dumpCount, c.dumps);
            EXPECT_EQ (juce::MemoryBlock (files.resultProgram->data.getRawDataPointer(),
                                          (size_t) files.resultProgram->data.size()),
                       c.collected);
        }
    }
}

TEST (FileMan, ABankKeepsAtMostOneBankOfDumps)
{
    juce::MemoryBlock content;

    for (int p = 0; p < 131; ++p)
        content.append (programDump (p).getData(), 300);

    ScriptedChooser chooser;
    FileMan files;
    chooser.answerFile (fileWith ("many.syx", content));

    ASSERT_TRUE (files.loadProgramBank());
    EXPECT_EQ (files.resultProgram->dumpCount, 128);
    EXPECT_EQ (files.resultProgram->data.size(), 38400);
    EXPECT_EQ (juce::MemoryBlock (files.resultProgram->data.getRawDataPointer() + 127 * 300, 300), programDump (127));
}

TEST (FileMan, OnlyRegularFilesUpToTheLimitAreRead)
{
    const auto folder = SettingsFolder::getFolder();
    folder.createDirectory();

    const auto fifo = folder.getChildFile ("pipe.syx");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto huge = folder.getChildFile ("huge.syx");
    fileWith ("huge.syx", editBufferDump (1));
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), FileMan::maxFileSize + 1); // sparse

    const auto limit = fileWith ("limit.syx", editBufferDump (2));
    std::filesystem::resize_file (limit.getFullPathName().toStdString(), FileMan::maxFileSize);

    const juce::File refused[] = {fifo, huge, folder, folder.getChildFile ("missing.syx"), juce::File ("/dev/zero")};

    ScriptedChooser chooser;
    FileMan files;
    chooser.answerFile (fileWith ("good.syx", editBufferDump (3)));
    ASSERT_TRUE (files.loadSingleProgram());

    for (const auto& file : refused)
    {
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_EQ (files.readFileData (file.getFullPathName()).getSize(), 0u);

        chooser.answerFile (file);
        EXPECT_FALSE (files.loadSingleProgram());
        EXPECT_EQ (files.fileData.getSize(), 0u);
        EXPECT_EQ (resultRecord (files), sampleRecord (3)); // the earlier program stays
    }

    // A file of exactly the limit is read.
    chooser.answerFile (limit);
    EXPECT_TRUE (files.loadSingleProgram());
    EXPECT_EQ (resultRecord (files), sampleRecord (2));
    EXPECT_EQ (files.readFileData ({}).getSize(), 0u);
}

TEST (FileMan, AFailedSaveReportsFailureAndKeepsTheOldFile)
{
    ScriptedChooser chooser;
    FileMan files;
    const auto file = fileWith ("bank.m_b", programDump (1));

    juce::MemoryBlock dumps;

    for (int p = 0; p < 128; ++p)
        dumps.append (programDump (p).getData(), 300);

    {
        const FileSizeLimit limit (10000); // the disk fills up part-way through the new file
        chooser.answerFile (file);
        EXPECT_FALSE (files.saveProgramBank (dumps, "bank"));
    }

    EXPECT_EQ (contentOf (file), programDump (1));

    // A folder under the chosen name is never replaced.
    const auto folder = SettingsFolder::getFile ("taken.m_p");
    folder.createDirectory();
    chooser.answerFile (folder);
    EXPECT_FALSE (files.saveSingleProgram (editBufferDump (1), "taken"));
    EXPECT_TRUE (folder.isDirectory());
}

TEST (FileMan, DeletedWhileTheDialogIsOpen)
{
    ScriptedChooser chooser;
    auto files = std::make_unique<FileMan>();
    const auto file = fileWith ("program.m_p", editBufferDump (1));

    for (int step = 0; step < 3; ++step)
    {
        files = std::make_unique<FileMan>();
        chooser.whileOpen = [&] { files.reset(); };
        chooser.answerFile (file);

        auto* raw = files.get();
        bool result = true;

        if (step == 0)
            result = raw->loadSingleProgram();
        else if (step == 1)
            result = raw->loadProgramBank();
        else
            result = raw->saveSingleProgram (editBufferDump (2), "x"); // also the replace question is not asked

        EXPECT_FALSE (result);
        EXPECT_EQ (files, nullptr);
    }

    EXPECT_TRUE (chooser.replaceQuestions.isEmpty());
    EXPECT_EQ (contentOf (file), editBufferDump (1));
}
