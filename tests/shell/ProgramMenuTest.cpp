// The program-list page's menus, run by the main component against the simulated synthesizer: the program
// menu of a row with copy, paste, save and load, the presets menu, the "Use Loaded Data" switch, the bank
// file menu and the bank transfer menu. Menus and file dialogs are answered by a script.

#include "ShellFixture.h"

#include "model/DRD_Program.h"
#include "model/DiradSysex.h"
#include "support/ScriptedChooser.h"
#include "support/UnwritableTargets.h"
#include "ui/MouseDriver.h"
#include "ui/shell/BankComp.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsGrid.h"
#include "ui/toolkit/SwitchLED.h"

using namespace tessel::test;

namespace
{
class ProgramMenuTest : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        EditorWithSynth::SetUp();
        openEditor();

        // The opening's global request has been answered and shown: nothing of it arrives later.
        ASSERT_TRUE (statusBecomes (MainComp::onlineText));

        // The first editor's greeting box would stay up, modal, while a test's clock stands still.
        mainComp().showPopup (102, false, 0);
        runMessageLoopFor (20);
        showPage();
        synth.clearReceived();
        takeEvents();
    }

    MidiCntrState& state() { return processor->midiState; }
    BankComp& page() { return *mainComp().bankPage; }
    QhsGrid& list() { return *page().programList; }

    /** Shows the program-list page as the opener does. */
    void showPage()
    {
        mainComp().showPopup (103, true, 0);
        ASSERT_TRUE (mainComp().bankPageShown);
    }

    /** Gives a slot a record of its own, with a name and bytes above 127, so that packing is exercised. */
    ProgramRecord markSlot (int bank, int program, const juce::String& name)
    {
        ProgramRecord record;

        for (int i = 0; i < ProgramRecord::size; ++i)
            record.bytes[(size_t)i] = (juce::uint8) ((i * 31 + bank * 7 + program) & 0xff);

        record.setName (name);
        record.bytes[117] = 9;
        const juce::ScopedLock sl (state().lock);
        state().banks[bank]->setProgramData (program, record.bytes.data(), ProgramRecord::size);
        return record;
    }

    /** A right click on a row of the page's list, then the page's request for the program menu as the
        dispatcher hands it to the main component. */
    void programMenuOn (int bank, int program)
    {
        list().fillProgramList (0, bank);
        list().setFirstVisibleRow (program);
        MouseDriver (list()).click (100, (program - list().firstVisibleRow) * 26 + 10, MouseDriver::right());

        // The list's report reaches the page, the page's request the main component's dispatch.
        list().dispatchPendingMessages();
        ASSERT_EQ (page().menuCode, BankComp::programMenuCode);
        ASSERT_EQ (list().selectedBank, bank);
        ASSERT_EQ (list().selectedProgram, program);
        page().dispatchPendingMessages();
    }

    /** The page asks for a menu by its code, and the main component's dispatch hears the page's message. */
    void ask (int code)
    {
        page().menuCode = code;
        page().sendChangeMessage();
        page().dispatchPendingMessages();
    }

    juce::File fileInHome (const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }

    ScriptedChooser chooser;
};

Bytes bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return {static_cast<const juce::uint8*> (block.getData()),
            static_cast<const juce::uint8*> (block.getData()) + block.getSize()};
}
} // namespace

