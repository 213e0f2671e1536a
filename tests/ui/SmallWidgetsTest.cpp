/*
 * Exercises the small toolkit widgets through simulated mouse input and offscreen snapshots. It
 * covers the rate slider's drag mapping and timed arrows, the check box, LED switch and label
 * presses, the progress overlay's layout and fill, and the rename field's sixteen-character limit.
 * Most widgets report through change messages, so each test dispatches pending messages before
 * reading a ChangeCounter; the overlay's cancel button reports to a listener instead. The slider's
 * arrows take their time from a millisecondCounter function that the tests replace with a
 * hand-moved clock; only one test lets the slider's own timer run.
 */
#include <gtest/gtest.h>

#include "support/TempHome.h"
#include "ui/MouseDriver.h"
#include "ui/toolkit/Check_But.h"
#include "ui/toolkit/ProgBar.h"
#include "ui/toolkit/QhsLabel.h"
#include "ui/toolkit/RateSlider.h"
#include "ui/toolkit/RenameCnt.h"
#include "ui/toolkit/SwitchLED.h"

using tessel::test::ChangeCounter;
using tessel::test::MouseDriver;

namespace
{
// Snapshots at full and half scale must have the component's size scaled and rounded, and must
// show some non-transparent pixel.
void expectDraws (juce::Component& c, const juce::String& what)
{
    for (const float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE (what + " at " + juce::String (scale));
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt ((float)c.getWidth() * scale));
        EXPECT_EQ (image.getHeight(), juce::roundToInt ((float)c.getHeight() * scale));
        EXPECT_TRUE (tessel::test::hasVisiblePixels (image));
    }
}

/** True when some pixel at or right of column x is not transparent. */
bool drawsFrom (const juce::Image& image, int x)
{
    // Clips the columns from x to the right edge; if that part is fully transparent, nothing was
    // drawn there.
    return tessel::test::hasVisiblePixels (image.getClippedImage ({x, 0, image.getWidth() - x, image.getHeight()}));
}

struct ButtonJournal : public qhsbutChangeListener
{
    // Records each button that reports, in order, so a test can check which one reported and how
    // often.
    void handleButtonChange (QhsBut* b) override { pressed.push_back (b); }
    std::vector<QhsBut*> pressed;
};
} // namespace

TEST (RateSlider, DragSetsTheValueFromThePointerWithinTheEnds)
{
    // The expected values fit (x − 18) × 1000 / 164, cut to a whole number and clamped to 0..1000.
    // For example, x 59 gives 250, x 19 gives 6.1 → 6 and x 181 gives 993.9 → 993, while -40 and
    // 400 stop at the ends.
    struct Case
    {
        int x;
        float value;
    };
    // Single-precision arithmetic: x 182 lands exactly on 1000.
    const Case cases[] = {{18, 0.0f}, {182, 1000.0f}, {100, 500.0f}, {59, 250.0f},
                          {19, 6.0f}, {181, 993.0f},  {-40, 0.0f},   {400, 1000.0f}};

    RateSlider slider;
    EXPECT_EQ (slider.getWidth(), 200);
    EXPECT_EQ (slider.getHeight(), 18);
    ChangeCounter counter (slider);
    MouseDriver mouse (slider);
    // x 90 lies between the arrows, which the other tests press at x 0 to 17 and 183 to 199, so
    // this press starts a drag instead of stepping.
    mouse.press (90, 9);

    for (const auto& c : cases)
    {
        mouse.drag (c.x, 9);
        EXPECT_EQ (slider.value, c.value) << "x " << c.x;
    }

    // Every drag event reports, changed value or not, and the release reports nothing.
    mouse.drag (400, 9);
    slider.dispatchPendingMessages();
    // Read after dispatching, so the release is measured against every report the drags produced.
    const auto reported = counter.count;
    EXPECT_GE (reported, 1);
    mouse.release (400, 9);
    slider.dispatchPendingMessages();
    EXPECT_EQ (counter.count, reported);
}

namespace
{
/** A RateSlider whose arrows are timed by a clock the test moves. */
struct ClockedSlider
{
    // The slider asks this function for the time, so it sees only nowMs and the tests choose every
    // instant.
    ClockedSlider() { slider.millisecondCounter = [this] { return nowMs; }; }

