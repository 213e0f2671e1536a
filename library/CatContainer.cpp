/*
 * Builds the library page's category panel and turns button presses into category indices. The
 * constructor makes all 27 buttons and their count labels, names, styles and places them. A press
 * reaches changeListenerCallback, which finds the pressing button's position in buttons and passes
 * that index to every CatListener through listeners. paint only fills the background. Because the
 * panel is buffered to an image, that fill is cached with the children's drawing.
 */
#include "library/CatContainer.h"

#include "model/ProgramCategoryNames.h"
#include "ui/toolkit/TesselImages.h"

CatContainer::CatContainer()
{
    setBufferedToImage (true);

    for (int i = 0; i < numButtons; ++i)
    {
        auto* button = buttons.add (new QhBut ({}, i));
        addChildComponent (button);

        auto* label = countLabels.add (new SimpleLabel());
        label->fillColour = juce::Colour (0xff373535);
        label->textColour = juce::Colour (0xffffffff);
        label->fontHeight = 12.0f;
        label->fontStyle = juce::Font::plain;
        label->justification = juce::Justification::centred;
        label->setSize (100, 20);
        addChildComponent (label);
    }

    for (int i = 0; i < numButtons; ++i)
    {
        buttons[i]->addChangeListener (this);
        // Every index, 26 included, first gets its category name; the next two lines then replace
        // the names at 0 and 26.
        buttons[i]->text = ProgramCategoryNames::nameFor (i).toUpperCase();
    }

    buttons[0]->text = "-----";
    buttons[listAllIndex]->text = "LIST ALL";

    const auto picture = TesselImages::get (TesselImages::categoryButton);

    for (int i = 0; i < numButtons; ++i)
    {
        auto* button = buttons[i];
        button->setSize (100, 18);
        button->imageHeight = 18;
        button->image = picture;
        button->normalTextColour = juce::Colour (0xff000000);
        button->pressedTextColour = juce::Colour (0xffffffff);
        button->fontHeight = 12.0f;
        button->setVisible (true);

        countLabels[i]->setSize (100, 18);
        countLabels[i]->setVisible (true);
    }

    for (int i = 0; i < numButtons; ++i)
    {
        // Grid cell from the index: button 9 lands at column 1, row 2, that is (110, 92). LIST ALL
        // would fall at (220, 276), so it is moved to x 330, the fourth column.
        const auto x = i == listAllIndex ? 330 : 110 * (i % 4);
        const auto y = i == listAllIndex ? 276 : 46 * (i / 4);
        buttons[i]->setTopLeftPosition (x, y);
        // The label goes just under its button, which is 18 high.
        countLabels[i]->setTopLeftPosition (x, y + 18);
    }
}

CatContainer::~CatContainer()
{
    // Labels first, then buttons, each the last first.
    while (! countLabels.isEmpty())
        countLabels.removeLast();

    while (! buttons.isEmpty())
        buttons.removeLast();
}

void CatContainer::addListener (CatListener* listener)
{
    listeners.add (listener);
}

void CatContainer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    int index = -1;

    // The search stops at the first match. A source that is not one of the buttons leaves index at
    // -1, and nothing is sent.
    for (int i = 0; i < buttons.size() && index < 0; ++i)
        if (static_cast<juce::ChangeBroadcaster*> (buttons[i]) == source)
            index = i;

    if (index < 0)
        return;

    listeners.call (*this, [index] (CatListener& l) { l.categorySelected (index); });
}

void CatContainer::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
}