TEST_F (ProgramMenuTest, TheProgramMenuNamesTheRowAndTheClipboard)
{
    markSlot (1, 9, "Row Nine");
    chooser.answerMenu (0);
    programMenuOn (1, 9);

    ASSERT_EQ (chooser.menus.size(), 1u);
    EXPECT_EQ (chooser.menus[0].ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ (chooser.menus[0].texts, juce::StringArray ({"Copy Program: Row Nine        ", "Paste ",
                                                           "Save Row Nine        ", "Load Program "}));

    // After a copy, "Paste " names the clipboard's program.
    chooser.answerMenu (1);
    programMenuOn (1, 9);
    chooser.answerMenu (0);
    programMenuOn (2, 0);
    EXPECT_EQ (chooser.menus.back().texts[1], "Paste Row Nine        ");

    // A dismissed menu changed nothing.
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_TRUE (synth.getReceivedBytes().empty());
}

TEST_F (ProgramMenuTest, CopyThenPasteIntoAnotherSlot)
{
    const auto copied = markSlot (0, 3, "Copied One");
    markSlot (0, 4, "Copied Two");
    const auto editBufferBefore = editBuffer();

    // Two copies in a row: the clipboard holds the last one only.
    chooser.answerMenu (1);
    programMenuOn (0, 4);
    chooser.answerMenu (1);
    programMenuOn (0, 3);
    ASSERT_NE (mainComp().clipboard, nullptr);
    EXPECT_TRUE (mainComp().clipboardFilled);
    EXPECT_EQ (mainComp().clipboard->getRecord(), copied);

    // Copying a row touches neither the edit buffer nor the synthesizer.
    EXPECT_EQ (editBuffer(), editBufferBefore);
    EXPECT_TRUE (takeEvents().empty());

    chooser.answerMenu (2);
    programMenuOn (1, 5);

    EXPECT_EQ (ourProgram (1, 5), copied);
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32>{programStoredEvent, editBufferReplacedEvent}));
    EXPECT_EQ (editBuffer(), editBufferBefore);
    EXPECT_TRUE (receivesNothingWithin (30));

    // The list shows the bank the paste went into, names read from it.
    EXPECT_EQ (list().listArgument, 1);
    EXPECT_EQ (list().getProgramAt (5), 5);
}

TEST_F (ProgramMenuTest, PasteWithAnEmptyClipboardDoesNothing)
{
    const auto before = ourBank (2);
    chooser.answerMenu (2);
    programMenuOn (2, 7);

    EXPECT_EQ (ourBank (2), before);
    EXPECT_FALSE (mainComp().clipboardFilled);
    EXPECT_TRUE (takeEvents().empty());

    // The same through the clipboard's own entry.
    mainComp().pasteProgram (true, 2, 7);
    EXPECT_EQ (ourBank (2), before);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ProgramMenuTest, AProgramSavedToAFileLoadsBackIntoAnotherRow)
{
    const auto saved = markSlot (0, 0, "To File");
    const auto file = fileInHome ("to file.m_p");

    chooser.answerMenu (3);
    chooser.answerFile (file);
    programMenuOn (0, 0);

    // One edit-buffer dump, 298 bytes.
    const auto bytes = bytesOf (file);
    ASSERT_EQ (bytes.size(), 298u);
    const auto expected = DiradSysex::buildEditBufferDump (saved.bytes.data(), ProgramRecord::size);
    EXPECT_EQ (bytes, Bytes (expected.begin(), expected.end()));
    EXPECT_EQ (chooser.dialogTitles[0], "Save Dirad Program");

    // Back into U4, row 100.
    takeEvents();
    chooser.answerMenu (4);
    chooser.answerFile (file);
    programMenuOn (3, 100);

    EXPECT_EQ (ourProgram (3, 100), saved);
    EXPECT_EQ (chooser.dialogTitles[1], "Load Single Dirad Program");
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32>{programStoredEvent, editBufferReplacedEvent}));

    // A cancelled dialog writes and loads nothing.
    const auto before = ourProgram (3, 101);
    chooser.answerMenu (4);
    programMenuOn (3, 101);
    EXPECT_EQ (ourProgram (3, 101), before);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ProgramMenuTest, ABankFileSavedAndLoadedIntoAnotherBankGivesEqualBanks)
{
    for (int p = 0; p < 128; p += 9)
        markSlot (2, p, "U3 Program " + juce::String (p));

    const auto u3 = ourBank (2);
    ASSERT_NE (ourBank (0), u3);
    const auto file = fileInHome ("u3.m_b");

    chooser.answerMenu (202);
    chooser.answerFile (file);
    ask (BankComp::bankFileMenuCode);

    ASSERT_EQ (chooser.menus.size(), 1u);
    EXPECT_EQ (chooser.menus[0].ids, (std::vector<int>{100, 101, 102, 103, 200, 201, 202, 203}));
    EXPECT_EQ (chooser.menus[0].texts[0], "Load Program Bank To Bank U1");
    EXPECT_EQ (chooser.menus[0].texts[7], "Save Program Bank U4");
    EXPECT_EQ (chooser.dialogTitles[0], "Save Dirad Program Bank");

    // 128 dumps of 300 bytes: bank byte 2, programs 0 to 127 in order.
    const auto bytes = bytesOf (file);
    ASSERT_EQ (bytes.size(), 38400u);

    for (int p = 0; p < 128; ++p)
    {
        const auto dump = DiradSysex::buildProgramDump (2, p, u3[(size_t)p].bytes.data(), ProgramRecord::size);
        ASSERT_TRUE (std::equal (dump.begin(), dump.end(), bytes.begin() + p * 300)) << p;
    }

    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 6), (Bytes{0xf0, 0x01, 0x29, 0x02, 0x02, 0x00}));
    EXPECT_EQ (Bytes (bytes.end() - 300, bytes.end() - 294), (Bytes{0xf0, 0x01, 0x29, 0x02, 0x02, 0x7f}));

    // Loaded into U1: the two banks are equal; nothing is sent and no event is posted.
    takeEvents();
    chooser.answerMenu (100);
    chooser.answerFile (file);
    ask (BankComp::bankFileMenuCode);

    EXPECT_EQ (ourBank (0), u3);
    EXPECT_EQ (chooser.dialogTitles[1], "Load Dirad Program Bank");
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_TRUE (receivesNothingWithin (30));
}