    /** Moves the clock to the given time after the press and lets the tick run once. */
    void tickAt (juce::uint32 msAfterPress)
    {
        // Unsigned addition wraps modulo 2^32, so any time more than 4096 ms after the press lies
        // past the counter's wrap.
        nowMs = pressMs + msAfterPress;
        slider.timerCallback();
    }

    void press (int x)
    {
        nowMs = pressMs;
        mouse.press (x, 9);
    }

    void releaseAt (juce::uint32 msAfterPress, int x)
    {
        nowMs = pressMs + msAfterPress;
        mouse.release (x, 9);
    }

    RateSlider slider;
    MouseDriver mouse { slider };
    // 0xfffff000 is 4096 ms below the wrap; of the times these tests use, only the minute in the
    // end test crosses it.
    juce::uint32 pressMs = 0xfffff000; // just before the counter wraps around
    juce::uint32 nowMs = 0;
};
} // namespace

TEST (RateSlider, ArrowsStepOnceForEveryFullHundredMillisecondsHeld)
{
    struct Case
    {
        const char* what;
        std::vector<juce::uint32> ticks; // times of the ticks after the press
        juce::uint32 releaseMs;
        int steps;
    };

    // The expected steps are the held time in whole hundreds of milliseconds, whatever ticks came.
    // Held 350 ms gives 3 steps with one tick at 340, with many ticks, or with none after 290;
    // held 1 s with no tick gives 10. The release takes any steps still due.
    const Case cases[] = {
        { "a 50 ms press", { 10, 20, 30, 40, 50 }, 50, 0 },
        { "a tick that comes early after the press", { 1, 2, 99 }, 99, 0 },
        { "held exactly 100 ms", { 10, 100 }, 100, 1 },
        { "held 350 ms, ticking all along", { 10, 99, 100, 101, 150, 199, 200, 250, 299, 300, 350 }, 350, 3 },
        { "held 350 ms, the tick late", { 340 }, 350, 3 },
        { "held 350 ms, no tick after 290 ms", { 100, 290 }, 350, 3 },
        { "held 1 s without any tick", {}, 1000, 10 },
    };

    for (const int direction : { 1, -1 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (direction > 0 ? " on the plus arrow" : " on the minus arrow"));
            ClockedSlider s;
            s.slider.value = 500.0f;
            ChangeCounter counter (s.slider);
            // x 190 presses the plus arrow and x 5 the minus arrow.
            const int x = direction > 0 ? 190 : 5;

            s.press (x);
            EXPECT_EQ (direction > 0 ? s.slider.isPlusHeld() : s.slider.isMinusHeld(), true);
            EXPECT_EQ (s.slider.value, 500.0f); // the press alone changes nothing

            for (const auto t : c.ticks)
                s.tickAt (t);

            s.releaseAt (c.releaseMs, x);
            // Each step moves the value by 1 from 500.
            EXPECT_EQ (s.slider.value, 500.0f + (float) (direction * c.steps));

            s.slider.dispatchPendingMessages();
            // The slider reports when, and only when, some step was taken.
            EXPECT_EQ (counter.count > 0, c.steps > 0);

            // After the release the arrow is let go: time and ticks change nothing more.
            EXPECT_FALSE (s.slider.isPlusHeld() || s.slider.isMinusHeld());
            // A tick a second after the release finds no arrow held and leaves the value as it
            // was.
            s.tickAt (c.releaseMs + 1000);
            EXPECT_EQ (s.slider.value, 500.0f + (float) (direction * c.steps));
        }
    }
}

