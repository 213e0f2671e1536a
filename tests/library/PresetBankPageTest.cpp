// The preset-bank page and its current-program chooser on a processor with the simulated synthesizer
// behind its ports: preset and preset bank files byte for byte and back into a fresh instance, damaged
// files, SysEx banks, the synthesizer's banks, RENAME, SET CURRENT and row clicks.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "processor/ProcessorFixture.h"
#include "support/ScriptedChooser.h"
#include "support/UnwritableTargets.h"
#include "ui/MouseDriver.h"

#include "library/FileMan.h"
#include "library/Plugin_Bank.h"
#include "midi/settings/SettingsFolder.h"
#include "model/DiradSysex.h"

#include <sys/stat.h>
#include <unistd.h>

using tessel::test::libraryRecord;
using tessel::test::MouseDriver;
using tessel::test::ScriptedChooser;

namespace
{
// Records each DONE click with its source and id. Enter and exit are ignored.
struct DoneJournal : public LibButListener
{
    void libButClicked (LibBut* source, int id) override { clicks.push_back ({source, id}); }
    void libButMouseEnter (LibBut*, int) override {}
    void libButMouseExit (LibBut*, int) override {}
    std::vector<std::pair<LibBut*, int>> clicks;
};

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Reads length bytes at offset as UTF-8. The caller keeps offset plus length inside the block.
juce::String textAt (const juce::MemoryBlock& block, int offset, int length)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + offset, length);
}

ProgramRecord recordAt (const juce::MemoryBlock& block, int offset)
{
    // Each record is 256 bytes, so the caller's offset plus 256 must stay inside the block.
    return ProgramRecord::fromBytes (static_cast<const juce::uint8*> (block.getData()) + offset, 256);
}

/** A program of one of the synthesizer's eight banks. */
ProgramRecord synthBankProgram (TesselAudioProcessor& p, int bank, int program)
{
    // The banks are read under the MIDI state's lock.
    const juce::ScopedLock sl (p.midiState.lock);
    return p.midiState.banks[bank]->programAt (program);
}

/** A working bank's programs and edit buffer, to tell whether anything changed. */
struct BankPicture
{
    // The 128 programs, the edit buffer and the host program are all copied under one hold of the
    // lock, so the three parts describe the same moment.
    explicit BankPicture (TesselAudioProcessor& p)
    {
        const juce::ScopedLock sl (p.midiState.lock);
        auto& bank = *p.midiState.workingBank;

        for (int i = 0; i < 128; ++i)
            programs.push_back (bank.programAt (i));

        editBuffer = bank.getEditBufferRecord();
        current = p.midiState.hostProgram.load();
    }

    bool operator== (const BankPicture& other) const
    {
        return programs == other.programs && editBuffer == other.editBuffer && current == other.current;
    }

    std::vector<ProgramRecord> programs;
    ProgramRecord editBuffer;
    int current = 0;
};
} // namespace

class PresetBankPage : public tessel::test::ProcessorWithSynth
{
protected:
    // The page is made after the base fixture has its processor, and the DONE button gets the
    // journal so double-clicks can be checked.
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        page = makePage (*processor);
        page->buttons[Plugin_Bank::doneButton]->addListener (&done);
    }

    void TearDown() override
    {
        // The page is destroyed before the processor it was given.
        page.reset();
        ProcessorWithSynth::TearDown();
    }

    static std::unique_ptr<Plugin_Bank> makePage (TesselAudioProcessor& p)
    {
        auto newPage = std::make_unique<Plugin_Bank> (&p);
        // The page is placed 50 pixels down and is 1000 by 528, the size that the bounds checks
        // below expect.
        newPage->setBounds (0, 50, 1000, 528);
        return newPage;
    }

    // The click bypasses the mouse and notifies the button's listeners directly.
    void press (int buttonIndex) { page->buttons[buttonIndex]->notifyClicked(); }

    /** Chooses an item of the LOAD menu, with a file for the dialog that follows (none: cancelled). */
    void load (int item, const juce::File& file = {})
    {
        // Answers are queued before the press because the menu and file dialog open during it: the
        // menu answer first, then the file. Without a file the dialog is cancelled.
        chooser.answerMenu (item);

        if (file != juce::File())
            chooser.answerFile (file);

        press (Plugin_Bank::loadButton);
    }

    /** Chooses an item of the SAVE menu and the file to save to. */
    void save (int item, const juce::File& file)
    {
        chooser.answerMenu (item);
        chooser.answerFile (file);
        press (Plugin_Bank::saveButton);
    }

    /** Clicks the row at a position of the list's current view. */
    void clickRow (int row) { MouseDriver (*page->list).click (50, row * 34 + 10); }

    /** The text the page's box shows, or empty when it is hidden. */
    juce::String notice() const
    {
        // The text box may not exist yet, and a hidden box counts as showing nothing.
        const auto* box = page->textBox.get();
        return box != nullptr && box->isVisible() ? box->messageLabel.getText() : juce::String();
    }

    juce::StringArray shownButtons() const
    {
        juce::StringArray shown;

        for (auto* b : page->buttons)
            if (b->isVisible())
                shown.add (b->text);

        return shown;
    }

    /** The working bank filled with factory bank F1, with program 5 current and an edit made to it. */
    void prepareDistinctBank()
    {
        // Menu items 100 to 107 are banks U1 to U4 and F1 to F4, so item + 4 is F1. Setting
        // parameter 10 to 77 makes the edit buffer differ from the stored slot 5. Draining the
        // events leaves later checks with only what follows.
        load (Plugin_Bank::firstBankItem + 4);
        clickRow (5);
        ASSERT_EQ (processor->getCurrentProgram(), 5);
        processor->setParameterFromEditor (10, 77, true, false);
        takeEvents();
    }

    ProgramRecord workingProgram (TesselAudioProcessor& p, int index) const
    {
        const juce::ScopedLock sl (p.midiState.lock);
        return p.midiState.workingBank->programAt (index);
    }

    ProgramRecord editBufferOf (TesselAudioProcessor& p) const
    {
        const juce::ScopedLock sl (p.midiState.lock);
        return p.midiState.workingBank->getEditBufferRecord();
    }

    juce::File settingsFile (const juce::String& name) const
    {
        // The folder is created first, so saves and file setups in the tests have somewhere to go.
        const auto file = SettingsFolder::getFile (name);
        file.getParentDirectory().createDirectory();
        return file;
    }

    ScriptedChooser chooser;
    DoneJournal done;
    std::unique_ptr<Plugin_Bank> page;
};

