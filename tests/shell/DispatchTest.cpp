// The change-message dispatch against the simulated synthesizer: the channel label's menu, the display's
// category and bank and program menus reached by clicks on its zones, the keyboard strip coming to the
// front, and the menus resuming in an editor the host has closed meanwhile.

#include "CommandFixture.h"

#include "midi/settings/EditorSettingsFile.h"
#include "model/ProgramCategoryNames.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/KeyBrd.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/QhsLabel.h"

using namespace tessel::test;

namespace
{
/** The four controllers of a full NRPN change on channel 1 to 16. */
std::vector<Bytes> nrpn (int channel, int number, int value)
{
    const auto status = (juce::uint8) (0xb0 + channel - 1);
    return {{status, 99, (juce::uint8) (number >> 7)},
            {status, 98, (juce::uint8) (number & 127)},
            {status, 6, (juce::uint8) (value >> 7)},
            {status, 38, (juce::uint8) (value & 127)}};
}

std::vector<Bytes> bankAndProgram (int bank, int program)
{
    return {{0xb0, 32, (juce::uint8) bank}, {0xc0, (juce::uint8) program}};
}

class DispatchTest : public EditorWithChooser
{
protected:
    LCD_Comp& display() { return *mainComp().editorPanel->getDisplay(); }

    /** Clicks the display in one of its zones and waits for the menu the click opens, if any. */
    bool clickDisplayZone (int zone)
    {
        auto& lcd = display();
        const auto s = lcd.uiScale;
        const juce::Point<int> points[] = {{}, {(int) (10 * s), (int) (5 * s)}, {(int) (10 * s), (int) (30 * s)},
                                           {(int) (120 * s), (int) (5 * s)}};
        const auto at = points[zone];
        EXPECT_EQ (LCD_Comp::zoneAt (at.x, at.y, s), zone);

        const auto menusBefore = chooser.menus.size();
        MouseDriver (lcd).click (at.x, at.y);

        // Messages arrive in the order they were posted: once this one has come, so has the display's.
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        EXPECT_TRUE (runMessageLoopUntil ([&] { return *delivered; }, 3000));
        return chooser.menus.size() > menusBefore;
    }

    /** Host changes of one index, as normalised values. */
    std::vector<float> hostValuesOf (int index)
    {
        std::vector<float> values;

        for (const auto& c : host.changes)
            if (c.index == index)
                values.push_back (c.value);

        return values;
    }
};
} // namespace

TEST_F (DispatchTest, TheChannelMenuSetsTheChannelOfTheNextEditAndElement42)
{
    auto& comp = openWithChooser();
    chooser.answerMenu (10);

    MouseDriver (*comp.chanLabel).click (20, 7);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! chooser.menus.empty(); }, 3000));

    const auto& menu = chooser.menus[0];
    ASSERT_EQ (menu.ids.size(), 16u);

    for (int n = 1; n <= 16; ++n)
    {
        EXPECT_EQ (menu.ids[(size_t) n - 1], n);
        EXPECT_EQ (menu.texts[n - 1], "Channel " + juce::String (n));
    }

    EXPECT_EQ (menu.ticked, std::vector<bool> (16, false));
    EXPECT_EQ (menu.target, comp.chanLabel.get());

    EXPECT_EQ (processor->midiState.midiChannel.load(), 10);
    EXPECT_EQ (comp.chanLabel->text, "Chan: 10");
    EXPECT_EQ (processor->midiState.getEditorSetting (EditorSettingsFile::midiChannel), "10");

    // Choosing sent nothing; the next edit goes out on channel 10.
    EXPECT_TRUE (sent().empty());
    const auto number = processor->midiState.parameterTables.nrpnNumber (20);
    processor->setParameterFromEditor (20, 77, true, true);
    EXPECT_EQ (sent(), nrpn (10, number, 77));

    // Dismissed: the channel stays.
    MouseDriver (*comp.chanLabel).click (20, 7);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser.menus.size() == 2; }, 3000));
    EXPECT_EQ (processor->midiState.midiChannel.load(), 10);
    EXPECT_EQ (comp.chanLabel->text, "Chan: 10");
}

TEST_F (DispatchTest, TheCategoryMenuSetsParameter117EverywhereAndShowsItsName)
{
    openWithChooser();
    auto& state = processor->midiState;
    host.clear();

    chooser.answerMenu (26); // the 26th item: category 25
    ASSERT_TRUE (clickDisplayZone (3));
    EXPECT_EQ (chooser.menus.back().ids.size(), 26u);

    EXPECT_EQ (editBuffer().bytes[117], 25);
    EXPECT_EQ (display().value, 25);
    EXPECT_EQ (display().firstLineRightText, "Arpeggiator");
    EXPECT_EQ (display().firstLineRightText, ProgramCategoryNames::nameFor (25));
    EXPECT_EQ (sent(), nrpn (1, state.parameterTables.nrpnNumber (117), 25));

    // The host is told inside a gesture that ends at once.
    EXPECT_FALSE (hostValuesOf (117).empty());
    EXPECT_EQ (host.begins, std::vector<int> { 117 });
    EXPECT_EQ (host.ends, std::vector<int> { 117 });

    // Dismissed: nothing changes.
    ASSERT_TRUE (clickDisplayZone (3));
    EXPECT_EQ (editBuffer().bytes[117], 25);
    EXPECT_TRUE (sent().empty());
}

