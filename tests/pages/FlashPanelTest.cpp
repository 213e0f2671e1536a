// The enlarged section view over the program editor page, both on a real processor whose ports lead to the
// simulated synthesizer: where each section's box and controls go at the editor's widths, which presses
// close it, what edits in it send and show, and how it takes the page's values when it opens.

#include "pages/EditingRoad.h"
#include "ui/pages/EditorControlTable.h"
#include "ui/pages/EditorSection.h"
#include "ui/toolkit/Envel.h"

using tessel::test::ChangeCounter;
using tessel::test::MouseDriver;
using tessel::test::NrpnWrite;

namespace
{
constexpr int filterFrequency = 20;
constexpr int filterSection = 0, ampSection = 1, envelope3Section = 2, sequencerSection = 6, oscillatorSection = 7;

/**
    The main component's part, in small: a parent as wide as the editor with the editor page and the
    enlarged view as children, the view hidden until a section opens.
*/
class EnlargedViewRoad : public tessel::test::EditingRoad
{
protected:
    void SetUp() override
    {
        EditingRoad::SetUp();
        page = std::make_unique<EditorPanel> (processor.get());
        view = std::make_unique<FlashPanel> (processor.get(), page.get());
        main.addAndMakeVisible (*page);
        main.addChildComponent (*view);
        setMainWidth (1191);
        fedEditor = page.get();
        fedFlash = view.get();
        closing = std::make_unique<ChangeCounter> (*view);
    }

    void TearDown() override
    {
        closing.reset();
        fedEditor = nullptr;
        fedFlash = nullptr;
        view.reset();
        page.reset();
        EditingRoad::TearDown();
    }

    /** The editor at a width: the page scaled to it, the view where it always is. */
    void setMainWidth (int width)
    {
        const float s = (float)width / 1191.0f;
        main.setSize (width, (int)(700.0f * s));
        page->setBounds (0, 23, width, (int)(600.0f * s));
        page->setUiScale (s);
    }

    /** Loads every page control with a value as the main component's refresh does, and the view's shown ones. */
    void refresh (const std::function<int (int)>& valueOf)
    {
        for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
        {
            page->getControl (slot)->value = -1;
            page->setControlValue (page->getControl (slot), valueOf (slot));
        }

        for (auto slot : view->shownControls)
        {
            view->getControl (slot)->value = -1;
            view->setControlValue (view->getControl (slot), valueOf (slot));
        }
    }

    /** True when the view asked to be closed since the last call. */
    bool askedToClose()
    {
        const int before = closing->count;
        view->dispatchPendingMessages();
        return closing->count > before;
    }

    juce::Component main;
    std::unique_ptr<EditorPanel> page;
    std::unique_ptr<FlashPanel> view;
    std::unique_ptr<ChangeCounter> closing;
};
} // namespace

//==============================================================================
TEST_F (EnlargedViewRoad, BoxesAndControlsArePlacedAtTheEditorsWidths)
{
    struct Case
    {
        int mainWidth;
        int section;
        int boxLeft;
        float boxWidth, boxHeight;
    };
    const Case cases[] = {
        {1191, filterSection, 170, 850.5f, 238.5f},
        {1191, oscillatorSection, 119, 952.5f, 238.5f}, // the widest section
        {452, oscillatorSection, -250, 952.5f, 238.5f}, // runs off the left edge
        {452, filterSection, -199, 850.5f, 238.5f},
        {1191, sequencerSection, 404, 382.5f, 238.5f},
        {1191, 9, 495, 199.5f, 253.5f},
        {1012, ampSection, 80, 850.5f, 238.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mainWidth) + " section " + juce::String (c.section));
        setMainWidth (c.mainWidth);
        view->openSection (c.section);

        EXPECT_TRUE (view->isVisible());
        EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (0, 0, 1191, 700)); // never follows the window
        EXPECT_EQ (view->boxLeft, c.boxLeft);
        EXPECT_EQ (view->boxTop, 100);
        EXPECT_FLOAT_EQ (view->getBox().getWidth(), c.boxWidth);
        EXPECT_FLOAT_EQ (view->getBox().getHeight(), c.boxHeight);

        // Exactly the section's controls are shown, each inside the box at one and a half times its size.
        juce::Array<int> expected;

        for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
        {
            const auto* pageControl = page->getControl (slot);
            const auto* control = view->getControl (slot);

            if (pageControl->groupId == c.section)
            {
                expected.add (slot);
                EXPECT_TRUE (control->isVisible()) << slot;
                EXPECT_EQ (control->getWidth(), (int)(pageControl->designWidth * 1.5f)) << slot;
                EXPECT_EQ (control->getHeight(), (int)(pageControl->designHeight * 1.5f)) << slot;
                EXPECT_TRUE (view->getBox().contains (control->getBounds().toFloat())) << slot;
            }
            else
            {
                EXPECT_FALSE (control->isVisible()) << slot;
            }
        }

        EXPECT_EQ (view->shownControls, expected);

        for (int id = 0; id < 3; ++id)
            EXPECT_EQ (view->getEnvelope (id)->isVisible(), id == c.section) << id;
    }
}

