#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    A pitch-bend or modulation wheel of the keyboard strip, drawn from a 35-frame filmstrip.

    Dragging moves it one step per pixel (upward raises it, whatever the scale); the mouse wheel moves it
    one step per event. Each change goes to the synthesizer at once and is reported to the host: the
    pitch-bend wheel as pitch bend value × 128 on the MIDI channel and host parameter 441 ("PITCHBEND"),
    the modulation wheel as controller 1 and host parameter 186 ("MOD WHEEL"). The pitch-bend wheel springs
    back to 64 when the mouse is released; the modulation wheel stays. Values the synthesizer sends are
    shown with setWheelValue (v, false), which sends nothing.

    Threads: message thread only.
*/
class WheelCnt : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** A wheel at the initial value limited to 0 to 127; nothing is sent. */
    WheelCnt (MidiCntrState* owner, int initialValue, bool isPitchBend);
    ~WheelCnt() override;

    /** Limits v to 0 to 127; when that differs from the value, takes it and its frame, sends it when asked,
        and repaints. */
    void setWheelValue (int v, bool send);

    /** Sets the base bounds (at scale 1). */
    void setBaseBounds (float x, float y, float width, float height);

    /** Takes scale s: bounds = base bounds × s, each product truncated. */
    void setUiScale (float s);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    int getValue() const noexcept { return (int)value; }
    int getFrame() const noexcept { return frame; }
    bool isPitchBendWheel() const noexcept { return isPitchBend; }
    float getScale() const noexcept { return scale; }

    /** The filmstrip frame for a value: value × 34 / 127, truncated. */
    static int frameFor (float value) noexcept;

    /** Where the pitch-bend wheel rests. */
    static constexpr int pitchBendCentre = 64;

    /** Host parameters the wheels report to. */
    static constexpr int pitchBendHostParameter = 441;
    static constexpr int modWheelHostParameter = 186;

private:
    MidiCntrState* owner = nullptr;
    float scale = 1.0f;
    float value = 0.0f;
    int frame = 0;
    float minimum = 0.0f, maximum = 127.0f;
    bool isPitchBend = false;
    float baseX = 0.0f, baseY = 0.0f, baseWidth = 0.0f, baseHeight = 0.0f;
    juce::Image filmstrip;
    int dragStartY = 0;
    float valueAtDragStart = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
};