//==============================================================================
TEST_F (PresetBankPage, ButtonsHelpTextsAndPlaces)
{
    struct Row
    {
        int index;
        const char* text;
        int id;
        const char* help;
        juce::Rectangle<int> bounds;
    };

    // APPLY has an empty rectangle, so its bounds are not checked. Every button's help text
    // appears on mouse enter and clears on exit.
    const Row rows[] = {
        {Plugin_Bank::loadButton, "LOAD", 1211, "Load preset or preset bank from files.", {880, 10, 100, 34}},
        {Plugin_Bank::saveButton, "SAVE", 1209, "Save th current preset or preset bank.", {880, 50, 100, 34}},
        {Plugin_Bank::applyButton, "APPLY", 1206, "Apply the current preset from the preset bank.", {}},
        {Plugin_Bank::renameButton, "RENAME", 1203, "Rename the current preset.", {880, 398, 100, 34}},
        {Plugin_Bank::setCurrentButton, "SET CURRENT", 1316, "Import current preset to the preset bank.",
         {880, 358, 100, 34}},
        {Plugin_Bank::doneButton, "DONE", 1201, "", {880, 488, 100, 34}},
    };

    for (const auto& r : rows)
    {
        auto* button = page->buttons[r.index];
        EXPECT_EQ (button->text, r.text);
        EXPECT_EQ (button->id, r.id);
        EXPECT_EQ (button->helpText, r.help);

        if (! r.bounds.isEmpty())
            EXPECT_EQ (button->getBounds(), r.bounds) << r.text;

        page->libButMouseEnter (button, button->id);
        EXPECT_EQ (page->helpLabel->getText(), r.help);
        page->libButMouseExit (button, button->id);
        EXPECT_EQ (page->helpLabel->getText(), "");
    }

    EXPECT_EQ (page->list->getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
    EXPECT_EQ (page->list->rowAreaWidth, 302);
    EXPECT_EQ (page->helpLabel->getBounds(), juce::Rectangle<int> (400, 498, 400, 24));

    // RENAME needs a selected program; APPLY never shows.
    EXPECT_EQ (shownButtons(), juce::StringArray ({"LOAD", "SAVE", "SET CURRENT", "DONE"}));
    // Selecting row 2 makes RENAME appear between SAVE and SET CURRENT.
    clickRow (2);
    EXPECT_EQ (shownButtons(), juce::StringArray ({"LOAD", "SAVE", "RENAME", "SET CURRENT", "DONE"}));
}

TEST_F (PresetBankPage, APresetBankFileIsTheBankChunkByteForByte)
{
    prepareDistinctBank();
    // The LOAD menu used during preparation is cleared, so only the SAVE menu is counted.
    chooser.menus.clear();
    const auto file = settingsFile ("bank.fxb");

    save (Plugin_Bank::savePresetBankItem, file);

    ASSERT_EQ (chooser.menus.size(), 1u);
    EXPECT_EQ (chooser.menus[0].ids, std::vector<int> ({21, 20}));
    EXPECT_EQ (chooser.dialogTitles, juce::StringArray ({"Save FX Preset Bank"}));
    EXPECT_EQ (chooser.dialogStarts[0], FileMan::getSettingsFolder().getChildFile ("Dirad X4 Preset Bank"));

    const auto bytes = contentOf (file);
    // The size is 25 header bytes plus 128 programs of 256 bytes (32793), plus a 256-byte current
    // program (33049), plus one index byte: 33050.
    ASSERT_EQ (bytes.getSize(), 33050u);
    EXPECT_EQ (textAt (bytes, 0, 25), "DiradPluginBankVersion100");

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (recordAt (bytes, 25 + 256 * p), workingProgram (*processor, p)) << p;

    // The bank's copy of F1, the current program's stored version (not the edit) and its index.
    EXPECT_EQ (recordAt (bytes, 25 + 256 * 7), synthBankProgram (*processor, 4, 7));
    // The record at 32793 is slot 5 as stored in the bank. The edit made in preparation is not in
    // the file.
    EXPECT_EQ (recordAt (bytes, 32793), workingProgram (*processor, 5));
    EXPECT_NE (recordAt (bytes, 32793), editBufferOf (*processor));
    // The last byte holds the current program index, 5.
    EXPECT_EQ (static_cast<const juce::uint8*> (bytes.getData())[33049], 5);
    EXPECT_EQ (notice(), "");
}

TEST_F (PresetBankPage, APresetFileHoldsTheSoundBeingEdited)
{
    prepareDistinctBank();
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        processor->midiState.workingBank->setProgramName (5, "Warm Pad");
    }
    const auto name = workingProgram (*processor, 5).getName();
    // Names are 16 characters, padded with blanks.
    ASSERT_EQ (name, "Warm Pad        "); // padded with blanks
    chooser.menus.clear();

    const auto file = settingsFile ("one.fxp");
    save (Plugin_Bank::savePresetItem, file);

    // The menu item and the proposed file name show the name without its blanks.
    ASSERT_EQ (chooser.menus.size(), 1u);
    EXPECT_EQ (chooser.menus[0].texts[0], "Save " + name.trimEnd() + " Preset as");
    EXPECT_EQ (chooser.menus[0].texts[1], "Save Preset Bank as");
    EXPECT_EQ (chooser.dialogTitles, juce::StringArray ({"Save FX Preset"}));
    EXPECT_EQ (chooser.dialogStarts[0].getFileName(), name.trimEnd());

    const auto bytes = contentOf (file);
    // The size is a 29-byte header plus one 256-byte record: 285.
    ASSERT_EQ (bytes.getSize(), 285u);
    EXPECT_EQ (textAt (bytes, 0, 29), "DiradPluginSettingsVersion100");
    EXPECT_EQ (recordAt (bytes, 29), editBufferOf (*processor));
    EXPECT_EQ (recordAt (bytes, 29).bytes[10], 77);

    // The current slot took the edit too.
    EXPECT_EQ (workingProgram (*processor, 5), editBufferOf (*processor));
}

