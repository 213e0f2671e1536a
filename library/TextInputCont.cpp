/*
 * Builds the question box, fills it through setupBox, lays it out by width in resized, and turns
 * an answer button press into one of three listener calls that carry the stored contexts. The
 * category field is not a component: categoryBox is a rectangle that resized and paint centre,
 * paint draws, mouseDown hit-tests and a popup menu updates. categoryShown switches all of this on
 * or off.
 */
#include "library/TextInputCont.h"

#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "model/ProgramCategoryNames.h"
#include "ui/toolkit/TesselFonts.h"

TextInputCont::TextInputCont()
{
    for (auto* button : {&answer1Button, &answer2Button, &answer3Button})
    {
        addChildComponent (button);
        button->addListener (this);
    }

    textField.setMultiLine (false, true);
    textField.setReturnKeyStartsNewLine (false);
    textField.setReadOnly (false);
    textField.setCaretVisible (true);
    textField.setScrollbarsShown (true);
    textField.setPopupMenuEnabled (true);
    textField.setFont (TesselFonts::arial (16.0f));
    addAndMakeVisible (textField);

    messageLabel.setFont (TesselFonts::arial (24.0f));
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setEditable (false);
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (messageLabel);

    answer1Button.setVisible (true);
    setSize (600, 400);
}

TextInputCont::~TextInputCont()
{
    // Children go from the last added to the first.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);
}

void TextInputCont::addListener (textmsgListener* listener)
{
    listeners.add (listener);
}

juce::String TextInputCont::categoryNameFor (int category)
{
    return ProgramCategoryNames::nameFor (category);
}

void TextInputCont::setupBox (const juce::String& title, const juce::String& text, const juce::String& answer3Label,
                              const juce::String& answer1Label, const juce::String& answer2Label, int category,
                              int newContextA, int newContextB)
{
    messageLabel.setText (title, juce::dontSendNotification);
    textField.setText (text, false);

    contextA = newContextA;
    contextB = newContextB;
    categoryIndex = category;
    categoryShown = category >= 0;

    if (categoryShown)
        categoryName = categoryNameFor (category);

    // Pairs each button with its label so that one loop shows or hides all three. An empty label
    // hides its button, and resized below then places the buttons according to which ones are
    // visible.
    const std::pair<LibBut*, const juce::String*> labels[] = {
        {&answer3Button, &answer3Label}, {&answer1Button, &answer1Label}, {&answer2Button, &answer2Label}};

    for (const auto& [button, label] : labels)
    {
        if (label->isNotEmpty())
        {
            button->text = *label;
            button->setVisible (true);
            button->repaint();
        }
        else
        {
            button->setVisible (false);
        }
    }

    // Called directly because the size has not changed, yet the layout depends on categoryShown
    // and on which buttons are visible.
    resized();
    repaint();
}

void TextInputCont::libButClicked (LibBut*, int id)
{
    // Maps the button id to 1, 2 or 3. Any other id returns before a listener is called.
    int answer = 0;

    if (id == libButOk)
        answer = 1;
    else if (id == libButNo)
        answer = 2;
    else if (id == libButCancel)
        answer = 3;
    else
        return;

    // Copied so that the lambda carries the values taken at the click, even if a listener calls
    // setupBox and changes the contexts before later listeners are called.
    const auto a = contextA;
    const auto b = contextB;

    listeners.call (*this, [answer, a, b] (textmsgListener& listener) {
        if (answer == 1)
            listener.textAnswer1 (a, b);
        else if (answer == 2)
            listener.textAnswer2 (a, b);
        else
            listener.textAnswer3 (a, b);
    });
}

void TextInputCont::resized()
{
    const int w = getWidth();
    // In a 600-wide box the field sits at x 160, 280 wide.
    textField.setBounds ((w - 280) / 2, 64, 280, 24);

    int row = 116;

    // The category field sits at y 94, so the buttons move down from y 116 to y 136 to clear it.
    if (categoryShown)
    {
        categoryBox.setY (94);
        categoryBox.setWidth (280);
        row = 136;
    }

    messageLabel.setBounds (20, 24, w - 40, 30);

    // Three buttons 100 wide with 20 between them span 340, so at width 600 they start at 130, 250
    // and 370. Otherwise only answer1Button and answer3Button are placed, spanning 220 from x 190.
    if (answer2Button.isVisible())
    {
        answer1Button.setBounds ((w - 340) / 2, row, 100, 34);
        answer2Button.setBounds ((w - 340) / 2 + 120, row, 100, 34);
        answer3Button.setBounds ((w - 340) / 2 + 240, row, 100, 34);
    }
    else
    {
        answer1Button.setBounds ((w - 220) / 2, row, 100, 34);
        answer3Button.setBounds ((w - 220) / 2 + 120, row, 100, 34);
    }

    for (auto* button : {&answer1Button, &answer2Button, &answer3Button})
        button->repaint();

    // Centred here as well as in paint, so that a click before the first paint tests the right place.
    categoryBox.setX ((w - categoryBox.getWidth()) / 2);
}

void TextInputCont::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (! categoryShown)
        return;

    // Recentred for the current width before the dark box is drawn and the category name is
    // centred in it.
    categoryBox.setX ((getWidth() - categoryBox.getWidth()) / 2);
    g.setColour (juce::Colour (0xff272527));
    g.fillRect (categoryBox);
    g.setColour (juce::Colour (0xfff2f0f0));
    g.setFont (TesselFonts::arial (categoryFontHeight));
    g.drawText (categoryName, categoryBox, juce::Justification::centred, true);
}

void TextInputCont::mouseDown (const juce::MouseEvent& e)
{
    if (! categoryShown)
        return;

    const auto& box = categoryBox;

    // Strictly inside: a press on the edge does not open the menu.
    if (! (e.x > box.getX() && e.x < box.getRight() && e.y > box.getY() && e.y < box.getBottom()))
        return;

    // Declared before the menu so that it outlives it.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel.get());

    for (int i = 0; i < ProgramCategoryNames::count; ++i)
        menu.addItem (i + 1, ProgramCategoryNames::nameFor (i), true, false);

    // showMenu returns only with the chosen item, so the box may have been deleted while the menu
    // was open. The SafePointer is then null and no member is touched.
    juce::Component::SafePointer<TextInputCont> self (this);
    const auto result
        = ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&textField));

    if (self == nullptr)
        return;

    // Item ids are the category plus 1, so 0 (menu dismissed) and out-of-range results change
    // nothing. Only the category rectangle is repainted.
    if (result > 0 && result <= ProgramCategoryNames::count)
    {
        categoryIndex = result - 1;
        categoryName = categoryNameFor (categoryIndex);
        repaint (categoryBox);
    }
}
