// The program editor page on a real processor whose MIDI ports lead to the simulated synthesizer: what a
// knob drag and an envelope drag send, what a model value shows, which pop-up clicks ask for which
// enlarged section, the layout at the editor's sizes, the repaint switch and the page as drawn.

#include <gtest/gtest.h>

#include "model/Bank_Program.h"
#include "model/ParDes.h"
#include "processor/ProcessorFixture.h"
#include "ui/MouseDriver.h"
#include "ui/pages/EditorControlTable.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/EditorSection.h"
#include "ui/toolkit/Envel.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsCont.h"

using tessel::test::Bytes;
using tessel::test::ChangeCounter;
using tessel::test::MouseDriver;

namespace
{
constexpr int resonance = 21;

/** The page's scale when the editor is the given number of pixels wide. */
float scaleForWidth (int width)
{
    return (float)width / 1191.0f;
}

/** The thumbnail scale of the sequencer view. */
float thumbnailScale (float s)
{
    return s * 0.38287154f;
}

/** A design coordinate at scale s, as the page computes it. */
int scaled (int v, float s)
{
    return (int)((float)v * s);
}

/**
    The page on a processor connected to the simulated synthesizer. follow() plays the main component's
    part of the road: every program-parameter event the processor posted comes back to the page's control
    of that index.
*/
class PageRoad : public tessel::test::ProcessorWithSynth
{
protected:
    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        page = std::make_unique<EditorPanel> (processor.get());
        counter = std::make_unique<ChangeCounter> (*page);
    }

    void TearDown() override
    {
        counter.reset();
        page.reset();
        ProcessorWithSynth::TearDown();
    }

    QhsCont& control (int slot) { return *page->getControl (slot); }

    /** Gives a control a model value as the main component's refresh does. */
    void show (int slot, int value)
    {
        control (slot).value = -1;
        page->setControlValue (page->getControl (slot), value);
    }

    /** Hands the posted program-parameter events back to the page; returns them as (index, value). */
    std::vector<std::pair<int, int>> follow()
    {
        std::vector<std::pair<int, int>> edits;

        for (auto word : takeEvents())
        {
            if (StateEvent::getType (word) != programParameterEvent)
                continue;

            const auto index = (int)StateEvent::getIndex (word);
            const auto value = (int)StateEvent::getValue (word);
            edits.emplace_back (index, value);

            if (auto* c = page->getControl (index))
                page->setControlValue (c, value);
        }

        return edits;
    }

    /** Everything the synthesizer received before a marker note sent now. */
    std::vector<Bytes> synthReceived()
    {
        return synth.receivedBeforeMarker ([this] { processor->midiState.sendNoteOn (1, 0x7f, 1); });
    }

    /** The four controllers of one NRPN change, as the first change of a number. */
    std::vector<Bytes> nrpn (int parameter, int value) const
    {
        const auto number = processor->midiState.parameterTables.nrpnNumber (parameter);
        return {{0xb0, 99, (juce::uint8) (number >> 7)},
                {0xb0, 98, (juce::uint8) (number & 127)},
                {0xb0, 6, (juce::uint8) (value >> 7)},
                {0xb0, 38, (juce::uint8) (value & 127)}};
    }

    /** Delivers the page's pending change message now; returns the action code it carried, or -1. */
    int deliveredCode()
    {
        const auto before = counter->count;
        page->dispatchPendingMessages();
        return counter->count > before ? page->actionCode : -1;
    }

    std::unique_ptr<EditorPanel> page;
    std::unique_ptr<ChangeCounter> counter;
};

/**
    Counts a component's repaints without a window: a cached image that the component tells of every
    repaint. The component owns it; while attached it also stands in for the component's drawing, which
    these tests do not need.
*/
struct RepaintCounter : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++count > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count > 0; }
    void releaseResources() override {}

    int count = 0;
};

/** Attaches a repaint counter to a component, counting from zero. */
RepaintCounter& countRepaints (juce::Component& component)
{
    auto* counter = new RepaintCounter();
    component.setCachedComponentImage (counter);
    counter->count = 0;
    return *counter;
}

/** Where a snapshot goes: build tree/snapshots (the test binary lives in build tree/tests). */
juce::File snapshotFile (const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getParentDirectory()
                            .getChildFile ("snapshots");
    folder.createDirectory();
    return folder.getChildFile (name + ".png");
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, bytes) && file.replaceWithData (bytes.getData(), bytes.getDataSize());
}
} // namespace

