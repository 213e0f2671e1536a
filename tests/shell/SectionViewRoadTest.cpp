// The enlarged section view and the sequencer page inside the opened editor, against the simulated
// synthesizer: the main component opens and closes the view on the pages' reports, expands a track and
// brings the normal layout back, and keeps both in step with every change of the model.

#include "ShellFixture.h"

#include "ui/MouseDriver.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/FlashPanel.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/MainCompLayout.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsCont.h"

using namespace tessel::test;

namespace
{
constexpr int resonance = 21;

class SectionViewRoad : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        EditorWithSynth::SetUp();
        openEditor();
        editor->setSize (1191, 700);
        synth.clearReceived();
    }

    EditorPanel& page() { return *mainComp().editorPanel; }
    FlashPanel& view() { return *mainComp().flashPanel; }
    SeqPanel& sequencer() { return *mainComp().seqPanel; }

    /** Runs the message loop until the condition holds (the main component's updates and change messages). */
    static bool eventually (std::function<bool()> condition)
    {
        return runMessageLoopUntil (std::move (condition), 3000);
    }

    /** A right-click on the editor page beside the controls of a section (page pixels at scale 1). */
    void rightClickSection (int x, int y) { MouseDriver (page()).click (x, y, MouseDriver::right()); }

    static void press (juce::Component& c)
    {
        MouseDriver mouse (c);
        mouse.press (3, 3);
        mouse.release (3, 3);
    }
};
} // namespace

TEST_F (SectionViewRoad, ARightClickOnASectionOpensTheViewWithTheProgramsValuesAndAPressOutsideClosesIt)
{
    ASSERT_NE (mainComp().flashPanel, nullptr);
    EXPECT_FALSE (view().isVisible());
    EXPECT_EQ (view().getBounds(), juce::Rectangle<int> (0, 0, 1191, 700));

    rightClickSection (300, 470); // the amplifier section, below its knobs
    page().dispatchPendingMessages();
    ASSERT_TRUE (view().isVisible());

    EXPECT_EQ (view().shownSection, 1);
    EXPECT_EQ (view().boxLeft, 170);
    EXPECT_FALSE (page().getControl (36)->repaintEnabled); // the page only notes its repaints now

    const auto record = processor->midiState.workingBank->getEditBufferRecord();

    for (auto slot : view().shownControls)
        EXPECT_EQ (view().getControl (slot)->value,
                   juce::jlimit (view().getControl (slot)->minimum, view().getControl (slot)->maximum,
                                 (int)record.bytes[(size_t)slot]))
            << slot;

    // In front of everything the main component holds.
    EXPECT_EQ (mainComp().getChildComponent (mainComp().getNumChildComponents() - 1), &view());

    // A press inside the box stays; one on the shade closes the view and the page draws again.
    MouseDriver (view()).click (600, 200);
    view().dispatchPendingMessages();
    EXPECT_TRUE (view().isVisible());

    MouseDriver (view()).click (40, 600);
    view().dispatchPendingMessages();
    EXPECT_FALSE (view().isVisible());
    EXPECT_TRUE (page().getControl (36)->repaintEnabled);
}

TEST_F (SectionViewRoad, EditsInTheOpenViewReachTheSynthesizerAndBothPagesFollow)
{
    rightClickSection (560, 200); // the filter section, right of its knobs
    ASSERT_TRUE (eventually ([&] { return view().isVisible(); }));
    ASSERT_EQ (view().shownSection, 0);

    auto& knob = *view().getControl (resonance);
    const int start = knob.value;
    MouseDriver mouse (knob);
    mouse.press (40, 40);
    mouse.drag (40, 40 - 12);
    mouse.release (40, 40 - 12);

    const int expected = juce::jmin (127, start + 12);
    ASSERT_TRUE (
        eventually ([&] { return knob.value == expected && page().getControl (resonance)->value == expected; }));
    EXPECT_TRUE (eventually ([&] { return synth.getEditBuffer().bytes[resonance] == expected; }));

    // A value from the synthesizer's own panel shows in the view at once.
    synth.sendNrpn (processor->midiState.parameterTables.nrpnNumber (resonance), 5);
    EXPECT_TRUE (eventually ([&] { return knob.value == 5; }));
}

