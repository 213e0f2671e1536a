// The whole road through the opened editor, against the simulated synthesizer: an edit on the page goes to
// the synthesizer and the host and comes back to the page as a state event; what the synthesizer sends
// reaches the page without an echo; a program dump refreshes every control, the display and the graphs.

#include "ShellFixture.h"

#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "ui/MouseDriver.h"
#include "ui/pages/EditorPanel.h"
#include "ui/toolkit/Envel.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/QhsCont.h"

using namespace tessel::test;

namespace
{
constexpr int resonance = 21;

class EditorRoad : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        EditorWithSynth::SetUp();
        openEditor();

        // The opening's global request has been answered and every event handled.
        ASSERT_TRUE (statusBecomes (MainComp::onlineText));
        synth.clearReceived();
        host.clear();
    }

    EditorPanel& page() { return *mainComp().editorPanel; }
    QhsCont& control (int slot) { return *page().getControl (slot); }

    /** Everything the synthesizer received before a marker note sent now. */
    std::vector<Bytes> synthReceived()
    {
        return synth.receivedBeforeMarker ([this] { processor->midiState.sendNoteOn (1, 0x7f, 1); });
    }

    /** The four controllers of one NRPN change, as the first change of a number. */
    std::vector<Bytes> nrpn (int parameter, int value) const
    {
        const auto number = processor->midiState.parameterTables.nrpnNumber (parameter);
        return { { 0xb0, 99, (juce::uint8) (number >> 7) },
                 { 0xb0, 98, (juce::uint8) (number & 127) },
                 { 0xb0, 6, (juce::uint8) (value >> 7) },
                 { 0xb0, 38, (juce::uint8) (value & 127) } };
    }

    /** The value a control shows for a model byte: the byte held within the control's range. */
    static int shownFor (const QhsCont& c, int byte) { return juce::jlimit (c.minimum, c.maximum, byte); }
};
} // namespace

TEST_F (EditorRoad, KnobDragSendsTheNrpnTellsTheHostAndComesBackAsTheModelsValue)
{
    // Start from a known value, as a refresh would show it.
    processor->setParameterFromEditor (resonance, 10, true, false);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return control (resonance).value == 10; }));
    synth.clearReceived();
    host.clear();

    auto& knob = control (resonance);
    MouseDriver mouse (knob);
    mouse.press (20, 20);
    mouse.drag (30, 10); // right and up: +20
    mouse.release (30, 10);

    // The knob itself waits for the model: the main component's update brings the value back.
    EXPECT_EQ (knob.value, 10);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return knob.value == 30; }));
    EXPECT_EQ (knob.getValueText(), "30");

    EXPECT_EQ (synthReceived(), nrpn (resonance, 30));
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t) resonance], 30);

    ASSERT_FALSE (host.changes.empty());
    EXPECT_EQ (host.changes.back().index, resonance);
    EXPECT_FLOAT_EQ (host.changes.back().value, 30.0f / 127.0f);
    EXPECT_EQ (host.begins, std::vector<int> { resonance });
}

TEST_F (EditorRoad, NrpnFromTheSynthesizerMovesTheControlAndItsGraphWithoutAnEcho)
{
    struct Case
    {
        int parameter, value;
    };

    // A knob, the amplifier's sustain (mirrored on envelope graph 1), a switch.
    const Case cases[] = { { resonance, 77 }, { 38, 90 }, { 66, 12 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        synth.sendNrpn (processor->midiState.parameterTables.nrpnNumber (c.parameter), c.value);
        const auto expected = shownFor (control (c.parameter), c.value);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return control (c.parameter).value == expected; }));
    }

    EXPECT_EQ (page().getEnvelope (1)->sustain, 90.0f);

    // Shown to the host, never sent back to the synthesizer.
    EXPECT_TRUE (synthReceived().empty());
    ASSERT_FALSE (host.changes.empty());
    EXPECT_EQ (host.changes.back().index, 66);
}

TEST_F (EditorRoad, HostAutomationMovesTheControl)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    processor->setParameter (resonance, 100.0f / 127.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    EXPECT_TRUE (runMessageLoopUntil ([this] { return control (resonance).value == 100; }));
}

TEST_F (EditorRoad, EditBufferDumpRefreshesEveryControlTheDisplayAndTheGraphs)
{
    // A program unlike the one shown: every parameter byte moved, its own name and category.
    auto record = synth.getProgram (2, 77);

    for (int i = 0; i < MainComp::numPageControls; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((i * 7 + 3) % 100);

    record.bytes[(size_t) ProgramRecord::categoryByte] = 4;
    const char name[] = "ROAD TEST PATCH ";

    for (int i = 0; i < ProgramRecord::nameLength; ++i)
        record.bytes[(size_t) (ProgramRecord::nameStart + i)] = (juce::uint8) name[i];

    synth.setEditBuffer (record);
    synth.sendEditBufferDump();

    auto& display = *page().getDisplay();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return display.nameText.startsWith ("ROAD TEST PATCH"); }));

    for (int i = 0; i < MainComp::numPageControls; ++i)
    {
        SCOPED_TRACE (i);
        auto& c = control (i);
        EXPECT_EQ (c.value, shownFor (c, (i * 7 + 3) % 100));
    }

    EXPECT_EQ (display.value, 4);
    EXPECT_EQ (display.firstLineRightText, ProgramCategoryNames::nameFor (4));
    EXPECT_EQ (display.firstLineLeftText,
               LCD_Comp::formatBankProgram (processor->midiState.currentBank.load(),
                                            processor->midiState.currentProgram.load()));

    for (int graph = 0; graph < 3; ++graph)
    {
        SCOPED_TRACE (graph);
        const auto& parameters = EditorPanel::envelopeParameters (graph);
        auto& e = *page().getEnvelope (graph);
        const float stages[] = { e.attack, e.decay, e.sustain, e.release };

        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (stages[k], (float) shownFor (control (parameters[k]), record.bytes[(size_t) parameters[k]]));
    }

    // Nothing went back to the synthesizer.
    EXPECT_TRUE (synthReceived().empty());
}

TEST_F (EditorRoad, ParameterEventsReachOnlyWhatShowsThem)
{
    auto& comp = mainComp();
    auto& c100 = control (100);
    const auto other = c100.value == c100.minimum ? c100.maximum : c100.minimum;

    // Parameter 100 shows on the page.
    comp.handleStateEvent (StateEvent::make (programParameterEvent, 0, 100, (juce::uint32) other));
    EXPECT_EQ (c100.value, other);

    // The category (117), sequencer steps (120-183) and anything past them have no control on the page.
    std::vector<int> shown;

    for (int i = 0; i < MainComp::numPageControls; ++i)
        shown.push_back (control (i).value);

    for (auto parameter : { 115, 117, 119, 120, 183, 184, 255 })
        comp.handleStateEvent (StateEvent::make (programParameterEvent, 0, (juce::uint32) parameter, 9));

    for (int i = 0; i < MainComp::numPageControls; ++i)
        EXPECT_EQ (control (i).value, shown[(size_t) i]) << i;
}
