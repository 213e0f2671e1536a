/*
 * Tests QhsCont parameter controls end to end: a mouse gesture on a control must post a
 * program-parameter state event from the processor, send an NRPN to a simulated synthesizer and
 * change both edit buffers. The ControlRoad fixture builds a processor, opens in-process MIDI
 * ports to the simulated synth, and creates controls whose range and display type come from the
 * processor's parameter tables. A control's own edit does not change what it shows; followModel
 * feeds posted events back through setDisplayValue, as an owner page would. Cases cover drag step
 * sizes, knob frames, value lists, toggles, wheel steps, pop-up listeners and snapshots.
 */
#include <gtest/gtest.h>

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "model/ParDes.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/ScriptedChooser.h"
#include "support/SimulatedDirad.h"
#include "ui/MouseDriver.h"
#include "ui/toolkit/QhsCont.h"

#include <thread>

using tessel::test::MouseDriver;

namespace
{
/** Parameters of the tests: a 0-127 knob, a 0-5 knob, an on/off switch and a source list with gaps. */
constexpr int resonance = 21;   // NRPN 16, 0-127
constexpr int oscSlop = 14;     // NRPN 12, 0-5
constexpr int filterPoles = 24; // NRPN 19, 0-1
constexpr int mod1Source = 71;  // NRPN 65, 0-22, display type 65 ("*/*" for 21 and 22)

/** Remembers every pop-up report, in order. */
struct ActionRecorder : public QhsContListener
{
    // Keeps the journal by reference, so it must outlive the recorder; several recorders in one
    // test share it to record call order.
    ActionRecorder (std::vector<juce::String>& j, juce::String n)
        : journal (j)
        , name (std::move (n))
    {
    }

    void controlAction (int code, int index, int group) override
    {
        // Joins code, index and group in one entry, so a test checks the action code, the
        // parameter index and the control's groupId with one string comparison.
        journal.push_back (name + ":" + juce::String (code) + ":" + juce::String (index) + ":" + juce::String (group));
    }

    std::vector<juce::String>& journal;
    juce::String name;
};

/**
    The processor with its controller state connected to the simulated synthesizer, and the parameter
    controls under test bound to it. followModel plays the owner: it hands every program-parameter event
    back to the control it concerns, as the editor page does.
*/
class ControlRoad : public testing::Test
{
protected:
    // Both ports are opened before each test, and the events posted while opening them are
    // discarded, so a test's takeEvents sees only that test's edits.
    void SetUp() override
    {
        processor = std::make_unique<TesselAudioProcessor>();
        openPort (true);
        openPort (false);
        takeEvents();
    }

    void TearDown() override
    {
        // Controls are destroyed before the processor because each was constructed with a pointer
        // to it.
        controls.clear();
        processor.reset();
    }

    void openPort (bool isInput)
    {
        auto& state = processor->midiState;
        // The simulated synth's port is looked up by name in the refreshed device list rather than
        // assumed to sit at a fixed index.
        const auto name = isInput ? synth.inputName() : synth.outputName();
        state.portHandler->updateDeviceList (isInput);
        const auto index = state.portHandler->getAvailableNames (isInput).indexOf (name);
        // If the port is missing, the assertion fails the test and returns before openDevice can
        // be called with -1.
        ASSERT_GE (index, 0);
        state.openDevice (isInput, index);
    }

    QhsCont& makeControl (int parameter, int type, int width = 60, int height = 70)
    {
        const auto& tables = processor->midiState.parameterTables;
        auto* control = controls.add (new QhsCont (processor.get()));
        // Minimum is 0 and maximum comes from the tables, so a control's limits match what the
        // processor accepts; the OwnedArray owns the control.
        control->setupControl (parameter, "Caption", 10, 26, width, height, 0, tables.maxValue (parameter), type,
                               tables.displayType (parameter));
        return *control;
    }

    /** Shows a model value on a control, as the owner would. */
    static void show (QhsCont& control, int value)
    {
        // Builds the text with the control's display type, so the control shows what the model's
        // own formatting would give.
        control.setDisplayValue (value, ParDes::valueText (control.displayType, value));
    }

    /** The program-parameter events posted since the last call, as (parameter, value) pairs. */
    std::vector<std::pair<int, int>> takeEvents()
    {
        juce::Array<juce::uint64> words;
        // Drains the processor's queue, so each call returns only events posted since the previous
        // one.
        processor->midiState.takeStateEvents (words);
        std::vector<std::pair<int, int>> edits;

        for (auto word : words)
            if (StateEvent::getType (word) == programParameterEvent)
                edits.emplace_back ((int)StateEvent::getIndex (word), (int)StateEvent::getValue (word));

        return edits;
    }

