// The sequencer track: its step arithmetic, and every edit it makes, taken through a real processor to the
// simulated synthesizer and back.

#include "pages/EditingRoad.h"

#include <limits>

using tessel::test::MouseDriver;
using tessel::test::NrpnWrite;

namespace
{
// A Normal track at scale 1: 32-pixel columns, one value per pixel, 125 at y 23 and 0 at y 148.
constexpr int columnCentre (int step)
{
    return step * 32 + 16;
}

constexpr int yForValue (int value)
{
    return 148 - value;
}

constexpr int headerY = 5;

struct ActionLog : public SeqClassListener
{
    ActionLog (std::vector<juce::String>& j, juce::String n)
        : journal (j)
        , name (std::move (n))
    {
    }

    void seqClassAction (int code, int track) override
    {
        journal.push_back (name + ":" + juce::String (code) + ":" + juce::String (track));
    }

    std::vector<juce::String>& journal;
    juce::String name;
};

/** Four Normal tracks at scale 1 on the processor, fed by the model as the editor window feeds them. */
class SeqTrackRoad : public tessel::test::EditingRoad
{
protected:
    void SetUp() override
    {
        EditingRoad::SetUp();

        for (int t = 0; t < 4; ++t)
        {
            tracks[(size_t)t] = std::make_unique<SeqClass> (processor.get(), t);
            tracks[(size_t)t]->setDesignBounds (0, 0, 522, 155);
            fedTracks[(size_t)t] = tracks[(size_t)t].get();
        }
    }

    void TearDown() override
    {
        fedTracks = {};

        for (auto& t : tracks)
            t.reset();

        EditingRoad::TearDown();
    }

    /** Loads a track's sixteen steps as a reload from the edit buffer does. */
    static void load (SeqClass& track, std::initializer_list<int> values)
    {
        std::vector<juce::uint8> bytes;

        for (auto v : values)
            bytes.push_back ((juce::uint8)v);

        track.showAllSteps (bytes.data(), bytes.size());
    }

    static void loadAll (SeqClass& track, int value)
    {
        std::vector<juce::uint8> bytes (16, (juce::uint8)value);
        track.showAllSteps (bytes.data(), bytes.size());
    }

    /** The host's last normalised value of a parameter, or -1 when it saw none. */
    float lastHostValue (int index) const
    {
        for (auto it = host.changes.rbegin(); it != host.changes.rend(); ++it)
            if (it->index == index)
                return it->value;

        return -1.0f;
    }

    std::array<std::unique_ptr<SeqClass>, 4> tracks;
};
} // namespace

//==============================================================================
TEST (SeqClassArithmetic, StepAtXIsTheColumnStrictlyAroundX)
{
    struct Case
    {
        int columnWidth, x, expected;
    };
    const Case cases[] = {
        {32, -3, -1}, {32, 0, -1},   {32, 1, 0},    {32, 31, 0},   {32, 32, -1}, // a column edge belongs to no step
        {32, 33, 1},  {32, 480, -1}, {32, 511, 15}, {32, 512, -1}, {32, 600, -1},
        {61, 61, -1}, {61, 62, 1},   {61, 975, 15}, {61, 976, -1}, // the Large track at scale 1
        {8, 9, 1},    {0, 5, -1},                                  // a track not laid out has no steps
    };

    for (const auto& c : cases)
        EXPECT_EQ (SeqClass::stepAtX (c.columnWidth, c.x), c.expected) << c.columnWidth << " " << c.x;
}

TEST (SeqClassArithmetic, DragValueIsOnePerUnitFrom125At23DownTo0At148)
{
    const float large = 522.0f / 155.0f;
    struct Case
    {
        int y;
        float unitY;
        int expected;
    };
    const Case cases[] = {
        {23, 1.0f, 125},
        {24, 1.0f, 124},
        {98, 1.0f, 50},
        {147, 1.0f, 1},
        {148, 1.0f, 0},
        {-40, 1.0f, 125}, // above the track
        {400, 1.0f, 0},   // below it
        {std::numeric_limits<int>::max(), 1.0f, 0},
        {std::numeric_limits<int>::min(), 1.0f, 125},
        {77, large, 125},
        {78, large, 124},
        {498, large, 0},
        {30, 0.0f, 0}, // a track of no height sets nothing meaningful, and never divides by zero
    };

    for (const auto& c : cases)
        EXPECT_EQ (SeqClass::dragValueAt (c.y, c.unitY), c.expected) << c.y << " / " << c.unitY;
}

