// The program-list page on its own, with a processor whose ports lead to the simulated synthesizer: what it
// builds, where the main component's layout puts it, what its buttons, its list and its switch do.

#include "ShellFixture.h"

#include "model/ProgramCategoryNames.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"
#include "ui/shell/BankComp.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsGrid.h"
#include "ui/toolkit/SwitchLED.h"

using namespace tessel::test;

namespace
{
class BankCompTest : public ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        page = std::make_unique<BankComp> (processor.get());
        page->applyLayout (MainCompLayout::programListFor (1191, 1.0f, 680));
        takeEvents();
    }

    void TearDown() override
    {
        page.reset();
        ProcessorWithSynth::TearDown();
    }

    MidiCntrState& state() { return processor->midiState; }

    /** A press on a row of the list (row counted from the list's top), as the mouse gives it. */
    void pressRow (int row, int x, juce::ModifierKeys mods)
    {
        MouseDriver mouse (*page->programList);
        mouse.click (x, row * 26 + 10, mods);
    }

    /** The indices of the host parameters the host was told about since the last clear. */
    std::vector<int> hostIndices()
    {
        std::vector<int> indices;

        for (const auto& c : host.changes)
            indices.push_back (c.index);

        return indices;
    }

    std::unique_ptr<BankComp> page;
};

const Bytes bankSelect (int bank)
{
    return {0xb0, 32, (juce::uint8)bank};
}
const Bytes programChange (int program)
{
    return {0xc0, (juce::uint8)program};
}
} // namespace

TEST_F (BankCompTest, BuildsItsChildrenHiddenUntilLaidOut)
{
    BankComp fresh (processor.get());

    // Built in this order: eight bank buttons, the three menu buttons, "OK", the switch, the list, then the
    // 28 category buttons.
    ASSERT_EQ (fresh.getNumChildComponents(), 8 + 3 + 1 + 1 + 1 + 28);

    const char* bankCaptions[] = {"BANK U1", "BANK U2", "BANK U3", "BANK U4",
                                  "BANK F1", "BANK F2", "BANK F3", "BANK F4"};

    for (int b = 0; b < 8; ++b)
    {
        auto* button = dynamic_cast<QhsBut*> (fresh.getChildComponent (b));
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button, fresh.getBankButton (b));
        EXPECT_EQ (button->caption, bankCaptions[b]);
        EXPECT_EQ (button->buttonId, b);
        EXPECT_EQ (button->Style, 130);
        EXPECT_FALSE (button->isVisible());
    }

    const std::pair<QhsBut*, const char*> named[] = {{fresh.fileButton.get(), "FILE"},
                                                     {fresh.midiButton.get(), "MIDI"},
                                                     {fresh.presetsButton.get(), "PRESETS"},
                                                     {fresh.okButton.get(), "OK"}};

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (fresh.getChildComponent (8 + i), named[i].first);
        EXPECT_EQ (named[i].first->caption, named[i].second);
        EXPECT_EQ (named[i].first->buttonId, i < 3 ? 6 : 0);
        EXPECT_FALSE (named[i].first->isVisible());
    }

    EXPECT_EQ (fresh.getChildComponent (12), fresh.loadedDataSwitch.get());
    EXPECT_TRUE (fresh.loadedDataSwitch->isVisible());
    EXPECT_EQ (fresh.loadedDataSwitch->label, "Use Loaded Data");
    EXPECT_EQ (fresh.loadedDataSwitch->getBounds(), juce::Rectangle<int> (10, 10, 100, 30));
    EXPECT_FALSE (fresh.loadedDataSwitch->isOn);

    auto& list = *fresh.programList;
    EXPECT_EQ (fresh.getChildComponent (13), &list);
    EXPECT_TRUE (list.isVisible());
    EXPECT_EQ (list.listMode, 0);
    EXPECT_EQ (list.listArgument, 0);
    EXPECT_EQ (list.getRowCount(), 128);
    EXPECT_EQ (list.hitColumns, 2);
    EXPECT_EQ (list.rowHeight, 26);
    EXPECT_EQ (list.fontHeight, 15);
    EXPECT_EQ (list.scrollBarWidth, 32);
    EXPECT_EQ (list.selectedRowFill, juce::Colour (0x22038fbe));
    EXPECT_EQ (list.unselectedRowFill, juce::Colour (0x00000000));

    ASSERT_EQ (fresh.categoryButtons.size(), 28);

    for (int c = 0; c < 28; ++c)
    {
        SCOPED_TRACE (c);
        auto* button = fresh.getCategoryButton (c);
        EXPECT_EQ (fresh.getChildComponent (14 + c), button);
        EXPECT_EQ (button->buttonId, 0);
        EXPECT_EQ (button->Style, 130);
        EXPECT_EQ (button->isVisible(), c < 26);

        const auto expected = c == 0   ? juce::String ("-----")
                              : c < 26 ? ProgramCategoryNames::nameFor (c)
                                       : juce::String();
        EXPECT_EQ (button->caption, expected);
    }
}

