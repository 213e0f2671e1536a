// The sequencer page: its controls and layouts, the codes it leaves for the editor window, the Draw Mode
// menu, the values it shows, and pictures of both layouts.

#include "pages/EditingRoad.h"
#include "support/ScriptedChooser.h"

using tessel::test::ChangeCounter;
using tessel::test::MouseDriver;
using tessel::test::NrpnWrite;
using tessel::test::ScriptedChooser;

namespace
{
// Indices into page->controls, in the order the construction test checks them. The first four line
// up with the track numbers 0 to 3, so control (t) is track t's destination.
enum Control
{
    seq1Destination,
    seq2Destination,
    seq3Destination,
    seq4Destination,
    tempo,
    clockDivide,
    trigger,
    onOff
};

/** The page on the processor, fed by the model as the editor window feeds it. */
class SeqPageRoad : public tessel::test::EditingRoad
{
protected:
    // The page is built on the base fixture's processor. Its four tracks are recorded in fedTracks
    // and the page in fedPage. The ChangeCounter comes last because it is built on the finished
    // page.
    void SetUp() override
    {
        EditingRoad::SetUp();
        page = std::make_unique<SeqPanel> (processor.get());
        fedPage = page.get();

        for (size_t t = 0; t < 4; ++t)
            fedTracks[t] = page->tracks[t].get();

        changes = std::make_unique<ChangeCounter> (*page);
    }

    // The page holds processor.get(), so it is deleted before the base fixture's own TearDown
    // runs.
    void TearDown() override
    {
        closePage();
        EditingRoad::TearDown();
    }

    /** Deletes the page, as closing the editor does. */
    void closePage()
    {
        // The counter was built on *page, so it goes before the page. The fed pointers are cleared
        // before page.reset() so they never point at a deleted page.
        changes.reset();
        fedPage = nullptr;
        fedTracks = {};
        page.reset();
    }

    /** Runs the message loop until the page's change message has arrived. */
    bool changeArrives()
    {
        // The count is taken before waiting, so only a message that arrives after the call counts.
        // The result is false if the count hasn't risen within the limit passed to
        // runMessageLoopUntil.
        const int before = changes->count;
        return tessel::test::runMessageLoopUntil ([&] { return changes->count > before; }, 3000);
    }

    /** The editor window's part of a 501: the expanded layout for the reported track. */
    void expandAsTheWindowDoes()
    {
        // This is a fatal assertion inside a helper, so on failure it only returns from this
        // function; the calling test goes on.
        ASSERT_EQ (page->actionCode, SeqPanel::showTrackLargeCode);
        page->layoutExpanded (page->reportedTrack);
    }

    // Press and release at the same point near the top-left corner, which lies inside even the
    // smallest button here.
    static void press (juce::Component& c)
    {
        MouseDriver mouse (c);
        mouse.press (3, 3);
        mouse.release (3, 3);
    }

    // i is a Control value, 0 to 7; the construction test asserts that there are eight controls.
    QhsCont& control (int i) { return *page->controls[i]; }

    /** Loads the page as a reload from the edit buffer does: controls marked unshown, then their values,
        and every track's sixteen steps. */
    void loadPage (const std::array<int, 8>& controlValues, const std::array<std::array<int, 16>, 4>& steps)
    {
        for (int i = 0; i < 8; ++i)
        {
            // A value of -1 marks the control as unshown, as a reload does, so that
            // setControlValue treats the value that follows as new.
            control (i).value = -1;
            page->setControlValue (&control (i), controlValues[(size_t)i]);
        }

        for (size_t t = 0; t < 4; ++t)
        {
            // Each step value is narrowed to a byte. Every value in someSteps lies in 0..127, so
            // nothing is lost.
            std::array<juce::uint8, 16> bytes{};

            for (size_t s = 0; s < 16; ++s)
                bytes[s] = (juce::uint8)steps[t][s];

            page->tracks[t]->showAllSteps (bytes.data(), bytes.size());
        }
    }

