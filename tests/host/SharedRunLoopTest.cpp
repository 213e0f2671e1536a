// Several instances in one host whose plug-in frames share one run loop, as Ardour's do: each editor keeps
// getting its events (timers, asynchronous updates, clicks) however the others come and go.

#include "HostFixture.h"
#include "OwnDisplay.h"
#include "ScreenDriver.h"

#include "support/TempHome.h"

namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

/** Runs the message loop until the screen in the area differs from the earlier grab. */
bool screenChangesFrom (const ScreenDriver& screen, juce::Rectangle<int> area, const std::vector<juce::uint32>& before,
                        int timeoutMilliseconds)
{
    return tessel::test::runMessageLoopUntil (
        [&] { return ScreenDriver::countDifferences (screen.grab (area), before) > 0; }, timeoutMilliseconds);
}

/** The share of the pixels that differ between two grabs of areas of the same size. */
double changedShare (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b)
{
    return a.empty() ? 1.0 : (double) ScreenDriver::countDifferences (a, b) / (double) a.size();
}

/** Runs the message loop until two grabs of the area in a row, 200 ms apart, are the same. */
std::vector<juce::uint32> settledScreen (const ScreenDriver& screen, juce::Rectangle<int> area)
{
    auto last = screen.grab (area);

    for (int attempt = 0; attempt < 25; ++attempt)
    {
        tessel::test::runMessageLoopFor (200);
        auto now = screen.grab (area);

        if (now == last)
            break;

        last = std::move (now);
    }

    return last;
}
} // namespace

// Each instance's first editor greets with the about box, which its own timer closes 2 seconds later. The first
// instance goes while the second one's box is up; the box still closes (a timer and the change message it
// posts), a host's parameter changes still reach the display (an asynchronous update), and a click on the
// toolbar's BANK button still opens the program-list page.
TEST (SharedRunLoop, AnEditorKeepsItsEventsWhenAnotherInstanceIsRemoved)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    if (! onOwnDisplay())
        return;

    ScreenDriver screen;
    ASSERT_TRUE (screen.isReady()) << "no display with the X test extension";

    const juce::File bundle (TESSEL_INSTRUMENT_BUNDLE);
    TestHost first, second;
    ASSERT_EQ (first.load (bundle), juce::String());
    ASSERT_EQ (second.load (bundle), juce::String());

    // The first instance's editor, once its own greeting has closed, shows the page that the second one shows
    // when its greeting is gone.
    auto* firstEditor = first.openEditorWindow();
    ASSERT_NE (firstEditor, nullptr);
    ASSERT_TRUE (tessel::test::runMessageLoopUntil ([&] { return firstEditor->isShowing(); }, 3000));
    tessel::test::runMessageLoopFor (3000);
    const auto page = settledScreen (screen, screen.screenBoundsOf (*firstEditor));

    auto* editor = second.openEditorWindow();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (tessel::test::runMessageLoopUntil ([&] { return editor->isShowing() && editor->getWidth() > 900; },
                                                    3000));
    second.getEditorWindow()->toFront (true);
    // (Asked again each time: the window manager may still move the new window into place.)
    const auto shareOffThePage = [&] { return changedShare (screen.grab (screen.screenBoundsOf (*editor)), page); };
    ASSERT_TRUE (tessel::test::runMessageLoopUntil ([&] { return shareOffThePage() > 0.3; }, 3000))
        << "no greeting";

    first.unload();

    // A timer: the greeting closes by itself.
    EXPECT_TRUE (tessel::test::runMessageLoopUntil ([&] { return shareOffThePage() < 0.05; }, 6000))
        << "the greeting stays up";

    // An asynchronous update: parameters changed by the host show on the program editor page.
    const auto area = screen.screenBoundsOf (*editor);
    auto before = settledScreen (screen, area);
    auto& parameters = second.getInstance()->getParameters();
    ASSERT_GT (parameters.size(), 20);

    for (int i = 0; i < 20; ++i)
        parameters[i]->setValueNotifyingHost (parameters[i]->getValue() < 0.5f ? 0.9f : 0.1f);

    EXPECT_TRUE (screenChangesFrom (screen, area, before, 3000)) << "the display ignores the host's changes";

    // A click: BANK in the toolbar opens the program-list page over the editor page.
    before = settledScreen (screen, area);
    // (The title bar keeps its size at every editor width.)
    screen.click (area.getPosition() + juce::Point<int> (155, 11));
    EXPECT_TRUE (screenChangesFrom (screen, area, before, 3000)) << "the click is not delivered";

    second.unload();
}