TEST (SeqClassArithmetic, LimitsAndQuantising)
{
    struct Case
    {
        int value;
        bool quantise;
        int expected;
    };
    const Case cases[] = {
        {-5, false, 0}, {0, false, 0},  {87, false, 87}, {127, false, 127}, {200, false, 127}, {0, true, 0},
        {1, true, 0},   {87, true, 86}, {86, true, 86},  {127, true, 126},  {200, true, 126},  {-1, true, 0},
    };

    for (const auto& c : cases)
        EXPECT_EQ (SeqClass::limitStepValue (c.value, c.quantise), c.expected) << c.value << " " << c.quantise;
}

TEST (SeqClassArithmetic, NoteNamesCountHalfSemitonesFromC0)
{
    const std::pair<int, const char*> cases[] = {
        {0, "C0"},  {1, "C+0"},  {2, "C#0"}, {11, "F+0"},  {12, "F#0"},  {23, "B+0"},
        {24, "C1"}, {25, "C+1"}, {66, "A2"}, {125, "D+5"}, {126, "D#5"}, {127, "D#+5"},
    };

    for (const auto& [value, name] : cases)
    {
        EXPECT_EQ (SeqClass::noteNameFor (value), name) << value;
        EXPECT_EQ (SeqClass::valueText (value, true), name) << value;
        EXPECT_EQ (SeqClass::valueText (value, false), juce::String (value));
    }
}

//==============================================================================
TEST_F (SeqTrackRoad, SlidersDragMovesOnlyThePressedStepAndSendsEachNewValueOnce)
{
    auto& track = *tracks[0];
    loadAll (track, 10);
    const int p = track.parameterForStep (2);

    MouseDriver mouse (track);
    mouse.press (columnCentre (2), 100);
    EXPECT_TRUE (track.dragActive);
    mouse.drag (columnCentre (2), yForValue (40));
    mouse.drag (columnCentre (9), yForValue (60)); // sideways: still step 2
    mouse.drag (columnCentre (9), yForValue (60)); // the same value again is not sent again
    mouse.drag (columnCentre (2), -30);            // above the track: the top value
    mouse.drag (columnCentre (2), 400);            // below it: 0
    mouse.release (columnCentre (2), 400);

    using Edits = std::vector<std::pair<int, int>>;
    EXPECT_EQ (followModel(), (Edits{{p, 40}, {p, 60}, {p, 125}, {p, 0}}));
    EXPECT_EQ (nrpnWrites(),
               (std::vector<NrpnWrite>{{nrpnOf (p), 40}, {nrpnOf (p), 60}, {nrpnOf (p), 125}, {nrpnOf (p), 0}}));
    EXPECT_EQ (editBufferByte (p), 0);
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t)p], 0);
    EXPECT_EQ (track.shownSteps[2], 0);
    EXPECT_EQ (track.shownSteps[9], 10);

    // A drag is one host gesture, left for the processor's timer to end.
    EXPECT_TRUE (processor->gestureOpen[(size_t)p]);
    EXPECT_EQ (std::count (host.begins.begin(), host.begins.end(), p), 1);
    EXPECT_EQ (std::count (host.ends.begin(), host.ends.end(), p), 0);
}

TEST_F (SeqTrackRoad, PenDragSetsEveryStepItCrossesAndSendsOnlyTheChangedOnes)
{
    auto& track = *tracks[3];
    loadAll (track, 50);
    track.drawMode = SeqClass::penMode;

    MouseDriver mouse (track);
    mouse.press (columnCentre (3), 100);
    mouse.drag (columnCentre (3), yForValue (70));
    mouse.drag (columnCentre (4), yForValue (70));
    mouse.drag (columnCentre (5), yForValue (50)); // step 5 already holds 50
    mouse.drag (columnCentre (6), yForValue (80));
    mouse.drag (7 * 32, yForValue (20)); // on a column edge: no step
    mouse.drag (8 * 32 + 3, yForValue (80));
    mouse.release (8 * 32 + 3, yForValue (80));

    const auto p = [&] (int step) { return track.parameterForStep (step); };
    using Edits = std::vector<std::pair<int, int>>;
    EXPECT_EQ (followModel(), (Edits{{p (3), 70}, {p (4), 70}, {p (6), 80}, {p (8), 80}}));
    EXPECT_EQ (nrpnWrites(),
               (std::vector<NrpnWrite>{
                   {nrpnOf (p (3)), 70}, {nrpnOf (p (4)), 70}, {nrpnOf (p (6)), 80}, {nrpnOf (p (8)), 80}}));

    const std::array<int, 16> expected{50, 50, 50, 70, 70, 50, 80, 50, 80, 50, 50, 50, 50, 50, 50, 50};
    EXPECT_EQ (track.shownSteps, expected);

    for (int s : {3, 4, 6, 8})
        EXPECT_EQ (synth.getEditBuffer().bytes[(size_t)p (s)], expected[(size_t)s]) << s;
}