    /** Hands every posted program-parameter event back to the controls (the owner's part of the road). */
    std::vector<std::pair<int, int>> followModel()
    {
        auto edits = takeEvents();

        for (auto [parameter, value] : edits)
            for (auto* control : controls)
                if (control->parameterIndex == parameter)
                    show (*control, value);

        // allEdits keeps every edit across calls, for tests that follow the model several times
        // during one gesture.
        allEdits.insert (allEdits.end(), edits.begin(), edits.end());
        return edits;
    }

    int editBufferByte (int index) const
    {
        // The edit buffer is indexed by parameter index, so this reads the stored value of that
        // parameter.
        return processor->midiState.workingBank->getEditBufferRecord().bytes[(size_t)index];
    }

    /** Everything the synthesizer received so far, once a marker note sent after it has arrived. */
    std::vector<std::vector<juce::uint8>> receivedBytes()
    {
        // The marker goes out through the processor's MIDI state, the same route as the edits it
        // follows.
        return synth.receivedBeforeMarker ([this] { processor->midiState.sendNoteOn (1, 0x7f, 1); });
    }

    static std::vector<std::vector<juce::uint8>> nrpn (int number, int value)
    {
        // Status 0xb0 is a controller message on channel 1: the NRPN number's high and low 7 bits
        // go in controllers 99 and 98, then the value's in 6 and 38. For number 16 and value 30
        // the data bytes are 0, 16, 0, 30.
        return {{0xb0, 99, (juce::uint8) (number >> 7)},
                {0xb0, 98, (juce::uint8) (number & 127)},
                {0xb0, 6, (juce::uint8) (value >> 7)},
                {0xb0, 38, (juce::uint8) (value & 127)}};
    }

    tessel::test::InProcessMidi midi;
    // Members are constructed in declaration order, so the in-process MIDI is installed before the
    // synth and the processor open ports on it.
    tessel::test::InProcessMidi::Installed useMidi{midi};
    tessel::test::SimulatedDirad synth{midi};
    std::unique_ptr<TesselAudioProcessor> processor;
    juce::OwnedArray<QhsCont> controls;
    std::vector<std::pair<int, int>> allEdits;
};
} // namespace

TEST_F (ControlRoad, KnobDragSendsExactlyTheEditsNrpnAndPostsItsEvent)
{
    auto& knob = makeControl (resonance, 3);
    show (knob, 10);

    MouseDriver mouse (knob);
    mouse.press (20, 20);
    mouse.drag (30, 10); // +10 x and -10 y: up and right, 20 steps
    mouse.release (30, 10);

    // The whole drag posts a single edit: 10 plus 20 steps gives 30.
    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{resonance, 30}}));
    EXPECT_EQ (editBufferByte (resonance), 30);
    EXPECT_EQ (knob.value, 30);
    EXPECT_EQ (receivedBytes(), nrpn (16, 30));
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t)resonance], 30);

    // A drag leaves its host gesture open; the processor ends it after its delay.
    EXPECT_TRUE (processor->gestureOpen[(size_t)resonance]);
}

TEST_F (ControlRoad, DragStepsFollowThePointerByRange)
{
    struct Case
    {
        int parameter;
        int start;
        int dx, dy;
        int expected;
    };
    // Moving right adds and moving down subtracts, so 50 with dy 7 gives 43. For oscSlop, 29 right
    // and 14 up give 1 + 0 = 1, and 30 right and 15 up give 2 + 1 = 3.
    const Case cases[] = {
        {resonance, 10, 10, -10, 30}, // one step per pixel; right and up both raise
        {resonance, 50, 5, 0, 55},    {resonance, 50, 0, 7, 43},
        {resonance, 50, -3, -3, 50},                            // left and up cancel out: nothing is sent
        {oscSlop, 0, 14, 0, 0},                                 // a range below 15: one step per 15 pixels
        {oscSlop, 0, 15, 0, 1},       {oscSlop, 0, 29, -14, 1}, // each quotient truncated on its own
        {oscSlop, 0, 30, -15, 3},     {oscSlop, 3, -16, 0, 2},
        {oscSlop, 3, 300, 0, 5}, // limited to the range
        {oscSlop, 3, 0, 300, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " " + juce::String (c.dx) + "," + juce::String (c.dy));
        // A fresh control for each case, so no value or drag state carries over between cases.
        controls.clear();
        auto& knob = makeControl (c.parameter, 3);
        show (knob, c.start);
        takeEvents();

        MouseDriver mouse (knob);
        mouse.press (30, 30);
        mouse.drag (30 + c.dx, 30 + c.dy);
        mouse.release (30 + c.dx, 30 + c.dy);

        const auto edits = takeEvents();

        // An unchanged result must post no event at all, not an event carrying the old value.
        if (c.expected == c.start)
            EXPECT_TRUE (edits.empty());
        else
            EXPECT_EQ (edits, (std::vector<std::pair<int, int>>{{c.parameter, c.expected}}));
    }
}