    // closePage resets this, and the menu tests check that it is null after a menu returns.
    std::unique_ptr<SeqPanel> page;
    std::unique_ptr<ChangeCounter> changes;
};

/** A musical set of values: tempo 120, a sixteenth clock, ON, track 1 aimed at a pitch. */
const std::array<int, 8> someControls{1, 12, 0, 20, 120, 3, 0, 1};
// One row of sixteen step values for each track. Step 4 of track 1, the one the large-track test
// drags, starts at 65.
const std::array<std::array<int, 16>, 4> someSteps{{
    {0, 24, 48, 72, 96, 120, 125, 126, 127, 30, 31, 32, 60, 61, 62, 12},
    {125, 110, 95, 80, 65, 50, 35, 20, 5, 20, 35, 50, 65, 80, 95, 110},
    {64, 0, 64, 0, 126, 64, 0, 64, 127, 127, 127, 127, 90, 100, 110, 120},
    {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 125, 126, 127, 0},
}};
} // namespace

//==============================================================================
TEST_F (SeqPageRoad, ConstructionBuildsTheControlsTracksAndButtonsOfTheNormalLayout)
{
    // One expected control per row, holding its parameter number, label, bounds at scale 1, range,
    // control type and display type.
    struct Row
    {
        int parameter;
        const char* label;
        juce::Rectangle<int> bounds;
        int minimum, maximum, type, displayType;
    };
    // The rows are in Control order, so rows[i] pairs with control (i). Seq 2 and Seq 4 reach 48
    // where Seq 1 and Seq 3 stop at 47, and each of the four has its own display type.
    const Row rows[] = {
        {107, "Seq 1 Destination", {41, 40, 102, 32}, 0, 47, 0, 400},
        {108, "Seq 2 Destination", {41, 208, 102, 32}, 0, 48, 0, 4008},
        {109, "Seq 3 Destination", {41, 374, 102, 32}, 0, 47, 0, 400},
        {110, "Seq 4 Destination", {41, 534, 102, 32}, 0, 48, 0, 4010},
        {101, "Tempo", {811, 17, 65, 64}, 30, 250, 3, 444},
        {102, "Clock Divide", {691, 116, 110, 32}, 0, 12, 0, 92},
        {105, "Sequencer Trigger", {691, 76, 110, 32}, 0, 4, 0, 94},
        {106, "Sequencer", {691, 52, 110, 16}, 0, 1, 1, 333},
    };

    // This is checked first so that the loop below indexes only existing controls.
    ASSERT_EQ (page->controls.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        const auto& row = rows[i];
        const auto& c = control (i);
        SCOPED_TRACE (row.label);
        EXPECT_EQ (c.parameterIndex, row.parameter);
        EXPECT_EQ (c.label, row.label);
        EXPECT_EQ (c.getBounds(), row.bounds);
        EXPECT_EQ (c.minimum, row.minimum);
        EXPECT_EQ (c.maximum, row.maximum);
        EXPECT_EQ (c.ControlType, row.type);
        EXPECT_EQ (c.displayType, row.displayType);
        EXPECT_TRUE (c.fillBackground && c.isOpaque() && c.isVisible());
        EXPECT_EQ (c.backgroundColour, juce::Colour (0xff303030));
        EXPECT_EQ (c.getParentComponent(), page.get());
    }

    for (int t = 0; t < 4; ++t)
    {
        const auto& track = *page->tracks[(size_t)t];
        EXPECT_EQ (track.track, t);
        // The tracks are stacked every 165 pixels with a height of 155, leaving a gap of 10. For
        // example, track 2 sits at y 2 + 330 = 332.
        EXPECT_EQ (track.getBounds(), juce::Rectangle<int> (149, 2 + 165 * t, 522, 155));
        EXPECT_EQ (track.viewMode, SeqClass::normalView);
        EXPECT_TRUE (track.isVisible());
        EXPECT_EQ (page->editButtons[(size_t)t]->caption, "Edit");
        // Each Edit button follows its track's 165-pixel pitch, so track 3's button is at y 91 +
        // 495 = 586.
        EXPECT_EQ (page->editButtons[(size_t)t]->getBounds(), juce::Rectangle<int> (66, 91 + 165 * t, 60, 18));
        EXPECT_TRUE (page->editButtons[(size_t)t]->isVisible());
    }

    EXPECT_EQ (page->programButton->caption, "PROGRAM");
    EXPECT_EQ (page->programButton->buttonId, 97);
    EXPECT_TRUE (page->programButton->isVisible());
    EXPECT_EQ (page->programButton->getBounds(), juce::Rectangle<int> (936, 20, 96, 24));
    EXPECT_EQ (page->drawModeButton->caption, "Draw Mode");
    EXPECT_EQ (page->drawModeButton->getBounds(), juce::Rectangle<int> (811, 117, 60, 18));
    EXPECT_EQ (page->okButton->caption, "OK");
    // The OK button exists in the normal layout but shows only in the expanded one.
    EXPECT_FALSE (page->okButton->isVisible());
    EXPECT_EQ (page->getWidth(), 1148);
    EXPECT_EQ (page->getHeight(), 684);
    EXPECT_TRUE (page->isOpaque());
    EXPECT_FALSE (page->expanded);
}