TEST_F (PresetBankPage, FilesLoadIntoAFreshInstanceAsTheyWereSaved)
{
    prepareDistinctBank();
    const auto bankFile = settingsFile ("round.fxb");
    const auto presetFile = settingsFile ("round.fxp");
    save (Plugin_Bank::savePresetBankItem, bankFile);
    // The bank picture is taken between the two saves because the preset save changes slot 5
    // afterwards.
    const BankPicture savedBank (*processor);
    save (Plugin_Bank::savePresetItem, presetFile);
    const BankPicture saved (*processor);

    // A second processor with its own page shares the same scripted chooser, so its dialog titles
    // continue the same list.
    TesselAudioProcessor fresh (tessel::test::hostFactsWithDisplayWidth (1440));
    auto freshPage = makePage (fresh);
    const auto freshEditBuffer = editBufferOf (fresh);

    chooser.answerMenu (Plugin_Bank::loadPresetBankItem);
    chooser.answerFile (bankFile);
    freshPage->buttons[Plugin_Bank::loadButton]->notifyClicked();
    // Index 2, because the two save dialogs came first.
    EXPECT_EQ (chooser.dialogTitles[2], "Load FX Preset Bank");

    const BankPicture afterBank (fresh);
    EXPECT_TRUE (afterBank.programs == savedBank.programs);
    EXPECT_EQ (afterBank.editBuffer, freshEditBuffer); // neither the edit buffer
    // A fresh instance reports -1 as its current program.
    EXPECT_EQ (afterBank.current, -1);                 // nor the current program moves

    juce::Array<juce::uint64> words;
    fresh.midiState.takeStateEvents (words);
    fresh.setCurrentProgram (9);
    // The events from loading and from selecting program 9 are drained and dropped, so only the
    // preset load's events are looked at.
    fresh.midiState.takeStateEvents (words);
    words.clear();

    chooser.answerMenu (Plugin_Bank::loadPresetItem);
    chooser.answerFile (presetFile);
    freshPage->buttons[Plugin_Bank::loadButton]->notifyClicked();
    EXPECT_EQ (chooser.dialogTitles[3], "Load FX Preset");

    // The preset replaces the current slot and the edit buffer, and the editor hears of it.
    EXPECT_EQ (workingProgram (fresh, 9), saved.editBuffer);
    EXPECT_EQ (editBufferOf (fresh), saved.editBuffer);
    // Only the current slot, 9, takes the preset. Slot 5 keeps the version loaded from the bank
    // file.
    EXPECT_EQ (workingProgram (fresh, 5), savedBank.programs[5]);
    fresh.midiState.takeStateEvents (words);
    const std::vector<juce::uint64> taken (words.begin(), words.end());
    const auto types = tessel::test::typesOf (taken);
    EXPECT_NE (std::find (types.begin(), types.end(), (juce::uint32) editBufferReplacedEvent), types.end());
    // A successful load creates no text box.
    EXPECT_EQ (freshPage->textBox, nullptr);

    // The page is destroyed before the fresh processor it refers to.
    freshPage.reset();
}