TEST_F (ControlRoad, DragPastTheMaximumSendsItOnceWhileTheModelShowsIt)
{
    auto& knob = makeControl (resonance, 3);
    show (knob, 120);
    takeEvents();

    MouseDriver mouse (knob);
    mouse.press (30, 30);

    // The model is followed after each drag step, so the control shows the value it just sent
    // before the next step.
    for (const int x : {33, 40, 60, 90, 200})
    {
        mouse.drag (x, 30);
        followModel();
    }

    mouse.release (200, 30);

    // From 120, x 33 is +3 giving 123; x 40 proposes 130 and is limited to 127; later steps also
    // propose more than 127, but nothing further is posted once 127 is shown.
    EXPECT_EQ (allEdits, (std::vector<std::pair<int, int>>{{resonance, 123}, {resonance, 127}}));
    // The second edit arrives as a lone controller 38 message; the number and high value bytes are
    // not sent again.
    EXPECT_EQ (receivedBytes(), (std::vector<std::vector<juce::uint8>>{
                                    {0xb0, 99, 0}, {0xb0, 98, 16}, {0xb0, 6, 0}, {0xb0, 38, 123}, {0xb0, 38, 127}}));
}

TEST_F (ControlRoad, KnobFramesSpanZeroToFiftySixOverTheRange)
{
    struct Case
    {
        int minimum, maximum, value, frame;
    };
    // Frames run 0 to 56 in proportion to the value within the range, rounded: 64 and 63 of 127
    // both give 28, and 3 of 5 gives 33.6, so 34. Out-of-range values are limited to an end frame,
    // and the empty range 12-12 gives 56.
    const Case cases[] = {{0, 127, 0, 0},    {0, 127, 127, 56}, {0, 127, 64, 28}, {0, 127, 63, 28},
                          {0, 5, 0, 0},      {0, 5, 5, 56},     {0, 5, 3, 34},    {0, 254, 127, 28},
                          {0, 127, 200, 56}, {0, 127, -9, 0},   {12, 12, 12, 56}};

    for (const auto& c : cases)
    {
        QhsCont knob (processor.get());
        knob.setupControl (resonance, "Resonance", 0, 16, 60, 70, c.minimum, c.maximum, 3, 222);
        // Reset to -1 so setDisplayValue sees a changed value and takes effect for every case.
        knob.value = -1;
        knob.setDisplayValue (c.value, "x");
        EXPECT_EQ (knob.getKnobFrame(), c.frame) << c.minimum << "-" << c.maximum << " at " << c.value;
    }
}

TEST_F (ControlRoad, DisplayValueTakesEffectOnlyWhenItChanges)
{
    auto& knob = makeControl (resonance, 3);
    EXPECT_EQ (knob.value, 0); // setupControl shows 0

    knob.setDisplayValue (40, "40");
    EXPECT_EQ (knob.getValueText(), "40");

    knob.setDisplayValue (40, "forty"); // same value, new text: nothing changes
    EXPECT_EQ (knob.getValueText(), "40");

    knob.value = -1; // the owner forces the next call through
    knob.setDisplayValue (40, "forty");
    EXPECT_EQ (knob.getValueText(), "forty");

    knob.setDisplayValue (500, "top"); // limited, never refused
    EXPECT_EQ (knob.value, 127);

    // With repainting disabled the value still updates, but the repaint is only marked as pending.
    knob.repaintEnabled = false;
    knob.setDisplayValue (3, "3");
    EXPECT_TRUE (knob.repaintPending);
    EXPECT_EQ (knob.value, 3);

    // Nothing of this reached the processor.
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ControlRoad, ValueListOffersMeaningfulValuesAndItsChoiceEndsTheGestureAtOnce)
{
    tessel::test::ScriptedChooser chooser;
    auto& selector = makeControl (mod1Source, 0, 113, 40);
    show (selector, 2);
    takeEvents();

    chooser.answerMenu (6); // value 5
    MouseDriver mouse (selector);
    mouse.press (40, 8);
    mouse.release (40, 8);

    ASSERT_EQ (chooser.menus.size(), 1u);
    const auto& menu = chooser.menus[0];
    ASSERT_EQ (menu.ids.size(), 21u); // 21 and 22 read "*/*" and are left out

    for (int v = 0; v < 21; ++v)
    {
        // Menu ids are value plus one, so the id 6 chosen above selects value 5; id 0 is a
        // dismissal, as the next test uses.
        EXPECT_EQ (menu.ids[(size_t)v], v + 1);
        EXPECT_EQ (menu.texts[v], ParDes::valueText (65, v));
    }

    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{mod1Source, 5}}));
    EXPECT_FALSE (processor->gestureOpen[(size_t)mod1Source]); // ended at once
    EXPECT_EQ (receivedBytes(), nrpn (65, 5));
    EXPECT_EQ (selector.value, 5);
    // After the choice is handled no pop-up stays armed on the control.
    EXPECT_FALSE (selector.isPopupArmed());
}

