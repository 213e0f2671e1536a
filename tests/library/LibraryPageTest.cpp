// The library page and its commands, on a processor with the simulated synthesizer behind its ports.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "processor/ProcessorFixture.h"
#include "support/ScriptedChooser.h"
#include "support/UnwritableTargets.h"
#include "ui/MouseDriver.h"

#include "library/FileMan.h"
#include "library/LibClass.h"
#include "library/LibraryRecords.h"
#include "midi/settings/SettingsFolder.h"
#include "model/DiradSysex.h"

using tessel::test::blockOf;
using tessel::test::libraryRecord;
using tessel::test::MouseDriver;
using tessel::test::ScriptedChooser;

namespace
{
// Reads the whole file into a block. The success flag is ignored, so a file that cannot be read
// compares as an empty block.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Records the clicks that DONE reports; hover events are ignored.
struct DoneJournal : public LibButListener
{
    void libButClicked (LibBut* source, int id) override { clicks.push_back ({source, id}); }
    void libButMouseEnter (LibBut*, int) override {}
    void libButMouseExit (LibBut*, int) override {}
    std::vector<std::pair<LibBut*, int>> clicks;
};

// The second argument is the record's category: Bravo and Delta share category 8, which the filter
// and count checks rely on.
const auto recA = libraryRecord ("Alpha", 1, 1);
const auto recB = libraryRecord ("Bravo", 8, 2);
const auto recC = libraryRecord ("Charlie", 24, 3);
const auto recD = libraryRecord ("Delta", 8, 4);
} // namespace

// Each test gets a processor with the simulated synthesizer and a library page wired to DONE's
// journal; tests that need a fresh page call makePage again.
class LibraryPage : public tessel::test::ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        makePage();
    }

    void TearDown() override
    {
        page.reset();
        ProcessorWithSynth::TearDown();
    }

    // A new page replaces any earlier one. It gets the same 1000 x 528 area that the manager gives
    // its pages, and the done journal listens to its DONE.
    void makePage()
    {
        page = std::make_unique<LibClass> (processor.get());
        page->setBounds (0, 50, 1000, 528);
        page->buttons[LibClass::doneButton]->addListener (&done);
    }

    // Puts the records straight into the list and rebuilds the view from category 0. This goes
    // around the file and all dialogs.
    void setLibrary (std::initializer_list<ProgramRecord> records)
    {
        page->fileList->records = blockOf (records);
        page->fileList->rebuildView (0);
    }

    /** A library file in the settings folder. */
    juce::File libraryFileWith (const juce::String& name, std::initializer_list<ProgramRecord> records)
    {
        // Overwrites any earlier file of that name.
        const auto file = SettingsFolder::getFile (name);
        file.getParentDirectory().createDirectory();
        const auto bytes = LibraryFile::build (blockOf (records));
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // Fires the button's click without any mouse, so the page's handler runs at once.
    void press (int buttonIndex) { page->buttons[buttonIndex]->notifyClicked(); }

    /** Chooses a LOAD menu item. */
    void load (int item)
    {
        // The answer is queued first because the LOAD press opens the menu during the press.
        chooser.answerMenu (item);
        press (LibClass::loadButton);
    }

    /** The box's question, or empty when no box is shown. */
    juce::String question() const
    {
        const auto* box = page->textBox.get();
        return box != nullptr && box->isVisible() ? box->messageLabel.getText() : juce::String();
    }

    /** Presses an answer of the open box: "1201", "1200" or "1202". */
    void answer (int id)
    {
        ASSERT_NE (page->textBox, nullptr);
        auto& box = *page->textBox;
        // libButOk maps to the first answer button, libButNo to the second and anything else to
        // the third. The visibility assert makes a test fail rather than press a button the box
        // does not offer.
        auto* button = id == libButOk ? &box.answer1Button : id == libButNo ? &box.answer2Button : &box.answer3Button;
        ASSERT_TRUE (button->isVisible()) << id;
        MouseDriver (*button).press (10, 10);
    }

    juce::StringArray shownButtons() const
    {
        juce::StringArray shown;

        // Visible buttons in the page's button order, so a comparison also checks their order.
        for (auto* b : page->buttons)
            if (b->isVisible())
                shown.add (b->text);

        return shown;
    }

    /** Clicks the row at a position of the list's current view. */
    void clickRow (int row) { MouseDriver (*page->fileList).click (50, row * 34 + 10); }

    ScriptedChooser chooser;
    DoneJournal done;
    std::unique_ptr<LibClass> page;
};

