#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A 200-pixel millisecond bar with a minus arrow at the left and a plus arrow at the right (18 pixels
    each) around a 164-pixel track. Dragging on the track sets the value from the pointer; holding an
    arrow steps the value by one every 100 ms, the first step coming with the first tick. Every drag
    event and every step sends one change message; the owner reads `value`.

    Threads: message thread only (the timer runs there too).
*/
class RateSlider : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    /** A bar of 200 by 18 pixels at value 0 with maximum 1000. */
    RateSlider();
    ~RateSlider() override;

    /** The value, a whole number from 0 to the maximum; read and written by the owner. */
    float value = 0.0f;

    /** The largest value. */
    float getMaximum() const noexcept { return maximum; }

    /** True while the minus arrow is held. */
    bool isMinusHeld() const noexcept { return minusHeld; }

    /** True while the plus arrow is held. */
    bool isPlusHeld() const noexcept { return plusHeld; }

    /** True after a press on the track, until the next press. */
    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    /** One arrow step; called by the timer every 100 ms while an arrow is held. */
    void timerCallback() override;

private:
    float limitToRange (float v) const noexcept;

    bool minusHeld = false, plusHeld = false, dragging = false;
    float maximum = 1000.0f;
    float pixelsPerUnit = 164.0f / 1000.0f;
    int step = 0;
    int pressX = 0;
    juce::Image arrowsImage, barImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
};