TEST_F (PresetBankPage, OnlyFilesAsSaveWritesThemLoadAndEveryRefusalSaysWhy)
{
    prepareDistinctBank();
    const auto bankFile = settingsFile ("whole.fxb");
    const auto presetFile = settingsFile ("whole.fxp");
    save (Plugin_Bank::savePresetBankItem, bankFile);
    save (Plugin_Bank::savePresetItem, presetFile);
    const auto wholeBank = contentOf (bankFile);
    const auto wholePreset = contentOf (presetFile);

    // Something to change: the bank is F2 now and the edit buffer differs from both files.
    load (Plugin_Bank::firstBankItem + 5);
    processor->setParameterFromEditor (11, 99, true, false);
    takeEvents();
    const BankPicture before (*processor);

    // changed takes its block by value, so each damaged copy leaves the saved bytes untouched.
    auto cut = [] (const juce::MemoryBlock& block, int size) { return juce::MemoryBlock (block.getData(), (size_t) size); };
    auto changed = [] (juce::MemoryBlock block, int index, int value)
    {
        block[index] = (char) value;
        return block;
    };
    auto longer = wholeBank;
    longer.append ("tail", 4);
    // Random bytes seeded with 33 give a file of the right bank size with the wrong header.
    juce::MemoryBlock random (33050);
    juce::Random generator (33);

    for (size_t i = 0; i < random.getSize(); ++i)
        random[i] = (char) generator.nextInt (256);

    const juce::String bankSize = ", and a preset bank file is 33050.";
    const juce::String presetSize = ", and a preset file is 285.";
    const juce::String bankHeader = "it does not begin with \"DiradPluginBankVersion100\", the header of a preset bank file.";
    const juce::String presetHeader = "it does not begin with \"DiradPluginSettingsVersion100\", the header of a preset file.";

    struct Case
    {
        int item;
        const char* name;
        juce::MemoryBlock content;
        juce::String reason;
    };
    // A wrong length is reported by its size, even when the header is right, as for cut.fxb. Only
    // a file of the right length is judged by its header. One byte is reported in the singular.
    const Case cases[] = {
        {Plugin_Bank::loadPresetBankItem, "random.fxb", random, bankHeader},
        {Plugin_Bank::loadPresetBankItem, "other version.fxb", changed (wholeBank, 24, '1'), bankHeader},
        {Plugin_Bank::loadPresetBankItem, "other maker.fxb", changed (wholeBank, 0, 'd'), bankHeader},
        {Plugin_Bank::loadPresetBankItem, "cut.fxb", cut (wholeBank, 33049), "it is 33049 bytes long" + bankSize},
        {Plugin_Bank::loadPresetBankItem, "programs only.fxb", cut (wholeBank, 32793), "it is 32793 bytes long" + bankSize},
        {Plugin_Bank::loadPresetBankItem, "header only.fxb", cut (wholeBank, 25), "it is 25 bytes long" + bankSize},
        {Plugin_Bank::loadPresetBankItem, "empty.fxb", {}, "it is 0 bytes long" + bankSize},
        {Plugin_Bank::loadPresetBankItem, "long.fxb", longer, "it is 33054 bytes long" + bankSize},
        {Plugin_Bank::loadPresetBankItem, "preset.fxb", wholePreset, "it is 285 bytes long" + bankSize},
        {Plugin_Bank::loadPresetItem, "bank.fxp", wholeBank, "it is 33050 bytes long" + presetSize},
        {Plugin_Bank::loadPresetItem, "random.fxp", cut (random, 285), presetHeader},
        {Plugin_Bank::loadPresetItem, "bank header.fxp", changed (wholePreset, 5, 'B'), presetHeader},
        {Plugin_Bank::loadPresetItem, "cut.fxp", cut (wholePreset, 284), "it is 284 bytes long" + presetSize},
        {Plugin_Bank::loadPresetItem, "one.fxp", cut (wholePreset, 1), "it is 1 byte long" + presetSize},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = settingsFile (c.name);
        file.deleteFile();
        // The file is always created empty first, so the empty case still names an existing file,
        // and content is written only when there is some.
        ASSERT_TRUE (file.create()); // an empty file is a file too

        if (c.content.getSize() > 0)
            file.replaceWithData (c.content.getData(), c.content.getSize());

        chooser.messages.clear();
        load (c.item, file);
        // Every refusal leaves the programs, the edit buffer and the current program as they were,
        // and sends no events.
        EXPECT_TRUE (BankPicture (*processor) == before);
        EXPECT_TRUE (takeEvents().empty());
        EXPECT_EQ (chooser.messages.joinIntoString ("|"),
                   juce::String (c.item == Plugin_Bank::loadPresetBankItem ? "Load FX Preset Bank" : "Load FX Preset")
                       + ": \"" + c.name + "\" was not loaded: " + c.reason + " Nothing was changed.");
        // Refusals are reported through the chooser's messages, not the page's box.
        EXPECT_EQ (notice(), "");
    }

    // What is no file at all is refused with its reason too.
    const auto folder = FileMan::getSettingsFolder();
    const auto fifo = folder.getChildFile ("pipe.fxb");
    // These set up a named pipe, a pair of symbolic links pointing at each other, and a bank file
    // with every permission removed.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto loop = folder.getChildFile ("loop.fxp");
    ASSERT_TRUE (folder.getChildFile ("loop2.fxp").createSymbolicLink (loop, true));
    ASSERT_TRUE (loop.createSymbolicLink (folder.getChildFile ("loop2.fxp"), true));
    const auto locked = settingsFile ("locked.fxb");
    locked.replaceWithData (wholeBank.getData(), wholeBank.getSize());
    chmod (locked.getFullPathName().toRawUTF8(), 0);

    struct Special
    {
        juce::File file;
        juce::String reason;
    };
    // Each special target is tried with both load items, and each must give its own reason.
    const Special specials[] = {
        {folder, "it is a folder."},
        {fifo, "it is a pipe, not a file."},
        {loop, "its symbolic links lead round in a loop."},
        {juce::File ("/dev/null"), "it is a device, not a file."},
        {settingsFile ("missing.fxb"), "it does not exist."},
    };

    for (const auto& special : specials)
    {
        for (int item : {Plugin_Bank::loadPresetBankItem, Plugin_Bank::loadPresetItem})
        {
            SCOPED_TRACE (special.file.getFullPathName());
            chooser.messages.clear();
            load (item, special.file);
            EXPECT_TRUE (BankPicture (*processor) == before);
            EXPECT_EQ (chooser.messages.joinIntoString ("|"),
                       juce::String (item == Plugin_Bank::loadPresetBankItem ? "Load FX Preset Bank" : "Load FX Preset")
                           + ": \"" + special.file.getFileName() + "\" was not loaded: " + special.reason
                           + " Nothing was changed.");
        }
    }

    // Without read permission (the super-user reads it, and it loads).
    if (geteuid() != 0)
    {
        chooser.messages.clear();
        load (Plugin_Bank::loadPresetBankItem, locked);
        EXPECT_TRUE (BankPicture (*processor) == before);
        EXPECT_EQ (chooser.messages.joinIntoString ("|"),
                   "Load FX Preset Bank: \"locked.fxb\" was not loaded: it cannot be read (no permission, or reading it "
                   "failed). Nothing was changed.");
    }

    // A cancelled dialog says nothing; the files as saved load without a word.
    chooser.messages.clear();
    // No file is queued, so the dialog is cancelled.
    load (Plugin_Bank::loadPresetBankItem);
    EXPECT_TRUE (BankPicture (*processor) == before);
    load (Plugin_Bank::loadPresetBankItem, bankFile);
    // The bank file brings back F1's version of slot 7.
    EXPECT_EQ (workingProgram (*processor, 7), synthBankProgram (*processor, 4, 7));
    load (Plugin_Bank::loadPresetItem, presetFile);
    EXPECT_TRUE (chooser.messages.isEmpty());
}