//==============================================================================
TEST_F (LibraryPage, ButtonsFollowTheViewAndTheSelection)
{
    // Empty library: only LOAD, ADD CURRENT and DONE are shown, and the LIST ALL label at index 26
    // reads "Size: 0".
    page->fileList->rebuildView (0);
    EXPECT_EQ (shownButtons(), juce::StringArray ({"LOAD", "ADD CURRENT", "DONE"}));
    EXPECT_EQ (page->categoryPanel->countLabels[26]->text, "Size: 0");

    struct Place
    {
        int index;
        juce::Rectangle<int> bounds;
    };
    // All buttons share column x 880, in two groups: the file commands at the top and the record
    // commands from y 318, with DONE alone at the bottom.
    const Place places[] = {{LibClass::loadButton, {880, 10, 100, 34}},     {LibClass::saveButton, {880, 50, 100, 34}},
                            {LibClass::clearAllButton, {880, 90, 100, 34}}, {LibClass::addCurrentButton, {880, 318, 100, 34}},
                            {LibClass::deleteButton, {880, 358, 100, 34}},  {LibClass::renameButton, {880, 398, 100, 34}},
                            {LibClass::doneButton, {880, 488, 100, 34}}};

    for (const auto& p : places)
        EXPECT_EQ (page->buttons[p.index]->getBounds(), p.bounds) << page->buttons[p.index]->text;

    EXPECT_EQ (page->fileList->getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
    EXPECT_EQ (page->helpLabel->getBounds(), juce::Rectangle<int> (400, 498, 400, 24));

    setLibrary ({recA, recB, recC, recD});
    // With records, SAVE and CLEAR ALL appear; RENAME and DELETE also need a selected row.
    EXPECT_EQ (shownButtons(), juce::StringArray ({"LOAD", "SAVE", "CLEAR ALL", "ADD CURRENT", "DONE"}));

    clickRow (1);
    EXPECT_EQ (shownButtons(),
               juce::StringArray ({"LOAD", "SAVE", "CLEAR ALL", "RENAME", "DELETE", "ADD CURRENT", "DONE"}));

    // A category without records hides what needs rows, although the library holds some.
    page->categorySelected (5);
    EXPECT_EQ (page->categoryTitle->text, "Bright Lead");
    EXPECT_EQ (shownButtons(), juce::StringArray ({"LOAD", "ADD CURRENT", "DONE"}));

    // Counts: empty labels for empty categories, the size under LIST ALL.
    EXPECT_EQ (page->categoryPanel->countLabels[8]->text, "2");
    EXPECT_EQ (page->categoryPanel->countLabels[5]->text, "");
    EXPECT_EQ (page->categoryPanel->countLabels[26]->text, "Size: 4");
}

TEST_F (LibraryPage, CategoriesFilterAndTheBackgroundReturnsToTheLastOne)
{
    setLibrary ({recA, recB, recC, recD});

    page->categorySelected (8);
    // rows holds record indexes: Bravo is 1 and Delta is 3, the two records in category 8.
    EXPECT_EQ (page->fileList->rows, juce::Array<int> ({1, 3}));

    // 26 is LIST ALL: it gives no title and shows all four rows.
    page->categorySelected (26);
    EXPECT_EQ (page->categoryTitle->text, "");
    EXPECT_EQ (page->fileList->rowCount, 4);

    // A click on the page background at (700, 10) brings back category 8, the choice made before
    // LIST ALL.
    MouseDriver (*page).click (700, 10);
    EXPECT_EQ (page->fileList->rows, juce::Array<int> ({1, 3}));
    EXPECT_EQ (page->categoryTitle->text, "Soft Bass");

    // Before any choice the background means category 0.
    makePage();
    // On a fresh page, category 0 shows only "Zero", record index 1.
    setLibrary ({recA, libraryRecord ("Zero", 0, 9)});
    MouseDriver (*page).click (700, 10);
    EXPECT_EQ (page->fileList->rows, juce::Array<int> ({1}));
}

TEST_F (LibraryPage, AClickedProgramBecomesTheCurrentProgram)
{
    processor->setCurrentProgram (5);
    // Events and host changes from the setup are discarded, so the checks below see only what the
    // click caused.
    takeEvents();
    setLibrary ({recA, recB, recC});
    host.clear();

    // Row 2 is Charlie in the full view.
    clickRow (2);

    auto& bank = *processor->midiState.workingBank;
    // The record replaces program slot 5 and the edit buffer, and the program number stays 5.
    EXPECT_EQ (bank.programAt (5), recC);
    EXPECT_EQ (bank.getEditBufferRecord(), recC);
    EXPECT_EQ (processor->getCurrentProgram(), 5);

    // The host hears every program parameter that changed, each in a finished gesture.
    std::set<int> told;

    for (const auto& c : host.changes)
        told.insert (c.index);

    EXPECT_FALSE (told.empty());
    // Equal numbers of begins and ends mean every gesture was finished.
    EXPECT_EQ (host.begins.size(), host.ends.size());

    // Only program parameters are reported, each below ProgramRecord::numParameters.
    for (int i : told)
        EXPECT_LT (i, ProgramRecord::numParameters);

    // The editor follows (event 33), and nothing goes to the synthesizer.
    const auto types = tessel::test::typesOf (takeEvents());
    EXPECT_NE (std::find (types.begin(), types.end(), 33u), types.end());
    EXPECT_TRUE (receivesNothingWithin (50));

    // Choosing a category clears the selection and changes nothing.
    page->categorySelected (1);
    // After the category change there is no selection, and the applied program is left as it was.
    EXPECT_EQ (page->fileList->selectedRecord, -1);
    EXPECT_EQ (bank.getEditBufferRecord(), recC);
}

TEST_F (LibraryPage, AppliedProgramsTellTheHostOnlyWhatChanged)
{
    auto nearly = recA;
    // Byte 190 lies in the name, bytes 184 to 199 (as the rename test writes them), so only 10 and
    // 150 should reach the host.
    nearly.bytes[10] ^= 1;
    nearly.bytes[150] ^= 1;
    nearly.bytes[190] ^= 1; // the name is no host parameter

    setLibrary ({recA, nearly});
    // Applying Alpha first makes it the baseline; clearing the host afterwards leaves only the
    // differences made by the second click.
    clickRow (0);
    host.clear();
    clickRow (1);

    std::set<int> told;

    for (const auto& c : host.changes)
        told.insert (c.index);

    EXPECT_EQ (told, (std::set<int> {10, 150}));
}

//==============================================================================
TEST_F (LibraryPage, LoadingAskWhetherToAppendOrReplace)
{
    // One case for each way a LOAD from a library file can go: the answers pressed in turn,
    // whether the save dialog is given a file, the library afterwards and the questions seen along
    // the way.
    struct Case
    {
        const char* what;
        bool startEmpty;
        bool loadsRecords;                 // the chosen library file holds C and D
        std::vector<int> answers;          // pressed in turn
        bool saveChosen;                   // the save dialog (if any) is confirmed
        std::vector<ProgramRecord> result; // the library afterwards
        juce::StringArray questions;
    };
    const Case cases[] = {
        {"empty library: replaced at once", true, true, {}, false, {recC, recD}, {}},
        {"append", false, true, {libButOk}, false, {recA, recB, recC, recD}, {"Append Programs?"}},
        {"replace after saving", false, true, {libButNo, libButOk}, true, {recC, recD},
         {"Append Programs?", "Save the Current Library?"}},
        {"save cancelled: nothing replaced", false, true, {libButNo, libButOk}, false, {recA, recB},
         {"Append Programs?", "Save the Current Library?"}},
        {"replace without saving", false, true, {libButNo, libButNo}, false, {recC, recD},
         {"Append Programs?", "Save the Current Library?"}},
        {"cancel after NO", false, true, {libButNo, libButCancel}, false, {recA, recB},
         {"Append Programs?", "Save the Current Library?"}},
        {"cancel", false, true, {libButCancel}, false, {recA, recB}, {"Append Programs?"}},
        {"a file too short for a record, append", false, false, {libButOk}, false, {recA, recB},
         {"Append Programs?"}},
        {"a file too short for a record, replace", false, false, {libButNo, libButNo}, false, {recA, recB},
         {"Append Programs?", "Save the Current Library?"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh page for each case, so no library, dialog or selection carries over from the
        // previous case.
        makePage();

        if (! c.startEmpty)
            setLibrary ({recA, recB});

        // The file holds C, D, C, yet the expected result holds only C and D, so a duplicate
        // within the loaded file is dropped.
        const auto source = c.loadsRecords ? libraryFileWith ("load.m_l", {recC, recD, recC})
                                           : SettingsFolder::getFile ("short.m_l");

        if (! c.loadsRecords)
            source.replaceWithText ("Dirad  Libr >");

        // The dialog is given "saved" but the check reads "saved.m_l", so the save is expected to
        // add that extension. The old file is deleted first so the check sees only this case.
        const auto saveTo = SettingsFolder::getFile ("saved");
        saveTo.getSiblingFile ("saved.m_l").deleteFile();
        chooser.answerFile (source);

        juce::StringArray asked;
        // Menu item 200 is "From Library File".
        load (200);

        for (auto id : c.answers)
        {
            asked.add (question());

            // When the case does not confirm saving, the save dialog gets no file.
            if (id == libButOk && c.saveChosen)
                chooser.answerFile (saveTo);

            answer (id);
        }

        EXPECT_EQ (asked, c.questions);
        // However a flow ends, it must leave no box showing.
        EXPECT_EQ (question(), ""); // every flow ends with the box hidden
        juce::MemoryBlock expected;

        // Records are 256 bytes each, joined in order, to match the list's raw record block.
        for (const auto& r : c.result)
            expected.append (r.bytes.data(), 256);

        EXPECT_EQ (page->fileList->records, expected);

        if (c.saveChosen)
            EXPECT_EQ (contentOf (saveTo.getSiblingFile ("saved.m_l")), LibraryFile::build (blockOf ({recA, recB})));
    }
}

TEST_F (LibraryPage, TheLoadMenuOffersFilesBanksAndThePresetBank)
{
    setLibrary ({});
    // Answer 0 picks no item: the menu is shown once and nothing is loaded.
    load (0);

    ASSERT_EQ (chooser.menus.size(), 1u);
    const auto& menu = chooser.menus[0];
    EXPECT_EQ (menu.ids, (std::vector<int> {200, 300, 100, 101, 102, 103, 104, 105, 106, 107, 777}));
    EXPECT_EQ (menu.texts, juce::StringArray ({"From Library File", "From Program Bank File", "Program Bank U1",
                                               "Program Bank U2", "Program Bank U3", "Program Bank U4",
                                               "Program Bank F1", "Program Bank F2", "Program Bank F3",
                                               "Program Bank F4", "Import from FX Preset Bank"}));
    EXPECT_EQ (page->fileList->getNumRecords(), 0);

    // A bank: its programs without duplicates, straight into the empty library.
    load (105);
    // The reference is built from factory bank 1 with all 128 programs, in the same way the page
    // loads a bank, including the dropping of duplicates.
    Bank_Program f2 ("f2");
    f2.loadFactoryBank (1);
    QhsFile reference;
    reference.loadRecordsFromBank (f2, 128);
    EXPECT_EQ (page->fileList->records, reference.loadedRecords);
    // The library was empty, so the bank goes in without a question.
    EXPECT_EQ (question(), "");

    // The working bank: 128 copies of the default program are one record.
    load (777);
    EXPECT_EQ (question(), "Append Programs?");
    answer (libButOk);
    const auto fromBank = recordCount (reference.loadedRecords);
    // The 128 identical default programs add a single record, placed after the bank's records at
    // index fromBank.
    EXPECT_EQ (page->fileList->getNumRecords(), fromBank + 1);
    EXPECT_TRUE (recordsEqual (page->fileList->records, fromBank,
                               processor->midiState.workingBank->programAt (0).bytes.data()));
}

TEST_F (LibraryPage, ProgramBankFilesAreStagedFromTheirDumps)
{
    const auto bankFile = SettingsFolder::getFile ("two.syx");
    bankFile.getParentDirectory().createDirectory();
    juce::MemoryBlock dumps;

    // Three 300-byte dumps, with Bravo twice; after the append the second Bravo is missing.
    for (const auto& r : {recB, recC, recB})
        dumps.append (DiradSysex::buildProgramDump (0, 0, r.bytes.data(), 256).data(), 300);

    bankFile.replaceWithData (dumps.getData(), dumps.getSize());

    const auto noDumps = SettingsFolder::getFile ("none.syx");
    // Text with nothing that looks like a dump: the load must neither ask nor change anything.
    noDumps.replaceWithText ("nothing in here that looks like a dump");

    setLibrary ({recA});

    // Without dumps: nothing is asked or changed.
    chooser.answerFile (noDumps);
    load (300);
    EXPECT_EQ (question(), "");
    EXPECT_EQ (page->fileList->records, blockOf ({recA}));

    chooser.answerFile (bankFile);
    load (300);
    EXPECT_EQ (question(), "Append Programs?");
    answer (libButOk);
    EXPECT_EQ (page->fileList->records, blockOf ({recA, recB, recC}));
}

TEST_F (LibraryPage, ClearAllAsksWhetherToSaveFirst)
{
    struct Case
    {
        const char* what;
        bool startEmpty;
        std::vector<int> answers;
        bool saveChosen;
        bool cleared;
    };
    // One case for each answer to CLEAR ALL's save question, plus an empty library, which is
    // cleared without asking.
    const Case cases[] = {
        {"empty: cleared at once", true, {}, false, true},
        {"YES saves and clears", false, {libButOk}, true, true},
        {"YES with the save cancelled keeps everything", false, {libButOk}, false, false},
        {"NO clears", false, {libButNo}, false, true},
        {"CANCEL keeps everything", false, {libButCancel}, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        makePage();
        setLibrary (c.startEmpty ? std::initializer_list<ProgramRecord> {} : std::initializer_list<ProgramRecord> {recA, recB});

        const auto saveTo = SettingsFolder::getFile ("before-clear.m_l");
        // Deleted first so that the file's existence at the end shows whether this case saved.
        saveTo.deleteFile();

        press (LibClass::clearAllButton);

        for (auto id : c.answers)
        {
            EXPECT_EQ (question(), "Save Current Library?");

            if (id == libButOk && c.saveChosen)
                chooser.answerFile (saveTo);

            answer (id);
        }

        EXPECT_EQ (question(), "");
        EXPECT_EQ (page->fileList->getNumRecords(), c.cleared ? 0 : 2);
        // A file exists only where a save target was given.
        EXPECT_EQ (saveTo.existsAsFile(), c.saveChosen);
    }
}

TEST_F (LibraryPage, AFailedSaveSaysWhyAndKeepsTheLibraryForTheNextSave)
{
    // Each target is a file that cannot be written, with its reason and its bytes beforehand. Both
    // the SAVE button and YES before clearing are tried against each one.
    for (const auto& target : tessel::test::makeUnwritableTargets (SettingsFolder::getFile ("saves"), "library.m_l"))
    {
        // SAVE, and YES to "Save Current Library?" before CLEAR ALL.
        for (const bool beforeClearing : {false, true})
        {
            SCOPED_TRACE (juce::String (target.what) + (beforeClearing ? ", before clearing" : ", SAVE"));
            makePage();
            setLibrary ({recA, recB});
            chooser.messages.clear();
            chooser.answerFile (target.file);

            {
                // Writes are limited only inside this block, while the press runs; the later good
                // save runs without the limit.
                const auto limit = target.limitWrites();

                if (beforeClearing)
                {
                    press (LibClass::clearAllButton);
                    answer (libButOk);
                }
                else
                {
                    press (LibClass::saveButton);
                }
            }

            // Told once, with the file and the reason; the file as it was, the library not cleared.
            EXPECT_EQ (chooser.messages.joinIntoString ("|"),
                       "Save Dirad Program Library: \"" + target.file.getFullPathName() + "\" could not be written: "
                           + target.reason + " Nothing was changed.");
            // The target's bytes are as they were, and the library is neither changed nor cleared.
            EXPECT_EQ (tessel::test::bytesIn (target.file), target.before);
            EXPECT_EQ (page->fileList->records, blockOf ({recA, recB}));
            EXPECT_EQ (question(), "");

            // The next save puts the library in a file.
            chooser.messages.clear();
            const auto good = SettingsFolder::getFile ("good.m_l");
            chooser.answerFile (good);
            // A working save straight after the failure gives no message and writes the full
            // library, so the failure left nothing that blocks the next save.
            press (LibClass::saveButton);
            EXPECT_TRUE (chooser.messages.isEmpty());
            EXPECT_EQ (contentOf (good), LibraryFile::build (blockOf ({recA, recB})));
        }
    }

    // The message as the message box shows it.
    juce::AlertWindow box ("Save Dirad Program Library",
                           FileMan::writeFailureText (SettingsFolder::getFile ("plain file/sub/library.m_l"),
                                                      "its folder cannot be made, since \""
                                                          + SettingsFolder::getFile ("plain file").getFullPathName()
                                                          + "\" is a file, not a folder."),
                           juce::MessageBoxIconType::WarningIcon);
    box.addButton ("OK", 1);
    EXPECT_TRUE (tessel::test::writeSnapshot (box, "library_save_failed_message").isValid());
}

TEST_F (LibraryPage, AddCurrentNamesTheProgramOrSaysItIsThere)
{
    auto& bank = *processor->midiState.workingBank;
    const auto current = bank.getEditBufferRecord();

    // A new program: the name box with its name and category.
    setLibrary ({recA});
    press (LibClass::addCurrentButton);
    EXPECT_EQ (question(), "Program name:");
    // The box starts with the edit buffer's name without its trailing spaces, and with the
    // category stored in byte 117.
    EXPECT_EQ (page->textBox->textField.getText(), bank.getEditBufferName().trimEnd());
    EXPECT_EQ (page->textBox->categoryIndex, (int) current.bytes[117]);

    // An empty name is stored as "Untitled", with the category chosen in the box; the new row is applied.
    page->textBox->textField.setText ({});
    page->textBox->categoryIndex = 12;
    // The empty name is stored as "Untitled" padded to 16 characters, with category 12. The new
    // record, index 1, is selected and applied to the edit buffer.
    answer (libButOk);
    ASSERT_EQ (page->fileList->getNumRecords(), 2);
    EXPECT_EQ (recordName (page->fileList->records, 1), "Untitled        ");
    EXPECT_EQ (recordCategory (page->fileList->records, 1), 12);
    EXPECT_EQ (page->fileList->selectedRecord, 1);
    EXPECT_EQ (bank.getEditBufferName(), "Untitled        ");
    EXPECT_EQ ((int) bank.getEditBufferRecord().bytes[117], 12);

    // The same program again: the notice with only its OK, and nothing added.
    press (LibClass::addCurrentButton);
    EXPECT_EQ (question(), "Untitled Program already exists in the library.");
    // The notice shows only its second button, labelled OK, so answer(libButNo) is the only way to
    // close it.
    EXPECT_FALSE (page->textBox->answer1Button.isVisible());
    EXPECT_FALSE (page->textBox->answer3Button.isVisible());
    EXPECT_EQ (page->textBox->answer2Button.text, "OK");
    answer (libButNo);
    EXPECT_EQ (question(), "");
    EXPECT_EQ (page->fileList->getNumRecords(), 2);

    // A change to the program, even only its category, makes it new.
    processor->setParameterFromEditor (117, 13, true, false);
    press (LibClass::addCurrentButton);
    EXPECT_EQ (question(), "Program name:");
    answer (libButCancel);
    EXPECT_EQ (page->fileList->getNumRecords(), 2);
}

TEST_F (LibraryPage, RenameAndDeleteChangeExactlyOneRecordAndTheFile)
{
    const auto file = LibClass::getLibraryFile();
    libraryFileWith (file.getFileName(), {recA, recB, recC, recD});
    // The page reads the file written just above, so the later checks can compare the file against
    // the list.
    page->loadDefaultLibrary();
    ASSERT_EQ (page->fileList->getNumRecords(), 4);

    // Rename Bravo while all records are shown: the view then shows the list's current category (0).
    clickRow (1);
    press (LibClass::renameButton);
    EXPECT_EQ (question(), "Rename Bravo:");
    EXPECT_EQ (page->textBox->textField.getText(), "Bravo");
    EXPECT_EQ (page->textBox->categoryIndex, 8);

    // The text is longer than 16 bytes and holds a character given as a UTF-8 escape. The expected
    // name below shows that character stored as one space and the text cut to 16 bytes.
    page->textBox->textField.setText (juce::String (juce::CharPointer_UTF8 ("Bass \xe2\x82\xac with a long name")));
    page->textBox->categoryIndex = 9;
    answer (libButOk);

    auto expected = recB;
    expected.bytes[117] = 9;
    const char renamed[] = "Bass   with a lo";

    for (int i = 0; i < 16; ++i)
        expected.bytes[(size_t) (184 + i)] = (juce::uint8) renamed[i];

    EXPECT_EQ (page->fileList->records, blockOf ({recA, expected, recC, recD}));
    EXPECT_EQ (page->fileList->filterByCategory, 1);
    EXPECT_EQ (page->fileList->currentCategory, 0);

    // An empty text keeps the name; the category still changes.
    page->categorySelected (26);
    clickRow (1);
    press (LibClass::renameButton);
    page->textBox->textField.setText ({});
    page->textBox->categoryIndex = 10;
    answer (libButOk);
    expected.bytes[117] = 10;
    EXPECT_EQ (page->fileList->records, blockOf ({recA, expected, recC, recD}));

    // Delete Charlie: the others stay in order; no selection afterwards and the current program stays.
    page->categorySelected (26);
    // Row 2 is Charlie. The edit buffer is taken after the click has applied it, to check that
    // DELETE leaves it alone.
    clickRow (2);
    const auto applied = processor->midiState.workingBank->getEditBufferRecord();
    press (LibClass::deleteButton);
    EXPECT_EQ (question(), "Delete Charlie ?");
    // The delete question has no second button, only YES and CANCEL.
    EXPECT_FALSE (page->textBox->answer2Button.isVisible());
    answer (libButOk);
    EXPECT_EQ (page->fileList->records, blockOf ({recA, expected, recD}));
    // After the delete nothing is selected, so RENAME and DELETE are hidden.
    EXPECT_EQ (page->fileList->selectedRecord, -1);
    EXPECT_FALSE (page->buttons[LibClass::renameButton]->isVisible());
    EXPECT_FALSE (page->buttons[LibClass::deleteButton]->isVisible());
    EXPECT_EQ (processor->midiState.workingBank->getEditBufferRecord(), applied);

    // The file changes when the page goes away.
    EXPECT_EQ (LibraryFile::recordsOf (contentOf (file)), blockOf ({recA, recB, recC, recD}));
    page.reset();
    EXPECT_EQ (LibraryFile::recordsOf (contentOf (file)), blockOf ({recA, expected, recD}));
}

TEST_F (LibraryPage, AnEmptiedLibraryStaysEmpty)
{
    const auto file = LibClass::getLibraryFile();
    libraryFileWith (file.getFileName(), {recA, recB});

    page->loadDefaultLibrary();
    press (LibClass::clearAllButton);
    // NO to the save question clears without saving.
    answer (libButNo);
    ASSERT_EQ (page->fileList->getNumRecords(), 0);
    page.reset();
    // An emptied library is written as the image of zero records rather than left as it was, so
    // the next page also reads none.
    EXPECT_EQ (contentOf (file), LibraryFile::buildFrom (nullptr, 0)); // head and tail

    makePage();
    page->loadDefaultLibrary();
    EXPECT_EQ (page->fileList->getNumRecords(), 0);

    // Deleting the last record one by one empties it the same way.
    libraryFileWith (file.getFileName(), {recC});
    makePage();
    page->loadDefaultLibrary();
    // Removes the record directly through the list, without the DELETE dialog.
    page->fileList->removeRecord (0);
    page.reset();
    EXPECT_EQ (contentOf (file).getSize(), 26u);
}

TEST_F (LibraryPage, DoubleClickActsAsDoneAndHelpFollowsTheMouse)
{
    setLibrary ({recA});
    // A double click is reported to DONE's listeners as a click on DONE, with the id 1201.
    page->fileListDoubleClicked();
    ASSERT_EQ (done.clicks.size(), 1u);
    EXPECT_EQ (done.clicks[0].first, page->buttons[LibClass::doneButton]);
    EXPECT_EQ (done.clicks[0].second, 1201);

    auto* del = page->buttons[LibClass::deleteButton];
    page->libButMouseEnter (del, del->id);
    // The help line shows the text of the button under the mouse and is cleared on exit; DONE has
    // no help text.
    EXPECT_EQ (page->helpLabel->getText(), "Delete selected program from the Library");
    page->libButMouseExit (del, del->id);
    EXPECT_EQ (page->helpLabel->getText(), "");

    auto* doneButton = page->buttons[LibClass::doneButton];
    page->libButMouseEnter (doneButton, doneButton->id);
    EXPECT_EQ (page->helpLabel->getText(), "");

    // Buttons of others reaching the page do nothing.
    LibBut stranger ("CLEAR ALL", libButClearAll);
    // A button that is not the page's own is ignored even with the CLEAR ALL id, so no question
    // appears.
    page->libButClicked (&stranger, libButClearAll);
    EXPECT_EQ (question(), "");
}

TEST_F (LibraryPage, ClosedWhileADialogIsOpen)
{
    setLibrary ({recA, recB});
    // The chooser destroys the page while its dialog or menu is open; each flow must return
    // without using the page afterwards.
    chooser.whileOpen = [this] { page.reset(); };

    // The save dialog of "YES" before clearing.
    press (LibClass::clearAllButton);
    // YES opens the save dialog, during which the page is destroyed.
    answer (libButOk);
    EXPECT_EQ (page, nullptr);

    // The LOAD menu.
    makePage();
    chooser.answerMenu (200);
    press (LibClass::loadButton);
    EXPECT_EQ (page, nullptr);
}

TEST_F (LibraryPage, Snapshot)
{
    std::vector<ProgramRecord> records;
    const char* names[] = {"Warm Pad", "Fat Bass", "Glass Keys", "Sync Lead", "Slow Strings", "Perc Pluck",
                           "Wobble", "Arp Up", "Sub Drone", "Choir", "Bell Tree", "Brass Hit",
                           "Noise Sweep", "Organ 1", "Res Bass", "Motion Pad", "Vox Pad", "Saw Lead"};
    // Categories for the 18 names in order; the index i is the third argument of each record.
    const int categories[] = {24, 8, 1, 7, 3, 21, 15, 25, 11, 17, 18, 12, 22, 2, 10, 15, 17, 5};

    // The block is filled directly, and rebuildView is called once afterwards so the view matches
    // it.
    page->fileList->records.reset();

    for (int i = 0; i < (int) std::size (names); ++i)
        page->fileList->records.append (libraryRecord (names[i], categories[i], i).bytes.data(), 256);

    page->fileList->rebuildView (0);
    page->categorySelected (26);
    // LIST ALL, with row 3 (Sync Lead) selected and ADD CURRENT hovered, so the snapshot shows a
    // selection, every button and a help line.
    clickRow (3);
    page->libButMouseEnter (page->buttons[LibClass::addCurrentButton],
                            page->buttons[LibClass::addCurrentButton]->id);

    tessel::test::writeSnapshot (*page, "library_page");
    EXPECT_TRUE (tessel::test::snapshotFile ("library_page").existsAsFile());

    // The second snapshot shows the rename box for the selected row.
    press (LibClass::renameButton);
    tessel::test::writeSnapshot (*page, "library_page_rename");
    EXPECT_TRUE (tessel::test::snapshotFile ("library_page_rename").existsAsFile());
}