TEST_F (BankCompTest, TakesTheMainComponentsLayout)
{
    // Two widths: the design width and the smaller first size; the keyboard's top as each scale puts it.
    for (const auto width : {1191, 1012})
    {
        SCOPED_TRACE (width);
        const auto scale = MainCompLayout::scaleForWidth (width);
        const auto keyboardTop = MainCompLayout::keyboardTopFor (scale);
        const auto layout = MainCompLayout::programListFor (width, scale, keyboardTop);
        page->applyLayout (layout);

        const auto t = (int)(165.0f * scale);
        const auto g = (width - 550) / 2;

        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 23, width, keyboardTop - 24));
        EXPECT_EQ (
            juce::Rectangle<int> (page->panelX, page->panelY, page->panelWidth, page->panelHeight),
            juce::Rectangle<int> ((int)(33.0f * scale), t, width - 2 * (int)(33.0f * scale), keyboardTop - t - 30));

        for (int b = 0; b < 8; ++b)
        {
            EXPECT_EQ (page->getBankButton (b)->getBounds(), juce::Rectangle<int> (g - 100, t + 40 + 36 * b, 70, 18));
            EXPECT_TRUE (page->getBankButton (b)->isVisible());
        }

        EXPECT_EQ (page->fileButton->getBounds(), juce::Rectangle<int> (g, t + 4, 70, 18));
        EXPECT_EQ (page->midiButton->getBounds(), juce::Rectangle<int> (g + 78, t + 4, 70, 18));
        EXPECT_EQ (page->presetsButton->getBounds(), juce::Rectangle<int> (g + 156, t + 4, 70, 18));
        EXPECT_EQ (page->loadedDataSwitch->getBounds(), juce::Rectangle<int> (g + 244, t + 10, 100, 30));

        for (int c = 0; c < 28; ++c)
            EXPECT_EQ (page->getCategoryButton (c)->getPosition(),
                       juce::Point<int> (g + 380 + 78 * (c % 4), t + 40 + 36 * (c / 4)));

        // Whole rows only, and "OK" level with the list's bottom edge.
        const auto list = page->programList->getBounds();
        EXPECT_EQ (list.getPosition(), juce::Point<int> (g, t + 40));
        EXPECT_EQ (list.getWidth(), 350);
        EXPECT_EQ (list.getHeight() % 26, 0);
        EXPECT_EQ (list.getHeight(), ((keyboardTop - t - 84) / 26) * 26);
        EXPECT_EQ (page->okButton->getBounds(), juce::Rectangle<int> (g + 614, list.getBottom() - 18, 70, 18));
        EXPECT_TRUE (page->okButton->isVisible());
        EXPECT_FALSE (page->getCategoryButton (26)->isVisible());
    }
}

TEST_F (BankCompTest, ABankButtonSelectsTheSameSlotOfThatBankThenListsIt)
{
    // The current program is 17; "BANK F2" (bank 5) loads slot 17 of F2 and selects it on the synthesizer.
    state().selectProgram (0, 17, false, false);
    takeEvents();
    host.clear();
    synth.clearReceived();

    page->handleButtonChange (page->getBankButton (5));

    EXPECT_EQ (editBuffer(), ourProgram (5, 17));
    EXPECT_EQ (state().currentBank.load(), 5);
    EXPECT_EQ (state().currentProgram.load(), 17);
    EXPECT_EQ (received (2), (std::vector<Bytes>{bankSelect (5), programChange (17)}));
    EXPECT_EQ (typesOf (takeEvents()), std::vector<juce::uint32>{editBufferReplacedEvent});

    // The host hears the bank (parameter 217) and the program (184).
    ASSERT_TRUE (runMessageLoopUntil ([this] { return host.changes.size() >= 2; }, 3000));
    EXPECT_EQ (hostIndices(), (std::vector<int>{217, 184}));

    EXPECT_EQ (page->programList->listMode, 0);
    EXPECT_EQ (page->programList->listArgument, 5);
    EXPECT_EQ (page->programList->getBankAt (0), 5);
    EXPECT_EQ (page->programList->getRowCount(), 128);
}