TEST_F (EnlargedViewRoad, FilterSectionAtFullWidthPutsFrequencyAndItsGraphWhereDrawn)
{
    view->openSection (filterSection);

    EXPECT_EQ (view->getControl (filterFrequency)->getBounds(), juce::Rectangle<int> (186, 139, 97, 96));
    EXPECT_FLOAT_EQ (view->getControl (filterFrequency)->uiScale, 1.5f);

    auto& graph = *view->getEnvelope (0);
    EXPECT_EQ (graph.getBounds(), juce::Rectangle<int> (665, 106, 339, 123));
    EXPECT_FLOAT_EQ (graph.zoom, 1.5f);

    EXPECT_EQ (view->sectionTitles[filterSection], "LOW PASS FILTER");
    EXPECT_EQ (view->sectionTitles[sequencerSection], "SEQUENCER"); // the page draws none for it
}

TEST_F (EnlargedViewRoad, PressesOutsideTheBoxCloseAndTheEdgesBelongToIt)
{
    view->openSection (filterSection); // box (170, 100) to (1020.5, 338.5)

    struct Case
    {
        int x, y;
        juce::ModifierKeys mods;
        bool closes;
    };
    const Case cases[] = {
        {170, 200, MouseDriver::left(), false},     {169, 200, MouseDriver::left(), true},
        {1020, 200, MouseDriver::left(), false},    {1021, 200, MouseDriver::left(), true},
        {500, 100, MouseDriver::left(), false},     {500, 99, MouseDriver::left(), true},
        {500, 338, MouseDriver::left(), false},     {500, 339, MouseDriver::left(), true},
        {600, 300, MouseDriver::right(), false}, // a right-click inside the box, beside the controls
        {5, 5, MouseDriver::right(), true},      // a right-click on the shade
        {1100, 650, MouseDriver::ctrlLeft(), true},
    };

    for (const auto& c : cases)
    {
        MouseDriver (*view).click (c.x, c.y, c.mods);
        EXPECT_EQ (askedToClose(), c.closes) << c.x << "," << c.y;
    }

    // Several presses before the owner hears of it ask once.
    for (int i = 0; i < 3; ++i)
        MouseDriver (*view).click (2, 2);

    EXPECT_TRUE (askedToClose());
    EXPECT_FALSE (askedToClose());
}

TEST_F (EnlargedViewRoad, PopupClicksOnItsControlsAndGraphDoNothing)
{
    view->openSection (ampSection);
    ChangeCounter pageReports (*page);

    MouseDriver (*view->getControl (36)).click (10, 10, MouseDriver::right());
    MouseDriver (*view->getEnvelope (1)).click (40, 40, MouseDriver::right());
    view->getEnvelope (1)->dispatchPendingMessages();
    page->dispatchPendingMessages();

    EXPECT_FALSE (askedToClose());
    EXPECT_EQ (pageReports.count, 0);
    EXPECT_TRUE (followModel().empty());
}

