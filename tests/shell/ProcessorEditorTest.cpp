// The editor window without a host: its first size, its limits and the size it remembers.

#include "ShellFixture.h"

#include "midi/settings/EditorSettingsFile.h"
#include "ui/MouseDriver.h"

using namespace tessel::test;

namespace
{
class ProcessorEditorTest : public EditorWithSynth
{
protected:
    /** Drags the resize corner by (dx, dy) from its place. */
    void dragCorner (int dx, int dy)
    {
        ASSERT_NE (editor->resizeCorner, nullptr);
        MouseDriver mouse (*editor->resizeCorner);
        mouse.press (8, 8);
        mouse.drag (8 + dx, 8 + dy);
        mouse.release (8 + dx, 8 + dy);
    }
};
} // namespace

TEST_F (ProcessorEditorTest, HasItsOwnEditorOfTheFirstSize)
{
    EXPECT_TRUE (processor->hasEditor());
    auto& e = openEditor();

    // The fixture's display is 1440 wide.
    EXPECT_EQ (e.getWidth(), 1191);
    EXPECT_EQ (e.getHeight(), 700);
    ASSERT_NE (e.mainComp, nullptr);
    EXPECT_EQ (e.mainComp->getBounds(), juce::Rectangle<int> (0, 0, 1191, 700));
    EXPECT_TRUE (e.mainComp->isVisible());
    EXPECT_EQ (e.resizeCorner->getBounds(), juce::Rectangle<int> (1175, 684, 16, 16));
    EXPECT_EQ (e.tooltipWindow, nullptr); // made only while the mouse is over the window
    EXPECT_TRUE (e.isResizable());
    EXPECT_EQ (e.getConstrainer(), &e.constrainer);
}

TEST (ProcessorEditorFirstSize, FollowsTheDisplaysUsableWidth)
{
    InProcessMidi midi;
    InProcessMidi::Installed use (midi);

    const std::tuple<int, int, int> cases[] = {
        { 1920, 1191, 700 }, { 1440, 1191, 700 }, { 1191, 1191, 700 }, { 1190, 1012, 595 }, { 1012, 1012, 595 },
        { 0, 1012, 595 },
    };

    for (const auto& [display, width, height] : cases)
    {
        SCOPED_TRACE (display);
        TesselAudioProcessor p (hostFactsWithDisplayWidth (display));
        std::unique_ptr<juce::AudioProcessorEditor> e (p.createEditorIfNeeded());
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->getWidth(), width);
        EXPECT_EQ (e->getHeight(), height);
        p.editorBeingDeleted (e.get());
    }
}

TEST_F (ProcessorEditorTest, CornerKeepsTheWindowWithinItsLimits)
{
    struct Case
    {
        int dx, dy;
        int width, height;
    };

    // From 1191 x 700.
    const Case cases[] = {
        { 109, 100, 1300, 800 },   { 2000, 2000, 1429, 1046 }, { -2000, -2000, 452, 150 },
        { -739, -550, 452, 150 },  { -740, -551, 452, 150 },   { 238, 346, 1429, 1046 },
        { 239, 347, 1429, 1046 },  { -100, 2000, 1091, 1046 },
    };

    openEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dx) + ", " + juce::String (c.dy));
        editor->setSize (1191, 700);
        dragCorner (c.dx, c.dy);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (mainComp().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (editor->resizeCorner->getBounds(),
                   juce::Rectangle<int> (c.width - 16, c.height - 16, 16, 16));
    }
}