TEST_F (SectionViewRoad, AnEditTrackIsExpandedAndOkOrProgramBringTheViewsBack)
{
    auto& comp = mainComp();
    comp.handleButtonCommand (MainCompLayout::sequencerView);

    const int keyboardTop = comp.getKeyboardTop();
    EXPECT_TRUE (sequencer().isVisible());
    EXPECT_EQ (sequencer().getBounds(), juce::Rectangle<int> (0, 23, 1191, keyboardTop - 23));
    EXPECT_TRUE (page().isVisible()); // the thumbnail
    EXPECT_EQ (page().getBounds(), juce::Rectangle<int> (700, 223, 456, 264));

    press (*sequencer().editButtons[2]);
    ASSERT_TRUE (eventually ([&] { return sequencer().expanded; }));

    EXPECT_EQ (sequencer().expandedTrack, 2);
    EXPECT_EQ (sequencer().tracks[2]->getBounds(), juce::Rectangle<int> (88, 100, 976, 522));
    EXPECT_FALSE (page().isVisible());
    EXPECT_EQ (page().getX(), -2000);

    // Another small track takes its place; a resize keeps the expanded layout and the page away.
    MouseDriver (*sequencer().tracks[0]).click (20, 20);
    ASSERT_TRUE (eventually ([&] { return sequencer().expandedTrack == 0; }));
    editor->setSize (1012, 595);
    const float s = 1012.0f / 1191.0f;
    EXPECT_TRUE (sequencer().expanded);
    EXPECT_EQ (sequencer().tracks[0]->getBounds(),
               juce::Rectangle<int> ((int)(88 * s), (int)(100 * s), (int)(976 * s), (int)(522 * s)));
    EXPECT_EQ (sequencer().okButton->getBounds(),
               juce::Rectangle<int> ((int)(992 * s), (int)(50 * s), (int)(64 * s), (int)(24 * s)));
    EXPECT_FALSE (page().isVisible());

    // "OK": the normal layout and the thumbnail again.
    press (*sequencer().okButton);
    ASSERT_TRUE (eventually ([&] { return page().isVisible(); }));
    EXPECT_FALSE (sequencer().expanded);
    EXPECT_EQ (page().getBounds(),
               juce::Rectangle<int> ((int)(700 * s), (int)(200 * s + 23), (int)(456 * s), (int)(264 * s)));
    EXPECT_EQ (sequencer().tracks[0]->getBounds(),
               juce::Rectangle<int> ((int)(149 * s), (int)(2 * s), (int)(522 * s), (int)(155 * s)));

    // PROGRAM returns to the program editor view.
    press (*sequencer().programButton);
    EXPECT_EQ (comp.viewMode, MainCompLayout::editorView);
    EXPECT_FALSE (sequencer().isVisible());
    EXPECT_EQ (page().getBounds(), juce::Rectangle<int> (0, 23, 1012, comp.getKeyboardTop() - 23));
}

TEST_F (SectionViewRoad, TheSequencerPageFollowsStepsDestinationsAndWholePrograms)
{
    mainComp().handleButtonCommand (MainCompLayout::sequencerView);
    auto& track = *sequencer().tracks[1];
    const auto& tables = processor->midiState.parameterTables;

    // A step from the synthesizer's panel.
    synth.sendNrpn (tables.nrpnNumber (120 + 16 + 7), 99);
    EXPECT_TRUE (eventually ([&] { return track.shownSteps[7] == 99; }));

    // A destination aimed at an oscillator's pitch, and the tempo, from the editor page's own control.
    processor->setParameterFromEditor (108, 2, true, true);
    processor->setParameterFromEditor (101, 133, true, true);
    EXPECT_TRUE (eventually ([&] { return track.noteNames && sequencer().controls[4]->value == 133; }));
    EXPECT_EQ (sequencer().controls[4]->getValueText(), "133 bpm");

    // A drag on the page's track reaches the synthesizer and comes back to the track.
    const int p = track.parameterForStep (3);
    MouseDriver mouse (track);
    mouse.press (3 * 32 + 16, 100);
    mouse.drag (3 * 32 + 16, 148 - 64);
    EXPECT_TRUE (eventually ([&] { return track.shownSteps[3] == 64; }));
    EXPECT_TRUE (eventually ([&] { return synth.getEditBuffer().bytes[(size_t)p] == 64; }));

    // A whole program from the synthesizer: every track and control of the page takes it.
    auto program = SimulatedDirad::initialProgram (2, 17);

    for (int i = 0; i < 64; ++i)
        program.bytes[(size_t)(120 + i)] = (juce::uint8) ((i * 5) % 128);

    program.bytes[107] = 3;
    program.bytes[106] = 1;
    synth.setEditBuffer (program);
    synth.sendEditBufferDump();

    EXPECT_TRUE (eventually ([&] { return sequencer().tracks[3]->shownSteps[15] == (63 * 5) % 128; }));

    for (size_t t = 0; t < 4; ++t)
        for (size_t s = 0; s < 16; ++s)
            EXPECT_EQ (sequencer().tracks[t]->shownSteps[s], (int)((t * 16 + s) * 5 % 128)) << t << "," << s;

    EXPECT_TRUE (sequencer().tracks[0]->noteNames);
    EXPECT_EQ (sequencer().controls[7]->value, 1);
    EXPECT_EQ (sequencer().controls[7]->getValueText(), "ON");
}

TEST_F (SectionViewRoad, SnapshotsOfTheWholeEditor)
{
    rightClickSection (560, 200);
    ASSERT_TRUE (eventually ([&] { return view().isVisible(); }));
    writeSnapshot (mainComp(), "editor-section-view");
    MouseDriver (view()).click (5, 650);
    ASSERT_TRUE (eventually ([&] { return !view().isVisible(); }));

    mainComp().handleButtonCommand (MainCompLayout::sequencerView);
    writeSnapshot (mainComp(), "editor-sequencer");

    press (*sequencer().editButtons[1]);
    ASSERT_TRUE (eventually ([&] { return sequencer().expanded; }));
    writeSnapshot (mainComp(), "editor-sequencer-expanded");
}