TEST_F (ProgramMenuTest, AFailedSaveSaysWhyAndLeavesTheFileAndTheBankForTheNextSave)
{
    const auto saved = markSlot (0, 5, "Kept Program");
    const auto program = DiradSysex::buildEditBufferDump (saved.bytes.data(), ProgramRecord::size);
    const auto u2 = ourBank (1);
    juce::MemoryBlock bank;

    for (int p = 0; p < 128; ++p)
    {
        const auto dump = DiradSysex::buildProgramDump (1, p, u2[(size_t) p].bytes.data(), ProgramRecord::size);
        bank.append (dump.data(), dump.size());
    }

    struct Command
    {
        const char* title;
        const char* fileName;
        std::function<void()> run;
        juce::MemoryBlock bytes;
    };

    const Command commands[] = {
        {"Save Dirad Program", "program.m_p", [this] { chooser.answerMenu (3); programMenuOn (0, 5); },
         juce::MemoryBlock (program.data(), program.size())},
        {"Save Dirad Program Bank", "bank.m_b", [this] { chooser.answerMenu (201); ask (BankComp::bankFileMenuCode); }, bank},
    };

    for (const auto& command : commands)
    {
        for (const auto& target : makeUnwritableTargets (fileInHome ("saves"), command.fileName))
        {
            SCOPED_TRACE (juce::String (command.title) + ", " + target.what);
            chooser.messages.clear();
            chooser.answerFile (target.file);

            {
                const auto limit = target.limitWrites();
                command.run();
            }

            // Told once, with the file and the reason; the file as it was, byte for byte.
            EXPECT_EQ (chooser.messages.joinIntoString ("|"),
                       juce::String (command.title) + ": \"" + target.file.getFullPathName() + "\" could not be written: "
                           + target.reason + " Nothing was changed.");
            EXPECT_EQ (bytesIn (target.file), target.before);

            // The programs are still there, and the next save puts them in a file.
            chooser.messages.clear();
            const auto good = fileInHome (juce::String ("good-") + command.fileName);
            chooser.answerFile (good);
            command.run();
            EXPECT_TRUE (chooser.messages.isEmpty()) << chooser.messages.joinIntoString ("|");
            EXPECT_EQ (bytesIn (good), tessel::test::bytesOf (command.bytes));
        }
    }

    EXPECT_EQ (ourProgram (0, 5), saved);
    EXPECT_EQ (ourBank (1), u2);
}

