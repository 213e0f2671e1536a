/*
 * Tests FileMan's dialogs, loaders and savers through a ScriptedChooser, which answers each file
 * dialog and replace question with what a test scripted beforehand and records the titles,
 * patterns, start files, questions and messages it was shown. The helpers in the anonymous
 * namespaces build program and edit-buffer dumps from sample records with DiradSysex and write
 * them as files into the settings folder. Each test then compares the members FileMan fills
 * (chosenPath, fileData, resultProgram, dumpSlots, title, patterns) and the recorded messages with
 * the expected ones. A bank load into slots is followed by putDumpsIntoBank and then tellBankLoad,
 * which is when its message appears.
 */
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/ScriptedChooser.h"

#include "library/FileMan.h"
#include "midi/settings/SettingsFolder.h"
#include "model/Bank_Program.h"
#include "model/DefaultProgramDump.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using tessel::test::FileSizeLimit;
using tessel::test::ScriptedChooser;

namespace
{
/** A record that uses every bit of its bytes, so that packing mistakes show. */
ProgramRecord sampleRecord (int seed)
{
    // Every byte is overwritten below, so the default contents of the record never matter.
    ProgramRecord record;

    // Byte i gets (i * 37 + seed * 11) mod 256, so seed 1 gives 11, 48, 85 for bytes 0, 1 and 2.
    // Since 11 is odd, two seeds below 256 differ at every byte, so records 0-127 differ from each
    // other everywhere.
    for (int i = 0; i < ProgramRecord::size; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((i * 37 + seed * 11) & 0xff);

    // Set after the pattern, so the name's bytes replace part of it; a loaded name reads back
    // padded with spaces to 16 characters, as the round-trip test expects.
    record.setName ("Sample " + juce::String (seed));
    return record;
}

// Copies all N bytes of whatever array DiradSysex builds, so the same helper serves the 300-byte
// program dump and the 298-byte edit-buffer dump.
template <size_t N>
juce::MemoryBlock blockOf (const std::array<juce::uint8, N>& bytes)
{
    return { bytes.data(), N };
}

// Bank and program default to 0, which places the dump in slot 0 of a bank load.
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

// Each value is cut to its low 8 bits by the cast, so 0xf0 and 240 give the same byte.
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

// The parts are appended in the order given, with nothing placed between them.
juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock block;

    for (const auto& p : parts)
        block.append (p.getData(), p.getSize());

    return block;
}

// The block is taken by value, so the caller's block stays as it was and only the returned copy
// carries the changed byte.
juce::MemoryBlock withByte (juce::MemoryBlock block, int index, int value)
{
    block[index] = (char) value;
    return block;
}

// Used as junk of a known length: before a dump, behind it, or making up a whole file.
juce::MemoryBlock filler (size_t size, int value)
{
    juce::MemoryBlock block (size);
    block.fillWith ((juce::uint8) value);
    return block;
}

/** A file in the settings folder holding the given bytes. */
juce::File fileWith (const juce::String& name, const juce::MemoryBlock& content)
{
    // Deleting first means neither an earlier file of the same name nor longer earlier content can
    // survive into the next case.
    const auto file = SettingsFolder::getFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    file.create(); // an empty file is a file too

    // With no content, the file that create() made stays empty, and that is what the "empty" cases
    // rely on.
    if (content.getSize() > 0)
        file.replaceWithData (content.getData(), content.getSize());

    return file;
}

// The result of loadFileAsData is not checked; callers compare only the bytes they get back.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Dereferences resultProgram, so it may be called only after a load that left a result behind.
ProgramRecord resultRecord (const FileMan& files)
{
    return files.resultProgram->getRecord();
}
} // namespace

//==============================================================================
TEST (FileMan, EachDialogTypeShowsItsTitleAndPatterns)
{
    // In the cases below, mode 98 opens a load dialog and mode 99 a save dialog; each save type is
    // its load type plus 100.
    struct Case
    {
        int mode;
        int type;
        const char* title;
        const char* patterns;
    };
    // The cases run in order and FileMan keeps its last title, so the type-7 case has to stay
    // behind the "Save FX Preset" case.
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

    // With no answer scripted, every dialog returns as cancelled; the test only looks at what was
    // shown.
    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        // "x" is the proposed name; the result is false because the dialog was cancelled.
        EXPECT_FALSE (files.browseForFile (c.mode, c.type, "x")); // nothing scripted: cancelled
        EXPECT_EQ (chooser.dialogTitles.strings.getLast(), c.title);
        EXPECT_EQ (chooser.dialogPatterns.strings.getLast(), c.patterns);
        // FileMan keeps the title and patterns it showed, and the later messages use that title.
        EXPECT_EQ (files.title, c.title);
        EXPECT_EQ (files.patterns.joinIntoString (";"), c.patterns);
    }
}

// A scripted answer is ready, so these calls come back false because no dialog was opened at all,
// not because one was cancelled.
TEST (FileMan, OtherModesShowNothing)
{
    ScriptedChooser chooser;
    FileMan files;
    chooser.answerFile (SettingsFolder::getFile ("a.m_p"));

    for (int mode : {0, 97, 100, -1})
        EXPECT_FALSE (files.browseForFile (mode, 1, {}));

    // No title was recorded, which shows that no dialog was opened for any of the four modes.
    EXPECT_TRUE (chooser.dialogTitles.isEmpty());
    EXPECT_TRUE (files.chosenPath.isEmpty());
}