TEST_F (SeqTrackRoad, PressOffTheStepsOrWithoutMovingSendsNothing)
{
    auto& track = *tracks[1];
    loadAll (track, 50);

    for (int mode : {(int)SeqClass::slidersMode, (int)SeqClass::penMode})
    {
        track.drawMode = mode;

        for (int x : {-3, 0, 32, 256, 512, 600})
        {
            SCOPED_TRACE ("mode " + juce::String (mode) + " x " + juce::String (x));
            MouseDriver mouse (track);
            mouse.press (x, 100);
            EXPECT_EQ (track.currentStep, -1);
            EXPECT_FALSE (track.dragActive);
            mouse.drag (columnCentre (1), yForValue (90));
            mouse.drag (columnCentre (2), yForValue (91));
            mouse.release (columnCentre (2), yForValue (91));
        }
    }

    // A press in the value area sets nothing until the pointer moves.
    MouseDriver mouse (track);
    mouse.press (columnCentre (7), yForValue (110));
    mouse.release (columnCentre (7), yForValue (110));

    // A drag over a track that was never laid out finds no steps.
    SeqClass unplaced (processor.get(), 0);
    MouseDriver other (unplaced);
    other.press (5, 5);
    other.drag (5, 50);

    EXPECT_TRUE (followModel().empty());
    EXPECT_TRUE (nrpnWrites().empty());
}

TEST_F (SeqTrackRoad, HeaderClicksCycleValueResetOffAndEndTheirGestureAtOnce)
{
    struct Case
    {
        const char* what;
        int start;
        bool quantise;
        std::vector<int> sent; // one per click
    };
    const Case cases[] = {
        {"a value goes to RST, OFF and back", 40, false, {126, 127, 40, 126}},
        {"a step never turned into RST restores 0", 127, false, {0, 126, 127}},
        {"RST to OFF is rounded back to RST when quantising", 87, true, {126, 126, 126}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto track = std::make_unique<SeqClass> (processor.get(), 0);
        track->setDesignBounds (0, 0, 522, 155);
        fedTracks[0] = track.get();
        track->quantize = c.quantise;
        track->showStepValue (4, c.start);
        const int p = track->parameterForStep (4);
        followModel();
        host.clear();

        std::vector<int> sent;

        for (size_t i = 0; i < c.sent.size(); ++i)
        {
            MouseDriver mouse (*track);
            mouse.press (columnCentre (4), headerY);
            mouse.release (columnCentre (4), headerY);
            EXPECT_FALSE (track->dragActive);

            for (auto [index, value] : followModel())
                if (index == p)
                    sent.push_back (value);

            // Each click is a gesture of its own, ended at once.
            EXPECT_FALSE (processor->gestureOpen[(size_t)p]);
            EXPECT_EQ (std::count (host.ends.begin(), host.ends.end(), p), (long)i + 1);
        }

        EXPECT_EQ (sent, c.sent);
        nrpnWrites();
        EXPECT_EQ (synth.getEditBuffer().bytes[(size_t)p], c.sent.back());
        fedTracks[0] = tracks[0].get();
    }
}

TEST_F (SeqTrackRoad, QuantisedDragSendsEvenValues)
{
    auto& track = *tracks[0];
    loadAll (track, 10);
    track.quantize = true;
    const int p = track.parameterForStep (0);

    MouseDriver mouse (track);
    mouse.press (columnCentre (0), 100);
    mouse.drag (columnCentre (0), yForValue (87));
    mouse.release (columnCentre (0), yForValue (87));

    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{p, 86}}));
    EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (p), 86}}));
}

