/*
 * A push button drawn from the top half of its image, with centred text and shades for hover and
 * press. The mouse handlers set isMouseOver and isPressed and repaint. A release over the button
 * sends a change message to its ChangeBroadcaster listeners.
 */
#include "library/QhBut.h"

#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/WidgetImages.h"

QhBut::QhBut (const juce::String& label, int buttonId)
    : text (label)
    , id (buttonId)
{
}

QhBut::~QhBut() = default;

void QhBut::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Rows in the image's top half; 9 when there is no image.
    const int halfHeight = image.isNull() ? 9 : image.getHeight() / 2;
    // Centres the picture: a height of 24 with imageHeight 18 gives dy 3.
    const int dy = (int) ((float) (h - imageHeight) * 0.5f);
    const juce::Colour fallback (0xffc0c3c6);

    g.setColour (juce::Colours::black);

    // The top half stretched to the button: the middle from columns 2-11, the two ends as they are.
    if (w >= 100)
    {
        WidgetImages::draw (g, image, 0, dy, w, h, 2, 0, 10, halfHeight, fallback);
        WidgetImages::draw (g, image, 0, dy, 2, h, 0, 0, 2, halfHeight, fallback);
    }
    else
    {
        // Narrow buttons take the leftmost w columns unstretched.
        WidgetImages::draw (g, image, 0, dy, w, h, 0, 0, w, halfHeight, fallback);
    }

    // The right end comes from source columns 98–99 and is drawn over the last 2 pixels.
    WidgetImages::draw (g, image, w - 2, dy, 2, h, 98, 0, 2, halfHeight, fallback);

    if (isMouseOver)
        g.fillAll (juce::Colour (0x11000000));

    if (isPressed)
        g.fillAll (juce::Colour (0x22000000));

    g.setColour (isPressed ? pressedTextColour : normalTextColour);
    g.setFont (TesselFonts::arial (fontHeight));
    g.drawText (text, 0, 0, w, h, juce::Justification::centred, false);
}

void QhBut::mouseEnter (const juce::MouseEvent&)
{
    isMouseOver = true;
    repaint();
}

void QhBut::mouseExit (const juce::MouseEvent&)
{
    isMouseOver = false;
    repaint();
}

void QhBut::mouseDown (const juce::MouseEvent&)
{
    isPressed = true;
    repaint();
}

void QhBut::mouseUp (const juce::MouseEvent& e)
{
    // A release with no press recorded here does nothing.
    if (! isPressed)
        return;

    isPressed = false;
    repaint(); // also after a release outside, so the button does not go on looking pressed

    // Edges count: x equal to the width is still over the button.
    if (e.x >= 0 && e.x <= getWidth() && e.y >= 0 && e.y <= getHeight())
        sendChangeMessage();
}