// The load dialog starts at the folder itself; the save dialog starts at the proposed name inside
// it.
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
    // Showing a dialog that starts there must not create the folder itself.
    EXPECT_FALSE (folder.exists());
}

// Each name tries a different way out of the folder: separators of either kind, parent steps,
// absolute paths, drive letters, home-directory prefixes, hidden names, control characters and
// names that are blank.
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
        // The start file of the save dialog is where FileMan proposed to write the file.
        const auto proposed = chooser.dialogStarts.getLast();
        // The proposed file's parent must be the folder itself, so no remaining part of the name
        // can climb out of it or go further down.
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
    // "../../.bashrc" keeps only "bashrc": the separators, the parent steps and the leading dot
    // are all removed.
    EXPECT_EQ (FileMan::legalFileName ("../../.bashrc"), "bashrc");
}

// From the cases: an extension after the last dot that has at least two characters is kept,
// whatever it is ("bank.txt", "lead.ab"); one character or none gets the type's own extension
// added, so "lead." becomes "lead..m_p".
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
        // chosenPath holds the full path after the extension was added, not the path the dialog
        // returned.
        EXPECT_EQ (files.chosenPath, folder.getChildFile (c.written).getFullPathName());
    }

    // Open dialogs take the chosen name as it is.
    chooser.answerFile (folder.getChildFile ("bank"));
    // Type 3 is the bank load dialog; "bank" has no extension and still comes back unchanged.
    ASSERT_TRUE (files.browseForFile (98, 3, {}));
    EXPECT_EQ (files.chosenPath, folder.getChildFile ("bank").getFullPathName());
}

// The scripted answer is used up by the first dialog, so the second dialog is cancelled.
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

// The user types "bank", FileMan turns it into the existing "bank.m_b", and the question has to be
// about that file.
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
    // Exactly one question, and about the extended name rather than the typed one.
    ASSERT_EQ (chooser.replaceQuestions.size(), 1);
    EXPECT_EQ (chooser.replaceQuestions[0], existing);
    EXPECT_EQ (contentOf (existing), bytes ({1, 2, 3}));
    // A refusal leaves chosenPath empty, not set to the file that was refused.
    EXPECT_TRUE (files.chosenPath.isEmpty());

    // Agreed: the file is replaced.
    chooser.answerFile (typed);
    chooser.answerReplace (true);
    EXPECT_TRUE (files.saveProgramBank (programDump (1), "bank"));
    // The bank is written just as the caller passed it, byte for byte.
    EXPECT_EQ (contentOf (existing), programDump (1));

    // A new name asks nothing.
    chooser.answerFile (existing.getSiblingFile ("other"));
    EXPECT_TRUE (files.saveProgramBank (programDump (2), "bank"));
    // replaceQuestions is never cleared, so the count stays at 2: the earlier question plus the
    // one from the agreed replace.
    EXPECT_EQ (chooser.replaceQuestions.size(), 2);
}

//==============================================================================
TEST (FileMan, AProgramSavedAndLoadedBackIsTheSame)
{
    // The saving FileMan is destroyed before the load, so nothing kept in its members can help the
    // second one.
    ScriptedChooser chooser;
    const auto file = SettingsFolder::getFile ("sub/folder/lead"); // missing folders are created

    {
        FileMan files;
        chooser.answerFile (file);
        ASSERT_TRUE (files.saveSingleProgram (editBufferDump (5), "Lead"));
    }

    // The typed "lead" gains ".m_p" and is written inside the subfolders that were created for it.
    const auto written = file.getSiblingFile ("lead.m_p");
    // 298 bytes is exactly one edit-buffer dump, written unchanged.
    EXPECT_EQ (written.getSize(), 298);

    FileMan files;
    chooser.answerFile (written);
    ASSERT_TRUE (files.loadSingleProgram());
    EXPECT_EQ (resultRecord (files), sampleRecord (5));
    // The name comes from the loaded record, padded to 16 characters.
    EXPECT_EQ (files.resultProgram->name, "Sample 5        ");
    // fileData holds the file's raw bytes as read, not the record rebuilt from them.
    EXPECT_EQ (files.fileData, editBufferDump (5));
}

// Builds a bank of 128 sample records, saves it as 128 program dumps, and reads it back both as
// raw data and through Bank_Program.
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
    // 128 dumps of 300 bytes make 38400.
    EXPECT_EQ (written.getSize(), 38400);

    chooser.answerFile (written);
    ASSERT_TRUE (files.loadProgramBank());
    EXPECT_EQ (files.resultProgram->dumpCount, 128);
    // The bank load keeps the dumps one after another in file order, just as they were saved.
    EXPECT_EQ (juce::MemoryBlock (files.resultProgram->data.getRawDataPointer(), 38400), dumps);

    Bank_Program loaded ("Program Bank U2");
    // Parsing the loaded bytes back into a second bank has to give the same 128 records as the
    // first.
    loaded.loadSysexBank (files.resultProgram->data.getRawDataPointer(), (size_t) files.resultProgram->data.size());
    EXPECT_EQ (loaded.bank, bank.bank);
}

