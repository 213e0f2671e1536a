/*
 * Drives QhsBut buttons with a simulated mouse and checks the order and count of their reports
 * through a shared journal. Recorder objects implement both listener interfaces and append entries
 * such as name:button:id or name:id:id to one vector. A single comparison therefore checks which
 * listeners ran and in what order. The tests cover duplicate registration, the child bar some
 * styles create, deleting the button from inside a callback, and snapshot rendering at two scales.
 */
#include <gtest/gtest.h>

#include "support/TempHome.h"
#include "ui/MouseDriver.h"
#include "ui/toolkit/QhsBut.h"

using tessel::test::MouseDriver;

namespace
{
/** Records every call it receives, in order, into a shared journal. */
struct Recorder : public qhsbutChangeListener, public qhsbutListener
{
    // Holds the journal by reference, so the vector must outlive the recorder; every recorder in a
    // test shares one journal so entries interleave in call order.
    Recorder (std::vector<juce::String>& j, juce::String n)
        : journal (j)
        , name (std::move (n))
    {
    }

    void handleButtonChange (QhsBut* button) override
    {
        // The entry carries the reporting button's id as well as the listener's name, so a test
        // can tell both who heard and what was heard.
        journal.push_back (name + ":button:" + juce::String (button->buttonId));
        // The optional hook runs only after this listener's entry is written, so a test can act
        // here, for example by deleting the button, with its own report already recorded.
        if (onChange)
            onChange (button);
    }

    void handleButtonCommand (int id) override { journal.push_back (name + ":id:" + juce::String (id)); }

    std::vector<juce::String>& journal;
    juce::String name;
    std::function<void (QhsBut*)> onChange;
};

// Turns string literals into a vector of juce::String so expected journals can be compared with
// EXPECT_EQ.
std::vector<juce::String> list (std::initializer_list<const char*> items)
{
    std::vector<juce::String> v;
    for (auto* s : items)
        v.push_back (s);
    return v;
}
} // namespace

TEST (QhsBut, PressCallsButtonListenersLastAddedFirstThenIdListenersOnce)
{
    std::vector<juce::String> journal;
    Recorder first (journal, "first"), second (journal, "second"), owner (journal, "owner");

    QhsBut button ("SEQUENCER", 98, 5);
    button.setupButton (10, 10, 80, 20, true);
    button.addListener (&first);
    button.addListener (&second);
    button.addListener (&first); // a duplicate is not added
    button.addCommandListener (&owner);
    // Adding the same command listener twice still yields a single owner:id:98 entry in the
    // expected journal below.
    button.addCommandListener (&owner);

    MouseDriver mouse (button);
    mouse.press (5, 5);

    // Button listeners run in reverse order of addition (second before first), each only once, and
    // the command listener runs after all of them.
    EXPECT_EQ (journal, list ({"second:button:98", "first:button:98", "owner:id:98"}));
    EXPECT_TRUE (button.isPressed());

    // Releasing (even outside the button) reports nothing more and restores the up look.
    mouse.release (500, 500);
    EXPECT_EQ (journal.size(), 3u);
    EXPECT_FALSE (button.isPressed());
}

