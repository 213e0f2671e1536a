// The library window's small widgets: the text button, the category panel with its buttons and labels,
// and the text and question box.

#include <gtest/gtest.h>

#include "library/LibraryTestSupport.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"

#include "library/CatContainer.h"
#include "library/LibBut.h"
#include "library/TextInputCont.h"

using tessel::test::MouseDriver;
using tessel::test::ScriptedChooser;

namespace
{
// Each callback is stored as its kind and id, such as "click 1209", together with the button that
// sent it. When a shared order vector is given, the journal also appends its tag there, so a test
// can see the order in which several journals were called.
struct ButtonJournal : public LibButListener
{
    explicit ButtonJournal (std::vector<juce::String>* order = nullptr, juce::String tag = {})
        : callOrder (order)
        , name (std::move (tag))
    {
    }

    void libButClicked (LibBut* source, int id) override { record ("click", source, id); }
    void libButMouseEnter (LibBut* source, int id) override { record ("enter", source, id); }
    void libButMouseExit (LibBut* source, int id) override { record ("exit", source, id); }

    // All three callbacks pass through here, so events, sources and the shared order grow
    // together, one entry per call.
    void record (const juce::String& what, LibBut* source, int id)
    {
        events.add (what + " " + juce::String (id));
        sources.push_back (source);

        if (callOrder != nullptr)
            callOrder->push_back (name);
    }

    juce::StringArray events;
    std::vector<LibBut*> sources;
    std::vector<juce::String>* callOrder = nullptr;
    juce::String name;
};

// Indices are kept in arrival order and duplicates are not dropped, so a listener that was
// registered twice and heard twice would show each index doubled.
struct CategoryJournal : public CatListener
{
    void categorySelected (int index) override { chosen.push_back (index); }
    std::vector<int> chosen;
};

// The answer number comes first, then both context values, so one string such as "1 256 5" shows
// which answer arrived and with which contexts.
struct AnswerJournal : public textmsgListener
{
    void textAnswer1 (int a, int b) override { answers.add ("1 " + juce::String (a) + " " + juce::String (b)); }
    void textAnswer2 (int a, int b) override { answers.add ("2 " + juce::String (a) + " " + juce::String (b)); }
    void textAnswer3 (int a, int b) override { answers.add ("3 " + juce::String (a) + " " + juce::String (b)); }
    juce::StringArray answers;
};

// Returns true when every pixel of column x has zero alpha, so a column the button never painted
// counts as a gap. x must lie inside the image width.
bool columnIsClear (const juce::Image& image, int x)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() != 0)
            return false;

    return true;
}

/** A page-sized parent for the box, so it is drawn as the pages show it. */
struct PageWithBox
{
    // The box fills the whole 1000 by 528 page, which gives the positions the layout cases expect.
    // The journal is registered here, so every answer from the box reaches it.
    PageWithBox()
    {
        page.setSize (1000, 528);
        page.addAndMakeVisible (box);
        box.setBounds (page.getLocalBounds());
        box.addListener (&journal);
    }

    juce::Component page;
    TextInputCont box;
    AnswerJournal journal;
};
} // namespace

//==============================================================================
TEST (LibBut, ActsWhenTheMouseGoesDownAndTellsEachListenerOnce)
{
    // Both journals write their tags into this vector, which shows the order in which the button
    // calls its listeners.
    std::vector<juce::String> order;
    ButtonJournal first (&order, "first"), second (&order, "second");

    // A new button is expected to be 60 by 40, with a 12-point font and no help text.
    LibBut button ("SAVE", libButSave);
    EXPECT_EQ (button.getWidth(), 60);
    EXPECT_EQ (button.getHeight(), 40);
    EXPECT_EQ (button.fontHeight, 12.0f);
    EXPECT_TRUE (button.helpText.isEmpty());

    button.addListener (&first);
    button.addListener (&second);
    // Adding first a second time still leaves two listeners, so the button keeps one entry per
    // distinct listener.
    button.addListener (&first);
    EXPECT_EQ (button.getListeners().size(), 2);

    MouseDriver mouse (button);
    // A press alone is enough to click. The expected order, second before first, shows that
    // listeners are called from the last one added back to the first.
    mouse.press (10, 10);
    EXPECT_EQ (first.events, juce::StringArray ("click 1209"));
    EXPECT_EQ (order, (std::vector<juce::String> {"second", "first"}));

    mouse.release (500, 500); // released far outside: the click has already counted
    EXPECT_EQ (first.events.size(), 1);
    EXPECT_EQ (first.sources.front(), &button);

    // Enter and exit reach every listener with the button's current id. The check below uses the
    // second journal, which also holds the earlier click.
    button.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, &button, &button, juce::Time(), {}, juce::Time(), 1, false));
    button.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &button, &button, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (second.events, juce::StringArray ({"click 1209", "enter 1209", "exit 1209"}));

    // The id is read at the time of the call: a relabelled button reports its new id.
    button.id = libButOk;
    // Calling notifyClicked without any mouse event still reaches the listeners, with the id the
    // button holds at that moment.
    button.notifyClicked();
    EXPECT_EQ (first.events.strings.getLast(), "click 1201");
}