TEST_F (PageRoad, ConstructionBuildsEveryChildAtItsDesignPlace)
{
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 1191, 700));
    EXPECT_TRUE (page->isOpaque());
    EXPECT_FALSE (page->isVisible()); // its owner shows it
    EXPECT_EQ (page->getUiScale(), 1.0f);
    EXPECT_EQ (page->sectionCount, 11);
    ASSERT_EQ (page->getControls().size(), EditorControlTable::numControls);

    for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
    {
        auto* c = page->getControl (slot);
        EXPECT_EQ (c->getParentComponent(), page.get());
        EXPECT_TRUE (c->isOpaque()) << slot;
        EXPECT_TRUE (c->fillBackground);
        EXPECT_EQ (c->backgroundColour, juce::Colour (0xff303030));
        EXPECT_EQ (c->getProcessor(), processor.get());
    }

    EXPECT_EQ (page->getControl (-1), nullptr);
    EXPECT_EQ (page->getControl (115), nullptr);

    const juce::Rectangle<int> graphs[] = {{362, 170, 226, 82}, {362, 333, 226, 82}, {362, 496, 226, 82}};
    for (int id = 0; id < 3; ++id)
    {
        auto* graph = page->getEnvelope (id);
        ASSERT_NE (graph, nullptr);
        EXPECT_EQ (graph->envelopeId, id);
        EXPECT_EQ (graph->getBounds(), graphs[id]);
        EXPECT_TRUE (graph->isVisible());
    }
    EXPECT_EQ (page->getEnvelope (3), nullptr);

    auto* button = page->getSequencerButton();
    EXPECT_EQ (button->caption, "SEQUENCER");
    EXPECT_EQ (button->buttonId, 98);
    EXPECT_EQ (button->Style, 5);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (910, 20, 96, 24)); // until the first layout
    EXPECT_TRUE (button->isVisible());

    auto* display = page->getDisplay();
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (696, 90, 180, 43));
    EXPECT_EQ (display->getOwner(), &processor->midiState);
    EXPECT_TRUE (display->isVisible());
}

TEST_F (PageRoad, LayoutPlacesEveryChildByTheScaleAtTheEditorsSizes)
{
    // The editor's two first sizes, a narrow window, and the thumbnails of the sequencer view.
    const float scales[] = {scaleForWidth (1191), scaleForWidth (1012), scaleForWidth (452),
                            thumbnailScale (scaleForWidth (1191)), thumbnailScale (scaleForWidth (1012))};

    for (const float s : scales)
    {
        SCOPED_TRACE (s);
        page->setUiScale (s);
        EXPECT_EQ (page->getUiScale(), s);

        for (const auto& row : EditorControlTable::rows())
        {
            const auto& c = control (row.parameter);
            EXPECT_EQ (c.uiScale, s);
            EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (scaled (row.x, s), scaled (row.y - 16, s),
                                                            scaled (row.width, s), scaled (row.height, s)))
                << row.parameter;
        }

        for (const int spare : {99, 100, 111, 114})
            EXPECT_TRUE (control (spare).getBounds().isEmpty());

        for (int id = 0; id < 3; ++id)
        {
            const int y[] = {170, 333, 496};
            EXPECT_EQ (page->getEnvelope (id)->zoom, s);
            EXPECT_EQ (page->getEnvelope (id)->getBounds(),
                       juce::Rectangle<int> (scaled (362, s), scaled (y[id], s), scaled (226, s), scaled (82, s)));
        }

        EXPECT_EQ (page->getSequencerButton()->getBounds(),
                   juce::Rectangle<int> (scaled (932, s), scaled (20, s), scaled (96, s), scaled (24, s)));
        EXPECT_FLOAT_EQ (page->getSequencerButton()->fontHeight, 12.0f * s);
        EXPECT_EQ (page->getDisplay()->getBounds(),
                   juce::Rectangle<int> (scaled (696, s), scaled (90, s), scaled (180, s), scaled (43, s)));
        EXPECT_EQ (page->getDisplay()->uiScale, s);
    }

    // The same numbers written out for the 1012-pixel editor: the products are truncated, not rounded.
    page->setUiScale (scaleForWidth (1012));
    EXPECT_EQ (page->getSequencerButton()->getBounds(), juce::Rectangle<int> (791, 16, 81, 20));
    EXPECT_EQ (page->getDisplay()->getBounds(), juce::Rectangle<int> (591, 76, 152, 36));
    EXPECT_EQ (page->getEnvelope (2)->getBounds(), juce::Rectangle<int> (307, 421, 192, 69));
    EXPECT_EQ (control (27).getBounds(), juce::Rectangle<int> (90, 214, 55, 54)); // filter "Delay" at (107, 269 - 16)

    page->setUiScale (scaleForWidth (452));
    EXPECT_EQ (page->getSequencerButton()->getBounds(), juce::Rectangle<int> (353, 7, 36, 9));
    EXPECT_EQ (page->getEnvelope (1)->getBounds(), juce::Rectangle<int> (137, 126, 85, 31));
}

