// The global settings editor against the simulated synthesizer: the value texts and knob frames, each
// gesture's change (knob drag and wheel, switch click, value menu) sending its NRPN at once and nothing when
// the value stays, the close box, and a snapshot of the editor.

#include "ShellFixture.h"

#include "midi/MidiCntrState.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"
#include "ui/shell/GlbCont.h"
#include "ui/shell/GlobalSettingChange.h"
#include "ui/shell/GlobalSettingTable.h"
#include "ui/shell/Global_Container.h"
#include "ui/shell/Global_Listener.h"

using namespace tessel::test;

namespace
{
// Each value is both a row of the settings table and the offset of that row's byte in the global
// parameter block; only the rows these tests use are named.
enum Row
{
    coarse = 0,
    fine = 1,
    midiChannel = 2,
    paramSend = 4,
    controllerEnable = 6,
    audioOutput = 11,
    pressureEnable = 15
};

// The editor under test is built on the running processor's MIDI state, so each gesture goes
// through the real change path to the simulated synthesizer.
class GlobalSettingsEditorTest : public ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        editor = std::make_unique<Global_Container> (&state());
        // The editor sits at its panel origin, the same bounds the GLOBALS window gives it, so the
        // control coordinates in the tests are the ones a user would click.
        editor->setBounds (Global_Container::panelX, Global_Container::panelY, Global_Container::panelWidth,
                           Global_Container::panelHeight);
    }

    void TearDown() override
    {
        // The editor was given a pointer into the processor's state, so it is destroyed before the
        // base class tears the processor down.
        editor.reset();
        ProcessorWithSynth::TearDown();
    }

    MidiCntrState& state() { return processor->midiState; }

    GlbCont& control (int row) { return *editor->getControl (row); }

    // Writes the raw byte under the state's lock and sends nothing, so a test can stage a value,
    // including one above a row's maximum, as a dump would; the byte's offset is the row number.
    void setByte (int row, int value)
    {
        const juce::ScopedLock sl (state().lock);
        static_cast<juce::uint8*> (state().globalParameters.getData())[row] = (juce::uint8)value;
    }

    int byteOf (int row) { return GlobalSettingChange::currentValue (state(), row); }

    /** Everything the synthesizer received since the last call. */
    std::vector<Bytes> sent()
    {
        // The note-on is a marker: only traffic that arrived before it is returned, so each call
        // also clears what earlier calls or set-up produced.
        return synth.receivedBeforeMarker ([this] { state().sendNoteOn (1, 0x7f, 1); });
    }

    /** The four controllers of a global setting's NRPN change on channel 1. */
    static std::vector<Bytes> nrpn (int number, int value)
    {
        // NRPN number and value are split into 7-bit halves, most significant first; for example
        // 384 gives 3 and 0 on controllers 99 and 98, and value 14 gives 0 and 14 on controllers 6
        // and 38.
        return {{0xb0, 99, (juce::uint8) (number >> 7)},
                {0xb0, 98, (juce::uint8) (number & 127)},
                {0xb0, 6, (juce::uint8) (value >> 7)},
                {0xb0, 38, (juce::uint8) (value & 127)}};
    }

    std::unique_ptr<Global_Container> editor;
};

// Records every code and value pair in arrival order, so duplicated or missing reports show up in
// the comparison.
struct CloseRecorder : public Global_Listener
{
    void globalEditorEvent (int code, int value) override { events.push_back ({code, value}); }
    std::vector<std::pair<int, int>> events;
};
} // namespace