TEST_F (ControlRoad, ValueListOpensOnlyForAPressAndReleaseOnTheBar)
{
    tessel::test::ScriptedChooser chooser;
    auto& selector = makeControl (mod1Source, 0, 113, 40);
    MouseDriver mouse (selector);

    mouse.press (40, 25); // below the bar: not armed
    mouse.release (40, 5);
    mouse.press (40, 5); // released below the bar: no list
    mouse.release (40, 30);
    EXPECT_TRUE (chooser.menus.empty());

    chooser.answerMenu (0); // dismissed: nothing sent
    mouse.press (40, 5);
    mouse.release (400, 5); // x anywhere
    EXPECT_EQ (chooser.menus.size(), 1u);
    EXPECT_TRUE (takeEvents().empty());

    // At scale 2 the bar is 36 pixels high.
    selector.applyScale (2.0f);
    // y 30 lies below the 18-pixel bar at scale 1 but inside the 36-pixel bar at scale 2.
    mouse.press (40, 30);
    mouse.release (40, 30);
    EXPECT_EQ (chooser.menus.size(), 2u);
}

TEST_F (ControlRoad, ControlClosedWhileItsListIsOpenSendsNothing)
{
    tessel::test::ScriptedChooser chooser;
    auto* selector = &makeControl (mod1Source, 0, 113, 40);
    chooser.answerMenu (4);
    // The control is destroyed while its list is open; the scripted answer 4 must then post
    // nothing for it.
    chooser.whileOpen = [&] { controls.removeObject (selector); };

    MouseDriver mouse (*selector);
    mouse.press (40, 5);
    mouse.release (40, 5);

    EXPECT_EQ (controls.size(), 0);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ControlRoad, TogglesSwitchInTheirLedZone)
{
    struct Case
    {
        int type;
        float scale;
        int x;
        bool toggles;
    };
    // Type 1's zone starts at the left edge: x below 25 at scale 1, below 50 at scale 2. Type 101
    // centres it; at scale 2 the width is 120, giving 40 < x < 80, so 41 toggles and 40 does not.
    const Case cases[] = {
        {1, 1.0f, 10, true},
        {1, 1.0f, 24, true},
        {1, 1.0f, 25, false},
        {1, 1.0f, 60, false},
        {1, 2.0f, 49, true},
        {1, 2.0f, 50, false},
        // Centred: width 60 gives the zone 20 < x < 40.
        {101, 1.0f, 21, true},
        {101, 1.0f, 39, true},
        {101, 1.0f, 20, false},
        {101, 1.0f, 40, false},
        {101, 2.0f, 41, true},
        {101, 2.0f, 40, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " x " + juce::String (c.x) + " scale " + juce::String (c.scale));
        controls.clear();
        auto& toggle = makeControl (filterPoles, c.type, 60, 40);
        toggle.applyScale (c.scale);
        takeEvents();

        MouseDriver mouse (toggle);
        mouse.click (c.x, 5);

        if (c.toggles)
        {
            // setupControl starts the switch at 0, so the first click posts 1.
            EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{filterPoles, 1}}));

            // A second click (the second half of a double click) switches it back.
            mouse.press (c.x, 5, MouseDriver::left(), 2);
            mouse.release (c.x, 5);
            EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{filterPoles, 0}}));
        }
        else
        {
            EXPECT_TRUE (takeEvents().empty());
        }
    }
}