TEST_F (PageRoad, KnobDragOnThePageSendsTheNrpnAndTellsTheHost)
{
    page->setUiScale (scaleForWidth (1012));
    show (resonance, 10);
    synth.clearReceived();
    host.clear();

    auto& knob = control (resonance);
    MouseDriver mouse (knob);
    mouse.press (20, 20);
    mouse.drag (30, 10); // right and up: +20
    mouse.release (30, 10);

    // The control waits for the model: nothing changes on the page until the event comes back.
    EXPECT_EQ (knob.value, 10);
    EXPECT_EQ (follow(), (std::vector<std::pair<int, int>>{{resonance, 30}}));
    EXPECT_EQ (knob.value, 30);
    EXPECT_EQ (knob.getValueText(), "30");

    EXPECT_EQ (synthReceived(), nrpn (resonance, 30));
    EXPECT_EQ (synth.getEditBuffer().bytes[(size_t)resonance], 30);
    EXPECT_EQ (processor->midiState.workingBank->getEditBufferRecord().bytes[(size_t)resonance], 30);

    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].index, resonance);
    EXPECT_FLOAT_EQ (host.changes[0].value, 30.0f / 127.0f);
    EXPECT_EQ (host.begins, std::vector<int>{resonance});
    EXPECT_TRUE (processor->gestureOpen[(size_t)resonance]); // ended later by the processor's timer
}

TEST_F (PageRoad, NrpnFromTheSynthesizerMovesTheControlAndItsGraphWithoutAnEcho)
{
    show (38, 10); // the amplifier's sustain
    takeEvents();
    synth.clearReceived();

    const auto number = processor->midiState.parameterTables.nrpnNumber (38);
    synth.sendNrpn (number, 90);
    ASSERT_TRUE (tessel::test::runMessageLoopUntil (
        [this] { return processor->midiState.workingBank->getEditBufferRecord().bytes[38] == 90; }));

    EXPECT_EQ (follow(), (std::vector<std::pair<int, int>>{{38, 90}}));
    EXPECT_EQ (control (38).value, 90);
    EXPECT_EQ (page->getEnvelope (1)->sustain, 90.0f);
    EXPECT_TRUE (synthReceived().empty());
}

TEST_F (PageRoad, ModelValuesShowWithTheirTextsAndSendNothing)
{
    struct Case
    {
        int slot;
        int value;
        int shown;
        int displayType;
    };
    const Case cases[] = {
        {101, 120, 120, 444}, {101, 10, 30, 444}, // tempo stops at 30 below
        {25, 0, 0, 555},      {72, 254, 254, 555},
        {71, 22, 20, 65},     {98, 2, 1, 113},     // wider than the row: its own text, the row's maximum
        {105, 5, 4, 94},      {108, 48, 48, 4008}, // hidden sequence destinations still follow
        {28, 64, 64, 222},    {104, 1, 1, 333},
        {99, 77, 0, 0},       {114, 5, 0, 0}, // spare slots take their values harmlessly
    };

    synth.clearReceived();
    host.clear();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slot) + " = " + juce::String (c.value));
        show (c.slot, c.value);
        EXPECT_EQ (control (c.slot).value, c.shown);
        EXPECT_EQ (control (c.slot).getValueText(), ParDes::valueText (c.displayType, c.value));
    }

    EXPECT_TRUE (takeEvents().empty());
    EXPECT_TRUE (host.changes.empty());
    EXPECT_TRUE (synthReceived().empty());

    // A value equal to the shown one changes nothing, not even the text.
    show (101, 120);
    page->setControlValue (page->getControl (101), 120);
    EXPECT_EQ (control (101).getValueText(), "120 bpm");

    page->setControlValue (nullptr, 3); // ignored
}