TEST (QhsBut, EveryStyleReportsOnlyThroughItsOwnPath)
{
    // One row per style: whether a press on the button itself reports, whether setupButton creates
    // a child button, and the font height it leaves.
    struct Case
    {
        int style;
        bool pressReports;
        bool hasChild;
        float fontHeight;
    };
    const Case cases[] = {
        {5, true, false, 13.0f}, {130, false, true, 12.0f}, {135, false, true, 12.0f}, {140, true, true, 13.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        std::vector<juce::String> journal;
        Recorder r (journal, "r");
        QhsBut button ("OK", 6, c.style);
        button.setupButton (0, 0, 60, 24, true);
        button.addListener (&r);

        EXPECT_EQ (button.getChildButton() != nullptr, c.hasChild);
        EXPECT_FLOAT_EQ (button.fontHeight, c.fontHeight);

        // A press on the button itself: style 140's uncovered bottom rows, the others' whole face.
        MouseDriver (button).press (30, 23);
        // Styles 130 and 135 report nothing for a press on the button itself, since they report
        // through their child bar instead.
        EXPECT_EQ (journal.size(), c.pressReports ? 1u : 0u);
    }
}

TEST (QhsBut, ChildBarReportsOnceAClickAndSurvivesRepeatedSetup)
{
    std::vector<juce::String> journal;
    Recorder r (journal, "r");
    QhsBut button ("BANK", 301, 130);

    // Repeating setupButton must not add further child bars; exactly one child is checked for
    // right after.
    for (int i = 0; i < 4; ++i)
        button.setupButton (0, 0, 70, 20, true);

    button.addListener (&r);
    ASSERT_EQ (button.getNumChildComponents(), 1);

    auto* child = button.getChildButton();
    // The bar is taller than the 20-pixel button and starts three pixels above its top edge.
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, -3, 70, 26));
    EXPECT_EQ (child->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffababab));

    MouseDriver mouse (*child);
    mouse.press (10, 10);
    EXPECT_TRUE (journal.empty()); // the bar fires on release
    mouse.release (10, 10);
    EXPECT_EQ (journal, list ({"r:button:301"}));

    // A press dragged off the bar before its release reports nothing.
    mouse.press (10, 10);
    mouse.drag (200, 200);
    mouse.release (200, 200);
    EXPECT_EQ (journal.size(), 1u);
}

TEST (QhsBut, ListenerMayDeleteTheButtonDuringItsCallback)
{
    // Style 5 reports on a press of the button itself, while style 140 reports through its child
    // bar on release, so the two are driven differently below.
    for (const int style : {5, 140})
    {
        SCOPED_TRACE (style);
        std::vector<juce::String> journal;
        Recorder earlier (journal, "earlier"), closer (journal, "closer"), owner (journal, "owner");

        auto holder = std::make_unique<juce::Component>();
        // Created with new because the holder takes ownership and frees it through
        // deleteAllChildren.
        auto* button = new QhsBut ("CANCEL", 999, style);
        button->setupButton (0, 0, 60, 24, true);
        holder->addAndMakeVisible (button);
        button->addListener (&earlier);
        button->addListener (&closer);
        button->addCommandListener (&owner);
        // closer was added last and so runs first; deleting the button here must stop earlier and
        // owner from running afterwards.
        closer.onChange = [&] (QhsBut*) { holder->deleteAllChildren(); };

        if (style == 5)
        {
            MouseDriver (*button).press (5, 5);
        }
        else
        {
            MouseDriver mouse (*button->getChildButton());
            mouse.press (5, 5);
            mouse.release (5, 5);
        }

        // The closing listener ran; nothing after it did.
        EXPECT_EQ (journal, list ({"closer:button:999"}));
        EXPECT_EQ (holder->getNumChildComponents(), 0);
    }
}

TEST (QhsBut, SnapshotsDrawEveryStyleAtBothScales)
{
    for (const int style : {5, 130, 135, 140})
    {
        // An empty caption is included so each style must still paint visible pixels without any
        // text.
        for (const auto& caption : {juce::String ("WRITE"), juce::String()})
        {
            QhsBut button (caption, 1, style);
            button.setupButton (0, 0, 80, 24, true);

            for (const float scale : {1.0f, 0.5f})
            {
                SCOPED_TRACE (juce::String (style) + " " + caption + " " + juce::String (scale));
                const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, scale);
                // At scale 0.5 the 80 by 24 button yields a 40 by 12 image.
                EXPECT_EQ (image.getWidth(), juce::roundToInt (80 * scale));
                EXPECT_EQ (image.getHeight(), juce::roundToInt (24 * scale));
                EXPECT_TRUE (tessel::test::hasVisiblePixels (image));
            }
        }
    }
}