TEST_F (ControlRoad, WheelStepsByOneWithinTheRange)
{
    struct Case
    {
        int parameter;
        int type;
        int start;
        float delta;
        int expected;
    };
    // Any nonzero delta moves one step by its sign, so -0.2 lowers 50 to 49 and 0 leaves it. A
    // result limited back to the start posts nothing.
    const Case cases[] = {
        {resonance, 3, 50, 1.0f, 51},   {resonance, 3, 50, -0.2f, 49},
        {resonance, 3, 127, 1.0f, 127}, {resonance, 3, 0, -1.0f, 0},
        {resonance, 3, 50, 0.0f, 50},   {filterPoles, 1, 1, 1.0f, 1}, // proposes 2, limited to 1: nothing
        {filterPoles, 1, 1, -1.0f, 0},  {mod1Source, 0, 4, 1.0f, 5},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " " + juce::String (c.delta));
        controls.clear();
        auto& control = makeControl (c.parameter, c.type);
        show (control, c.start);
        takeEvents();

        MouseDriver (control).wheel (20, 20, c.delta);
        const auto edits = takeEvents();

        if (c.expected == c.start)
            EXPECT_TRUE (edits.empty());
        else
            EXPECT_EQ (edits, (std::vector<std::pair<int, int>>{{c.parameter, c.expected}}));
    }
}

TEST_F (ControlRoad, PopupClickGoesToTheListenersOnlyOnEveryForm)
{
    tessel::test::ScriptedChooser chooser;

    // Both a right click and a control-left click count as a pop-up click on each form, including
    // the value list (type 0), which must then not open its menu.
    for (const int type : {0, 1, 101, 3})
    {
        for (const auto mods : {MouseDriver::right(), MouseDriver::ctrlLeft()})
        {
            SCOPED_TRACE (type);
            controls.clear();
            std::vector<juce::String> journal;
            ActionRecorder first (journal, "first"), second (journal, "second");
            auto& control = makeControl (filterPoles, type, 60, 40);
            control.groupId = 4;
            control.addListener (&first);
            control.addListener (&second);
            control.addListener (&first);
            takeEvents();

            MouseDriver mouse (control);
            mouse.press (10, 5, mods);
            // The drag between press and release must not turn the pop-up click into a value edit.
            mouse.drag (40, 5);
            mouse.release (10, 5);

            // Listeners run last added first, each once despite the duplicate; the entry reads
            // code 100, index 24 (filterPoles) and group 4.
            EXPECT_EQ (journal, (std::vector<juce::String>{"second:100:24:4", "first:100:24:4"}));
            EXPECT_TRUE (takeEvents().empty());
        }
    }

    EXPECT_TRUE (chooser.menus.empty());
}

TEST_F (ControlRoad, SnapshotsDrawEveryFormAtBothScales)
{
    struct Case
    {
        int parameter, type, width, height, value;
    };
    const Case cases[] = {{mod1Source, 0, 113, 40, 3},
                          {filterPoles, 1, 90, 20, 1},
                          {filterPoles, 1, 90, 20, 0},
                          {filterPoles, 101, 60, 40, 1},
                          {resonance, 3, 60, 70, 64}};

    for (const auto& c : cases)
    {
        for (const float scale : {1.0f, 0.5f})
        {
            SCOPED_TRACE (juce::String (c.type) + " at " + juce::String (scale));
            controls.clear();
            auto& control = makeControl (c.parameter, c.type, c.width, c.height);
            show (control, c.value);
            control.applyScale (scale);
            // applyScale resizes the control itself, truncating: width 113 at scale 0.5 becomes
            // 56.
            EXPECT_EQ (control.getWidth(), (int)((float)c.width * scale));

            // Taken at snapshot scale 1 after applyScale, so the image size equals the control's
            // scaled size.
            const auto image = control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
            EXPECT_EQ (image.getWidth(), control.getWidth());
            EXPECT_EQ (image.getHeight(), control.getHeight());
            EXPECT_TRUE (tessel::test::hasVisiblePixels (image));

            // A background fill makes the control opaque, and its colour shows at the bottom-right
            // corner pixel.
            control.setBackgroundFill (true, juce::Colour (0xff303030));
            EXPECT_TRUE (control.isOpaque());
            const auto filled = control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
            EXPECT_EQ (filled.getPixelAt (filled.getWidth() - 1, filled.getHeight() - 1), juce::Colour (0xff303030));
        }
    }
}