TEST (LibBut, AWideButtonShowsAGapBeforeItsRightEnd)
{
    struct Case
    {
        int width;
        bool gap;
    };
    // The probed column lies midway between x 100 and the button's right end less 5. For width 140
    // that is (100 + 135) / 2 = 117, which is blank. For width 100 it is 97 and for width 105 it
    // is 100, and both are painted.
    const Case cases[] = {{100, false}, {105, false}, {140, true}};

    for (const auto& c : cases)
    {
        LibBut button ({}, libButDone);
        button.setSize (c.width, 34);
        const auto image = button.createComponentSnapshot (button.getLocalBounds());

        // Column 50 and the column 3 pixels before the right end must be painted at every width,
        // so a blank middle column is a real gap and not an empty image.
        EXPECT_FALSE (columnIsClear (image, 50)) << c.width;
        EXPECT_FALSE (columnIsClear (image, c.width - 3)) << c.width;
        EXPECT_EQ (columnIsClear (image, (100 + c.width - 5) / 2), c.gap) << c.width;
    }
}

//==============================================================================
TEST (CatContainer, ButtonsAndLabelsStandInTheirGrid)
{
    // There are 27 buttons and 27 count labels, indexed 0 to 26, and each button's id equals its
    // index.
    CatContainer panel;
    ASSERT_EQ (panel.buttons.size(), 27);
    ASSERT_EQ (panel.countLabels.size(), 27);

    struct Case
    {
        int index;
        int x, y;
        const char* text;
    };
    // Buttons sit in four columns 110 pixels apart and in rows 46 pixels apart, which is button 18
    // plus label 18 plus 10. Index 13 is row 3, column 1, at (110, 138). Index 26 breaks the
    // pattern and sits in column 3 at 330 instead of 220.
    const Case cases[] = {{0, 0, 0, "-----"},         {1, 110, 0, "KEYS"},           {3, 330, 0, "STRINGS"},
                          {5, 110, 46, "BRIGHT LEAD"}, {13, 110, 138, "INSTRUMENTS"}, {23, 330, 230, "SOUND FX"},
                          {24, 0, 276, "PADS"},       {25, 110, 276, "ARPEGGIATOR"}, {26, 330, 276, "LIST ALL"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const auto* button = panel.buttons[c.index];
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (c.x, c.y, 100, 18));
        EXPECT_EQ (button->text, c.text);
        EXPECT_EQ (button->id, c.index);
        // Each label sits directly under its button, with the same width and height, and starts
        // out empty.
        EXPECT_EQ (panel.countLabels[c.index]->getBounds(), juce::Rectangle<int> (c.x, c.y + 18, 100, 18));
        EXPECT_TRUE (panel.countLabels[c.index]->text.isEmpty());
    }

    // The third column of the last row stays empty.
    for (auto* child : panel.getChildren())
        EXPECT_FALSE (child->getBounds().intersects (juce::Rectangle<int> (220, 276, 100, 36)));
}

TEST (CatContainer, AReleasedPressChoosesItsCategory)
{
    CatContainer panel;
    CategoryJournal journal;
    panel.addListener (&journal);
    // The journal is registered twice, yet each expected entry appears once, so the panel does not
    // add a listener twice.
    panel.addListener (&journal);

    struct Case
    {
        int button;
        int releaseX, releaseY;
        bool chosen;
    };
    // A release counts from x 0 to 100 and from y 0 to 18, one pixel past the 100 by 18 button on
    // the right and bottom. A release at 101, -1 or 19 chooses nothing.
    const Case cases[] = {
        {26, 50, 9, true},  {0, 50, 9, true},   {7, 0, 0, true},     {7, 100, 18, true}, // edges count
        {7, 101, 9, false}, {7, 50, -1, false}, {12, 50, 19, false}, {7, 50, 9, true},   // the same again
    };

    std::vector<int> expected;

    for (const auto& c : cases)
    {
        auto* button = panel.buttons[c.button];
        MouseDriver mouse (*button);
        mouse.press (50, 9);
        // The press marks the button. The release clears that mark whether or not the release
        // chose a category.
        EXPECT_TRUE (button->isPressed);
        mouse.release (c.releaseX, c.releaseY);
        EXPECT_FALSE (button->isPressed); // nothing stays marked

        // The choice is checked only after the pending messages are dispatched, so it reaches the
        // listener by message and not during the release.
        button->dispatchPendingMessages(); // what the message loop does next

        if (c.chosen)
            expected.push_back (c.button);

        // The expected list grows with each chosen case, so one comparison covers every earlier
        // choice and checks that a rejected release added nothing.
        EXPECT_EQ (journal.chosen, expected) << "button " << c.button;
    }

    // A release without a press sends nothing; nor does a message from anything but a button.
    MouseDriver stray (*panel.buttons[3]);
    // This button has had no press from this driver, so its release must not choose category 3.
    stray.release (50, 9);
    panel.buttons[3]->dispatchPendingMessages();
    juce::ChangeBroadcaster other;
    // A change message from a broadcaster that is not one of the panel's buttons is ignored.
    panel.changeListenerCallback (&other);
    EXPECT_EQ (journal.chosen, expected);
}