TEST (FileMan, ASingleProgramIsTheFirstMessageWhenItHasAProgramsLength)
{
    // A raw record laid out so that it passes as a 256-byte message, the third length a single
    // program may have.
    ProgramRecord raw = sampleRecord (9);
    raw.bytes[0] = 0xf0;   // a record laid out as an F0 ... F7 message of 256 bytes
    raw.bytes[255] = 0xf7;

    // A sample byte could happen to be F7; each is changed to 0x77, so the only F7 is the last
    // byte and the message is exactly 256 bytes long.
    for (size_t i = 1; i < 255; ++i)
        if (raw.bytes[i] == 0xf7)
            raw.bytes[i] = 0x77;

    // Most of the cases below change one byte of this dump, so their expected record is sample
    // record 3 unless the change lands in the data.
    const auto edit = editBufferDump (3);

    // The default program as the plug-in keeps it: an edit-buffer dump with device byte 27.
    const auto& defaultDump = DefaultProgramDump::get();
    // Checks the stored default dump before the test relies on it.
    ASSERT_EQ (defaultDump[2], 0x27);
    // The packed data starts at message byte 4, after the four header bytes.
    const auto defaultRecord = PackedProgram::fromBytes (defaultDump.data() + 4, PackedProgram::size).unpack();
    // Guards the unpacked default record before it is used as the expectation of the
    // default-program case.
    ASSERT_EQ (defaultRecord.bytes[20], 148);

    // A data byte of 90 hexadecimal at message byte 150: record byte 127 (packed byte 146, the second of group
    // 18), counted up by its group's top bit.
    auto highByte = sampleRecord (3);
    const auto groupTopBits = (juce::uint8) edit[4 + 144];
    // The record byte is 0x90 plus 128 times the group's top bit, cut to 8 bits: with the bit set,
    // 0x90 + 0x80 = 0x110 becomes 0x10.
    highByte.bytes[127] = (juce::uint8) (0x90 + (((groupTopBits >> 1) & 1) << 7));

    const juce::String cutOff = "its first SysEx message is cut off: no F7 ends it.";
    // Only the length of the first message decides whether it is a program; maker, device and
    // command bytes are not looked at.
    const auto ofLength = [] (int length)
    { return "its first SysEx message is " + juce::String (length) + " bytes long, where a program is 300, 298 or 256 bytes."; };

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        // reason is the text expected between "was not loaded: " and " Nothing was changed."
        juce::String reason;   // empty: loads
        ProgramRecord expected;
    };
    // Lengths traced: a byte removed gives 100 + 197 = 297; an F7 at byte 150 ends the message
    // there, at 151 bytes; a lost F7 lets the first message run to the second dump's F7, 298 + 298
    // = 596 bytes. An F0 inside the dump does not start a new message and is read as data like
    // 0x90. A request in front of the dump is refused even though a good dump follows it, because
    // only the first message counts.
    const Case cases[] = {
        {"edit-buffer dump", editBufferDump (1), {}, sampleRecord (1)},
        {"program dump of any bank and slot", programDump (2, 7, 99), {}, sampleRecord (2)},
        {"another maker", withByte (edit, 1, 0x02), {}, sampleRecord (3)},
        {"another device", withByte (edit, 2, 0x30), {}, sampleRecord (3)},
        {"the default program saved raw", blockOf (defaultDump), {}, defaultRecord},
        {"edit-buffer command on 300 bytes", withByte (programDump (4), 3, 0x03), {}, sampleRecord (4)},
        {"program command on 298 bytes", withByte (edit, 3, 0x02), {}, sampleRecord (3)},
        {"request command on 298 bytes", withByte (edit, 3, 0x06), {}, sampleRecord (3)},
        {"raw record between F0 and F7", {raw.bytes.data(), 256}, {}, raw},
        {"a data byte of 90 inside", withByte (edit, 150, 0x90), {}, highByte},
        {"an F0 inside", withByte (edit, 150, 0xf0), {}, [&] { auto r = highByte; r.bytes[127] = (juce::uint8) (0xf0 + (((groupTopBits >> 1) & 1) << 7)); return r; }()},
        {"junk before the dump", join ({filler (50, 0x41), edit}), {}, sampleRecord (3)},
        {"other messages behind the dump", join ({edit, bytes ({0xf0, 0x7e, 0xf7}), filler (9, 0x90)}), {},
         sampleRecord (3)},
        {"request before the dump", join ({bytes ({0xf0, 0x01, 0x29, 0x06, 0xf7}), edit}), ofLength (5), {}},
        {"global dump", join ({bytes ({0xf0, 0x01, 0x29, 0x0f}), filler (200, 0x01), bytes ({0xf7})}), ofLength (205), {}},
        {"a byte lost inside", join ({juce::MemoryBlock (edit.getData(), 100),
                                      juce::MemoryBlock (static_cast<const char*> (edit.getData()) + 101, 197)}),
         ofLength (297), {}},
        {"an F7 inside", withByte (edit, 150, 0xf7), ofLength (151), {}},
        {"F7 lost, another dump behind", join ({withByte (edit, 297, 0x00), edit}), ofLength (596), {}},
        {"F7 lost", withByte (edit, 297, 0x00), cutOff, {}},
        {"dump cut short", juce::MemoryBlock (edit.getData(), 297), cutOff, {}},
        {"F0 without F7", join ({bytes ({0xf0}), filler (400, 0x22)}), cutOff, {}},
        {"no F0", join ({filler (400, 0x22), bytes ({0xf7})}), "it holds no SysEx message: there is no F0 byte to begin one.", {}},
        {"nine bytes", bytes ({0xf0, 1, 2, 3, 4, 5, 6, 7, 0xf7}), "it is only 9 bytes long, too short for a program dump.", {}},
        {"empty", {}, "it is empty.", {}},
    };

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared so that each refused case can check that it left no result of its own.
        files.resultProgram.reset();
        chooser.messages.clear();
        chooser.answerFile (fileWith ("program.syx", c.content));
        // The load reports success exactly when the case expects no reason.
        EXPECT_EQ (files.loadSingleProgram(), c.reason.isEmpty());

        if (c.reason.isEmpty())
        {
            EXPECT_EQ (resultRecord (files), c.expected);
            EXPECT_EQ (files.resultProgram->name, c.expected.getName());
            EXPECT_TRUE (chooser.messages.isEmpty());
        }
        else
        {
            EXPECT_EQ (files.resultProgram, nullptr);
            // The message names the dialog's title and the file's name, then gives the reason.
            EXPECT_EQ (chooser.messages.joinIntoString ("|"), juce::String ("Load Single Dirad Program: \"program.syx\" was not loaded: "
                                                            + c.reason + " Nothing was changed."));
        }
    }

    // A refused file leaves the program of an earlier load in place; a cancelled dialog says nothing.
    chooser.answerFile (fileWith ("good.m_p", editBufferDump (6)));
    ASSERT_TRUE (files.loadSingleProgram());
    // 300 zero bytes contain no F0, so this file is refused.
    chooser.answerFile (fileWith ("bad.m_p", filler (300, 0x00)));
    EXPECT_FALSE (files.loadSingleProgram());
    // The refused load kept the record from the load before it.
    EXPECT_EQ (resultRecord (files), sampleRecord (6));

    chooser.messages.clear();
    // Nothing is scripted, so the dialog is cancelled and no message is shown.
    EXPECT_FALSE (files.loadSingleProgram());
    EXPECT_TRUE (chooser.messages.isEmpty());
}

