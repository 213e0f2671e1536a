#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    The octave-range selector of the keyboard strip: a miniature keyboard of all 128 notes on which a click
    or drag picks which five and a half octaves the on-screen keys play. The chosen range stays bright,
    the rest is darkened. The choice is written to MidiCntrState::keyboardOctave, which the keys read at
    every press; a new selector shows the octave the controller state holds, so the picture and the keys
    always agree.

    Threads: message thread only.
*/
class OctaveKeyClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** An opaque selector at scale 1, 269 by 18 pixels, span 65, start note 0. */
    explicit OctaveKeyClass (MidiCntrState* owner);
    ~OctaveKeyClass() override;

    /** Takes the selector's own scale c (0.7 × the UI scale) and places it at (20 c, 37 c, 269 c, 16 c). */
    void setSelectorScale (float c);

    /** Shows the range that starts at the note (0, 12, ... 72) without writing anything. */
    void setStartNote (int note);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int getStartNote() const noexcept { return startNote; }
    int getSpan() const noexcept { return span; }
    float getScale() const noexcept { return scale; }

private:
    void chooseAt (int x);

    MidiCntrState* owner = nullptr;
    float scale = 1.0f;
    int startNote = 0;
    int span = 65;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
};