TEST (RateSlider, HeldArrowsStopAtTheEnds)
{
    struct Case
    {
        int x;
        float start;
        juce::uint32 heldMs;
        float end;
    };

    // Each case must end at the given value however many steps the held time allows: from 1, the
    // minus arrow reaches 0 in the first 100 ms and stays there for the rest of 300 ms.
    const Case cases[] = {
        { 17, 1.0f, 300, 0.0f },       // minus: 1, 0, then stays at 0
        { 0, 0.0f, 200, 0.0f },
        { 199, 999.0f, 300, 1000.0f }, // plus: stays at the maximum
        { 183, 1000.0f, 500, 1000.0f },
        { 183, 998.0f, 60000, 1000.0f }, // a minute without a tick: no more than the maximum
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("press at x " + juce::String (c.x) + " from " + juce::String (c.start));
        ClockedSlider s;
        s.slider.value = c.start;
        s.press (c.x);
        // A single tick at the held time must catch up on every step due and stop at the end.
        s.tickAt (c.heldMs);
        EXPECT_EQ (s.slider.value, c.end);
        s.releaseAt (c.heldMs, c.x);
        EXPECT_EQ (s.slider.value, c.end);
    }
}

TEST (RateSlider, TheSlidersOwnTickTakesTheStepsDue)
{
    // Nothing but the slider's periodic tick runs here: the clock says 250 ms have passed since the press.
    ClockedSlider s;
    // Two 100 ms steps are due at 250 ms, so the value must reach 12 with no tickAt call; the loop
    // waits for the slider's own timer.
    s.slider.value = 10.0f;
    s.press (183);
    s.nowMs = s.pressMs + 250;
    EXPECT_TRUE (tessel::test::runMessageLoopUntil ([&] { return s.slider.value == 12.0f; }));
    // The release adds nothing, because the steps due were already taken.
    s.releaseAt (250, 183);
    EXPECT_EQ (s.slider.value, 12.0f);
}

TEST (Check_But, EveryPressTogglesAndReports)
{
    Check_But box;
    EXPECT_EQ (box.getWidth(), 30);
    EXPECT_EQ (box.getHeight(), 30);
    ChangeCounter counter (box);
    MouseDriver mouse (box);

    // The box toggles on the press itself, with any button, and shows pressed until the release;
    // the report arrives once messages are dispatched.
    mouse.press (5, 5, MouseDriver::right()); // any button
    EXPECT_TRUE (box.isPressed());
    EXPECT_TRUE (box.checked);
    mouse.release (5, 5);
    EXPECT_FALSE (box.isPressed());
    box.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);

    // A full left click toggles back and reports a second time.
    mouse.click (5, 5);
    box.dispatchPendingMessages();
    EXPECT_FALSE (box.checked);
    EXPECT_EQ (counter.count, 2);
}

TEST (Check_But, LabelIsDrawnByTheBoxOrByItsParentNeverBoth)
{
    Check_But box;
    box.label = "MIDI Clock";
    box.labelColour = juce::Colours::white;
    // At (40, 20) and 30 wide, the box's right edge is at x 70, where the checked strip of the
    // parent image starts.
    box.setTopLeftPosition (40, 20);

    juce::Image parentImage (juce::Image::ARGB, 400, 60, true);
    {
        juce::Graphics g (parentImage);
        box.drawLabelInParent (g);
    }
    EXPECT_TRUE (tessel::test::hasVisiblePixels (parentImage.getClippedImage ({70, 20, 300, 15})));

    // With drawLabelSelf set, drawing into the parent must leave the parent's image fully
    // transparent.
    box.drawLabelSelf = true;
    juce::Image untouched (juce::Image::ARGB, 400, 60, true);
    {
        juce::Graphics g (untouched);
        box.drawLabelInParent (g);
    }
    EXPECT_FALSE (tessel::test::hasVisiblePixels (untouched));

    // Widened so the label the box now draws itself has room.
    box.setSize (200, 30);
    expectDraws (box, "box with its own label");
}