TEST_F (EnlargedViewRoad, EditsInTheViewReachTheSynthesizerThePageAndTheView)
{
    refresh ([] (int) { return 10; });
    view->openSection (filterSection);
    takeEvents();

    // While the view is open the page only notes its repaints.
    EXPECT_FALSE (page->getControl (filterFrequency)->repaintEnabled);
    EXPECT_TRUE (view->getControl (filterFrequency)->repaintEnabled);

    MouseDriver knob (*view->getControl (filterFrequency));
    knob.press (40, 40);
    knob.drag (60, 40); // 20 steps
    knob.release (60, 40);

    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{filterFrequency, 30}}));
    EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (filterFrequency), 30}}));
    EXPECT_EQ (synth.getEditBuffer().bytes[filterFrequency], 30);
    EXPECT_EQ (view->getControl (filterFrequency)->value, 30);
    EXPECT_EQ (page->getControl (filterFrequency)->value, 30);
    EXPECT_TRUE (page->getControl (filterFrequency)->repaintPending);

    // A drag on the view's graph sends the stages that moved, decay first, and both envelopes follow.
    auto& graph = *view->getEnvelope (0);
    graph.decay = 44.9f;
    graph.sustain = 60.0f;
    graph.actionCode = 1;
    graph.sendChangeMessage();
    graph.dispatchPendingMessages();

    EXPECT_EQ (followModel(), (std::vector<std::pair<int, int>>{{29, 44}, {30, 60}}));
    EXPECT_EQ (nrpnWrites(), (std::vector<NrpnWrite>{{nrpnOf (29), 44}, {nrpnOf (30), 60}}));
    EXPECT_EQ (page->getEnvelope (0)->sustain, 60.0f);

    // A change from the synthesizer's own panel shows in the view at once.
    synth.sendNrpn (nrpnOf (21), 99);
    EXPECT_TRUE (tessel::test::runMessageLoopUntil (
        [&]
        {
            followModel();
            return view->getControl (21)->value == 99;
        }));

    // Closing lets the page draw what changed meanwhile.
    view->close();
    EXPECT_FALSE (view->isVisible());
    EXPECT_TRUE (page->getControl (filterFrequency)->repaintEnabled);
    EXPECT_FALSE (page->getControl (filterFrequency)->repaintPending);
    EXPECT_FALSE (view->getControl (filterFrequency)->repaintEnabled);
    EXPECT_EQ (page->getControl (21)->value, 99);
}

TEST_F (EnlargedViewRoad, OpeningTakesTheValuesThePageShowsNow)
{
    view->openSection (filterSection);
    view->close();

    // A program arrives while the view is closed: the refresh reaches the page, and the view only for
    // the filter section it showed last.
    refresh ([] (int slot) { return (slot * 7) % 100 + 1; });

    view->openSection (ampSection);

    for (auto slot : view->shownControls)
    {
        const auto* control = view->getControl (slot);
        EXPECT_EQ (control->value, page->getControl (slot)->value) << slot;
        EXPECT_EQ (control->getValueText(), page->getControl (slot)->getValueText()) << slot;
    }

    const auto& graph = *view->getEnvelope (1);
    const auto& parameters = EditorPanel::envelopeParameters (1);
    EXPECT_EQ (graph.attack, (float)page->getControl (parameters[0])->value);
    EXPECT_EQ (graph.decay, (float)page->getControl (parameters[1])->value);
    EXPECT_EQ (graph.sustain, (float)page->getControl (parameters[2])->value);
    EXPECT_EQ (graph.release, (float)page->getControl (parameters[3])->value);
}

TEST_F (EnlargedViewRoad, ReopeningAnotherSectionHidesThePreviousOneAndOnlySectionsOfThePageOpen)
{
    view->openSection (filterSection);
    view->openSection (envelope3Section);

    EXPECT_EQ (view->shownSection, envelope3Section);
    EXPECT_FALSE (view->getControl (filterFrequency)->isVisible());
    EXPECT_FALSE (view->getEnvelope (0)->isVisible());
    EXPECT_TRUE (view->getEnvelope (2)->isVisible());
    EXPECT_TRUE (view->getControl (66)->isVisible());

    view->close();

    for (int section : {-1, 11, 110})
    {
        view->openSection (section);
        EXPECT_FALSE (view->isVisible()) << section;
        EXPECT_TRUE (page->getControl (0)->repaintEnabled) << section;
    }
}

TEST_F (EnlargedViewRoad, TheViewComesInFrontOfSiblingsThatStayOnTop)
{
    juce::Component keyboard;
    main.addAndMakeVisible (keyboard);
    keyboard.setAlwaysOnTop (true);

    view->openSection (filterSection);

    EXPECT_EQ (main.getChildComponent (main.getNumChildComponents() - 1), view.get());
    EXPECT_TRUE (view->isAlwaysOnTop());
}

TEST_F (EnlargedViewRoad, SnapshotsOfTheViewOverThePage)
{
    refresh ([] (int slot) { return (slot * 13) % 90 + 5; });

    const std::pair<int, const char*> shots[] = {{filterSection, "FlashPanel_filter"},
                                                 {oscillatorSection, "FlashPanel_oscillators"},
                                                 {sequencerSection, "FlashPanel_sequencer"}};

    for (const auto& [section, name] : shots)
    {
        view->openSection (section);
        const auto image = tessel::test::writeSnapshot (main, name);

        // The shade darkens the page beside the box; the box itself is the section colour.
        const auto box = view->getBox();
        EXPECT_EQ (image.getPixelAt ((int)box.getX() + 4, (int)box.getBottom() - 4).getARGB(), 0xff303030u) << name;
        view->close();
    }

    setMainWidth (1012);
    view->openSection (ampSection);
    tessel::test::writeSnapshot (main, "FlashPanel_amp_1012");
}
