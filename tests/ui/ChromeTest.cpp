// The window chrome: title bar, menu button and the library window's close button with its listeners.

#include "ui/toolkit/AppBar.h"
#include "ui/toolkit/AppSetBarBut.h"
#include "ui/toolkit/WinMovCan.h"

#include "support/TempHome.h"
#include "ui/MouseDriver.h"

#include <gtest/gtest.h>

using tessel::test::MouseDriver;

namespace
{
/** Records every window-tool call, in order, into a shared log. */
struct RecordingToolListener : public winToolListener
{
    RecordingToolListener (std::vector<std::pair<int, int>>& logToUse, int nameToUse)
        : log (logToUse)
        , name (nameToUse)
    {
    }

    void windowToolClicked (WinMovCan* source, int command) override
    {
        lastSource = source;
        log.emplace_back (name, command);
    }

    std::vector<std::pair<int, int>>& log;
    int name;
    WinMovCan* lastSource = nullptr;
};

juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST (Chrome, CloseButtonCallsListenersLastAddedFirstAndEachOnce)
{
    WinMovCan button;
    std::vector<std::pair<int, int>> log;
    RecordingToolListener first (log, 1), second (log, 2), third (log, 3);

    // The log shows the duplicate adds were ignored: the list stays first, second, third, and the
    // calls run in reverse as third, second, first, each once.
    button.addListener (&first);
    button.addListener (&second);
    button.addListener (&first); // already there: ignored
    button.addListener (&third);
    button.addListener (&second);

    // Passes the command straight to the listeners, with no mouse involved; 122 is the same value
    // the close command shows up as in the later test.
    button.sendCommand (122);

    const std::vector<std::pair<int, int>> expected{{3, 122}, {2, 122}, {1, 122}};
    EXPECT_EQ (log, expected);
    // A listener learns which button called it through this pointer.
    EXPECT_EQ (first.lastSource, &button);
}

TEST (Chrome, ReleasingAPressOnTheCloseButtonClosesEvenOutsideIt)
{
    WinMovCan button;
    button.setBounds (0, 0, 16, 19);
    std::vector<std::pair<int, int>> log;
    RecordingToolListener listener (log, 1);
    button.addListener (&listener);

    MouseDriver mouse (button);
    mouse.press (8, 9);
    EXPECT_TRUE (log.empty()); // the press alone does nothing
    // The release is far outside the 16 by 19 bounds, yet it still sends 122; the press above had
    // only armed the button.
    mouse.release (200, -40);

    const std::vector<std::pair<int, int>> expected{{1, 122}};
    EXPECT_EQ (log, expected);

    // A second full click inside adds exactly one more entry, so the first release left no stale
    // pressed state behind.
    mouse.click (8, 9);
    EXPECT_EQ (log.size(), 2u);
}

TEST (Chrome, TheDoneCommandGoesThroughTheSameListeners)
{
    WinMovCan button;
    std::vector<std::pair<int, int>> log;
    RecordingToolListener listener (log, 7);
    button.addListener (&listener);
    // Adding a null listener is harmless: the log below holds only the real listener's two calls.
    button.addListener (nullptr);

    button.sendCommand (WinMovCan::closeCommand);
    // Any other command number, here 121, reaches the same listeners unchanged.
    button.sendCommand (121);

    const std::vector<std::pair<int, int>> expected{{7, 122}, {7, 121}};
    EXPECT_EQ (log, expected);
}

TEST (Chrome, AListenerThatDeletesTheCloseButtonEndsTheRound)
{
    auto button = std::make_unique<WinMovCan>();
    std::vector<std::pair<int, int>> log;
    RecordingToolListener untouched (log, 1);

    struct Deleter : public winToolListener
    {
        // Points at the test's own owner so the callback can destroy the button that is calling
        // it.
        std::unique_ptr<WinMovCan>* owner = nullptr;
        int calls = 0;
        void windowToolClicked (WinMovCan*, int) override
        {
            ++calls;
            // Destroys the button in the middle of its own round of calls.
            owner->reset();
        }
    } deleter;
    deleter.owner = &button;

    button->addListener (&untouched);
    // Added last, so it is called first; the earlier listener would only be reached if the button
    // kept looping after it was destroyed.
    button->addListener (&deleter);
    button->sendCommand (122);

    EXPECT_EQ (deleter.calls, 1);
    EXPECT_EQ (button, nullptr);
    // The empty log shows the round stopped as soon as the button was gone.
    EXPECT_TRUE (log.empty()); // nothing of the deleted button was used after it was gone
}

TEST (Chrome, CloseButtonShowsItsHoverPictureWhileThePointerIsOverIt)
{
    WinMovCan button;
    button.setBounds (0, 0, 16, 19);
    MouseDriver mouse (button);

    const auto plain = snapshot (button);
    // The red button sits at (0, 2): its centre is red, the two rows above it are empty.
    const auto centre = plain.getPixelAt (8, 10);
    EXPECT_GT (centre.getRed(), centre.getGreen() + 80);
    EXPECT_EQ (plain.getPixelAt (8, 0).getAlpha(), 0);

    mouse.move (5, 5);
    EXPECT_TRUE (button.isHovered());
    const auto hovered = snapshot (button);

    bool differs = false;
    for (int y = 0; y < 19 && !differs; ++y)
        for (int x = 0; x < 16 && !differs; ++x)
            differs = plain.getPixelAt (x, y) != hovered.getPixelAt (x, y);
    EXPECT_TRUE (differs);

    const juce::Point<float> outside (40.0f, 40.0f);
    // Sends the exit event directly, with a position of (40, 40) well outside the button, so no
    // real pointer movement is needed.
    button.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), outside,
                                        juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation,
                                        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                        juce::MouseInputSource::defaultTiltY, &button, &button,
                                        juce::Time::getCurrentTime(), outside, juce::Time::getCurrentTime(), 0, false));
    EXPECT_FALSE (button.isHovered());
    // Leaving restores the plain picture, checked at the same red centre pixel.
    EXPECT_EQ (snapshot (button).getPixelAt (8, 10), centre);
}