TEST (SwitchLED, EveryPressTogglesAndReports)
{
    SwitchLED led;
    led.label = "Use Loaded Data";
    // 160 by 18 leaves room right of the 14-pixel LED for the label.
    led.setSize (160, 18);
    ChangeCounter counter (led);
    MouseDriver mouse (led);

    // A click with either button toggles isOn and reports once.
    mouse.click (3, 3);
    led.dispatchPendingMessages();
    EXPECT_TRUE (led.isOn);
    EXPECT_EQ (counter.count, 1);

    mouse.click (100, 10, MouseDriver::right());
    led.dispatchPendingMessages();
    EXPECT_FALSE (led.isOn);
    EXPECT_EQ (counter.count, 2);

    expectDraws (led, "switch");

    // Without a label only the LED (14 pixels wide) is drawn.
    led.label = {};
    for (const bool on : {false, true})
    {
        // Both states must draw the LED and nothing from x 14 on.
        led.isOn = on;
        const auto image = led.createComponentSnapshot (led.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (tessel::test::hasVisiblePixels (image));
        EXPECT_FALSE (drawsFrom (image, 14));
    }
}

TEST (QhsLabel, PressReportsOnlyStrictlyInside)
{
    struct Case
    {
        int x, y;
        bool reports;
    };
    // Only points strictly inside report: x 1 to 99 and y 1 to 19 in a 100 by 20 label. The edges
    // at x 0 and 100, y 0 and 20, and points outside do not.
    const Case cases[] = {{1, 1, true},   {50, 10, true},   {99, 19, true},  {0, 10, false},
                          {50, 0, false}, {100, 10, false}, {50, 20, false}, {-3, 5, false}};

    QhsLabel label;
    label.setSize (100, 20);

    for (const auto& c : cases)
    {
        // A fresh counter per case, so each press is counted on its own.
        ChangeCounter counter (label);
        MouseDriver (label).press (c.x, c.y);
        label.dispatchPendingMessages();
        EXPECT_EQ (counter.count, c.reports ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST (QhsLabel, DrawsEveryFrameMode)
{
    QhsLabel label;
    label.setSize (120, 20);
    label.text = "Chan: 1";
    label.fillColour = juce::Colour (0xff202020);
    label.frameColour = juce::Colour (0xff808080);

    // Frame modes 0, 1 and 2 must each draw at both scales.
    for (const int mode : {0, 1, 2})
    {
        label.frameMode = mode;
        expectDraws (label, "frame mode " + juce::String (mode));
    }

    // A filled label fills its corner; a framed one draws its frame colour there.
    label.frameMode = 1;
    // (119, 19) is the bottom right corner pixel: mode 1 paints it with the fill colour and mode 2
    // with the frame colour.
    EXPECT_EQ (label.createComponentSnapshot (label.getLocalBounds()).getPixelAt (119, 19), juce::Colour (0xff202020));
    label.frameMode = 2;
    EXPECT_EQ (label.createComponentSnapshot (label.getLocalBounds()).getPixelAt (119, 19), juce::Colour (0xff808080));
}

TEST (ProgBar, BuildsItsBoxCentredAndFillsThreePixelsPerProgram)
{
    // The overlay covers the whole 1191 by 700 area it is given and places its box inside it.
    ProgBar overlay (1191, 700);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 1191, 700));
    EXPECT_EQ (overlay.boxX, 395);
    EXPECT_EQ (overlay.boxY, 330);
    // The track is 384 wide, room for 128 programs at 3 pixels each; the fill starts empty at the
    // track's left edge.
    EXPECT_EQ (overlay.track->getBounds(), juce::Rectangle<int> (395, 330, 384, 24));
    EXPECT_EQ (overlay.fill->getBounds(), juce::Rectangle<int> (395, 330, 0, 24));
    EXPECT_EQ (overlay.label->getBounds(), juce::Rectangle<int> (395, 370, 88, 24));
    // The label shows "-" until the first progress is shown.
    EXPECT_EQ (overlay.label->getText(), "-");
    EXPECT_EQ (overlay.cancelButton->getBounds(), juce::Rectangle<int> (714, 370, 60, 24));
    EXPECT_EQ (overlay.cancelButton->buttonId, 999);
    EXPECT_EQ (overlay.cancelButton->Style, 140);

    struct Case
    {
        int bank, program;
        const char* text;
        int fill;
    };
    // The text is the bank name (U1 to U4, F1 to F4) and the program number plus one, without
    // padding. The fill is 3 × program wide, so 4 gives 12, 63 gives 189 and 127 gives 381.
    // Program 300 still prints U1:301, but its fill stops at 381.
    const Case cases[] = {
        {1, 4, "U2:5", 12}, {2, 0, "U3:1", 0}, {2, 127, "U3:128", 381}, {5, 63, "F2:64", 189}, {0, 300, "U1:301", 381}};

    for (const auto& c : cases)
    {
        overlay.showProgress (c.bank, c.program);
        EXPECT_EQ (overlay.label->getText(), c.text);
        // The label and the overlay's own text field carry the same string.
        EXPECT_EQ (overlay.text, c.text);
        EXPECT_EQ (overlay.fill->getBounds(), juce::Rectangle<int> (395, 330, c.fill, 24));
    }

    expectDraws (overlay, "progress overlay");
}

TEST (ProgBar, CancelReportsThroughItsButton)
{
    ProgBar overlay (800, 600);
    ButtonJournal journal;
    // The journal listens on the QhsBut, not on the child button the mouse presses.
    overlay.cancelButton->addListener (&journal);

    MouseDriver mouse (*overlay.cancelButton->getChildButton());
    // A click at (30, 12) in the child button must reach the journal as exactly one report from
    // the cancel QhsBut.
    mouse.click (30, 12);
    EXPECT_EQ (journal.pressed, std::vector<QhsBut*>{overlay.cancelButton.get()});
}

TEST (RenameCnt, FieldTakesAtMostSixteenCharacters)
{
    RenameCnt field;
    field.setBounds (0, 0, 180, 43);
    // A name longer than 16 characters, trailing spaces included, is cut to its first 16
    // characters in the editor.
    field.buildRenameField ("A Very Long Program Name   ");

    ASSERT_NE (field.nameEditor, nullptr);
    EXPECT_EQ (field.getNumChildComponents(), 3);
    // The first two of the three children are the OK and Cancel buttons.
    EXPECT_EQ (field.getChildComponent (0), field.okButton);
    EXPECT_EQ (field.getChildComponent (1), field.cancelButton);
    EXPECT_EQ (field.okButton->buttonId, 1111);
    EXPECT_EQ (field.cancelButton->buttonId, 1113);
    // In the 180 by 43 field, the editor spans the top 24 pixels. Below it, in an 18-pixel strip
    // from y 26, Cancel sits at the left and OK at the right (130 + 50 = 180).
    EXPECT_EQ (field.okButton->getBounds(), juce::Rectangle<int> (130, 26, 50, 18));
    EXPECT_EQ (field.cancelButton->getBounds(), juce::Rectangle<int> (0, 26, 50, 18));
    EXPECT_EQ (field.nameEditor->getBounds(), juce::Rectangle<int> (0, 0, 180, 24));

    EXPECT_EQ (field.nameEditor->getText(), "A Very Long Prog");

    field.nameEditor->setText ("Pad", false);
    field.nameEditor->moveCaretToEnd();
    // Typing past the limit keeps only what fits: "Pad" plus 13 characters of the tail makes 16.
    field.nameEditor->insertTextAtCaret (" with a much longer tail");
    EXPECT_EQ (field.nameEditor->getText().length(), 16);
    EXPECT_EQ (field.nameEditor->getText(), "Pad with a much ");

    field.nameEditor->setText ("", false);
    // Non-ASCII letters given as UTF-8 and punctuation are kept unchanged when they fit.
    field.nameEditor->insertTextAtCaret (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 / #1 ~ {x}"));
    EXPECT_EQ (field.nameEditor->getText(), juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 / #1 ~ {x}"));

    // confirmName pads a short name with spaces to 16 characters and cuts a longer one to 16.
    EXPECT_EQ (RenameCnt::confirmName ("Bass"), "Bass            ");
    EXPECT_EQ (RenameCnt::confirmName ("Seventeen chars!!"), "Seventeen chars!");

    expectDraws (field, "rename field");
}

TEST (RenameCnt, DeletesItsChildren)
{
    juce::Component::SafePointer<juce::Component> child;
    {
        RenameCnt panel;
        // Created with new and handed to the panel; the SafePointer turns null when the component
        // is deleted, so the check after the block shows that the panel deleted it.
        auto* label = new juce::Label ("x", "x");
        panel.addAndMakeVisible (label);
        child = label;
        panel.setSize (10, 10);
        // With only a label child, the panel must still draw something at both scales.
        expectDraws (panel, "empty panel");
    }
    EXPECT_EQ (child.getComponent(), nullptr);
}