TEST (FileMan, ABankCollectsEveryDumpAmongOtherBytes)
{
    // A 300-byte message from F0 to F7 with another header; its byte 5 is 0x05, so it is taken as
    // the dump for slot 5.
    const auto otherKind = join ({bytes ({0xf0, 0x7e, 0x00, 0x06, 0x00}), filler (294, 0x05), bytes ({0xf7})});
    // From the lone F0, the next F7 is the dump's last byte, 301 bytes on; the case still expects
    // the dump itself to be found.
    const auto brokenThenDump = join ({bytes ({0xf0}), programDump (3)}); // a lone F0 before the dump

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        juce::MemoryBlock collected;
        std::vector<int> slots;
    };
    // The stray F7 bytes between dumps in the first case are passed over. In the fourth case an F7
    // at dump byte 41 does not end the dump, which is taken whole, 300 bytes. When two dumps name
    // the same slot, the slots go in file order, 0 and 1.
    const Case cases[] = {
        {"dumps among junk", join ({filler (17, 0x33), programDump (1, 0, 0), filler (3, 0xf7), programDump (2, 0, 1), filler (40, 0)}),
         join ({programDump (1, 0, 0), programDump (2, 0, 1)}), {0, 1}},
        {"any 300 bytes from F0 to F7 are a dump, named by byte 5", join ({otherKind, programDump (1)}),
         join ({otherKind, programDump (1)}), {5, 0}},
        {"other makers, devices and commands", join ({withByte (programDump (1, 0, 3), 1, 0x40), withByte (programDump (2, 0, 4), 2, 0x27),
                                                      withByte (programDump (3, 0, 5), 3, 0x03)}),
         join ({withByte (programDump (1, 0, 3), 1, 0x40), withByte (programDump (2, 0, 4), 2, 0x27), withByte (programDump (3, 0, 5), 3, 0x03)}),
         {3, 4, 5}},
        {"F0, F7 and status bytes inside a dump", join ({withByte (withByte (withByte (programDump (1, 0, 9), 40, 0xf0), 41, 0xf7), 42, 0x90)}),
         withByte (withByte (withByte (programDump (1, 0, 9), 40, 0xf0), 41, 0xf7), 42, 0x90), {9}},
        {"a lone F0 is passed over", brokenThenDump, programDump (3), {0}},
        {"a slot twice: the dumps fill the slots in file order", join ({programDump (1, 0, 0), programDump (2, 1, 0)}),
         join ({programDump (1, 0, 0), programDump (2, 1, 0)}), {0, 1}},
    };

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chooser.answerFile (fileWith ("bank.syx", c.content));
        ASSERT_TRUE (files.loadProgramBank());
        // dumpCount counts collected dumps; dumpSlots gives the slot each one goes to.
        EXPECT_EQ (files.resultProgram->dumpCount, (int) c.slots.size());
        EXPECT_EQ (juce::MemoryBlock (files.resultProgram->data.getRawDataPointer(),
                                      (size_t) files.resultProgram->data.size()),
                   c.collected);
        EXPECT_EQ (std::vector<int> (files.dumpSlots.begin(), files.dumpSlots.end()), c.slots);
    }

    // A bank load that finds dumps shows no message, whatever junk lay around them.
    EXPECT_TRUE (chooser.messages.isEmpty());
}