TEST_F (SeqTrackRoad, WheelStepsByOneOrTwoWithinTheWholeRange)
{
    struct Case
    {
        bool quantise;
        int start;
        float delta;
        int expected; // the step afterwards; equal to start when nothing is sent
    };
    const Case cases[] = {
        {false, 50, 1.0f, 51},   {false, 50, -0.3f, 49}, {false, 125, 1.0f, 126}, // up into "RST"
        {false, 126, 1.0f, 127},                                                  // and "OFF"
        {false, 127, 1.0f, 127},                                                  // the end
        {false, 0, -1.0f, 0},    {false, 40, 0.0f, 40},                           // no vertical move
        {true, 50, 1.0f, 52},    {true, 125, 1.0f, 126},                          // 127 rounded down
        {true, 126, 1.0f, 126},                                                   // 128 is out of reach
        {true, 87, 1.0f, 88},    {true, 87, -1.0f, 84},  {true, 1, -1.0f, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.quantise ? " quantised" : "") + " delta " + juce::String (c.delta));
        auto& track = *tracks[2];
        track.quantize = c.quantise;
        track.showStepValue (11, c.start);
        const int p = track.parameterForStep (11);
        followModel();
        nrpnWrites();

        MouseDriver (track).wheel (columnCentre (11), 90, c.delta);

        // The wheel shows its own result at once.
        EXPECT_EQ (track.shownSteps[11], c.expected);

        const auto edits = followModel();

        if (c.expected == c.start)
        {
            EXPECT_TRUE (edits.empty());
            EXPECT_TRUE (nrpnWrites().empty());
        }
        else
        {
            EXPECT_EQ (edits, (std::vector<std::pair<int, int>>{{p, c.expected}}));
            EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (p), c.expected}}));
            EXPECT_TRUE (processor->gestureOpen[(size_t)p]); // left open, as for a drag
        }
    }

    // Off the steps the wheel does nothing.
    MouseDriver (*tracks[2]).wheel (32, 90, 1.0f);
    EXPECT_TRUE (followModel().empty());
}

TEST_F (SeqTrackRoad, ADragBackToAnEarlierValueIsSentWhateverChangedTheStepMeanwhile)
{
    struct Case
    {
        const char* what;
        std::function<void (SeqClass&)> meanwhile;
    };
    const Case cases[] = {
        {"a header click", [] (SeqClass& t) { MouseDriver (t).click (columnCentre (5), headerY); }},
        {"the wheel", [] (SeqClass& t) { MouseDriver (t).wheel (columnCentre (5), 90, 1.0f); }},
        {"a value from the model", [] (SeqClass& t) { t.showStepValue (5, 70); }},
    };
    const bool synthesizerChanged[] = {true, true, false};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& track = *tracks[0];
        loadAll (track, 20);
        const int p = track.parameterForStep (5);

        // The step is dragged to 50, then something else changes it.
        MouseDriver mouse (track);
        mouse.press (columnCentre (5), 100);
        mouse.drag (columnCentre (5), yForValue (50));
        mouse.release (columnCentre (5), yForValue (50));
        followModel();
        c.meanwhile (track);
        followModel();
        ASSERT_NE (track.shownSteps[5], 50);
        nrpnWrites();

        // Dragging back to 50 must reach the synthesizer.
        mouse.press (columnCentre (5), 100);
        mouse.drag (columnCentre (5), yForValue (50));
        mouse.release (columnCentre (5), yForValue (50));

        EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{p, 50}}));
        EXPECT_EQ (track.shownSteps[5], 50);

        // Where the track's own edit moved the synthesizer away from 50, 50 goes out again.
        if (synthesizerChanged[&c - cases])
            EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (p), 50}}));
    }
}

TEST_F (SeqTrackRoad, TheMarkersOnATrackOf126StepsNeverShowTheHostAValueAboveOne)
{
    // Tracks 2 to 4 hold 0-126 for the host, yet "OFF" is 127 on every track.
    auto& track = *tracks[1];
    loadAll (track, 40);
    const int clicked = track.parameterForStep (3);
    const int wheeled = track.parameterForStep (6);
    track.showStepValue (6, 126);
    followModel();
    nrpnWrites();

    MouseDriver mouse (track);
    mouse.click (columnCentre (3), headerY); // RST
    followModel();
    mouse.click (columnCentre (3), headerY);  // OFF
    mouse.wheel (columnCentre (6), 90, 1.0f); // RST to OFF
    followModel();

    for (const auto& change : host.changes)
        EXPECT_LE (change.value, 1.0f) << change.index;

    EXPECT_EQ (lastHostValue (clicked), 1.0f);
    EXPECT_EQ (lastHostValue (wheeled), 1.0f);

    // The synthesizer gets 127 and keeps it: the host's echo of 1.0 is not taken for a change to 126.
    EXPECT_EQ (nrpnWrites(),
               (std::vector<NrpnWrite>{{nrpnOf (clicked), 126}, {nrpnOf (clicked), 127}, {nrpnOf (wheeled), 127}}));
    EXPECT_EQ (editBufferByte (clicked), 127);
    EXPECT_EQ (editBufferByte (wheeled), 127);
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t)clicked], 127);
    EXPECT_EQ (track.shownSteps[3], 127);
}