TEST_F (ProgramMenuTest, ABankFileNeverGrowsABankPastItsProgramsAndBadFilesChangeNothing)
{
    // 130 dumps: the first 128 fill the bank, the last two are not read.
    juce::MemoryBlock dumps;

    for (int p = 0; p < 130; ++p)
    {
        auto record = SimulatedDirad::initialProgram (3, p % 128);
        record.setName ("Long " + juce::String (p));
        const auto dump = DiradSysex::buildProgramDump (3, p % 128, record.bytes.data(), ProgramRecord::size);
        dumps.append (dump.data(), dump.size());
    }

    const auto longFile = fileInHome ("long.syx");
    ASSERT_TRUE (longFile.replaceWithData (dumps.getData(), dumps.getSize()));

    chooser.answerMenu (101);
    chooser.answerFile (longFile);
    ask (BankComp::bankFileMenuCode);

    {
        const juce::ScopedLock sl (state().lock);
        EXPECT_EQ (state().banks[1]->bank.size(), 128 * 256);
    }

    EXPECT_EQ (ourProgram (1, 0).getName(), "Long 0          ");
    EXPECT_EQ (ourProgram (1, 127).getName(), "Long 127        ");

    // A file without a dump, an empty one, a cancelled dialog and a dismissed menu leave the bank alone.
    const auto junk = fileInHome ("junk.m_b");
    ASSERT_TRUE (junk.replaceWithText ("no dumps in here at all, just some text"));
    const auto empty = fileInHome ("empty.m_b");
    ASSERT_TRUE (empty.create().wasOk());
    const auto before = ourBank (1);

    for (const auto& answer : {junk, empty, juce::File()})
    {
        chooser.answerMenu (101);
        chooser.answerFile (answer);
        ask (BankComp::bankFileMenuCode);
        EXPECT_EQ (ourBank (1), before) << answer.getFileName();
    }

    chooser.answerMenu (0);
    ask (BankComp::bankFileMenuCode);
    EXPECT_EQ (ourBank (1), before);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ProgramMenuTest, ABankFileWithADamagedFirstDumpShiftsNoProgramAndSaysWhatWasSkipped)
{
    juce::MemoryBlock dumps;
    std::vector<ProgramRecord> records;

    for (int p = 0; p < 128; ++p)
    {
        auto record = SimulatedDirad::initialProgram (2, p);
        record.setName ("File " + juce::String (p));
        records.push_back (record);
        const auto dump = DiradSysex::buildProgramDump (0, p, record.bytes.data(), ProgramRecord::size);
        dumps.append (dump.data(), dump.size());
    }

    dumps[299] = (char) 0x00; // the first dump lost its F7
    const auto file = fileInHome ("damaged.syx");
    ASSERT_TRUE (file.replaceWithData (dumps.getData(), dumps.getSize()));

    const auto before = ourBank (1);
    chooser.answerMenu (101);
    chooser.answerFile (file);
    ask (BankComp::bankFileMenuCode);

    const auto after = ourBank (1);
    EXPECT_EQ (after[0], before[0]);

    for (int p = 1; p < 128; ++p)
        ASSERT_EQ (after[(size_t) p], records[(size_t) p]) << p;

    EXPECT_EQ (chooser.messages.joinIntoString ("|"), "Load Dirad Program Bank: \"damaged.syx\": 127 slots were written. "
                                                      "Slot 1 was left as it was: its dump in the file is damaged.");

    // A file of damaged dumps only is refused with its reason, and the bank stays.
    for (int p = 0; p < 128; ++p)
        dumps[p * 300 + 299] = (char) 0x00;

    ASSERT_TRUE (file.replaceWithData (dumps.getData(), dumps.getSize()));
    chooser.messages.clear();
    chooser.answerMenu (100);
    chooser.answerFile (file);
    const auto u1 = ourBank (0);
    ask (BankComp::bankFileMenuCode);

    EXPECT_EQ (ourBank (0), u1);
    EXPECT_EQ (chooser.messages.joinIntoString ("|"), "Load Dirad Program Bank: \"damaged.syx\" was not loaded: it holds no "
                                                      "whole program dump (300 bytes from an F0 to an F7), only 128 damaged ones. "
                                                      "Nothing was changed.");
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ProgramMenuTest, PresetsFillTheCurrentUserBankFromTheFactoryOrTheDefault)
{
    state().currentBank = 1;
    list().fillProgramList (0, 1);

    struct Case
    {
        int id;
        std::function<ProgramRecord (int)> expected;
    };

    const auto factory = [this] (int f)
    {
        return [this, f] (int p)
        {
            Bank_Program bank ("expected");
            bank.loadFactoryBank (f);
            return bank.programAt (p);
        };
    };

    const Case cases[] = {
        {100, factory (0)},
        {101, factory (1)},
        {102, factory (2)},
        {103, factory (0)}, // the fourth item gives the first factory bank again, as F4 does
        {99,
         [] (int)
         {
             Bank_Program bank ("expected");
             bank.initWithDefaultProgram();
             return bank.programAt (0);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        chooser.answerMenu (c.id);
        ask (BankComp::presetsMenuCode);

        for (int p : {0, 63, 127})
            EXPECT_EQ (ourProgram (1, p), c.expected (p));
    }

    EXPECT_EQ (chooser.menus[0].ids, (std::vector<int>{100, 101, 102, 103, 99}));
    EXPECT_EQ (chooser.menus[0].texts,
               juce::StringArray ({"Bank U1", "Bank U2", "Bank U3", "Bank U4", "Initialize Program Bank U2"}));

    // Nothing is sent and no event is posted.
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_TRUE (receivesNothingWithin (30));
}

TEST_F (ProgramMenuTest, PresetsDoNotOpenForAFactoryBankOrACategoryList)
{
    const auto shown = chooser.menus.size();

    state().currentBank = 4;
    list().fillProgramList (0, 4);
    ask (BankComp::presetsMenuCode);

    state().currentBank = 0;
    list().fillProgramList (1, 3);
    ask (BankComp::presetsMenuCode);

    EXPECT_EQ (chooser.menus.size(), shown);
}

TEST_F (ProgramMenuTest, TheSwitchInvertsTheFlagAndShowsIt)
{
    for (const auto expected : {true, false, true})
    {
        ask (BankComp::useLoadedDataCode);
        EXPECT_EQ (state().useLoadedData.load(), expected);
        EXPECT_EQ (page().loadedDataSwitch->isOn, expected);
    }

    EXPECT_TRUE (chooser.menus.empty());
}

TEST_F (ProgramMenuTest, TheTransferMenuStartsEachKind)
{
    synth.setSilent (true);

    struct Case
    {
        int id;
        int kind;
        Bytes firstRequest; // empty: a transmit
    };

    const Case cases[] = {
        {1, 0, {0xf0, 0x01, 0x29, 0x05, 0x00, 0x00, 0xf7}},
        {4, 0, {0xf0, 0x01, 0x29, 0x05, 0x03, 0x00, 0xf7}},
        {200, 7, {0xf0, 0x01, 0x29, 0x05, 0x00, 0x00, 0xf7}},
        {102, 100, {}},
        {300, 107, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        synth.clearReceived();
        chooser.answerMenu (c.id);
        ask (BankComp::bankTransferMenuCode);

        EXPECT_EQ (state().transferKind.load(), c.kind);
        EXPECT_TRUE (state().transferActive.load());
        ASSERT_NE (mainComp().progressOverlay, nullptr);

        const auto first = received (1);

        if (!c.firstRequest.empty())
            EXPECT_EQ (first[0], c.firstRequest);
        else
            EXPECT_EQ (first[0].size(), 300u);

        mainComp().cancelTransfer();
    }

    EXPECT_EQ (chooser.menus[0].ids, (std::vector<int>{1, 2, 3, 4, 200, 100, 101, 102, 103, 300}));
    EXPECT_EQ (chooser.menus[0].texts,
               juce::StringArray ({"Bank U1", "Bank U2", "Bank U3", "Bank U4", "Receive All Banks", "Bank U1",
                                   "Bank U2", "Bank U3", "Bank U4", "Transmit All Banks"}));

    // A dismissed menu starts nothing.
    chooser.answerMenu (0);
    ask (BankComp::bankTransferMenuCode);
    EXPECT_EQ (mainComp().progressOverlay, nullptr);
    EXPECT_EQ (state().transferKind.load(), -1);
}

TEST_F (ProgramMenuTest, MessagesFromTheHiddenPageAreLeftUnanswered)
{
    mainComp().showPopup (103, false, 0);
    EXPECT_FALSE (mainComp().bankPageShown);
    EXPECT_FALSE (page().isVisible());
    EXPECT_EQ (page().getBounds(), juce::Rectangle<int> (0, 23, 10, 10));

    for (const auto code : {90, 201, 206, 890, 891})
        ask (code);

    EXPECT_TRUE (chooser.menus.empty());
    EXPECT_FALSE (state().useLoadedData.load());

    // Another sender is not the page's.
    EXPECT_FALSE (mainComp().handleProgramListMessage (mainComp().bankPage->programList.get()));

    // Unknown codes do nothing while it is shown.
    showPage();
    for (const auto code : {0, 91, 205, 889, 892, -1})
        ask (code);

    EXPECT_TRUE (chooser.menus.empty());
}

TEST_F (ProgramMenuTest, AMenuOutlivedByItsEditorTouchesNothing)
{
    // The host closes the editor while the menu is open.
    chooser.whileOpen = [this]
    {
        chooser.whileOpen = nullptr;
        closeEditor();
    };

    chooser.answerMenu (200);
    ask (BankComp::bankFileMenuCode);

    EXPECT_EQ (editor, nullptr);
    EXPECT_TRUE (chooser.dialogTitles.isEmpty());
}

TEST_F (ProgramMenuTest, SnapshotOfThePageOverTheEditor)
{
    state().selectProgram (2, 40, false, false);
    mainComp().showPopup (103, false, 0);
    mainComp().showPopup (103, true, 0);
    runMessageLoopFor (20);

    EXPECT_TRUE (page().isVisible());
    EXPECT_EQ (list().selectedRow, 40);
    EXPECT_TRUE (writeSnapshot (*editor, "program_list_page").isValid());

    // A category across the banks.
    page().handleButtonChange (page().getCategoryButton (0));
    EXPECT_TRUE (writeSnapshot (*editor, "program_list_page_category").isValid());

    // The transfer overlay over the page, part way through a receive.
    synth.setSilent (true);
    mainComp().startTransfer (0, 1);
    mainComp().handleStateEvent (StateEvent::make (bulkReceiveProgressEvent, 0, 1, 56));
    EXPECT_TRUE (writeSnapshot (*editor, "transfer_overlay").isValid());
    mainComp().cancelTransfer();
}

TEST_F (ProgramMenuTest, OkAndTheToolbarsBankHideAndShowThePage)
{
    // The page's "OK", clicked as the mouse gives it, hides it as "BANK" does.
    page().okButton->getChildButton()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return !mainComp().bankPageShown; }, 3000));
    EXPECT_FALSE (page().isVisible());

    // "BANK" shows it again on the current bank and program.
    state().selectProgram (3, 99, false, false);
    mainComp().handleButtonCommand (99);
    EXPECT_TRUE (page().isVisible());
    EXPECT_EQ (list().listArgument, 3);
    EXPECT_EQ (list().selectedRow, 99);
    EXPECT_LE (list().firstVisibleRow, 99);
    EXPECT_EQ (list().firstVisibleRow, list().getTopLimit() < 99 ? list().getTopLimit() : 99);
}