// Format 1 shows the byte minus 12 and format 2 shows it minus 50. Format 3 gives an empty text
// past channel 16. Where a list has no text for a value, as with 4/4 or 12/6, the plain number is
// shown.
TEST (GlobalSettingTable, ValueTextsFollowEachFormat)
{
    struct Case
    {
        int format, value;
        const char* text;
    };

    const Case cases[] = {
        {1, 12, "0"},
        {1, 0, "-12"},
        {1, 24, "12"},
        {2, 0, "-50"},
        {2, 100, "50"},
        {3, 0, "ALL CHANNELS"},
        {3, 16, "CHANNEL 16"},
        {3, 17, ""},
        {3, 200, ""},
        {4, 1, "INT + SEND"},
        {4, 4, "4"},
        {6, 2, "OFF"},
        {7, 0, "ALL"},
        {8, 1, "ON"},
        {10, 1, "MIDI THRU"},
        {11, 2, "JUMP"},
        {12, 5, "LP F. HALFf"},
        {12, 6, "6"},
        {16, 7, "7"},
        {50, 0, "CURVE 1"},
        {51, 3, "CURVE 4"},
        {51, 4, "4"},
        {52, 6, "OUT 16"},
        {54, 1, "RELATCH"},
        {71, 3, "ARP LATCH CL"},
        {99, 5, "5"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (GlbCont::globalValueText (c.format, c.value), c.text) << c.format << " / " << c.value;
}

// A frame scales the value to 0..56 over the row's maximum: 50 of 100 and 12 of 24 both give 28,
// and any value past the maximum gives 60.
TEST (GlobalSettingTable, KnobFramesAndDragSteps)
{
    struct Case
    {
        int maximum, value, frame;
    };

    // Frame 60 (a value above the largest, as a dump can bring) lies past the strip's last frame.
    const Case frames[] = {{100, 100, 56}, {100, 50, 28}, {100, 0, 0},  {24, 12, 28},
                           {24, 24, 56},   {24, 0, 0},    {24, 30, 60}, {24, 255, 60}};

    for (const auto& c : frames)
        EXPECT_EQ (GlobalSettingTable::knobFrame (c.maximum, c.value), c.frame) << c.maximum << " / " << c.value;

    struct Drag
    {
        int start, dx, dy, maximum, value;
    };

    // 15 pixels a step below a range of 30, else 2; each quotient truncated toward zero.
    const Drag drags[] = {{12, 30, 0, 24, 14},   {12, 0, -30, 24, 14}, {12, 14, -14, 24, 12},
                          {12, -16, 16, 24, 10}, {50, 5, 0, 100, 52},  {50, -3, 3, 100, 48}};

    // Horizontal and vertical moves are divided separately, with up counting as a raise: 14 right
    // and 14 up make 0 plus 0 steps of 15, so 12 stays 12, while -16 and 16 make -1 plus -1,
    // giving 10.
    for (const auto& d : drags)
        EXPECT_EQ (GlobalSettingTable::dragValue (d.start, d.dx, d.dy, d.maximum), d.value);
}

// Every control's row, maximum, kind, bounds and parent must match its table entry, so a table
// edit cannot leave a control stale.
TEST_F (GlobalSettingsEditorTest, EveryRowIsBoundAndPlacedAsItsTableRowSays)
{
    for (int r = 0; r < GlobalSettingTable::numRows; ++r)
    {
        const auto& row = GlobalSettingTable::row (r);
        auto& c = control (r);
        EXPECT_EQ (c.row, r);
        EXPECT_EQ (c.maximum, row.maximum);
        EXPECT_EQ (c.kind, row.kind);
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (row.x, row.y, row.width, row.height)) << row.label;
        EXPECT_TRUE (c.isVisible());
        EXPECT_EQ (c.getParentComponent(), editor.get());
    }
}

TEST_F (GlobalSettingsEditorTest, KnobDragRaisesByRightAndUpAndSendsAtOnce)
{
    setByte (coarse, 12);
    // COARSE byte 12 reads as 0 because of the format's offset of 12.
    EXPECT_EQ (GlbCont::globalValueText (control (coarse).format, control (coarse).getValue()), "0");
    // Drops anything the setup sent so that only the drag's messages are compared.
    sent();

    MouseDriver mouse (control (coarse));
    mouse.press (30, 30);
    mouse.drag (60, 30);
    mouse.release (60, 30);
    EXPECT_EQ (byteOf (coarse), 14);
    // 30 pixels right at 15 pixels a step is 2 steps, 12 to 14, sent as NRPN 384.
    EXPECT_EQ (sent(), nrpn (384, 14));

    // Up raises the same way, from the value at the new press.
    mouse.press (30, 30);
    mouse.drag (30, 0);
    mouse.release (30, 0);
    EXPECT_EQ (byteOf (coarse), 16);
    EXPECT_EQ (sent(), nrpn (384, 16));

    // FINE moves one step per 2 pixels and stops at its largest value.
    setByte (fine, 97);
    MouseDriver fineMouse (control (fine));
    fineMouse.press (30, 30);
    fineMouse.drag (34, 30);
    EXPECT_EQ (byteOf (fine), 99);
    // 97 plus 4/2 gave 99; the further move would add 15 steps but is held to 100, and both
    // changes reach the synthesizer in order.
    fineMouse.drag (60, 30);
    fineMouse.release (60, 30);
    EXPECT_EQ (byteOf (fine), 100);
    auto both = nrpn (385, 99);
    const auto last = nrpn (385, 100);
    both.insert (both.end(), last.begin(), last.end());
    EXPECT_EQ (sent(), both);
    EXPECT_EQ (synth.getGlobal (fine), 100);
}

TEST_F (GlobalSettingsEditorTest, KnobsShowTheirFrameAndAValueAboveTheRangeDrawsNoKnob)
{
    setByte (fine, 100);
    // Taking a snapshot paints the control, which is what records the knob frame it drew.
    control (fine).createComponentSnapshot (control (fine).getLocalBounds());
    EXPECT_EQ (control (fine).getLastKnobFrame(), 56);

    setByte (fine, 50);
    control (fine).createComponentSnapshot (control (fine).getLocalBounds());
    EXPECT_EQ (control (fine).getLastKnobFrame(), 28);

    setByte (coarse, 40);
    const auto image = control (coarse).createComponentSnapshot (control (coarse).getLocalBounds());
    // 40 is above COARSE's maximum of 24, so the frame is 60; its text still reads 40 minus 12.
    EXPECT_EQ (control (coarse).getLastKnobFrame(), 60);
    EXPECT_EQ (GlbCont::globalValueText (1, 40), "28");

    // The well behind the knob is still drawn where the knob would be.
    EXPECT_GT (image.getPixelAt (39, 40).getAlpha(), 0);
}

TEST_F (GlobalSettingsEditorTest, SwitchClickTogglesAndSends)
{
    struct Case
    {
        int row, before, after, nrpnNumber;
    };

    // Each case starts from a staged byte, so each click is checked on its own toggle and its own
    // NRPN.
    const Case cases[] = {{controllerEnable, 1, 0, 394},
                          {controllerEnable, 0, 1, 394},
                          {pressureEnable, 0, 1, 393},
                          // Any value but 0 counts as on.
                          {pressureEnable, 5, 0, 393}};

    for (const auto& c : cases)
    {
        setByte (c.row, c.before);
        sent();
        MouseDriver (control (c.row)).click (10, 10);
        EXPECT_EQ (byteOf (c.row), c.after);
        EXPECT_EQ (sent(), nrpn (c.nrpnNumber, c.after));
    }
}

TEST_F (GlobalSettingsEditorTest, ValueMenuListsTheTextsAndSendsOnlyANewChoice)
{
    ScriptedChooser chooser;
    setByte (midiChannel, 3);
    takeEvents();
    sent();

    // Dismissed: nothing.
    MouseDriver mouse (control (midiChannel));
    mouse.click (20, 10);
    ASSERT_EQ (chooser.menus.size(), 1u);
    const auto& shown = chooser.menus[0];
    // The menu holds one item per value, 0 to 16, with ids one above the value.
    ASSERT_EQ (shown.texts.size(), 17);
    EXPECT_EQ (shown.texts[0], "ALL CHANNELS");
    EXPECT_EQ (shown.texts[16], "CHANNEL 16");
    EXPECT_EQ (shown.ids.front(), 1);
    EXPECT_EQ (shown.ids.back(), 17);

    // The value already set: nothing sent, nothing posted.
    chooser.answerMenu (4);
    // Answer id 4 is value 3, the byte already staged; the single NRPN checked below shows this
    // click sent nothing.
    mouse.click (20, 10);

    // A new one: stored and sent.
    chooser.answerMenu (1);
    mouse.click (20, 10);
    EXPECT_EQ (byteOf (midiChannel), 0);
    EXPECT_EQ (sent(), nrpn (386, 0));
    // Menu choices post nothing to the editor's listeners.
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_EQ (synth.getGlobal (midiChannel), 0);
    EXPECT_FALSE (control (midiChannel).menuArmed);

    // A menu with fewer texts than values leaves the empty ones out (none here), and an answer past the
    // largest value is held to it.
    chooser.answerMenu (9);
    // Id 9 is value 8, above this row's largest value of 2.
    MouseDriver (control (paramSend)).click (20, 10);
    EXPECT_EQ (chooser.menus.back().texts, juce::StringArray ("NRPN", "CC", "OFF"));
    EXPECT_EQ (byteOf (paramSend), 2);
}

TEST_F (GlobalSettingsEditorTest, WheelStepsHoldAValueFromADumpToTheRange)
{
    // A byte of 7 in a row whose largest value is 1 shows as 7; a wheel step either way sets 1.
    for (const auto delta : {1.0f, -1.0f})
    {
        setByte (audioOutput, 7);
        EXPECT_EQ (GlbCont::globalValueText (control (audioOutput).format, control (audioOutput).getValue()), "7");
        sent();
        MouseDriver (control (audioOutput)).wheel (10, 10, delta);
        EXPECT_EQ (byteOf (audioOutput), 1);
        // Both directions land on the same 1 and send NRPN 400, since the dump value is first held
        // to the range.
        EXPECT_EQ (sent(), nrpn (400, 1));
    }

    // At the ends the wheel changes and sends nothing; a zero delta does nothing either.
    setByte (coarse, 24);
    MouseDriver (control (coarse)).wheel (10, 10, 1.0f);
    setByte (fine, 0);
    MouseDriver (control (fine)).wheel (10, 10, -1.0f);
    MouseDriver (control (fine)).wheel (10, 10, 0.0f);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (byteOf (coarse), 24);
    EXPECT_EQ (byteOf (fine), 0);
}

TEST_F (GlobalSettingsEditorTest, OnlyTheCloseBoxIsReportedToTheListeners)
{
    CloseRecorder first, second;
    editor->addGlobalListener (&first);
    editor->addGlobalListener (&second);
    // Adding the same listener twice keeps a single entry, so it is reported to once per close.
    editor->addGlobalListener (&first);
    EXPECT_EQ (editor->getNumListeners(), 2);

    MouseDriver mouse (*editor);
    // These clicks sit just outside or well away from the close box, whose hit area includes x
    // from 9 to 24 with y from 9 to 24.
    mouse.click (25, 9);
    mouse.click (8, 12);
    mouse.click (200, 100);
    EXPECT_TRUE (first.events.empty());

    mouse.click (24, 24);
    mouse.click (9, 9);
    // Each hit reports code 2222 with value 0 to every listener, once per click.
    EXPECT_EQ (first.events, (std::vector<std::pair<int, int>>{{2222, 0}, {2222, 0}}));
    EXPECT_EQ (second.events, first.events);

    editor->removeGlobalListener (&second);
    // After removal only the first listener hears this close.
    mouse.click (15, 15);
    EXPECT_EQ (first.events.size(), 3u);
    EXPECT_EQ (second.events.size(), 2u);
}

TEST_F (GlobalSettingsEditorTest, ARowOutsideTheTableOrABlockTooShortChangesNothing)
{
    EXPECT_FALSE (GlobalSettingChange::apply (state(), -1, 1));
    // Row numbers below 0 or at numRows and above are rejected before any byte is touched.
    EXPECT_FALSE (GlobalSettingChange::apply (state(), GlobalSettingTable::numRows, 1));

    {
        const juce::ScopedLock sl (state().lock);
        // Shrinking the block to three bytes puts row 6 past its end.
        state().globalParameters.setSize (3);
    }

    EXPECT_FALSE (GlobalSettingChange::apply (state(), controllerEnable, 1));
    // The current value of a row past the block reads as 0.
    EXPECT_EQ (byteOf (controllerEnable), 0);
    EXPECT_TRUE (sent().empty());
}

TEST_F (GlobalSettingsEditorTest, SnapshotOfTheEditor)
{
    // One byte per row, in row order, chosen to cover knobs, switches and menu rows.
    const juce::uint8 values[] = {12, 50, 0, 1, 0, 0, 1, 1, 0, 2, 0, 7, 2, 1, 4, 1, 3, 0, 1};

    for (int r = 0; r < GlobalSettingTable::numRows; ++r)
        setByte (r, values[r]);

    juce::Component backdrop;
    backdrop.setSize (Global_Container::panelWidth + 40, Global_Container::panelHeight + 40);
    backdrop.setOpaque (true);
    editor->setTopLeftPosition (20, 20);
    // The editor is moved onto an opaque backdrop with a margin of 20 on each side so the snapshot
    // shows its edges.
    backdrop.addAndMakeVisible (*editor);

    struct Grey : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303030)); }
    } grey;

    grey.setBounds (backdrop.getLocalBounds());
    backdrop.addAndMakeVisible (grey);
    // The grey fill goes behind the editor so that the editor's transparent parts show a known
    // colour.
    grey.toBack();

    // The snapshot has to be valid, and it has to be written to disk.
    EXPECT_TRUE (writeSnapshot (backdrop, "GlobalSettingsEditor").isValid());
    EXPECT_TRUE (snapshotFile ("GlobalSettingsEditor").existsAsFile());
    // Detaches the editor and the grey fill while they all still exist; the fixture's editor
    // outlives this local backdrop.
    backdrop.removeAllChildren();
}
