#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    The note-velocity bar of the keyboard strip: a vertical bar filled from the bottom in proportion to the
    velocity, the number in a small box beside it and the label "Note Velocity" above. Dragging on the bar
    sets MidiCntrState::keyboardVelocity (127 at the top, one step per pixel, whatever the scale); at 5
    and below the on-screen keys take their velocity from the height of the click instead. A press alone
    changes nothing, and a drag that starts right of the bar does nothing.

    Threads: message thread only.
*/
class VelIndClass : public juce::Component
{
public:
    /** A bar at scale 1, 70 by 118 pixels, showing no value (-1) until loadFromOwner. */
    explicit VelIndClass (MidiCntrState* owner);
    ~VelIndClass() override;

    /** Takes the owner's velocity limited to 0 to 127, writes it back, and repaints. */
    void loadFromOwner();

    /** Takes scale s and places the bar at its base bounds × s. */
    void setUiScale (float s);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int getValue() const noexcept { return value; }
    float getScale() const noexcept { return scale; }
    bool isArmed() const noexcept { return armed; }

    /** The bar's place at scale 1 in the strip. */
    static constexpr int baseX = 20, baseY = 38, baseWidth = 70, baseHeight = 120;

private:
    MidiCntrState* owner = nullptr;
    bool armed = false;
    float scale = 1.0f;
    int value = -1;
    juce::Image valueBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelIndClass)
};