TEST (FileMan, ABankFileWithoutAWholeDumpIsRefusedWithItsReason)
{
    const auto edit = editBufferDump (1);
    const auto dump = programDump (1);

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        const char* reason;
    };
    // A message that is too short to be a dump but still begins with F0, or a dump whose F7 is
    // lost, counts as damaged: 200 bytes of a dump give one damaged dump, two dumps without their
    // F7 give two. Edit-buffer dumps and requests are not dumps at all.
    const Case cases[] = {
        {"edit-buffer dumps", join ({edit, edit}), "it holds no program dump (300 bytes from an F0 to an F7)."},
        {"requests", join ({bytes ({0xf0, 0x01, 0x29, 0x06, 0xf7}), bytes ({0xf0, 0x01, 0x29, 0x06, 0xf7})}),
         "it holds no program dump (300 bytes from an F0 to an F7)."},
        {"a dump cut short", juce::MemoryBlock (dump.getData(), 200), "it holds no whole program dump (300 bytes from an F0 to an F7), "
                                                                      "only 1 damaged one."},
        {"two dumps with their F7 lost", join ({withByte (dump, 299, 0), withByte (dump, 299, 0)}),
         "it holds no whole program dump (300 bytes from an F0 to an F7), only 2 damaged ones."},
        {"random bytes without F0", filler (33050, 0x3c), "it holds no SysEx message: there is no F0 byte to begin one."},
        {"text", juce::MemoryBlock ("no dumps in here", 16), "it holds no SysEx message: there is no F0 byte to begin one."},
        {"nine bytes", bytes ({0xf0, 1, 2, 3, 4, 5, 6, 7, 0xf7}), "it is only 9 bytes long, too short for a program dump."},
        {"empty", {}, "it is empty."},
    };

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Both ways of using a bank have to refuse the file with the same message.
        for (auto use : {FileMan::BankUse::asPrograms, FileMan::BankUse::intoSlots})
        {
            chooser.messages.clear();
            chooser.answerFile (fileWith ("bank.m_b", c.content));
            EXPECT_FALSE (files.loadProgramBank (use));
            // Unlike a refused single program, a refused bank leaves a result in place, holding
            // zero dumps.
            EXPECT_EQ (files.resultProgram->dumpCount, 0);
            EXPECT_TRUE (files.dumpSlots.isEmpty());
            EXPECT_EQ (chooser.messages.joinIntoString ("|"), juce::String (juce::String ("Load Dirad Program Bank: \"bank.m_b\" was not loaded: ")
                                                            + c.reason + " Nothing was changed."));
        }
    }
}

namespace
{
/** 128 dumps of the sample records 0-127, dump p naming program slotOf (p). */
juce::MemoryBlock bankOfDumps (std::function<int (int)> slotOf)
{
    juce::MemoryBlock file;

    // Every dump names bank 1; the slot comes from slotOf, and dump p holds sample record p.
    for (int p = 0; p < 128; ++p)
        file.append (programDump (p, 1, slotOf (p)).getData(), 300);

    return file;
}

juce::MemoryBlock wholeBank()
{
    return bankOfDumps ([] (int p) { return p; });
}

/** The file with dump k's byte at offset lost. */
juce::MemoryBlock withByteLost (juce::MemoryBlock file, int k, int offset)
{
    // Removing a byte shifts every later dump back by one, so later offsets of the form k * 300 go
    // wrong after this call.
    file.removeSection ((size_t) (k * 300 + offset), 1);
    return file;
}

juce::MemoryBlock withByteAdded (juce::MemoryBlock file, int k, int offset)
{
    // Inserts one byte of value 0x11, which shifts every later dump forward by one.
    file.insert ("\x11", 1, (size_t) (k * 300 + offset));
    return file;
}

juce::MemoryBlock withDumpByte (const juce::MemoryBlock& file, int k, int offset, int value)
{
    // The index is k * 300 + offset, which holds only while no earlier dump has changed length.
    return withByte (file, k * 300 + offset, value);
}

/** Slot p ends holding the sample record sources[p], or keeps its program where that is -1. */
std::vector<int> sourcesWith (std::function<int (int)> sourceOf)
{
    // sources[p] is the sample record slot p should end with, or -1 where it keeps its program.
    std::vector<int> sources;

    for (int p = 0; p < 128; ++p)
        sources.push_back (sourceOf (p));

    return sources;
}
} // namespace

