/*
 * The library window's text button: the constructor takes its label, id and two pictures and sizes
 * it 60 by 40; a mouse press, entry and exit are each passed to every listener with the button's
 * id; paint draws the face and right end in a 24-pixel band centred in the height, with the label
 * centred over the whole button.
 */
#include "library/LibBut.h"

#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

LibBut::LibBut (const juce::String& label, int buttonId)
    : text (label)
    , id (buttonId)
    , bodyImage (TesselImages::get (TesselImages::libButBody))
    , capImage (TesselImages::get (TesselImages::libButCap))
{
    setSize (60, 40);
}

LibBut::~LibBut() = default;

void LibBut::addListener (LibButListener* listener)
{
    listeners.add (listener);
}

juce::Array<LibButListener*> LibBut::getListeners() const
{
    return listeners.getCopy();
}

void LibBut::notifyClicked()
{
    // The id is copied before the call, so every listener gets the id the button had when the
    // event came, even if an earlier listener rewrites id.
    const auto buttonId = id;
    listeners.call (*this, [this, buttonId] (LibButListener& l) { l.libButClicked (this, buttonId); });
}

void LibBut::mouseDown (const juce::MouseEvent&)
{
    notifyClicked();
}

void LibBut::mouseEnter (const juce::MouseEvent&)
{
    const auto buttonId = id;
    listeners.call (*this, [this, buttonId] (LibButListener& l) { l.libButMouseEnter (this, buttonId); });
}

void LibBut::mouseExit (const juce::MouseEvent&)
{
    const auto buttonId = id;
    listeners.call (*this, [this, buttonId] (LibButListener& l) { l.libButMouseExit (this, buttonId); });
}

void LibBut::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Centres the 24-pixel band: a 40-pixel button gives y0 = 8, the 34-pixel buttons of the
    // library page give y0 = 5.
    const int y0 = (h - 24) / 2;

    // The face is always 100 pixels wide: a wider button shows a gap before its right end.
    g.setColour (juce::Colours::black);
    WidgetImages::drawWhole (g, bodyImage, 0, y0, 100, 24, juce::Colour (0xff3a3d43));
    // The right end sits on the button's last 5 pixels: for a 100-pixel button it covers the
    // face's last 5 pixels.
    WidgetImages::drawWhole (g, capImage, w - 5, y0, 5, 24, juce::Colour (0xff3a3d43));

    if (text.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfff7f7f7));
        g.setFont (TesselFonts::arial (fontHeight));
        // The label is centred in the whole bounds, not the band, and shortened with an ellipsis
        // when it does not fit.
        g.drawText (text, 0, 0, w, h, juce::Justification::centred, true);
    }
}