TEST (Chrome, MenuButtonSendsOneChangeMessagePerReleaseWhereverItEnds)
{
    // Built with a null argument, the button sets its own size of 36 by 36 with no layout needed.
    AppSetBarBut menuButton (nullptr);
    EXPECT_EQ (menuButton.getWidth(), 36);
    EXPECT_EQ (menuButton.getHeight(), 36);

    tessel::test::ChangeCounter counter (menuButton);
    MouseDriver mouse (menuButton);

    mouse.press (18, 18);
    // Change messages arrive asynchronously, so the message loop must run for a while before a
    // count of zero proves that the press sent nothing.
    tessel::test::runMessageLoopFor (30);
    EXPECT_EQ (counter.count, 0); // pressing reports nothing

    mouse.release (300, 300);
    // As with the close button, a release well outside the bounds still counts, here as one change
    // message.
    EXPECT_TRUE (tessel::test::runMessageLoopUntil ([&] { return counter.count == 1; }, 2000));

    mouse.click (18, 18);
    EXPECT_TRUE (tessel::test::runMessageLoopUntil ([&] { return counter.count == 2; }, 2000));
    menuButton.removeChangeListener (&counter);
}

TEST (Chrome, MenuButtonDrawsThreeBars)
{
    AppSetBarBut menuButton (nullptr);
    const auto image = snapshot (menuButton);
    const auto bar = juce::Colour (0xffcccccc);

    // {y, is a bar row}: bars at rows 8-10, 14-16 and 20-22, 20 pixels long from x 8.
    const std::pair<int, bool> rows[] = {{7, false}, {8, true},   {10, true}, {11, false}, {13, false},
                                         {14, true}, {17, false}, {20, true}, {22, true},  {23, false}};

    // Columns 18 and 27 lie inside every bar, 27 being the last bar pixel; columns 7 and 28 lie
    // just past each end and must never have the bar colour on any row.
    for (const auto& [y, isBar] : rows)
    {
        EXPECT_EQ (image.getPixelAt (18, y) == bar, isBar) << "row " << y;
        EXPECT_EQ (image.getPixelAt (27, y) == bar, isBar) << "row " << y;
        EXPECT_NE (image.getPixelAt (7, y), bar);
        EXPECT_NE (image.getPixelAt (28, y), bar);
    }
}

TEST (Chrome, TitleBarIsOpaqueDarkGreyAndSendsNothing)
{
    AppBar bar (nullptr);
    bar.setSize (1191, 28);
    EXPECT_TRUE (bar.isOpaque());

    tessel::test::ChangeCounter counter (bar);
    MouseDriver mouse (bar);
    mouse.click (100, 10);

    const auto image = snapshot (bar);
    // The two corners and the middle all check the same flat 0xff404040 fill across the whole 1191
    // by 28 area.
    for (const auto& p : {juce::Point<int> (0, 0), juce::Point<int> (600, 14), juce::Point<int> (1190, 27)})
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colour (0xff404040));

    tessel::test::runMessageLoopFor (30);
    // The click on the title bar sends no change message, even after the loop has had time to
    // deliver one.
    EXPECT_EQ (counter.count, 0);
    bar.removeChangeListener (&counter);
}