TEST (CatContainer, Snapshot)
{
    CatContainer panel;
    panel.setSize (440, 380);

    // These are counts for the 26 categories. They add up to 59, so the last label reads "Size:
    // 59".
    const int counts[] = {3, 12, 0, 7, 1, 0, 0, 2, 5, 0, 0, 0, 0, 0, 4, 0, 9, 0, 0, 0, 1, 0, 0, 0, 15, 0};
    int total = 0;

    for (int i = 0; i < 26; ++i)
    {
        // A count of zero leaves its label empty instead of showing "0".
        panel.countLabels[i]->setText (counts[i] == 0 ? juce::String() : juce::String (counts[i]));
        total += counts[i];
    }

    panel.countLabels[26]->setText ("Size: " + juce::String (total));

    MouseDriver hover (*panel.buttons[5]);
    // Button 5 is shown hovered and button 9 pressed, so the snapshot records both states beside
    // the plain ones.
    panel.buttons[5]->isMouseOver = true;
    panel.buttons[9]->isPressed = true;

    tessel::test::writeSnapshot (panel, "library_categories");
    EXPECT_TRUE (tessel::test::snapshotFile ("library_categories").existsAsFile());
}

//==============================================================================
TEST (TextInputCont, LaysOutTwoOrThreeAnswersAndTheCategoryField)
{
    // A category of -1 asks for no category field. An empty rectangle means the expected button is
    // hidden, and then its bounds and label are not checked.
    struct Case
    {
        const char *cancel, *ok, *no;
        int category;
        juce::Rectangle<int> answer1, answer2, answer3;
        bool categoryShown;
    };
    // The box as wide as the library page, 1000 pixels.
    const Case cases[] = {
        {"CANCEL", "YES", "NO", -1, {330, 116, 100, 34}, {450, 116, 100, 34}, {570, 116, 100, 34}, false},
        {"CANCEL", "OK", "", 4, {390, 136, 100, 34}, {}, {510, 136, 100, 34}, true},
        {"", "", "OK", -1, {}, {450, 116, 100, 34}, {}, false},
        {"CANCEL", "OK", "", 30, {390, 136, 100, 34}, {}, {510, 136, 100, 34}, true},
    };

    PageWithBox page;
    auto& box = page.box;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.cancel) + "/" + c.ok + "/" + c.no);
        // The arguments are the message, the initial text, the CANCEL, OK and NO labels, the
        // category, and two context values that every answer carries back.
        box.setupBox ("Question", {}, c.cancel, c.ok, c.no, c.category, 256, 5);

        const auto expectButton = [] (LibBut& b, juce::Rectangle<int> bounds, const char* label)
        {
            EXPECT_EQ (b.isVisible(), ! bounds.isEmpty());

            if (! bounds.isEmpty())
            {
                EXPECT_EQ (b.getBounds(), bounds);
                EXPECT_EQ (b.text, label);
            }
        };

        // answer1 carries the OK label, answer2 the NO label and answer3 the CANCEL label.
        expectButton (box.answer1Button, c.answer1, c.ok);
        expectButton (box.answer2Button, c.answer2, c.no);
        expectButton (box.answer3Button, c.answer3, c.cancel);
        EXPECT_EQ (box.categoryShown, c.categoryShown);

        if (c.categoryShown)
        {
            EXPECT_EQ (box.categoryBox, juce::Rectangle<int> (360, 94, 280, 30));
            EXPECT_EQ (box.categoryName, c.category == 4 ? "Soft Lead" : "");
        }
    }

    // The text field and the message label are checked once, after all cases, because no answer
    // setup moves them.
    EXPECT_EQ (box.textField.getBounds(), juce::Rectangle<int> (360, 64, 280, 24));
    EXPECT_EQ (box.messageLabel.getBounds(), juce::Rectangle<int> (20, 24, 960, 30));
}