TEST (FileMan, BankDumpsGoToTheSlotsTheyNameOrInFileOrderAndWhatIsLeftAloneIsTold)
{
    const auto fileOrder = [] (int p) { return p; };
    // The listed slots keep their program; every other slot p ends with record p.
    const auto allButSlots = [] (std::initializer_list<int> left)
    {
        return sourcesWith ([left] (int p) { return std::find (left.begin(), left.end(), p) != left.end() ? -1 : p; });
    };

    const juce::String head = "Load Dirad Program Bank: \"bank.syx\": ";
    const juce::String inFileOrder = ", in file order: the dumps do not each name a program of their own.";

    // Five dumps naming slots 100 to 104, each holding the record of its own number.
    juce::MemoryBlock hundreds;

    for (int p = 100; p < 105; ++p)
        hundreds.append (programDump (p, 0, p).getData(), 300);

    // 131 dumps all naming slot 0; dumps 128 to 130 repeat records 0 to 2.
    juce::MemoryBlock many;

    for (int p = 0; p < 131; ++p)
        many.append (programDump (p % 128, 0, 0).getData(), 300);

    struct Case
    {
        juce::String what;
        juce::MemoryBlock content;
        juce::String message;        // empty: nothing told
        std::vector<int> sources;    // what each slot ends holding
    };
    // Slot numbers in the messages count from 1: slots 0-99 appear as "1-100". If any slot is
    // named twice, every dump goes in file order, and that is told only when something else has to
    // be told too; a whole bank in file order is loaded without a message. In "damaged dumps at 0,
    // 57 and 127", dump 127's F0 is cleared before dump 57 loses a byte, because that removal
    // shifts every later offset. The dump cut off in the eleventh place, at 10 * 300 + 120 bytes,
    // leaves slot 11 damaged and slots 12-128 not in the file.
    std::vector<Case> cases = {
        {"a whole bank", wholeBank(), {}, sourcesWith (fileOrder)},
        {"all dumps naming one program", bankOfDumps ([] (int) { return 0; }), {}, sourcesWith (fileOrder)},
        {"two numbers swapped", bankOfDumps ([] (int p) { return p == 5 ? 6 : p == 6 ? 5 : p; }), {},
         sourcesWith ([] (int p) { return p == 5 ? 6 : p == 6 ? 5 : p; })},
        {"dump 5 naming program 6 as well", bankOfDumps ([] (int p) { return p == 5 ? 6 : p; }), {}, sourcesWith (fileOrder)},
        {"dumps 100-104 only", hundreds, head + "5 slots were written. Slots 1-100, 106-128 were left as they were: they are not in the file.",
         sourcesWith ([] (int p) { return p >= 100 && p < 105 ? p : -1; })},
        {"a file cut in its eleventh dump", juce::MemoryBlock (wholeBank().getData(), 10 * 300 + 120),
         head + "10 slots were written. Slot 11 was left as it was: its dump in the file is damaged. Slots 12-128 were left as they "
                "were: they are not in the file.",
         sourcesWith ([] (int p) { return p < 10 ? p : -1; })},
        {"damaged dumps at 0, 57 and 127", withDumpByte (withByteLost (withDumpByte (wholeBank(), 127, 0, 0), 57, 50), 0, 299, 0),
         head + "125 slots were written. Slots 1, 58, 128 were left as they were: their dumps in the file are damaged.",
         allButSlots ({0, 57, 127})},
        {"a damaged dump among dumps naming one program", withDumpByte (bankOfDumps ([] (int) { return 0; }), 57, 299, 0),
         head + "127 slots were written" + inFileOrder + " 1 damaged dump was passed over. Slot 128 was left as it was: it is not in the file.",
         sourcesWith ([] (int p) { return p < 57 ? p : p < 127 ? p + 1 : -1; })},
        {"131 dumps", many, head + "128 slots were written" + inFileOrder + " Dumps 129-131 were not loaded: a bank holds 128 programs.",
         sourcesWith (fileOrder)},
    };

    // Each way a dump gets damaged, at the first, a middle and the last dump: its slot alone is left alone.
    const std::pair<const char*, std::function<juce::MemoryBlock (int)>> damages[] = {
        {"F0 lost", [] (int k) { return withDumpByte (wholeBank(), k, 0, 0x00); }},
        {"F7 lost", [] (int k) { return withDumpByte (wholeBank(), k, 299, 0x00); }},
        {"a byte lost", [] (int k) { return withByteLost (wholeBank(), k, 50); }},
        {"a byte lost from its head", [] (int k) { return withByteLost (wholeBank(), k, 2); }},
        {"a byte added", [] (int k) { return withByteAdded (wholeBank(), k, 50); }},
    };

    // Each damage at each of the three positions becomes one more case, expecting slot k + 1 to be
    // named.
    for (const auto& [what, damage] : damages)
        for (int k : {0, 57, 127})
            cases.push_back ({juce::String (what) + " at dump " + juce::String (k), damage (k),
                              head + "127 slots were written. Slot " + juce::String (k + 1)
                                  + " was left as it was: its dump in the file is damaged.",
                              sourcesWith ([k] (int p) { return p == k ? -1 : p; })});

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chooser.messages.clear();
        chooser.answerFile (fileWith ("bank.syx", c.content));

        // As the bank file menu and the preset-bank page do: load, write the slots, then tell.
        ASSERT_TRUE (files.loadProgramBank (FileMan::BankUse::intoSlots));
        EXPECT_TRUE (chooser.messages.isEmpty());

        Bank_Program bank ("Program Bank U1");
        // Every slot starts with the default program, so a slot left alone equals programAt (0)
        // from before the dumps are written.
        bank.initWithDefaultProgram();
        const auto before = bank.programAt (0);
        // The number of slots that should receive a record.
        const auto written = (int) std::count_if (c.sources.begin(), c.sources.end(), [] (int s) { return s >= 0; });
        // putDumpsIntoBank returns the number of slots it wrote.
        EXPECT_EQ (files.putDumpsIntoBank (bank), written);
        // tellBankLoad succeeds even when it has nothing to tell, as in the cases with an empty
        // message.
        EXPECT_TRUE (files.tellBankLoad());

        for (int p = 0; p < 128; ++p)
        {
            const auto source = c.sources[(size_t) p];
            // The slot number is streamed into the failure, so a wrong slot shows which one it is.
            ASSERT_EQ (bank.programAt (p), source < 0 ? before : sampleRecord (source)) << p;
        }

        EXPECT_EQ (chooser.messages.joinIntoString ("|"), c.message);
    }
}

