#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A 200-pixel millisecond bar with a minus arrow at the left and a plus arrow at the right (18 pixels
    each) around a 164-pixel track. Dragging on the track sets the value from the pointer; holding an
    arrow steps the value by one for every full 100 ms it has been held, so the first step comes 100 ms
    after the press and a shorter press changes nothing. Every drag event and every step sends one change
    message; the owner reads `value`.

    The steps are counted from the time since the press read from millisecondCounter, checked by a short
    periodic tick (a restarted framework timer may fire early, so it cannot measure the 100 ms itself).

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

    /** The millisecond counter the arrows' steps are timed by; tests may replace it. */
    std::function<juce::uint32()> millisecondCounter { [] { return juce::Time::getMillisecondCounter(); } };

    /** How long an arrow is held for each step. */
    static constexpr int stepIntervalMs = 100;

    /** The period of the tick that takes the steps due while an arrow is held. */
    static constexpr int tickMs = 10;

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

    /** Takes the arrow steps that have come due since the press; the tick calls it every tickMs while an
        arrow is held. */
    void timerCallback() override;

private:
    float limitToRange (float v) const noexcept;

    /** Takes one step for each full stepIntervalMs since the press not yet taken. */
    void takeStepsDue();

    /** Holds the arrow of the given direction from now on. */
    void holdArrow (int direction);

    bool minusHeld = false, plusHeld = false, dragging = false;
    float maximum = 1000.0f;
    float pixelsPerUnit = 164.0f / 1000.0f;
    int step = 0;
    int pressX = 0;
    juce::uint32 arrowPressMs = 0;
    juce::uint32 stepsTaken = 0;
    juce::Image arrowsImage, barImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
};