TEST_F (SeqPageRoad, ScalesTruncateEveryDesignProduct)
{
    page->setUiScale (0.8f);
    EXPECT_EQ (page->programButton->getBounds(), juce::Rectangle<int> (748, 16, 76, 19));
    EXPECT_FLOAT_EQ (page->programButton->fontHeight, 13.0f * 0.8f);
    EXPECT_EQ (page->editButtons[2]->getBounds(), juce::Rectangle<int> (52, 336, 48, 14));
    EXPECT_FLOAT_EQ (page->editButtons[2]->fontHeight, 11.0f * 0.8f);
    EXPECT_EQ (page->drawModeButton->getBounds(), juce::Rectangle<int> (648, 93, 48, 14));
    EXPECT_EQ (control (tempo).getBounds(), juce::Rectangle<int> (648, 13, 52, 51));
    // Track 3's (149, 497, 522, 155) at 0.8 is (119.2, 397.6, 417.6, 124), which truncates to
    // (119, 397, 417, 124).
    EXPECT_EQ (page->tracks[3]->getBounds(), juce::Rectangle<int> (119, 397, 417, 124));

    page->layoutExpanded (1);
    // The expanded layout has its own scale setter. At 1.25 the OK button's y of 50 becomes 62.5,
    // truncated to 62. Seq 2's destination, at (91, 46, 102, 32) when expanded, becomes (113, 57,
    // 127, 40).
    page->setUiScaleExpanded (1.25f);
    EXPECT_EQ (page->drawModeButton->getBounds(), juce::Rectangle<int> (1240, 20, 80, 30));
    EXPECT_FLOAT_EQ (page->drawModeButton->fontHeight, 12.0f * 1.25f);
    EXPECT_EQ (page->okButton->getBounds(), juce::Rectangle<int> (1240, 62, 80, 30));
    EXPECT_FLOAT_EQ (page->okButton->fontHeight, 13.0f * 1.25f);
    EXPECT_EQ (page->tracks[1]->getBounds(), juce::Rectangle<int> (110, 125, 1220, 652));
    EXPECT_EQ (control (seq2Destination).getBounds(), juce::Rectangle<int> (113, 57, 127, 40));
}

// Codes reach the test through the page's change message, so each press is followed by running the
// message loop.
TEST_F (SeqPageRoad, EditButtonsAndSmallTracksAskForTheirTrackLargeWithCode501)
{
    for (int t = 0; t < 4; ++t)
    {
        SCOPED_TRACE (t);
        press (*page->editButtons[(size_t)t]);
        ASSERT_TRUE (changeArrives());
        EXPECT_EQ (page->actionCode, 501);
        EXPECT_EQ (page->reportedTrack, t);

        // The page waits for the editor window to expand it.
        EXPECT_FALSE (page->expanded);
    }

    // Codes other than 69 from a track are ignored.
    page->actionCode = 0;
    // A track reports code 12 here. The page sets no action code for it, so the 0 set above stays.
    page->seqClassAction (12, 3);
    EXPECT_EQ (page->actionCode, 0);
}