TEST_F (PageRoad, EnvelopeGraphsFollowTheirTwelveParametersEvenWhenTheControlKeepsItsValue)
{
    for (int id = 0; id < 3; ++id)
    {
        auto& graph = *page->getEnvelope (id);
        const auto& parameters = EditorPanel::envelopeParameters (id);
        const int values[] = {10, 20, 30, 40};

        for (int stage = 0; stage < 4; ++stage)
            show (parameters[(size_t)stage], values[stage] + id);

        EXPECT_EQ (graph.attack, 10.0f + (float)id);
        EXPECT_EQ (graph.decay, 20.0f + (float)id);
        EXPECT_EQ (graph.sustain, 30.0f + (float)id);
        EXPECT_EQ (graph.release, 40.0f + (float)id);
        EXPECT_FLOAT_EQ (graph.getPoint (1).x, Envel::leftOrigin + (10.0f + (float)id) * Envel::pixelsPerUnit);

        // A drag moved the sustain handle; the model says the old value again: the handle goes back although
        // the "Sustain" control already showed it.
        graph.sustain = 99.0f;
        page->setControlValue (page->getControl (parameters[2]), 30 + id);
        EXPECT_EQ (graph.sustain, 30.0f + (float)id);
        EXPECT_FLOAT_EQ (graph.getPoint (2).y,
                         Envel::topOrigin + Envel::polygonHeight - (30.0f + (float)id) * Envel::pixelsPerUnit);
    }

    // Parameters beside the twelve leave the graphs alone.
    const auto before = page->getEnvelope (0)->attack;
    show (27, 90); // the filter's "Delay"
    show (32, 90);
    EXPECT_EQ (page->getEnvelope (0)->attack, before);

    EXPECT_EQ (EditorPanel::envelopeStageOf (68), (std::pair<int, int>{2, 2}));
    EXPECT_EQ (EditorPanel::envelopeStageOf (27), (std::pair<int, int>{-1, -1}));
}

TEST_F (PageRoad, EnvelopeDragSendsOnlyTheStagesThatMovedDecayFirst)
{
    page->setUiScale (1.0f);

    for (int id = 0; id < 3; ++id)
    {
        SCOPED_TRACE (id);
        const auto& parameters = EditorPanel::envelopeParameters (id);
        show (parameters[0], 20);
        show (parameters[1], 30);
        show (parameters[2], 40);
        show (parameters[3], 50);
        takeEvents();
        synth.clearReceived();
        host.clear();

        // Grab the decay and sustain segment and pull it right and up: decay and sustain both move.
        auto& graph = *page->getEnvelope (id);
        const auto grip = graph.getPoint (2) + juce::Point<float> (10.0f, 0.0f);
        const int x = juce::roundToInt (grip.x), y = juce::roundToInt (grip.y);
        ASSERT_EQ (graph.hitTestHandle (x, y), 1);

        MouseDriver mouse (graph);
        mouse.press (x, y);
        mouse.drag (x + 15, y - 15); // 1.5 pixels a step: +10 each
        mouse.release (x + 15, y - 15);
        graph.dispatchPendingMessages(); // the page hears the graph

        EXPECT_EQ (follow(), (std::vector<std::pair<int, int>>{{parameters[1], 40}, {parameters[2], 50}}));

        auto expected = nrpn (parameters[1], 40);
        const auto sustain = nrpn (parameters[2], 50);
        expected.insert (expected.end(), sustain.begin(), sustain.end());
        EXPECT_EQ (synthReceived(), expected);

        EXPECT_EQ (host.begins, (std::vector<int>{parameters[1], parameters[2]}));
        EXPECT_TRUE (host.ends.empty()); // the processor's timer ends the drag's gestures
        EXPECT_EQ (control (parameters[1]).value, 40);
        EXPECT_EQ (graph.decay, 40.0f);
    }
}