TEST (TextInputCont, AnswersCarryTheContextsAndLeaveTheBoxAsItIs)
{
    PageWithBox page;
    auto& box = page.box;
    AnswerJournal second;
    box.addListener (&second);
    // page.journal is now registered a second time, after the constructor's registration. Its
    // single answer per button shows the duplicate is ignored.
    box.addListener (&page.journal);

    box.setupBox ("Append Programs?", {}, "CANCEL", "YES", "NO", -1, 256, 5);

    for (auto* button : {&box.answer1Button, &box.answer2Button, &box.answer3Button})
    {
        MouseDriver mouse (*button);
        // A press alone is enough, as with any LibBut.
        mouse.press (50, 17);
    }

    // Each answer carries the context values 256 and 5 that were given to setupBox.
    EXPECT_EQ (page.journal.answers, juce::StringArray ({"1 256 5", "2 256 5", "3 256 5"}));
    EXPECT_EQ (second.answers, page.journal.answers);
    // Answering neither hides the box nor changes its message, so closing it is left to the
    // listeners.
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.messageLabel.getText(), "Append Programs?");

    // Other ids reaching the box do nothing.
    LibBut stranger ("DONE", libButDone);
    // An id that none of the box's three answer buttons carries produces no answer.
    box.libButClicked (&stranger, libButRename);
    EXPECT_EQ (page.journal.answers.size(), 3);
}

TEST (TextInputCont, TheCategoryMenuOpensOnlyStrictlyInsideItsField)
{
    ScriptedChooser chooser;
    PageWithBox page;
    auto& box = page.box;
    // The category starts at 0, and the two context values here are 1536 and 0.
    box.setupBox ("Program name:", "Lead", "CANCEL", "OK", "", 0, 1536, 0);

    MouseDriver mouse (box);

    // The field is (360, 94, 280, 30) in a 1000-pixel box.
    struct Case
    {
        int x, y;
        bool opens;
        int answer;   // the menu item chosen (0: dismissed)
        int category; // the box's category afterwards
    };
    // Points on the left edge (360), right edge (640), top (94), bottom (124) and outside all open
    // nothing. Inside, item 24 sets category 23, so item numbers run one above the index.
    // Dismissing the second menu keeps 23.
    const Case cases[] = {
        {360, 100, false, 0, 0}, {640, 100, false, 0, 0}, {500, 94, false, 0, 0},
        {500, 124, false, 0, 0}, {500, 50, false, 0, 0},  {361, 95, true, 24, 23},
        {639, 123, true, 0, 23},
    };

    for (const auto& c : cases)
    {
        const auto menusBefore = chooser.menus.size();

        // An answer is queued only for a case that should open a menu, so an unused answer cannot
        // carry over to a later case.
        if (c.opens)
            chooser.answerMenu (c.answer);

        mouse.press (c.x, c.y);
        mouse.release (c.x, c.y);
        EXPECT_EQ (chooser.menus.size(), menusBefore + (c.opens ? 1 : 0)) << c.x << "," << c.y;
        EXPECT_EQ (box.categoryIndex, c.category) << c.x << "," << c.y;
    }

    ASSERT_FALSE (chooser.menus.empty());
    // The menu lists the 26 categories, and the last entry, at index 25, is "Arpeggiator".
    EXPECT_EQ (chooser.menus.front().texts.size(), 26);
    EXPECT_EQ (chooser.menus.front().texts[25], "Arpeggiator");
    EXPECT_EQ (box.categoryName, "Sound FX");

    // Without the category field a press where it was does nothing.
    box.setupBox ("Delete?", {}, "CANCEL", "OK", "", -1, 1024, 0);
    const auto menus = chooser.menus.size();
    mouse.press (500, 110);
    EXPECT_EQ (chooser.menus.size(), menus);
}

TEST (TextInputCont, Snapshot)
{
    PageWithBox question;
    // The text field is hidden for the question snapshot, and the category field is off (-1).
    question.box.textField.setVisible (false);
    question.box.setupBox ("Save the Current Library?", {}, "CANCEL", "YES", "NO", -1, 256, 6);
    tessel::test::writeSnapshot (question.page, "library_question_box");
    EXPECT_TRUE (tessel::test::snapshotFile ("library_question_box").existsAsFile());

    PageWithBox naming;
    naming.box.setupBox ("Program name:", "Warm Pad", "CANCEL", "OK", "", 24, 1536, 0);
    tessel::test::writeSnapshot (naming.page, "library_name_box");
    EXPECT_TRUE (tessel::test::snapshotFile ("library_name_box").existsAsFile());
}