TEST_F (SeqPageRoad, ExpandingSwitchingTracksAndOkRestoreTheNormalLayout)
{
    press (*page->editButtons[0]);
    ASSERT_TRUE (changeArrives());
    expandAsTheWindowDoes();

    EXPECT_TRUE (page->expanded);
    EXPECT_EQ (page->expandedTrack, 0);
    EXPECT_EQ (page->tracks[0]->getBounds(), juce::Rectangle<int> (88, 100, 976, 522));
    EXPECT_EQ (page->tracks[0]->viewMode, SeqClass::largeView);

    // A click on the small track 2 makes it the large one; track 0 takes its own slot in the strip.
    MouseDriver (*page->tracks[2]).click (30, 30);
    ASSERT_TRUE (changeArrives());
    EXPECT_EQ (page->reportedTrack, 2);
    expandAsTheWindowDoes();

    EXPECT_EQ (page->expandedTrack, 2);
    EXPECT_EQ (page->tracks[2]->getBounds(), juce::Rectangle<int> (88, 100, 976, 522));
    EXPECT_EQ (page->tracks[2]->viewMode, SeqClass::largeView);

    for (int t : {0, 1, 3})
    {
        EXPECT_EQ (page->tracks[(size_t)t]->getBounds(), juce::Rectangle<int> (220 + 143 * t, 20, 136, 60)) << t;
        EXPECT_EQ (page->tracks[(size_t)t]->viewMode, SeqClass::smallView) << t;
    }

    for (const auto& track : page->tracks)
        EXPECT_NE (track->getX(), 506); // the large track's slot stays empty

    // Only the large track's destination comes into view. The other three are moved to x -1500 and
    // keep their normal y, which the OK step relies on when it puts them back at x 41.
    EXPECT_EQ (control (seq3Destination).getPosition(), juce::Point<int> (91, 46));

    for (int c : {seq1Destination, seq2Destination, seq4Destination})
        EXPECT_EQ (control (c).getX(), -1500) << c;

    EXPECT_EQ (control (seq1Destination).getY(), 40);
    EXPECT_EQ (control (seq4Destination).getY(), 534);
    EXPECT_EQ (control (tempo).getPosition(), juce::Point<int> (926, 17));
    EXPECT_EQ (control (clockDivide).getPosition(), juce::Point<int> (806, 9));
    EXPECT_EQ (control (trigger).getPosition(), juce::Point<int> (806, 46));
    // When expanded, the on/off control loses its label. OK gives back "Sequencer".
    EXPECT_EQ (control (onOff).getPosition(), juce::Point<int> (91, 24));
    EXPECT_TRUE (control (onOff).label.isEmpty());

    EXPECT_FALSE (page->programButton->isVisible());
    EXPECT_TRUE (page->okButton->isVisible());
    EXPECT_TRUE (page->drawModeButton->isVisible());
    EXPECT_EQ (page->okButton->getBounds(), juce::Rectangle<int> (992, 50, 64, 24));
    EXPECT_EQ (page->drawModeButton->getBounds(), juce::Rectangle<int> (992, 16, 64, 24));

    for (const auto& button : page->editButtons)
        EXPECT_FALSE (button->isVisible());

    // "OK" brings the normal layout back at once and reports 500.
    press (*page->okButton);
    // The layout goes back at once, synchronously. Only code 500 waits for the change message.
    EXPECT_FALSE (page->expanded);
    ASSERT_TRUE (changeArrives());
    EXPECT_EQ (page->actionCode, 500);

    EXPECT_EQ (control (onOff).label, "Sequencer");
    EXPECT_EQ (control (onOff).getPosition(), juce::Point<int> (691, 52));

    for (int c = seq1Destination; c <= seq4Destination; ++c)
        EXPECT_EQ (control (c).getX(), 41) << c;

    EXPECT_EQ (control (seq3Destination).getY(), 374);
    EXPECT_TRUE (page->programButton->isVisible());
    EXPECT_FALSE (page->okButton->isVisible());

    for (size_t t = 0; t < 4; ++t)
    {
        EXPECT_TRUE (page->editButtons[t]->isVisible());
        EXPECT_EQ (page->tracks[t]->getBounds(), juce::Rectangle<int> (149, 2 + 165 * (int)t, 522, 155));
        EXPECT_EQ (page->tracks[t]->viewMode, SeqClass::normalView);
    }

    // A track number from outside the page's four changes nothing.
    page->layoutExpanded (4);
    page->layoutExpanded (-1);
    EXPECT_FALSE (page->expanded);
}