TEST (FileMan, ABankReadAsProgramsTellsWhatItPassedOver)
{
    juce::MemoryBlock many;

    for (int p = 0; p < 131; ++p)
        many.append (programDump (p % 128, 0, 0).getData(), 300);

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        int count;
        juce::String message;
    };
    // Read as programs, a file holding only dumps 100 to 104 passes without a message, and the
    // message counts programs read instead of slots written.
    const Case cases[] = {
        {"a whole bank", wholeBank(), 128, {}},
        {"dumps 100-104 only", juce::MemoryBlock (wholeBank().begin() + 100 * 300, 5 * 300), 5, {}},
        {"a damaged dump", withDumpByte (wholeBank(), 57, 299, 0), 127, "127 programs were read. 1 damaged dump was passed over."},
        {"131 dumps", many, 128, "128 programs were read. Dumps 129-131 were not loaded: a bank holds 128 programs."},
    };

    ScriptedChooser chooser;
    FileMan files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chooser.messages.clear();
        chooser.answerFile (fileWith ("bank.syx", c.content));
        ASSERT_TRUE (files.loadProgramBank());
        EXPECT_EQ (files.resultProgram->dumpCount, c.count);
        EXPECT_EQ (files.resultProgram->data.size(), c.count * 300);
        EXPECT_EQ (chooser.messages.joinIntoString ("|"),
                   c.message.isEmpty() ? juce::String() : "Load Dirad Program Bank: \"bank.syx\": " + c.message);
    }

    // The dumps are kept in file order, the first 128 of them.
    EXPECT_EQ (juce::MemoryBlock (files.resultProgram->data.getRawDataPointer() + 127 * 300, 300), programDump (127));
}