TEST_F (ProcessorEditorTest, NextEditorOpensAtTheLastSizeWhichAlsoReachesTheSettingsFile)
{
    openEditor();
    dragCorner (109, 100);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1300, 800));
    EXPECT_EQ (processor->editorWidth, 1300);
    EXPECT_EQ (processor->editorHeight, 800);
    closeEditor();

    openEditor();
    EXPECT_EQ (editor->getWidth(), 1300);
    EXPECT_EQ (editor->getHeight(), 800);
    EXPECT_EQ (mainComp().getBounds(), juce::Rectangle<int> (0, 0, 1300, 800));
    closeEditor();

    // Elements 6 and 7 of the editor settings reach the file when the processor goes.
    processor->removeListener (&host);
    processor.reset();

    juce::StringArray elements;
    ASSERT_TRUE (EditorSettingsFile::read (elements));
    EXPECT_EQ (elements[EditorSettingsFile::editorWidth], "1300");
    EXPECT_EQ (elements[EditorSettingsFile::editorHeight], "800");
}

TEST_F (ProcessorEditorTest, ANewProcessorStartsAgainFromTheDisplay)
{
    openEditor();
    dragCorner (109, 100);
    closeEditor();

    TesselAudioProcessor other (hostFactsWithDisplayWidth (1100));
    std::unique_ptr<juce::AudioProcessorEditor> e (other.createEditorIfNeeded());
    EXPECT_EQ (e->getWidth(), 1012);
    EXPECT_EQ (e->getHeight(), 595);
    other.editorBeingDeleted (e.get());
}

TEST_F (ProcessorEditorTest, SnapshotOfTheWholeEditor)
{
    openEditor();
    mainComp().showPopup (102, false, 0); // the first editor's greeting box has a picture of its own
    synth.waitForAnswers (1, 3000);
    runMessageLoopUntil ([this] { return mainComp().statusLabel->text == MainComp::onlineText; }, 3000);

    for (const auto& [w, h, name] : { std::make_tuple (1191, 700, "editor-1191"), std::make_tuple (1012, 595, "editor-1012"),
                                       std::make_tuple (452, 150, "editor-452") })
    {
        editor->setSize (w, h);
        writeSnapshot (*editor, name);
        EXPECT_TRUE (snapshotFile (name).existsAsFile()) << name;
    }
}

namespace
{
/** A pointer event at (x, y) in the pixels of the component it happens on. */
juce::MouseEvent pointerAt (juce::Component& on, float x, float y)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &on, &on, juce::Time::getCurrentTime(), {x, y},
                             juce::Time::getCurrentTime(), 1, false);
}
} // namespace

// The framework's tooltip window polls the mouse for as long as it exists: it lives only while the mouse is
// over the window, so that a window left alone runs no timer.
TEST_F (ProcessorEditorTest, HasATooltipWindowOnlyWhileTheMouseIsOverIt)
{
    auto& e = openEditor();
    auto& child = *e.mainComp;
    ASSERT_EQ (e.tooltipWindow, nullptr);

    e.mouseEnter (pointerAt (child, 300.0f, 200.0f));
    ASSERT_NE (e.tooltipWindow, nullptr);
    EXPECT_EQ (e.tooltipWindow->getParentComponent(), nullptr);
    auto* const first = e.tooltipWindow.get();

    // From one child to another, and back onto the window: the same tooltip window stays.
    e.mouseExit (pointerAt (child, 300.0f, 200.0f));
    e.mouseEnter (pointerAt (*e.resizeCorner, 4.0f, 4.0f));
    EXPECT_EQ (e.tooltipWindow.get(), first);

    // Out past each edge: it goes, and comes back with the mouse.
    const juce::Point<float> outside[] = {{-1.0f, 100.0f}, {1191.0f, 100.0f}, {100.0f, -1.0f}, {100.0f, 700.0f}};

    for (const auto point : outside)
    {
        SCOPED_TRACE (point.toString());
        e.mouseEnter (pointerAt (child, 10.0f, 10.0f));
        ASSERT_NE (e.tooltipWindow, nullptr);
        e.mouseExit (pointerAt (child, point.x, point.y));
        EXPECT_EQ (e.tooltipWindow, nullptr);
    }

    // A window closed with the mouse over it takes its tooltip window along.
    e.mouseEnter (pointerAt (child, 10.0f, 10.0f));
    closeEditor();
}