TEST_F (PresetBankPage, AFailedSaveSaysWhyAndLeavesTheOldFile)
{
    for (const auto item : {Plugin_Bank::savePresetBankItem, Plugin_Bank::savePresetItem})
    {
        const juce::String name = item == Plugin_Bank::savePresetBankItem ? "kept.fxb" : "kept.fxp";

        // Each target brings its file, a description, the expected reason, its bytes before the
        // save, and a way to limit writes.
        for (const auto& target : tessel::test::makeUnwritableTargets (settingsFile ("saves"), name))
        {
            SCOPED_TRACE (name + ", " + target.what);

            {
                // The write limit lasts only for this save, and the checks below run without it.
                const auto limit = target.limitWrites();
                save (item, target.file);
            }

            // Said as every other save says it, with the file and the reason; the file as it was, byte for byte.
            const auto title = item == Plugin_Bank::savePresetBankItem ? "Save FX Preset Bank" : "Save FX Preset";
            // Save messages give the full path, while load messages give only the file name.
            EXPECT_EQ (chooser.messages.joinIntoString ("|"), title + juce::String (": \"") + target.file.getFullPathName()
                                                                 + "\" could not be written: " + target.reason
                                                                 + " Nothing was changed.");
            EXPECT_EQ (tessel::test::bytesIn (target.file), target.before);
            EXPECT_EQ (notice(), "");
            chooser.messages.clear();

            // No temporary copy is left behind either.
            EXPECT_EQ (target.file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles,
                                                                               "*" + target.file.getFileExtension()),
                       target.before.empty() ? 0 : 1);
        }
    }

    // A cancelled dialog writes nothing and says nothing.
    const auto file = settingsFile ("kept.fxb");
    file.replaceWithText ("the old preset bank");
    // A menu answer is queued but no file, so the save dialog is cancelled.
    chooser.answerMenu (Plugin_Bank::savePresetItem);
    press (Plugin_Bank::saveButton);
    EXPECT_EQ (notice(), "");
    EXPECT_TRUE (chooser.messages.isEmpty());
    EXPECT_EQ (file.loadFileAsString(), "the old preset bank");
}

TEST_F (PresetBankPage, ProposedFileNamesStayLegalAndInsideTheFolder)
{
    // These names contain path separators, parent steps, only dots, only blanks, and a leading
    // tilde.
    const juce::String names[] = {"../../etc/pass", "a/b\\c:d", "...", "   ", "~ Home"};

    for (const auto& name : names)
    {
        {
            const juce::ScopedLock sl (processor->midiState.lock);
            processor->midiState.workingBank->setProgramName (processor->getCurrentProgram(), name);
        }

        chooser.dialogStarts.clear();
        chooser.answerMenu (Plugin_Bank::savePresetItem);
        press (Plugin_Bank::saveButton);

        // Each proposal must stay directly in the settings folder, with a non-empty name that has
        // no separator and no leading dot.
        ASSERT_EQ (chooser.dialogStarts.size(), 1) << name;
        const auto start = chooser.dialogStarts[0];
        EXPECT_EQ (start.getParentDirectory(), FileMan::getSettingsFolder()) << name;
        EXPECT_FALSE (start.getFileName().containsAnyOf ("/\\:")) << name;
        EXPECT_FALSE (start.getFileName().startsWithChar ('.')) << name;
        EXPECT_TRUE (start.getFileName().isNotEmpty()) << name;
    }
}

TEST_F (PresetBankPage, TheLoadMenuOffersFilesAndTheEightBanks)
{
    press (Plugin_Bank::loadButton);

    ASSERT_EQ (chooser.menus.size(), 1u);
    // Ids 11 and 10 are the single preset and the preset bank file, 14 the program bank file, and
    // 100 to 107 the eight banks.
    EXPECT_EQ (chooser.menus[0].ids, std::vector<int> ({11, 10, 14, 100, 101, 102, 103, 104, 105, 106, 107}));
    EXPECT_EQ (chooser.menus[0].texts,
               juce::StringArray ({"Load Single Preset File", "Load Preset Bank File", "Load Program Bank From File",
                                   "Load From Program Bank U1", "Load From Program Bank U2",
                                   "Load From Program Bank U3", "Load From Program Bank U4",
                                   "Load From Program Bank F1", "Load From Program Bank F2",
                                   "Load From Program Bank F3", "Load From Program Bank F4"}));
    // The page's own list holds -1 entries between its groups, and these do not appear among the
    // menu's ids.
    EXPECT_EQ (page->menuIds, juce::Array<int> ({11, 10, -1, 14, -1, 100, 101, 102, 103, -1, 104, 105, 106, 107}));
}

TEST_F (PresetBankPage, ASynthesizerBankReplacesAllProgramsAndNothingElse)
{
    processor->setCurrentProgram (3);
    // Program 3 is current, and parameter 10 set to 55 gives an edit buffer that the bank load
    // must not touch.
    processor->setParameterFromEditor (10, 55, true, false);
    takeEvents();
    const BankPicture before (*processor);

    load (Plugin_Bank::firstBankItem + 5);

    const BankPicture after (*processor);

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (after.programs[(size_t) p], synthBankProgram (*processor, 5, p)) << p;

    EXPECT_EQ (after.editBuffer, before.editBuffer);
    EXPECT_EQ (after.current, 3);
    // Loading one of the synthesizer's banks sends nothing to the synthesizer within 50.
    EXPECT_TRUE (receivesNothingWithin (50));
}