TEST_F (PageRoad, EnvelopeMessagesThatPileUpAreReadOnceWithTheLatestValues)
{
    show (36, 10);
    show (37, 10);
    show (38, 10);
    show (39, 10);
    takeEvents();

    auto& graph = *page->getEnvelope (1);
    const auto peak = graph.getPoint (1);
    const int x = juce::roundToInt (peak.x), y = juce::roundToInt (peak.y);
    ASSERT_EQ (graph.hitTestHandle (x, y), 0);

    MouseDriver mouse (graph);
    mouse.press (x, y);
    mouse.drag (x + 3, y);  // attack 12
    mouse.drag (x + 30, y); // attack 30, before the page has heard the first step
    graph.dispatchPendingMessages();

    EXPECT_EQ (follow(), (std::vector<std::pair<int, int>>{{36, 30}}));

    // A graph message with another code, or from a graph the page does not own, sends nothing.
    graph.actionCode = 7;
    page->envelopeChanged (&graph);
    Envel stranger;
    stranger.actionCode = 1;
    stranger.attack = 99.0f;
    page->changeListenerCallback (&stranger);
    page->envelopeChanged (nullptr);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (PageRoad, PopupClicksBesideTheControlsOpenTheirSection)
{
    struct Case
    {
        float scale;
        int x, y; // page pixels
        juce::ModifierKeys mods;
        int code; // -1: nothing reported
    };
    const auto right = MouseDriver::right();
    const float s1012 = scaleForWidth (1012);
    const Case cases[] = {
        {1.0f, 50, 310, right, 100},
        {1.0f, 50, 470, right, 101},
        {1.0f, 50, 640, right, 102},
        {1.0f, 615, 470, right, 103},
        {1.0f, 1015, 470, right, 104},
        {1.0f, 1150, 640, right, 105},
        {1.0f, 1150, 10, right, 106},
        {1.0f, 40, 10, right, 107},
        {1.0f, 1150, 170, right, 108},
        {1.0f, 1150, 470, right, 109},
        {1.0f, 680, 150, right, -1}, // the display area
        {1.0f, 600, 300, right, -1}, // between sections
        {1.0f, 5, 5, right, -1},     // on the side strip
        {1.0f, 35, 310, right, -1},  // on section 0's left frame
        {1.0f, 36, 310, right, 100},
        {1.0f, 50, 310, MouseDriver::left(), -1},
        {1.0f, 50, 310, MouseDriver::ctrlLeft(), 100},
        {s1012, 30, 263, right, 100},
        {s1012, 29, 263, right, -1}, // 35·s = 29.74
        {s1012, 507, 263, right, 100},
        {s1012, 508, 263, right, -1},                // 597·s = 507.27
        {thumbnailScale (1.0f), 14, 66, right, 100}, // 35·s = 13.40, 165·s = 63.17
        {thumbnailScale (1.0f), 13, 66, right, -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y) + " at " + juce::String (c.scale));
        page->setUiScale (c.scale);
        page->actionCode = 0;
        MouseDriver (*page).press (c.x, c.y, c.mods);
        EXPECT_EQ (deliveredCode(), c.code);
    }

    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (PageRoad, PopupClicksOnControlsAndGraphsOpenTheSameSection)
{
    struct Case
    {
        int slot;
        int code;
    };
    const Case cases[] = {{36, 101}, {28, 100}, {66, 102}, {72, 103}, {84, 104}, {43, 105}, {101, 106},
                          {15, 106}, {0, 107},  {96, 108}, {93, 109}, {107, -1}, {110, -1}, {99, -1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        page->actionCode = 0;
        MouseDriver (control (c.slot)).press (2, 2, MouseDriver::right());
        EXPECT_EQ (deliveredCode(), c.code);
    }

    for (int id = 0; id < 3; ++id)
    {
        page->actionCode = 0;
        auto& graph = *page->getEnvelope (id);
        MouseDriver (graph).press (100, 40, MouseDriver::ctrlLeft());
        graph.dispatchPendingMessages();
        EXPECT_EQ (deliveredCode(), 100 + id);
    }

    // Only code 100 with a section 0 to 9 is reported.
    page->controlAction (101, 28, 0);
    page->controlAction (100, 28, 10);
    page->controlAction (100, 28, 11);
    page->controlAction (100, 28, -1);
    EXPECT_EQ (deliveredCode(), -1);

    EXPECT_TRUE (takeEvents().empty());
    EXPECT_TRUE (synthReceived().empty());
}

TEST_F (PageRoad, SuspendedRepaintsAreNotedAndFlushedOnce)
{
    page->setVisible (true);
    auto& knobRepaints = countRepaints (control (resonance));
    auto& sustainRepaints = countRepaints (control (30));
    auto& graphRepaints = countRepaints (*page->getEnvelope (0));
    auto& otherGraphRepaints = countRepaints (*page->getEnvelope (1));

    page->setRepaintEnabled (false);

    for (int v = 0; v < 100; ++v)
        show (resonance, v);

    show (30, 77); // the filter's sustain and its graph
    EXPECT_EQ (control (resonance).value, 99);
    EXPECT_EQ (page->getEnvelope (0)->sustain, 77.0f);
    EXPECT_EQ (knobRepaints.count, 0);
    EXPECT_EQ (sustainRepaints.count, 0);
    EXPECT_EQ (graphRepaints.count, 0);

    // Switching repaints on redraws each noted widget once and nothing else.
    page->setRepaintEnabled (true);
    EXPECT_EQ (knobRepaints.count, 1);
    EXPECT_EQ (sustainRepaints.count, 1);
    EXPECT_EQ (graphRepaints.count, 1);
    EXPECT_EQ (otherGraphRepaints.count, 0);

    for (auto* c : page->getControls())
        EXPECT_FALSE (c->repaintPending);

    page->setRepaintEnabled (true); // nothing noted: nothing redrawn
    EXPECT_EQ (knobRepaints.count, 1);

    show (resonance, 5); // repaints at once
    EXPECT_EQ (knobRepaints.count, 2);
    EXPECT_FALSE (control (resonance).repaintPending);

    // Switching off also flushes what was noted, and the switch stays off.
    page->setRepaintEnabled (false);
    show (resonance, 6);
    page->setRepaintEnabled (false);
    EXPECT_EQ (knobRepaints.count, 3);
    EXPECT_FALSE (control (resonance).repaintEnabled);
    show (resonance, 7);
    EXPECT_EQ (knobRepaints.count, 3);
    EXPECT_TRUE (control (resonance).repaintPending);
}

TEST_F (PageRoad, PageDrawsItsPicturesAtEveryScaleAndIsWrittenForReview)
{
    // Fill the page from the edit buffer, as the main component's first refresh does.
    const auto record = processor->midiState.workingBank->getEditBufferRecord();
    for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
        show (slot, record.bytes[(size_t)slot]);

    page->getDisplay()->setProgramDisplay (0, 0, 0, processor->midiState.workingBank->getEditBufferName(), "Keys");

    struct Case
    {
        const char* name;
        int width, height;
        float scale;
    };
    const float s1012 = scaleForWidth (1012);
    const Case cases[] = {
        {"EditorPanel_1191", 1191, 680 - 23, 1.0f},
        {"EditorPanel_1012", 1012, scaled (680, s1012) - 23, s1012},
        {"EditorPanel_thumbnail", 456, 264, thumbnailScale (1.0f)},
    };

    for (const auto& c : cases)
    {
        page->setBounds (0, 23, c.width, c.height);
        page->setUiScale (c.scale);
        const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), c.width);
        EXPECT_TRUE (writePng (image, snapshotFile (c.name))) << c.name;
    }
}