TEST_F (BankCompTest, AClickOnAButtonReachesThePage)
{
    // The real road: the button's bar is clicked, the button tells its listener, the page asks for its menu.
    ChangeCounter changes (*page);
    page->midiButton->getChildButton()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return changes.count == 1; }, 3000));
    EXPECT_EQ (page->menuCode, BankComp::bankTransferMenuCode);
}

TEST_F (BankCompTest, MenuButtonsAndTheSwitchAskTheMainComponent)
{
    struct Case
    {
        const char* what;
        std::function<void()> press;
        int code;
    };

    const Case cases[] = {
        {"FILE", [this] { page->handleButtonChange (page->fileButton.get()); }, 890},
        {"MIDI", [this] { page->handleButtonChange (page->midiButton.get()); }, 891},
        {"PRESETS", [this] { page->handleButtonChange (page->presetsButton.get()); }, 201},
        {"switch", [this] { MouseDriver (*page->loadedDataSwitch).click (5, 5); }, 206},
        {"right click on a row", [this] { pressRow (3, 100, MouseDriver::right()); }, 90},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        page->menuCode = 0;
        ChangeCounter changes (*page);
        c.press();
        runMessageLoopUntil ([&] { return changes.count > 0; }, 3000);
        runMessageLoopFor (20);
        EXPECT_EQ (changes.count, 1);
        EXPECT_EQ (page->menuCode, c.code);
    }

    // Nothing reached the synthesizer or the edit buffer.
    EXPECT_TRUE (synth.getReceivedBytes().empty());
    EXPECT_TRUE (takeEvents().empty());

    // "OK" is the main component's: the page does nothing with it.
    ChangeCounter changes (*page);
    page->handleButtonChange (page->okButton.get());
    runMessageLoopFor (20);
    EXPECT_EQ (changes.count, 0);
}

TEST_F (BankCompTest, ARowClickSelectsThatProgramOrWithLoadedDataOnlyLoadsIt)
{
    page->handleButtonChange (page->getBankButton (2));
    ASSERT_TRUE (synth.waitForReceived (2));
    synth.clearReceived();
    takeEvents();
    runMessageLoopFor (20);
    host.clear();

    // Switch off: the row's program goes into the edit buffer, to the host and to the synthesizer.
    pressRow (4, 100, MouseDriver::left());
    ASSERT_TRUE (runMessageLoopUntil ([this] { return state().currentProgram.load() == 4; }, 3000));
    EXPECT_EQ (editBuffer(), ourProgram (2, 4));
    EXPECT_EQ (received (2), (std::vector<Bytes>{bankSelect (2), programChange (4)}));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return host.changes.size() >= 2; }, 3000));

    // Switch on: only the edit buffer changes; nothing is sent, the host hears nothing, and the current
    // bank and program stay those of the last real selection.
    state().useLoadedData = true;
    synth.clearReceived();
    takeEvents();
    host.clear();

    page->handleButtonChange (page->getCategoryButton (0)); // a list across the banks
    const auto row = page->programList->getRowCount() - 1;
    ASSERT_GE (row, 0);
    page->programList->setFirstVisibleRow (row);
    const auto bank = page->programList->getBankAt (row);
    const auto program = page->programList->getProgramAt (row);
    pressRow (row - page->programList->firstVisibleRow, 100, MouseDriver::left());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return editBuffer() == ourProgram (bank, program); }, 3000));
    EXPECT_EQ (typesOf (takeEvents()), std::vector<juce::uint32>{editBufferReplacedEvent});
    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (state().currentBank.load(), 2);
    EXPECT_EQ (state().currentProgram.load(), 4);
}

