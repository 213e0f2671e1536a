#include "ui/toolkit/WinMovCan.h"

#include "ui/toolkit/TesselImages.h"

WinMovCan::WinMovCan()
    : buttonImage (TesselImages::get (TesselImages::winButtons))
    , hoverImage (TesselImages::get (TesselImages::winButtonsHover))
{
}

WinMovCan::~WinMovCan() = default;

void WinMovCan::addListener (winToolListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void WinMovCan::sendCommand (int command)
{
    // A listener may hide or delete the window that holds this button; nothing of it is touched then.
    juce::Component::SafePointer<WinMovCan> self (this);

    for (int i = listeners.size(); --i >= 0;)
    {
        if (self == nullptr)
            return;

        if (i < listeners.size())
            listeners.getUnchecked (i)->windowToolClicked (this, command);
    }
}

void WinMovCan::mouseMove (const juce::MouseEvent&)
{
    if (!hovered)
    {
        hovered = true;
        repaint();
    }
}

void WinMovCan::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void WinMovCan::mouseUp (const juce::MouseEvent&)
{
    // Delivered for every press on the button, also when released outside it.
    sendCommand (closeCommand);
}

void WinMovCan::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    g.drawImage (buttonImage, 0, 2, 16, 17, 0, 0, 16, 17);

    if (hovered)
        g.drawImage (hoverImage, 0, 2, 16, 17, 0, 0, 16, 17);
}