TEST_F (SeqPageRoad, DrawModeMenuSetsAllTracksFromTrackZero)
{
    // The case fields are: the draw mode of all four tracks, the quantize flags of tracks 0 and 2,
    // the menu item picked (0 means dismissed), the expected ticks, and the expected state of
    // every track afterwards.
    struct Case
    {
        const char* what;
        int drawMode0;
        bool quantize0, quantize2;
        int answer;
        std::vector<bool> ticked;
        int drawModeAfter;
        std::array<bool, 4> quantizeAfter;
    };
    // The ticks follow track 0 only: "Quantize on" has track 2 quantized yet no tick. Item 3 flips
    // track 0's quantize and copies it to all four tracks. Item 1 sets draw mode 0 and item 2 sets
    // draw mode 1. Dismissing keeps track 2's lone quantize.
    const Case cases[] = {
        {"Pen", 0, false, false, 2, {true, false, false}, 1, {false, false, false, false}},
        {"Sliders", 1, false, false, 1, {false, true, false}, 0, {false, false, false, false}},
        {"Quantize on, copied to all", 0, false, true, 3, {true, false, false}, 0, {true, true, true, true}},
        {"Quantize off, copied to all", 0, true, true, 3, {true, false, true}, 0, {false, false, false, false}},
        {"dismissed", 1, false, true, 0, {false, true, false}, 1, {false, false, true, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Every track is reset before each case, so only tracks 0 and 2 start out different.
        for (auto& track : page->tracks)
        {
            track->drawMode = c.drawMode0;
            track->quantize = false;
        }

        page->tracks[0]->quantize = c.quantize0;
        page->tracks[2]->quantize = c.quantize2;

        ScriptedChooser chooser;
        chooser.answerMenu (c.answer);
        press (*page->drawModeButton);

        ASSERT_EQ (chooser.menus.size(), 1u);
        EXPECT_EQ (chooser.menus[0].ids, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ (chooser.menus[0].texts, juce::StringArray ("Sliders", "Pen", "Quantize"));
        EXPECT_EQ (chooser.menus[0].ticked, c.ticked);

        for (size_t t = 0; t < 4; ++t)
        {
            EXPECT_EQ (page->tracks[t]->drawMode, c.drawModeAfter) << t;
            EXPECT_EQ (page->tracks[t]->quantize, c.quantizeAfter[t]) << t;
        }
    }

    // Draw mode and quantize stay on the page; none of these menu choices reach the model.
    EXPECT_TRUE (followModel().empty());
}

TEST_F (SeqPageRoad, MenusResumeSafelyWhenTheEditorClosedMeanwhile)
{
    // The Draw Mode menu: the page, and the button that opened it, are gone when the menu returns.
    {
        ScriptedChooser chooser;
        chooser.answerMenu (2);
        // The page is deleted while the menu is open. The test passes if its return touches
        // nothing that is gone.
        chooser.whileOpen = [this] { closePage(); };
        MouseDriver (*page->drawModeButton).press (3, 3);
        EXPECT_TRUE (page == nullptr);
    }

    // A destination's value list, likewise.
    page = std::make_unique<SeqPanel> (processor.get());
    changes = std::make_unique<ChangeCounter> (*page);
    {
        ScriptedChooser chooser;
        chooser.answerMenu (5);
        chooser.whileOpen = [this] { closePage(); };
        MouseDriver mouse (control (seq2Destination));
        mouse.press (20, 5);
        mouse.release (20, 5);
        EXPECT_TRUE (page == nullptr);
    }

    // Neither answer, 2 or 5, was applied after the close: no parameter reached the model or went
    // out as an NRPN.
    EXPECT_TRUE (followModel().empty());
    EXPECT_TRUE (nrpnWrites().empty());
}

TEST_F (SeqPageRoad, DestinationsAimedAtAPitchShowNoteNamesOnTheirTrack)
{
    // Values 1, 2 and 3 show note names, while 0, 4 and 47 don't. The closing 2 and 0 check that
    // the names switch on again and then back off.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true},   {2, true}, {3, true},
                                          {4, false}, {47, false}, {2, true}, {0, false}};

    // The editor page's controls of the same parameters, as the editor window passes them.
    juce::OwnedArray<QhsCont> editorControls;

    for (int t = 0; t < 4; ++t)
    {
        auto* c = editorControls.add (new QhsCont (processor.get()));
        // These are separate controls with the page's parameter numbers 107 to 110 and its display
        // types. The page matches them to its own controls by parameter.
        c->setupControl (107 + t, "Destination", 0, 16, 100, 30, 0, 47, 0, control (t).displayType);
    }

    for (int t = 0; t < 4; ++t)
        control (t).value = -1; // as a reload does, so that every value is shown

    for (int t = 0; t < 4; ++t)
    {
        for (const auto& [value, asNotes] : cases)
        {
            SCOPED_TRACE (juce::String (t) + " " + juce::String (value));
            page->setControlValue (editorControls[t], value);
            EXPECT_EQ (page->tracks[(size_t)t]->noteNames, asNotes);
            EXPECT_EQ (control (t).value, value);
            // The text is checked against ParDes::valueText, using the same display type and
            // value.
            EXPECT_EQ (control (t).getValueText(), ParDes::valueText (control (t).displayType, value));
            EXPECT_EQ (editorControls[t]->value, value);

            // Each track's cases end with 0, so when the next track runs, every other track is
            // back to showing no note names.
            for (int other = 0; other < 4; ++other)
                if (other != t)
                    EXPECT_FALSE (page->tracks[(size_t)other]->noteNames) << other;
        }
    }
}

TEST_F (SeqPageRoad, ControlValuesShowTheirTextsAndOtherParametersLeaveThePageAlone)
{
    struct Case
    {
        int control;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {tempo, 120, "120 bpm"},
        {onOff, 1, "ON"},
        {onOff, 0, "OFF"},
        {trigger, 4, "Key Step"},
        {trigger, 1, "No Reset"},
        {seq2Destination, 48, "Sequencer 1 Slew"},
        {seq4Destination, 48, "Sequencer 2 Slew"},
    };

    for (const auto& c : cases)
    {
        page->setControlValue (&control (c.control), c.value);
        EXPECT_EQ (control (c.control).value, c.value) << c.text;
        EXPECT_EQ (control (c.control).getValueText(), c.text);
    }

    // A parameter the page does not show changes nothing on it.
    QhsCont cutoff (processor.get());
    cutoff.setupControl (20, "Frequency", 0, 16, 60, 60, 0, 164, 3, 0);
    std::vector<int> before;

    for (auto* c : page->controls)
        before.push_back (c->value);

    page->setControlValue (&cutoff, 99);
    // A control whose parameter the page doesn't show, and a null control, both leave the page's
    // eight values as they were.
    page->setControlValue (nullptr, 99);
    // The passed control itself still takes the value.
    EXPECT_EQ (cutoff.value, 99);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (control (i).value, before[(size_t)i]);
}

TEST_F (SeqPageRoad, ControlEditsReachTheSynthesizerAndComeBackAsValues)
{
    loadPage (someControls, someSteps);
    // This drains whatever loading produced, so the expectations below see only the edits.
    followModel();

    // The on/off switch, toggled from ON.
    MouseDriver (control (onOff)).click (10, 8);
    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{106, 0}}));
    EXPECT_EQ (control (onOff).getValueText(), "OFF");

    // Track 4's destination chosen from its list: an oscillator's pitch.
    ScriptedChooser chooser;
    // The menu item numbers are one above the values they pick, as item 3 picks value 2. Value 2
    // is a pitch, so track 4 turns on its note names.
    chooser.answerMenu (3); // the item of value 2
    MouseDriver mouse (control (seq4Destination));
    mouse.press (20, 5);
    mouse.release (20, 5);
    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{110, 2}}));
    EXPECT_TRUE (page->tracks[3]->noteNames);

    // Each edit also goes out as one NRPN write, in the same order as in the model.
    EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (106), 0}, {nrpnOf (110), 2}}));
    // The edit buffer is indexed by parameter number.
    EXPECT_EQ (synth.getEditBuffer().bytes[110], 2);
}