TEST_F (BankCompTest, ACategoryButtonListsThatCategoryAcrossTheEightBanks)
{
    // Some programs in several banks get category 7, the rest keep theirs.
    const std::pair<int, int> marked[] = {{0, 3}, {2, 127}, {4, 0}, {7, 64}};

    {
        const juce::ScopedLock sl (state().lock);

        for (auto* bank : state().banks)
            for (int p = 0; p < 128; ++p)
                if (bank->programAt (p).getCategory() == 7)
                    bank->setProgramCategory (p, 1);

        for (auto [b, p] : marked)
            state().banks[b]->setProgramCategory (p, 7);
    }

    for (const auto category : {7, 0})
    {
        SCOPED_TRACE (category);
        page->handleButtonChange (page->getCategoryButton (category));

        std::vector<std::pair<int, int>> expected;

        for (int b = 0; b < 8; ++b)
            for (int p = 0; p < 128; ++p)
                if (ourProgram (b, p).getCategory() == category)
                    expected.emplace_back (b, p);

        std::vector<std::pair<int, int>> rows;

        for (int r = 0; r < page->programList->getRowCount(); ++r)
            rows.emplace_back (page->programList->getBankAt (r), page->programList->getProgramAt (r));

        EXPECT_EQ (page->programList->listMode, 1);
        EXPECT_EQ (page->programList->listArgument, category);
        EXPECT_EQ (rows, expected);
    }

    // Listing sends and selects nothing.
    EXPECT_TRUE (synth.getReceivedBytes().empty());
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (BankCompTest, ARightClickOnTheCategoryColumnSetsThatProgramsCategory)
{
    ScriptedChooser chooser;
    page->handleButtonChange (page->getBankButton (1));
    ASSERT_TRUE (synth.waitForReceived (2));
    synth.clearReceived();
    takeEvents();

    // "Pads" is the 25th item: category 24. A dismissed menu changes nothing.
    chooser.answerMenu (25);
    chooser.answerMenu (0);
    const auto before = ourProgram (1, 6);

    pressRow (6, 200, MouseDriver::right());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser.menus.size() == 1; }, 3000));
    runMessageLoopFor (20);
    EXPECT_EQ (chooser.menus[0].texts[24], "Pads");
    EXPECT_EQ (ourProgram (1, 6).getCategory(), 24);

    auto expected = before;
    expected.bytes[117] = 24;
    EXPECT_EQ (ourProgram (1, 6), expected);

    pressRow (6, 200, MouseDriver::right());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser.menus.size() == 2; }, 3000));
    EXPECT_EQ (ourProgram (1, 6), expected);

    // Only the bank's copy changes: the edit buffer, the synthesizer and the host are left alone.
    EXPECT_TRUE (receivesNothingWithin (50));
    EXPECT_NE (editBuffer(), expected);
}

TEST_F (BankCompTest, OpensOnTheCurrentProgramKeepingTheListFull)
{
    struct Case
    {
        int bank, program, selected, top;
    };

    // 13 rows fit at the design size: a program near the end keeps the list full.
    const auto visible = page->programList->getVisibleRowCount();
    ASSERT_GT (visible, 0);

    const Case cases[] = {
        {0, 0, 0, 0},
        {3, 50, 50, 50},
        {6, 127, 127, 128 - visible},
        {2, 120, 120, 128 - visible},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.program);
        state().currentBank = c.bank;
        state().currentProgram = c.program;
        state().useLoadedData = c.bank == 3;

        page->showCurrentBank();

        EXPECT_EQ (page->loadedDataSwitch->isOn, c.bank == 3);
        EXPECT_EQ (page->programList->listArgument, c.bank);
        EXPECT_EQ (page->programList->selectedRow, c.selected);
        EXPECT_EQ (page->programList->firstVisibleRow, c.top);
    }

    // A current program the list does not hold selects nothing and shows the end of the list.
    state().currentBank = 1;
    state().currentProgram = 300;
    page->showCurrentBank();
    EXPECT_EQ (page->programList->selectedRow, -1);
    EXPECT_EQ (page->programList->firstVisibleRow, 128 - visible);
}

TEST_F (BankCompTest, KeysPassOnToTheParents)
{
    for (const auto key : {juce::KeyPress ('a'), juce::KeyPress (juce::KeyPress::spaceKey),
                           juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::downKey)})
        EXPECT_FALSE (page->keyPressed (key));
}
