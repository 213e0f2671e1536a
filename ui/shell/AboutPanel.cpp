/*
 * Implements the about overlay. The constructor loads the two embedded pictures and uses the
 * system millisecond counter when no clock is given. startAutoClose records the opening time and
 * starts a periodic tick. timerCallback compares the elapsed clock time with the limit and, once
 * it is reached, stops, sets closeRequestedByTimer and sends a change message. A click sends the
 * same message without setting that flag, which is how the owner tells the two cases apart.
 */
#include "ui/shell/AboutPanel.h"

#include "ui/toolkit/TesselFonts.h"

#include "BinaryData.h"

AboutPanel::AboutPanel (std::function<juce::uint32()> clock)
    : millisecondCounter (std::move (clock))
{
    // Calling an empty std::function throws, so a missing clock is replaced before startAutoClose
    // or timerCallback can call it.
    if (! millisecondCounter)
        millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };

    mainPicture = juce::ImageCache::getFromMemory (BinaryData::AboutMain_png, BinaryData::AboutMain_pngSize);
    secondPicture = juce::ImageCache::getFromMemory (BinaryData::AboutKeys_png, BinaryData::AboutKeys_pngSize);
}

AboutPanel::~AboutPanel()
{
    stopTimer();
}

juce::String AboutPanel::versionText()
{
    return juce::String ("Version: ") + "3.0.0" + " - Dec 20, 2023";
}

void AboutPanel::startAutoClose (int milliseconds)
{
    // autoClose stays false and no timer is started.
    if (milliseconds <= 0)
        return;

    autoClose = true;
    autoCloseMs = milliseconds;
    openedAt = millisecondCounter();
    // The tick only decides how late the close may come. For example, opened at counter 1000 with
    // 3000 ms, ticks before 4000 return early and the first tick at or after 4000 closes.
    startTimer (tickMs);
}

void AboutPanel::timerCallback()
{
    // A tick after the close has already happened only stops the timer.
    if (! autoClose)
    {
        stopTimer();
        return;
    }

    // Elapsed time, not the number of ticks, decides; the subtraction stays right across the counter's wrap.
    if ((juce::uint32) (millisecondCounter() - openedAt) < (juce::uint32) autoCloseMs)
        return;

    autoClose = false;
    stopTimer();
    // Set before the message is sent, so the owner sees it as set when it handles that message.
    closeRequestedByTimer = true;
    sendChangeMessage();
}

void AboutPanel::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void AboutPanel::paint (juce::Graphics& g)
{
    // A translucent fill, so the editor stays visible but dimmed underneath.
    g.fillAll (juce::Colour (0x66050520));

    g.setColour (juce::Colour (0xff000000));
    g.drawImage (mainPicture, pictureX, pictureY, pictureWidth, pictureHeight, 0, 0, mainPicture.getWidth(),
                 mainPicture.getHeight());

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (TesselFonts::arial (15.0f));
    g.drawText (versionText(), 401, 210, 200, 30, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff000000));
    g.drawImage (secondPicture, 399, 400, 389, 162, 0, 0, secondPicture.getWidth(), secondPicture.getHeight());
}
