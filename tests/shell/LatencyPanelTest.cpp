// The latency panel on its own: what it shows for each host type, mode and sample rate, and what a slider
// move or a mode choice leaves in its copy of the settings before it reports.

#include "ShellFixture.h"

#include "midi/MidiCntrState.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"
#include "ui/shell/MIDI_Sync.h"
#include "ui/toolkit/QhsLabel.h"
#include "ui/toolkit/RateSlider.h"

using namespace tessel::test;

namespace
{
class LatencyPanelTest : public ProcessorWithSynth
{
protected:
    MidiCntrState& state() { return processor->midiState; }

    /** A panel built from the state as it is now, reporting to the counter. */
    std::unique_ptr<MIDI_Sync> buildPanel()
    {
        auto panel = std::make_unique<MIDI_Sync> (&state());
        panel->setBounds (373, 184, 300, 80);
        panel->addChangeListener (&reports);
        return panel;
    }

    void setHost (bool logic, int mode, int rateIndex)
    {
        state().hostIsLogic = logic ? 1 : 0;
        state().latencyMode = mode;
        state().rateIndex = rateIndex;
    }

    bool reported (int count)
    {
        return runMessageLoopUntil ([&] { return reports.count >= count; }, 3000);
    }

    ChangeCounter reports;
};
} // namespace

TEST_F (LatencyPanelTest, OutsideLogicTheSliderEditsTheValueOfTheCurrentRate)
{
    struct Case
    {
        int rateIndex;
        const char* rateText;
        int editedIndex;
    };

    // A rate outside the table reaches the panel as index 0; an index past the table shows no rate and
    // edits nothing that exists.
    const Case cases[] = {{0, "44100 Hz", 0}, {1, "48000 Hz", 1},  {2, "88200 Hz", 2},
                          {3, "96000 Hz", 3}, {4, "176400 Hz", 4}, {5, "192000 Hz", 5}};

    for (const auto& c : cases)
    {
        state().setUserLatencies ({{10, 11, 12, 13, 14, 15, 16}});
        setHost (false, 0, c.rateIndex);
        auto panel = buildPanel();

        EXPECT_EQ (panel->rateLabel->text, c.rateText);
        EXPECT_EQ (panel->valueIndex, c.editedIndex);
        EXPECT_FLOAT_EQ (panel->delaySlider->value, (float)(10 + c.editedIndex));
        EXPECT_FALSE (panel->modeLabel->isVisible());
        EXPECT_TRUE (panel->delaySlider->isVisible());
        EXPECT_TRUE (panel->delayCaption->isVisible());
    }

    EXPECT_EQ (MIDI_Sync::rateText (6), "");
    EXPECT_EQ (MIDI_Sync::rateText (-1), "");

    // At 96000 Hz a drag sets user value 3 from the slider, cut to a whole number; the mode stays 0.
    setHost (false, 0, 3);
    auto panel = buildPanel();
    MouseDriver mouse (*panel->delaySlider);
    mouse.press (50, 9);
    mouse.drag (60, 9);
    mouse.release (60, 9);
    ASSERT_TRUE (reported (1));
    EXPECT_GT (panel->delaySlider->value, 0.0f);
    EXPECT_EQ (panel->userValues[3], (int)panel->delaySlider->value);
    EXPECT_EQ (panel->userValues[2], 12);
    EXPECT_EQ (panel->mode, 0);
}

TEST_F (LatencyPanelTest, StoredValuesOutsideTheSliderRangeShowHeldToIt)
{
    struct Case
    {
        int stored;
        float shown;
    };

    const Case cases[] = {{1500, 1000.0f}, {-20, 0.0f}, {1000, 1000.0f}, {0, 0.0f}, {37, 37.0f}};

    for (const auto& c : cases)
    {
        state().userLatencyMs[1] = c.stored;
        setHost (false, 0, 1);
        EXPECT_FLOAT_EQ (buildPanel()->delaySlider->value, c.shown) << c.stored;
    }
}

TEST_F (LatencyPanelTest, InLogicTheModeMenuChoosesBetweenTheUserValueAndTheFixedSizes)
{
    ScriptedChooser chooser;
    state().setUserLatencies ({{0, 0, 0, 0, 0, 0, 25}});
    setHost (true, MIDI_Sync::mediumMode, 1);
    auto panel = buildPanel();

    EXPECT_TRUE (panel->modeLabel->isVisible());
    EXPECT_EQ (panel->modeLabel->text, "MEDIUM");
    EXPECT_EQ (panel->valueIndex, 6);
    EXPECT_FALSE (panel->delaySlider->isVisible());
    EXPECT_FALSE (panel->delayCaption->isVisible());

    // The rate label is only a display.
    MouseDriver (*panel->rateLabel).click (5, 5);
    runMessageLoopFor (30);
    EXPECT_TRUE (chooser.menus.empty());
    EXPECT_EQ (reports.count, 0);

    // Dismissed: nothing changes and nothing is reported.
    MouseDriver (*panel->modeLabel).click (5, 5);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser.menus.size() == 1; }, 3000));
    EXPECT_EQ (chooser.menus[0].texts, juce::StringArray ("USER", "SMALL", "MEDIUM", "LARGE"));
    EXPECT_EQ (chooser.menus[0].ids, (std::vector<int>{400, 401, 402, 403}));
    EXPECT_EQ (panel->mode, MIDI_Sync::mediumMode);

    // USER: the slider and its caption show, at 0 like the value they now edit.
    chooser.answerMenu (MIDI_Sync::userMode);
    MouseDriver (*panel->modeLabel).click (5, 5);
    ASSERT_TRUE (reported (1));
    EXPECT_EQ (panel->mode, MIDI_Sync::userMode);
    EXPECT_EQ (panel->modeLabel->text, "USER");
    EXPECT_EQ (panel->userValues[6], 0);
    EXPECT_FLOAT_EQ (panel->delaySlider->value, 0.0f);
    EXPECT_TRUE (panel->delaySlider->isVisible());
    EXPECT_TRUE (panel->delayCaption->isVisible());

    // LARGE hides them again.
    chooser.answerMenu (MIDI_Sync::largeMode);
    MouseDriver (*panel->modeLabel).click (5, 5);
    ASSERT_TRUE (reported (2));
    EXPECT_EQ (panel->mode, MIDI_Sync::largeMode);
    EXPECT_EQ (panel->modeLabel->text, "LARGE");
    EXPECT_FALSE (panel->delaySlider->isVisible());
}

TEST_F (LatencyPanelTest, InLogicAUserValueBuiltInUserModeIsShownAndAMoveKeepsTheUserMode)
{
    state().setUserLatencies ({{1, 2, 3, 4, 5, 6, 300}});
    setHost (true, MIDI_Sync::userMode, 4);
    auto panel = buildPanel();

    EXPECT_EQ (panel->modeLabel->text, "USER");
    EXPECT_EQ (panel->rateLabel->text, "176400 Hz");
    EXPECT_FLOAT_EQ (panel->delaySlider->value, 300.0f);
    EXPECT_TRUE (panel->delaySlider->isVisible());

    MouseDriver mouse (*panel->delaySlider);
    mouse.press (100, 9);
    mouse.drag (120, 9);
    mouse.release (120, 9);
    ASSERT_TRUE (reported (1));
    EXPECT_EQ (panel->userValues[6], (int)panel->delaySlider->value);
    EXPECT_EQ (panel->userValues[4], 5);
    EXPECT_EQ (panel->mode, MIDI_Sync::userMode);
}