TEST_F (PresetBankPage, ASysexBankReplacesTheSlotsOfItsDumpsOnly)
{
    const BankPicture before (*processor);

    // The file starts with two loose bytes, followed by count 300-byte dumps. Each dump names
    // program i % 128 and carries a record with category i % 26.
    auto dumpsFile = [this] (const juce::String& name, int count)
    {
        juce::MemoryBlock dumps;
        dumps.append ("\x01\x02", 2); // some bytes before the first dump

        for (int i = 0; i < count; ++i)
        {
            const auto record = libraryRecord ("Dump " + juce::String (i), i % 26, i);
            dumps.append (DiradSysex::buildProgramDump (0, i % 128, record.bytes.data(), 256).data(), 300);
        }

        const auto file = settingsFile (name);
        file.replaceWithData (dumps.getData(), dumps.getSize());
        return file;
    };

    load (Plugin_Bank::loadSysexBankItem, dumpsFile ("five.syx", 5));

    for (int p = 0; p < 128; ++p)
    {
        // The five dumps fill slots 0 to 4, and every other slot keeps its earlier program.
        const auto expected = p < 5 ? libraryRecord ("Dump " + juce::String (p), p, p) : before.programs[(size_t) p];
        ASSERT_EQ (workingProgram (*processor, p), expected) << p;
    }

    EXPECT_EQ (editBufferOf (*processor), before.editBuffer);
    EXPECT_TRUE (chooser.messages.isEmpty());

    // More dumps than slots fill the bank from the first 128, and the others are told.
    load (Plugin_Bank::loadSysexBankItem, dumpsFile ("many.syx", 130));
    EXPECT_EQ (workingProgram (*processor, 127), libraryRecord ("Dump 127", 127 % 26, 127));
    EXPECT_EQ (chooser.messages.joinIntoString ("|"), "Load Dirad Program Bank: \"many.syx\": 128 slots were written, in file order: "
                                                      "the dumps do not each name a program of their own. Dumps 129-130 were not "
                                                      "loaded: a bank holds 128 programs.");

    // A file without dumps, or too short for one, changes nothing and says so.
    const BankPicture full (*processor);
    chooser.messages.clear();
    // With no dumps the file is only the 2 loose bytes, which is too short for a dump.
    load (Plugin_Bank::loadSysexBankItem, dumpsFile ("none.syx", 0));
    EXPECT_TRUE (BankPicture (*processor) == full);
    EXPECT_EQ (chooser.messages.joinIntoString ("|"), "Load Dirad Program Bank: \"none.syx\" was not loaded: it is only "
                                                      "2 bytes long, too short for a program dump. Nothing was changed.");
}

TEST_F (PresetBankPage, ASysexBankWithADamagedFirstDumpLoadsTheOthersIntoTheirOwnSlots)
{
    // F2 gives slot 0 a known program that the damaged first dump must leave in place.
    load (Plugin_Bank::firstBankItem + 5);
    const BankPicture before (*processor);

    juce::MemoryBlock dumps;

    for (int p = 0; p < 128; ++p)
    {
        const auto record = libraryRecord ("Whole " + juce::String (p), p % 26, p);
        // This time each dump names its own program p, so the dumps go into their own slots.
        dumps.append (DiradSysex::buildProgramDump (2, p, record.bytes.data(), 256).data(), 300);
    }

    // Damaged in the ways a disk or a transfer damages: a byte of its head lost, its end or its start lost.
    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> damage;
    };
    // Only the first dump is damaged: its byte 1 removed, its last byte (299) zeroed, or its first
    // byte zeroed.
    const Case cases[] = {{"maker byte lost", [] (juce::MemoryBlock& b) { b.removeSection (1, 1); }},
                          {"F7 lost", [] (juce::MemoryBlock& b) { b[299] = 0; }},
                          {"F0 lost", [] (juce::MemoryBlock& b) { b[0] = 0; }}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        load (Plugin_Bank::firstBankItem + 5);
        chooser.messages.clear();

        auto damaged = dumps;
        c.damage (damaged);
        const auto file = settingsFile ("damaged.syx");
        file.replaceWithData (damaged.getData(), damaged.getSize());
        load (Plugin_Bank::loadSysexBankItem, file);

        EXPECT_EQ (workingProgram (*processor, 0), before.programs[0]);

        for (int p = 1; p < 128; ++p)
            ASSERT_EQ (workingProgram (*processor, p), libraryRecord ("Whole " + juce::String (p), p % 26, p)) << p;

        EXPECT_EQ (editBufferOf (*processor), before.editBuffer);
        // Slot 0 is reported as slot 1, counting from one.
        EXPECT_EQ (chooser.messages.joinIntoString ("|"), "Load Dirad Program Bank: \"damaged.syx\": 127 slots were "
                                                          "written. Slot 1 was left as it was: its dump in the file is damaged.");
    }
}