TEST_F (PageRoad, SideStripsAppearFromHalfScaleAndTilesKeepTheirSize)
{
    auto pixel = [this] (float s, int x, int y)
    {
        page->setSize (1191, 700);
        page->setUiScale (s);
        return page->createComponentSnapshot ({x, y, 1, 1}, true, 1.0f).getPixelAt (0, 0);
    };

    // Walnut is warm (red well above blue); the page's tiles are neutral grey.
    const auto atHalf = pixel (0.5f, 5, 150);
    const auto belowHalf = pixel (0.49f, 5, 150);
    EXPECT_GT ((int)atHalf.getRed() - (int)atHalf.getBlue(), 20);
    EXPECT_LT (std::abs ((int)belowHalf.getRed() - (int)belowHalf.getBlue()), 8);

    // The right strip lies against the page's right edge.
    const auto rightStrip = pixel (1.0f, 1191 - 5, 150);
    EXPECT_GT ((int)rightStrip.getRed() - (int)rightStrip.getBlue(), 20);

    // In the gap between the filter and amplifier sections the tile pattern repeats every 100 pixels,
    // whatever the scale.
    for (const auto& [s, y] : {std::pair<float, int>{1.0f, 323}, std::pair<float, int>{scaleForWidth (1012), 275}})
    {
        page->setSize (1191, 700);
        page->setUiScale (s);
        const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);

        for (int x = 100; x <= 390; x += 29)
            EXPECT_EQ (image.getPixelAt (x, y), image.getPixelAt (x + 100, y)) << x << " at " << s;
    }
}