TEST_F (DispatchTest, TheBankAndProgramMenuSelectsFromTheSystemsOwnBanks)
{
    openWithChooser();
    auto& state = processor->midiState;
    state.currentBank = 5;
    state.currentProgram = 17;

    // In F2, choosing bank U3 keeps program 17 and loads U3's slot 17.
    chooser.answerMenu (100002);
    ASSERT_TRUE (clickDisplayZone (1));

    const auto& menu = chooser.menus.back();
    ASSERT_EQ (menu.ids.size(), 8u + 128u);
    EXPECT_EQ (menu.target, nullptr); // at the mouse

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (menu.ids[(size_t) i], 100000 + i);
        EXPECT_EQ (menu.texts[i], state.banks[i]->name);
        EXPECT_EQ (menu.ticked[(size_t) i], i == 5);
    }

    for (int j = 0; j < 128; ++j)
    {
        EXPECT_EQ (menu.ids[(size_t) (8 + j)], 1000 + j);
        EXPECT_EQ (menu.texts[8 + j], state.banks[5]->programNameAt (j));
    }

    EXPECT_EQ (menu.texts[2], "Program Bank U3");
    EXPECT_EQ (state.currentBank.load(), 2);
    EXPECT_EQ (state.currentProgram.load(), 17);
    EXPECT_EQ (editBuffer(), state.banks[2]->programAt (17));
    EXPECT_EQ (sent(), bankAndProgram (2, 17));

    // Choosing a program keeps the bank; the host hears of both.
    chooser.answerMenu (1000 + 40);
    ASSERT_TRUE (clickDisplayZone (1));
    EXPECT_EQ (chooser.menus.back().texts[8 + 40], state.banks[2]->programNameAt (40));
    EXPECT_EQ (state.currentBank.load(), 2);
    EXPECT_EQ (state.currentProgram.load(), 40);
    EXPECT_EQ (editBuffer(), state.banks[2]->programAt (40));
    EXPECT_EQ (sent(), bankAndProgram (2, 40));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! hostValuesOf (217).empty() && ! hostValuesOf (184).empty(); },
                                      3000));

    // Dismissed: nothing is selected or sent; nothing is ever asked of the synthesizer.
    ASSERT_TRUE (clickDisplayZone (1));
    EXPECT_EQ (state.currentProgram.load(), 40);
    EXPECT_TRUE (sent().empty());
}

TEST_F (DispatchTest, TheNameLineOpensNothing)
{
    openWithChooser();
    const auto before = editBuffer();

    EXPECT_FALSE (clickDisplayZone (2));
    EXPECT_TRUE (chooser.menus.empty());
    EXPECT_EQ (editBuffer(), before);
    EXPECT_TRUE (sent().empty());
}

TEST_F (DispatchTest, TheKeyboardStripComesToTheFront)
{
    auto& comp = openWithChooser();
    juce::Component later;
    later.setAlwaysOnTop (true);
    comp.addAndMakeVisible (later);
    ASSERT_GT (comp.getIndexOfChildComponent (&later), comp.getIndexOfChildComponent (comp.keyboardStrip.get()));

    comp.changeListenerCallback (comp.keyboardStrip.get());
    EXPECT_GT (comp.getIndexOfChildComponent (comp.keyboardStrip.get()), comp.getIndexOfChildComponent (&later));
    EXPECT_TRUE (comp.keyboardStrip->isAlwaysOnTop());

    comp.removeChildComponent (&later);
}

TEST_F (DispatchTest, MenusResumingInAClosedEditorTouchNothing)
{
    struct Case
    {
        const char* what;
        int answer;
        std::function<void (MainComp&)> open;
    };
    const Case cases[] = {
        {"channel", 9, [] (MainComp& c) { c.showChannelMenu(); }},
        {"category", 5, [] (MainComp& c) { c.showCategoryMenu(); }},
        {"bank and program", 1000 + 3, [] (MainComp& c) { c.showBankProgramMenu(); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openWithChooser();
        auto& state = processor->midiState;
        const auto before = editBuffer();
        const auto program = state.currentProgram.load();
        host.clear();

        chooser.answerMenu (c.answer);
        chooser.whileOpen = [this] { closeEditor(); };
        c.open (mainComp());
        chooser.whileOpen = nullptr;

        EXPECT_EQ (editor, nullptr);
        EXPECT_EQ (state.midiChannel.load(), 1);
        EXPECT_EQ (state.currentProgram.load(), program);
        EXPECT_EQ (editBuffer(), before);
        EXPECT_TRUE (host.changes.empty());
        EXPECT_TRUE (sent().empty());
    }
}