TEST (FileMan, OnlyRegularFilesUpToTheLimitAreRead)
{
    const auto folder = SettingsFolder::getFolder();
    folder.createDirectory();

    const auto fifo = folder.getChildFile ("pipe.syx");
    // A named pipe, which FileMan has to refuse without reading from it.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto huge = folder.getChildFile ("huge.syx");
    fileWith ("huge.syx", editBufferDump (1));
    // Growing the file leaves a hole, so the file is one byte over the limit without taking that
    // much disk.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), FileMan::maxFileSize + 1); // sparse

    const auto limit = fileWith ("limit.syx", editBufferDump (2));
    // Exactly at the limit: the edit-buffer dump followed by zero bytes, which still loads because
    // only the first message counts.
    std::filesystem::resize_file (limit.getFullPathName().toStdString(), FileMan::maxFileSize);

    const auto loop = folder.getChildFile ("loop.syx");
    // createSymbolicLink makes the link at its argument and points it at the file it is called on:
    // loop leads to loop2.syx, and the next line makes loop2.syx lead back to loop.
    ASSERT_TRUE (folder.getChildFile ("loop2.syx").createSymbolicLink (loop, true));
    ASSERT_TRUE (loop.createSymbolicLink (folder.getChildFile ("loop2.syx"), true));

    const auto dangling = folder.getChildFile ("dangling.syx");
    // dangling points at gone.syx, which is never created.
    ASSERT_TRUE (folder.getChildFile ("gone.syx").createSymbolicLink (dangling, true));

    struct Case
    {
        juce::File file;
        juce::String reason;
    };
    const Case cases[] = {
        {fifo, "it is a pipe, not a file."},
        {huge, "it is too large: 16777217 bytes, where at most 16777216 are read."},
        {folder, "it is a folder."},
        {folder.getChildFile ("missing.syx"), "it does not exist."},
        {juce::File ("/dev/zero"), "it is a device, not a file."},
        {loop, "its symbolic links lead round in a loop."},
        {dangling, "it is a symbolic link to nothing."},
    };

    ScriptedChooser chooser;
    FileMan files;
    chooser.answerFile (fileWith ("good.syx", editBufferDump (3)));
    // A good load first, so that each refusal follows a state that holds data.
    ASSERT_TRUE (files.loadSingleProgram());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        // readFileData gives an empty block for every file that is refused.
        EXPECT_EQ (files.readFileData (c.file.getFullPathName()).getSize(), 0u);

        for (int type : {FileDialogType::loadSingleProgram, FileDialogType::loadProgramBank})
        {
            chooser.messages.clear();
            chooser.answerFile (c.file);
            EXPECT_FALSE (type == FileDialogType::loadSingleProgram ? files.loadSingleProgram() : files.loadProgramBank());
            // Each refused read leaves fileData empty.
            EXPECT_EQ (files.fileData.getSize(), 0u);
            // files.title is set by the dialog just shown, so the prefix follows the type being
            // loaded.
            EXPECT_EQ (chooser.messages.joinIntoString ("|"), juce::String (files.title + ": \"" + c.file.getFileName() + "\" was not loaded: "
                                                            + c.reason + " Nothing was changed."));
        }
    }

    // A file without read permission (the super-user reads it all the same).
    const auto locked = fileWith ("locked.syx", bytes ({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_TRUE (locked.setReadOnly (true));
    // chmod 0 takes away every permission bit, read permission included.
    chmod (locked.getFullPathName().toRawUTF8(), 0);
    chooser.messages.clear();
    chooser.answerFile (locked);
    EXPECT_FALSE (files.loadSingleProgram());
    // The super-user can still read the 11 bytes; none of them is F0, so that branch expects the
    // no-F0 reason instead.
    EXPECT_EQ (chooser.messages[0], geteuid() == 0 ? "Load Single Dirad Program: \"locked.syx\" was not loaded: it holds no SysEx "
                                                     "message: there is no F0 byte to begin one. Nothing was changed."
                                                   : "Load Single Dirad Program: \"locked.syx\" was not loaded: it cannot be "
                                                     "read (no permission, or reading it failed). Nothing was changed.");

    // The single program loaded first is still the result of the last load that succeeded.
    chooser.answerFile (fileWith ("good.syx", editBufferDump (3)));
    ASSERT_TRUE (files.loadSingleProgram());
    EXPECT_EQ (resultRecord (files), sampleRecord (3));

    // A file of exactly the limit is read.
    chooser.answerFile (limit);
    EXPECT_TRUE (files.loadSingleProgram());
    EXPECT_EQ (resultRecord (files), sampleRecord (2));
    // An empty path reads nothing.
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
        // The limit lasts only to the end of this block; the 38400 bytes of 128 dumps are more
        // than it allows.
        const FileSizeLimit limit (10000); // the disk fills up part-way through the new file
        chooser.answerFile (file);
        EXPECT_FALSE (files.saveProgramBank (dumps, "bank"));
    }

    // The failed write left the old content, so it did not overwrite the file before the write had
    // succeeded.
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
    // Held in a unique_ptr so that the chooser's whileOpen callback can delete it in the middle of
    // a call.
    auto files = std::make_unique<FileMan>();
    const auto file = fileWith ("program.m_p", editBufferDump (1));

    for (int step = 0; step < 3; ++step)
    {
        files = std::make_unique<FileMan>();
        // Runs while the dialog is open and deletes the FileMan whose method is running.
        chooser.whileOpen = [&] { files.reset(); };
        chooser.answerFile (file);

        // The raw pointer stays usable for making the call, while files is reset during it.
        auto* raw = files.get();
        bool result = true;

        if (step == 0)
            result = raw->loadSingleProgram();
        else if (step == 1)
            result = raw->loadProgramBank();
        else
            result = raw->saveSingleProgram (editBufferDump (2), "x"); // also the replace question is not asked

        // Each call has to notice the deletion and report failure.
        EXPECT_FALSE (result);
        EXPECT_EQ (files, nullptr);
    }

    // The save was to the existing program.m_p, yet no question was asked after the deletion.
    EXPECT_TRUE (chooser.replaceQuestions.isEmpty());
    // No step wrote to the file.
    EXPECT_EQ (contentOf (file), editBufferDump (1));

    // Deleted while the message about a refused file, or about damaged dumps, is open.
    juce::MemoryBlock damagedBank;

    // Three dumps naming slots 0, 200 and 2.
    for (int p = 0; p < 3; ++p)
        damagedBank.append (programDump (p, 0, p == 1 ? 200 : p).getData(), 300);

    // Byte 599 is the middle dump's last byte, so clearing it leaves that dump damaged.
    damagedBank[300 + 299] = (char) 0; // the middle dump lost its F7

    // The first content is refused for having no F0; the second loads with one damaged dump, and
    // each of them opens a message.
    for (const auto& content : {filler (400, 0x22), damagedBank})
    {
        files = std::make_unique<FileMan>();
        int calls = 0;
        // The first call is the file dialog and the second the message, so the FileMan is deleted
        // while the message is open.
        chooser.whileOpen = [&] { if (++calls == 2) files.reset(); };
        chooser.answerFile (fileWith ("bank.syx", content));
        auto* raw = files.get();
        EXPECT_FALSE (raw->loadProgramBank());
        EXPECT_EQ (files, nullptr);
        // Exactly two calls: nothing more was shown after the deletion.
        EXPECT_EQ (calls, 2);
    }
}