TEST_F (PresetBankPage, RenameWritesTheNameAndTheCategoryOfTheSelectedProgram)
{
    // Row 7 becomes the selected program that RENAME works on.
    clickRow (7);
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        processor->midiState.workingBank->setProgramName (7, "Old Name");
        processor->midiState.workingBank->setProgramCategory (7, 3);
    }

    press (Plugin_Bank::renameButton);
    auto& box = *page->textBox;
    // The notice shows the name without its blanks, while the text field keeps all 16 characters.
    EXPECT_EQ (notice(), "Rename Old Name:");
    EXPECT_EQ (box.textField.getText(), "Old Name        ");
    EXPECT_EQ (box.categoryIndex, 3);
    EXPECT_EQ (box.getBounds(), page->getLocalBounds());
    EXPECT_TRUE (box.answer3Button.isVisible());
    EXPECT_FALSE (box.answer2Button.isVisible());

    box.textField.setText ("Brand New Name Too Long");
    box.categoryIndex = 12;
    MouseDriver (box.answer1Button).press (5, 5);

    EXPECT_FALSE (box.isVisible());
    auto program = workingProgram (*processor, 7);
    // The 23-character entry is cut to 16 characters.
    EXPECT_EQ (program.getName(), "Brand New Name T");
    EXPECT_EQ (program.getCategory(), 12);

    // An empty name keeps the old one; the category is still written.
    press (Plugin_Bank::renameButton);
    box.textField.setText ({});
    box.categoryIndex = 20;
    MouseDriver (box.answer1Button).press (5, 5);
    program = workingProgram (*processor, 7);
    EXPECT_EQ (program.getName(), "Brand New Name T");
    EXPECT_EQ (program.getCategory(), 20);

    // CANCEL changes nothing.
    press (Plugin_Bank::renameButton);
    box.textField.setText ("Never");
    MouseDriver (box.answer3Button).press (5, 5);
    EXPECT_EQ (workingProgram (*processor, 7).getName(), "Brand New Name T");
    EXPECT_FALSE (box.isVisible());

    // An answer whose program lies outside the bank does nothing.
    const BankPicture before (*processor);
    // Answers for positions outside 0 to 127 are ignored.
    page->renameProgram (128);
    page->renameProgram (-1);
    EXPECT_TRUE (BankPicture (*processor) == before);
}

TEST_F (PresetBankPage, SetCurrentStoresTheSoundBeingEditedIntoTheChosenSlot)
{
    // A negative host program is set so that SET CURRENT has to turn it into 0.
    processor->midiState.hostProgram = -1;
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        processor->midiState.workingBank->setProgramName (0, "First Slot");
        processor->midiState.workingBank->setProgramName (127, "Last Slot");
    }
    processor->setParameterFromEditor (20, 66, true, false);
    {
        const juce::ScopedLock sl (processor->midiState.lock);
        auto record = processor->midiState.workingBank->getEditBufferRecord();
        // With the edit buffer named "---- Init", the proposed name becomes "Untitled".
        record.setName ("---- Init");
        processor->midiState.workingBank->setEditBuffer (record.bytes.data(), 256);
    }

    press (Plugin_Bank::setCurrentButton);
    ASSERT_NE (page->chooser, nullptr);
    auto& box = *page->chooser;

    // A negative current program is taken, and stored back, as 0.
    EXPECT_EQ (processor->midiState.hostProgram.load(), 0);
    EXPECT_EQ (box.textField.getText(), "Untitled");
    EXPECT_EQ (box.chosenIndex, 0);
    // The program text is the index plus one, four blanks, then the stored 16-character name.
    EXPECT_EQ (box.programText, "1    First Slot      ");
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getBounds(), page->getLocalBounds());

    // The program field's menu: item 128.
    chooser.answerMenu (1127);
    MouseDriver (box).click (box.programBox.getCentreX(), box.programBox.getCentreY());
    ASSERT_EQ (chooser.menus.size(), 1u);
    EXPECT_EQ (chooser.menus[0].ids.size(), 128u);
    EXPECT_EQ (chooser.menus[0].texts[127], "128    Last Slot       ");
    EXPECT_EQ (box.chosenIndex, 127);
    EXPECT_EQ (box.programText, "128    Last Slot       ");

    takeEvents();
    box.textField.setText ("Stored Here");
    MouseDriver (box.okButton).press (5, 5);

    EXPECT_FALSE (box.isVisible());
    // After OK the box is hidden and moved to (-100, -100, 50, 50).
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (-100, -100, 50, 50));
    const auto stored = workingProgram (*processor, 127);
    EXPECT_EQ (stored.getName(), "Stored Here     ");
    EXPECT_EQ (stored.bytes[20], 66);
    EXPECT_EQ (processor->getCurrentProgram(), 127);
    EXPECT_EQ (editBufferOf (*processor), stored);
    // Storing sends two events: the edit buffer replaced, then the host program selected.
    EXPECT_EQ (tessel::test::typesOf (takeEvents()),
               std::vector<juce::uint32> ({editBufferReplacedEvent, hostSelectedProgramEvent}));

    // CANCEL only hides the box.
    const BankPicture before (*processor);
    press (Plugin_Bank::setCurrentButton);
    // Reopening the box keeps the last chosen index, 127.
    EXPECT_EQ (box.chosenIndex, 127);
    MouseDriver (box.cancelButton).press (5, 5);
    EXPECT_FALSE (box.isVisible());
    EXPECT_TRUE (BankPicture (*processor) == before);

    // An answer for a position outside the bank stores nothing.
    for (int index : {-1, 128, 5000})
    {
        // Positions outside 0 to 127 store nothing.
        page->programChosen (index);
        EXPECT_TRUE (BankPicture (*processor) == before) << index;
    }

    EXPECT_TRUE (receivesNothingWithin (50));
}

TEST_F (PresetBankPage, ClickedRowsBecomeTheCurrentProgramFromTheirStoredVersion)
{
    clickRow (4);
    EXPECT_EQ (processor->getCurrentProgram(), 4);
    // A row click loads the stored program into the edit buffer, then selects it.
    EXPECT_EQ (tessel::test::typesOf (takeEvents()),
               std::vector<juce::uint32> ({editBufferReplacedEvent, hostSelectedProgramEvent}));

    // Clicking the current program again throws away the edits not stored in the bank.
    processor->setParameterFromEditor (30, (editBufferOf (*processor).bytes[30] + 1) & 0x7f, true, false);
    ASSERT_NE (editBufferOf (*processor), workingProgram (*processor, 4));
    clickRow (4);
    EXPECT_EQ (editBufferOf (*processor), workingProgram (*processor, 4));

    // A double-click is two presses, then DONE for everyone who listens to it.
    page->list->mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 44.0f},
                                                    MouseDriver::left(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                    page->list.get(), page->list.get(), juce::Time::getCurrentTime(),
                                                    {50.0f, 44.0f}, juce::Time::getCurrentTime(), 2, false));
    ASSERT_EQ (done.clicks.size(), 1u);
    EXPECT_EQ (done.clicks[0], std::make_pair (page->buttons[Plugin_Bank::doneButton], 1201));
    EXPECT_TRUE (receivesNothingWithin (50));
}