TEST_F (SeqTrackRoad, AStepValueFromTheSynthesizerUpdatesTheTrackAndIsNotEchoed)
{
    auto& track = *tracks[2];
    const int p = track.parameterForStep (9);
    loadAll (track, 0);

    synth.sendNrpn (nrpnOf (p), 77);

    EXPECT_TRUE (tessel::test::runMessageLoopUntil (
        [&]
        {
            followModel();
            return track.shownSteps[9] == 77;
        }));
    EXPECT_EQ (editBufferByte (p), 77);
    EXPECT_TRUE (nrpnWrites().empty());

    // A drag back to the old value afterwards is a change like any other.
    MouseDriver mouse (track);
    mouse.press (columnCentre (9), 100);
    mouse.drag (columnCentre (9), yForValue (0));
    EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (p), 0}}));
}

TEST_F (SeqTrackRoad, TheSmallViewAsksToBeShownLargeAndOnlyTheWheelEdits)
{
    auto& track = *tracks[2];
    track.setDesignBounds (506, 20, 136, 60);
    track.viewMode = SeqClass::smallView;
    loadAll (track, 30);

    std::vector<juce::String> journal;
    ActionLog first (journal, "first"), second (journal, "second");
    track.addListener (&first);
    track.addListener (&second);
    track.addListener (&first); // already there

    MouseDriver mouse (track);
    mouse.press (20, 2); // a step cell
    mouse.drag (20, 40);
    mouse.release (20, 40);
    mouse.click (70, 40); // the value area

    EXPECT_EQ (journal, (std::vector<juce::String>{"second:69:2", "first:69:2", "second:69:2", "first:69:2"}));
    EXPECT_TRUE (followModel().empty());

    // Columns of 8 pixels: x 20 is step 2.
    mouse.wheel (20, 30, 1.0f);
    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{track.parameterForStep (2), 31}}));
}

TEST_F (SeqTrackRoad, ModelValuesAreLimitedAndShortReloadsFillWithZero)
{
    auto& track = *tracks[0];
    track.showStepValue (3, 200);
    EXPECT_EQ (track.shownSteps[3], 127); // shown as "OFF"
    track.showStepValue (3, -4);
    EXPECT_EQ (track.shownSteps[3], 0);
    track.showStepValue (-1, 50); // no such steps: ignored
    track.showStepValue (16, 50);

    const juce::uint8 bytes[] = {200, 127, 126, 9};
    track.showAllSteps (bytes, 4);
    std::array<int, 16> expected{127, 127, 126, 9};
    EXPECT_EQ (track.shownSteps, expected);
    EXPECT_EQ (track.dragSteps, expected);

    track.showAllSteps (nullptr, 16);
    EXPECT_EQ (track.shownSteps, (std::array<int, 16>{}));

    // The model's values are shown as they are, never rounded, even while quantising.
    track.quantize = true;
    track.showStepValue (0, 87);
    EXPECT_EQ (track.shownSteps[0], 87);
    EXPECT_TRUE (followModel().empty());
}

TEST_F (SeqTrackRoad, LayoutFollowsDesignBoundsAndScale)
{
    struct Case
    {
        juce::Rectangle<int> design;
        float scale;
        juce::Rectangle<int> bounds;
        int columnWidth;
    };
    const Case cases[] = {
        {{149, 2, 522, 155}, 1.0f, {149, 2, 522, 155}, 32},   {{149, 497, 522, 155}, 0.8f, {119, 397, 417, 124}, 26},
        {{88, 100, 976, 522}, 1.0f, {88, 100, 976, 522}, 61}, {{88, 100, 976, 522}, 1.2f, {105, 120, 1171, 626}, 73},
        {{363, 20, 136, 60}, 1.0f, {363, 20, 136, 60}, 8},    {{363, 20, 136, 60}, 0.38287154f, {138, 7, 52, 22}, 3},
    };

    for (const auto& c : cases)
    {
        auto& track = *tracks[0];
        track.setDesignBounds (c.design.getX(), c.design.getY(), c.design.getWidth(), c.design.getHeight());
        track.setScale (c.scale);
        EXPECT_EQ (track.getBounds(), c.bounds) << c.scale;
        EXPECT_EQ (track.columnWidth, c.columnWidth) << c.scale;
        EXPECT_FLOAT_EQ (track.unitX, (float)c.design.getWidth() * c.scale / 522.0f);
        EXPECT_FLOAT_EQ (track.unitY, (float)c.design.getHeight() * c.scale / 155.0f);
    }
}
