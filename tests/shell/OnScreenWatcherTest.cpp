// The watcher that tells the editor whether it is on screen, with real windows on the (virtual) display: a
// component embedded in another window, the way a host embeds the editor, and that window hidden and shown
// by its owner without a word to the component.

#include "ui/shell/OnScreenWatcher.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace tessel::test;

namespace
{
class OnScreenWatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (the test command starts Xvfb)";

        host = std::make_unique<juce::DocumentWindow> ("host", juce::Colours::black, 0, true);
        host->setUsingNativeTitleBar (true);
        host->setBounds (100, 100, 400, 300);
        host->setVisible (true);

        editor.setSize (300, 200);
        watcher = std::make_unique<OnScreenWatcher> (editor, [this] (bool onScreen) { reports.add (onScreen); });
    }

    void TearDown() override
    {
        watcher.reset();
        editor.removeFromDesktop();
        host.reset();
    }

    /** Puts the component on the desktop inside the host's window, as a plug-in's editor is. */
    void embed()
    {
        editor.addToDesktop (0, host->getPeer()->getNativeHandle());
        editor.setVisible (true);
    }

    bool becomes (bool onScreen)
    {
        return runMessageLoopUntil ([&] { return watcher->isOnScreen() == onScreen; }, 3000);
    }

    std::unique_ptr<juce::DocumentWindow> host;
    juce::Component editor;
    std::unique_ptr<OnScreenWatcher> watcher;
    juce::Array<bool> reports;
};
} // namespace

TEST_F (OnScreenWatcherTest, FollowsTheHostsWindowAndTheComponentsOwnVisibility)
{
    // Built, not on any desktop: not on screen, and nothing reported.
    runMessageLoopFor (500);
    EXPECT_FALSE (watcher->isOnScreen());
    EXPECT_TRUE (reports.isEmpty());

    embed();
    ASSERT_TRUE (becomes (true));

    // The host hides its window: ours stays mapped, only the server knows it no longer shows.
    host->setVisible (false);
    EXPECT_TRUE (becomes (false));
    host->setVisible (true);
    EXPECT_TRUE (becomes (true));

    // The component itself hidden, and taken off the desktop.
    editor.setVisible (false);
    EXPECT_FALSE (watcher->isOnScreen()) << "hiding the component is seen at once";
    editor.setVisible (true);
    EXPECT_TRUE (becomes (true));
    editor.removeFromDesktop();
    EXPECT_TRUE (becomes (false));

    // One report for every change, alternating, starting with "on screen".
    ASSERT_EQ (reports.size(), 6);

    for (int i = 0; i < reports.size(); ++i)
        EXPECT_EQ (reports[i], i % 2 == 0) << i;
}
