/*
 * Builds a dimming overlay over its owner with a centred progress box, then updates that box as
 * programs arrive. The constructor places the track, the fill, the label and the cancel button
 * relative to boxX and boxY. showProgress rewrites the label and widens the fill over the track.
 * paint dims the owner and draws dark rounded backings behind the track and the label.
 */
#include "ui/toolkit/ProgBar.h"

#include "ui/toolkit/TesselFonts.h"

ProgBar::ProgBar (int ownerWidth, int ownerHeight)
{
    // Integer halving centres the 400 by 40 box: an 800 by 600 owner gives boxX 200 and boxY 280.
    boxX = (ownerWidth - boxWidth) / 2;
    boxY = (ownerHeight - boxHeight) / 2;

    track = std::make_unique<juce::TextButton> (juce::String());
    track->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff767681));
    track->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9b9ba6));
    track->setBounds (boxX, boxY, 384, 24);
    track->setWantsKeyboardFocus (false);
    addAndMakeVisible (*track);

    fill = std::make_unique<juce::TextButton> (juce::String());
    fill->setConnectedEdges (juce::Button::ConnectedOnRight);
    fill->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff37a6c8));
    fill->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff113f48));
    // The fill starts zero wide at the track's left edge and only grows to the right from there.
    fill->setBounds (boxX, boxY, 0, 24);
    fill->setWantsKeyboardFocus (false);
    addAndMakeVisible (*fill);

    label = std::make_unique<juce::Label> ("-", "-");
    label->setFont (TesselFonts::arial (18.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    label->setBounds (boxX, boxY + 40, 88, 24);
    addAndMakeVisible (*label);

    cancelButton = std::make_unique<QhsBut> ("CANCEL", 999, 140);
    cancelButton->setupButton (boxX + 319, boxY + 40, 60, 24, true);
    addAndMakeVisible (*cancelButton);

    setBounds (0, 0, ownerWidth, ownerHeight);
}

ProgBar::~ProgBar()
{
    // The children go before the overlay itself.
    cancelButton.reset();
    label.reset();
    fill.reset();
    track.reset();
}

juce::String ProgBar::progressText (int bank, int program)
{
    // Banks 0-3 become U1-U4 and banks above 3 become F1 onward: bank 0, program 0 gives "U1:1",
    // and bank 5, program 9 gives "F2:10".
    const auto bankPart = bank > 3 ? "F" + juce::String (bank - 3) : "U" + juce::String (bank + 1);
    return bankPart + ":" + juce::String (program + 1);
}

void ProgBar::showProgress (int bank, int program)
{
    text = progressText (bank, program);
    // Clamping keeps the fill inside the track: 127 gives 381 of its 384 pixels, while 200 counts
    // as 127 and -5 as 0.
    value = juce::jlimit (lowestValue, highestValue, program);
    label->setText (text, juce::dontSendNotification);
    fill->setSize (3 * value, 24);
}

void ProgBar::paint (juce::Graphics& g)
{
    // The translucent fill dims the whole owner area first, so the dark backings drawn next sit on
    // top of it.
    g.fillAll (juce::Colour (0x66000000));
    g.setColour (juce::Colour (0xff050606));
    g.fillRoundedRectangle (track->getBounds().toFloat().withSize (384.0f, 24.0f), 10.0f);
    g.fillRoundedRectangle (label->getBounds().toFloat(), 5.0f);
}