TEST_F (SeqPageRoad, TheLargeTrackEditsLikeANormalOne)
{
    loadPage (someControls, someSteps);
    // Asking for track 1 large directly gives the same 501 that expandAsTheWindowDoes checks.
    page->seqClassAction (SeqClass::showLargeCode, 1);
    expandAsTheWindowDoes();

    // Large at scale 1: columns of 61 pixels, 3.37 pixels per value, 125 at y 78 (just below 23 units).
    auto& large = *page->tracks[1];
    const int p = large.parameterForStep (4);
    MouseDriver mouse (large);
    // Step 4's column is centred at 4 × 61 + 30 = 274. The press alone is expected to leave
    // nothing in the model.
    mouse.press (4 * 61 + 30, 300);
    mouse.drag (4 * 61 + 30, 77);
    mouse.drag (4 * 61 + 30, 498);
    mouse.release (4 * 61 + 30, 498);
    mouse.click (4 * 61 + 30, 20); // its step cell: "RST"

    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{p, 125}, {p, 0}, {p, 126}}));
    EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (p), 125}, {nrpnOf (p), 0}, {nrpnOf (p), 126}}));
    // The shown step keeps the last value written, the 126 from the click on the step cell.
    EXPECT_EQ (large.shownSteps[4], 126);
}

