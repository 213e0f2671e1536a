// What the instrument's editor starts and shows depends on its being on screen, as a user sees it in a host:
// the greeting waits for the first editor actually shown, and the library manager window (a window of its
// own) hides with the editor's window and comes back with it.

#include "HostFixture.h"
#include "OwnDisplay.h"
#include "ScreenDriver.h"

#include "support/TempHome.h"

#include <set>

namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

/** Opens the editor window and waits until the editor shows at its first size. */
juce::Component* openShownEditor (TestHost& host)
{
    auto* editor = host.openEditorWindow();

    if (editor == nullptr
        || ! tessel::test::runMessageLoopUntil ([&] { return editor->isShowing() && editor->getWidth() > 900; },
                                                3000))
        return nullptr;

    host.getEditorWindow()->toFront (true);
    return editor;
}

/** The share of the pixels that differ between two grabs of the same area. */
double changedShare (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b)
{
    return a.empty() ? 0.0 : (double) ScreenDriver::countDifferences (a, b) / (double) a.size();
}

/** Grabs of the area every 100 ms for the given time, only those that show a drawn picture (a window not drawn
    yet is one colour). */
std::vector<std::vector<juce::uint32>> drawnScreens (const ScreenDriver& screen, juce::Component& editor,
                                                     int milliseconds)
{
    std::vector<std::vector<juce::uint32>> grabs;

    for (int elapsed = 0; elapsed < milliseconds; elapsed += 100)
    {
        // (Asked again each time: the window manager may still move a new window into place.)
        auto pixels = screen.grab (screen.screenBoundsOf (editor));
        std::set<juce::uint32> colours;

        for (size_t i = 0; i < pixels.size() && colours.size() < 64; i += 7)
            colours.insert (pixels[i]);

        if (colours.size() >= 64)
            grabs.push_back (std::move (pixels));

        tessel::test::runMessageLoopFor (100);
    }

    return grabs;
}

/** The largest share of changed pixels between any of the grabs and the last one. */
double largestChangeTowardsTheEnd (const std::vector<std::vector<juce::uint32>>& grabs)
{
    double largest = 0.0;

    for (const auto& grab : grabs)
        largest = std::max (largest, changedShare (grab, grabs.back()));

    return largest;
}

/** What the library manager window measures. */
constexpr int libraryWidth = 1000, libraryHeight = 620;
} // namespace

// The framework's hosting builds a view and drops it before it opens the window (to learn whether there is
// an editor). The greeting still covers the first editor shown, for about two seconds; the next editor of the
// same instance opens without it.
TEST (EditorOnScreen, TheGreetingBelongsToTheFirstEditorShown)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    if (! onOwnDisplay())
        return;

    ScreenDriver screen;
    ASSERT_TRUE (screen.isReady()) << "no display with the X test extension";
    TestHost host;
    ASSERT_EQ (host.load (juce::File (TESSEL_INSTRUMENT_BUNDLE)), juce::String());

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE (opening);
        auto* editor = openShownEditor (host);
        ASSERT_NE (editor, nullptr);

        // What the window shows from its first picture on, until well after the greeting's time.
        const auto grabs = drawnScreens (screen, *editor, opening == 0 ? 4500 : 2500);
        ASSERT_GE (grabs.size(), 10u);

        if (opening == 0)
            EXPECT_GT (largestChangeTowardsTheEnd (grabs), 0.3) << "no greeting over the first editor shown";
        else
            EXPECT_LT (largestChangeTowardsTheEnd (grabs), 0.3) << "a later editor greets again";

        host.closeEditorWindow();
    }
}

// A host that hides the editor's window on close and shows the same editor again, and then deletes it. Ardour
// hides the widget that holds the plug-in's window: its toolkit unmaps our parent window, and the plug-in is
// told nothing.
TEST (EditorOnScreen, TheLibraryWindowHidesAndReturnsWithTheEditorsWindow)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    if (! onOwnDisplay())
        return;

    ScreenDriver screen;
    ASSERT_TRUE (screen.isReady()) << "no display with the X test extension";
    TestHost host;
    ASSERT_EQ (host.load (juce::File (TESSEL_INSTRUMENT_BUNDLE)), juce::String());

    auto* editor = openShownEditor (host);
    ASSERT_NE (editor, nullptr);
    const auto libraryShown = [&] { return screen.countShownWindowsOfSize (libraryWidth, libraryHeight) > 0; };
    ASSERT_FALSE (libraryShown());
    ASSERT_NE (host.getEmbeddingWindow(), 0u);

    // Once the greeting (a modal box over the whole editor) has closed by itself, a click on the title bar's
    // menu button.
    tessel::test::runMessageLoopFor (3000);
    screen.click (screen.screenBoundsOf (*editor).getPosition() + juce::Point<int> (12, 10));
    ASSERT_TRUE (tessel::test::runMessageLoopUntil (libraryShown, 3000)) << "the menu button opens no library window";

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        screen.setWindowMapped (host.getEmbeddingWindow(), false);
        EXPECT_TRUE (tessel::test::runMessageLoopUntil ([&] { return ! libraryShown(); }, 3000))
            << "the library window stays over the host";

        screen.setWindowMapped (host.getEmbeddingWindow(), true);
        EXPECT_TRUE (tessel::test::runMessageLoopUntil (libraryShown, 3000)) << "the library window does not return";
    }

    host.closeEditorWindow();
    EXPECT_TRUE (tessel::test::runMessageLoopUntil ([&] { return ! libraryShown(); }, 3000));
    host.unload();
}