TEST_F (PresetBankPage, ClosedWhileAMenuOrDialogIsOpen)
{
    // whileOpen runs while a menu or dialog is open. Here the page is destroyed during the LOAD
    // menu itself.
    chooser.whileOpen = [this] { page.reset(); };
    press (Plugin_Bank::loadButton);
    EXPECT_EQ (page, nullptr);

    for (int item : {Plugin_Bank::loadPresetBankItem, Plugin_Bank::loadSysexBankItem})
    {
        page = makePage (*processor);
        int calls = 0;
        // The second opening is the file dialog after the menu, so the page is destroyed while
        // that dialog is open.
        chooser.whileOpen = [this, &calls] { if (++calls == 2) page.reset(); };
        chooser.answerMenu (item);
        press (Plugin_Bank::loadButton);
        EXPECT_EQ (page, nullptr) << item;
    }

    page = makePage (*processor);
    int calls = 0;
    chooser.whileOpen = [this, &calls] { if (++calls == 2) page.reset(); };
    chooser.answerMenu (Plugin_Bank::savePresetBankItem);
    press (Plugin_Bank::saveButton);
    EXPECT_EQ (page, nullptr);
}

TEST_F (PresetBankPage, Snapshots)
{
    load (Plugin_Bank::firstBankItem + 4);
    clickRow (2);
    // The help text for SET CURRENT is shown in the first snapshot.
    page->libButMouseEnter (page->buttons[Plugin_Bank::setCurrentButton],
                            page->buttons[Plugin_Bank::setCurrentButton]->id);
    EXPECT_TRUE (tessel::test::writeSnapshot (*page, "preset_bank_page").isValid());

    press (Plugin_Bank::renameButton);
    EXPECT_TRUE (tessel::test::writeSnapshot (*page, "preset_bank_page_rename").isValid());
    // The rename box is hidden before SET CURRENT opens its own box.
    page->hideTextBox();

    press (Plugin_Bank::setCurrentButton);
    EXPECT_TRUE (tessel::test::writeSnapshot (*page, "preset_bank_page_set_current").isValid());
}

//==============================================================================
TEST (CurrentProgramChooser, ProposedNamesAndProgramTexts)
{
    // A leading run of dashes followed by nothing else gives "Untitled", but "--Dash" is kept.
    // Trailing blanks are trimmed, and leading and inner blanks are kept.
    const std::pair<const char*, const char*> names[] = {
        {"---Init", "Untitled"}, {"--- ", "Untitled"},   {"", "Untitled"},        {"                ", "Untitled"},
        {"Pad    ", "Pad"},      {"  Two  Words  ", "  Two  Words"}, {"--Dash", "--Dash"}};

    for (const auto& [in, out] : names)
        EXPECT_EQ (TextSetCurCont::proposedName (in), out) << in;

    EXPECT_EQ (TextSetCurCont::programTextFor (0, "Alpha"), "1    Alpha");
    // The name is used as given, padding included.
    EXPECT_EQ (TextSetCurCont::programTextFor (127, "Omega           "), "128    Omega           ");
}

TEST_F (PresetBankPage, TheChooserReportsItsPositionAndOnlyInsideItsField)
{
    // The current program 42 becomes the box's initial chosen index.
    processor->setCurrentProgram (42);

    TextSetCurCont box (processor.get());
    struct Answers : public textSetCurListener
    {
        void programChosen (int index) override { log.push_back (index); }
        void choiceCancelled() override { log.push_back (-1); }
        std::vector<int> log;
    } answers;

    box.addListener (&answers);
    // The same listener is registered twice, yet the log holds one entry per answer.
    box.addListener (&answers);
    box.open ({0, 0, 1000, 528});

    // The field is at (360, 140, 280, 30) and the buttons at y 256, inside the rectangle given to
    // open.
    EXPECT_EQ (box.programBox, juce::Rectangle<int> (360, 140, 280, 30));
    EXPECT_EQ (box.okButton.getBounds(), juce::Rectangle<int> (390, 256, 100, 34));
    EXPECT_EQ (box.cancelButton.getBounds(), juce::Rectangle<int> (510, 256, 100, 34));
    EXPECT_EQ (box.textField.getBounds(), juce::Rectangle<int> (360, 64, 280, 24));

    // On the field's edges, or outside it, no menu opens.
    MouseDriver mouse (box);

    // The points lie on the left edge, right edge, top, bottom and outside the field.
    for (auto [x, y] : {std::pair {360, 150}, std::pair {640, 150}, std::pair {400, 140}, std::pair {400, 170},
                        std::pair {100, 150}})
        mouse.click (x, y);

    EXPECT_TRUE (chooser.menus.empty());

    // A dismissed menu changes nothing.
    mouse.click (361, 141);
    ASSERT_EQ (chooser.menus.size(), 1u);
    EXPECT_EQ (box.chosenIndex, 42);

    MouseDriver (box.okButton).press (5, 5);
    MouseDriver (box.cancelButton).press (5, 5);
    // OK reports the index 42, and CANCEL reaches choiceCancelled, which this listener logs as -1.
    EXPECT_EQ (answers.log, std::vector<int> ({42, -1}));
}