//==============================================================================
TEST_F (SeqPageRoad, SnapshotsOfTheNormalAndExpandedLayouts)
{
    loadPage (someControls, someSteps);

    const auto normal = tessel::test::writeSnapshot (*page, "SeqPanel_normal");
    EXPECT_EQ (normal.getWidth(), 1148);
    EXPECT_EQ (normal.getHeight(), 684);

    page->seqClassAction (SeqClass::showLargeCode, 0);
    expandAsTheWindowDoes();
    const auto expanded = tessel::test::writeSnapshot (*page, "SeqPanel_expanded");

    // The large track's empty slot in the strip is the dark field, not a track.
    EXPECT_EQ (expanded.getPixelAt (220 + 68, 60).getARGB(), 0xff2e3236u);

    // Side cheeks from scale 0.5 up; below it the page colour shows at the edges.
    page->layoutSequencer();
    // Scale 0.5 is the lowest at which the side cheeks are still drawn; 0.49 already lacks them.
    const std::pair<float, bool> scales[] = {{1.0f, true}, {0.5f, true}, {0.49f, false}, {0.38287154f, false}};

    for (const auto& [s, strips] : scales)
    {
        page->setUiScale (s);
        // The size is truncated like the layout, so at 0.5 the page is 574 by 342.
        page->setSize ((int)(1148.0f * s), (int)(684.0f * s));
        const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        // Without a cheek the corner shows the page or one of its rings.
        const auto isBackground = [] (juce::Colour c)
        { return c.getARGB() == 0xff525252u || c.getARGB() == 0xff404040u; };
        // Both the left and the right edge are sampled, 3 pixels in from each side.
        EXPECT_EQ (isBackground (image.getPixelAt (3, 5)), !strips) << s;
        EXPECT_EQ (isBackground (image.getPixelAt (image.getWidth() - 3, 5)), !strips) << s;
    }

    page->setUiScale (0.38287154f);
    // The smallest scale from the loop is stored as its own picture.
    tessel::test::writeSnapshot (*page, "SeqPanel_small");
}
