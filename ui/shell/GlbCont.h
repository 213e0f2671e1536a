#pragma once

#include "ui/shell/GlobalSettingTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    One control of the global settings editor, bound to one row of GlobalSettingTable: a knob (dragged or
    turned with the wheel), a two-state switch (toggled by a click) or a value box whose pop-up menu lists
    the row's value texts. It shows byte r of the controller state's global parameter block and changes it
    only through GlobalSettingChange, which stores the value and sends it to the synthesizer at once.

    Threads: message thread only. The byte it shows is read under the controller state's lock at every
    paint; the MIDI input thread may change it meanwhile, after which the owner repaints.
*/
class GlbCont : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** An unbound control (row -1) showing the given state's block; the state is not owned. */
    explicit GlbCont (MidiCntrState* state);
    ~GlbCont() override;

    /** Binds the control to a row: its range, format, kind and bounds, and the pictures of its kind. */
    void setupControl (int row);

    /** The two-state toggle: 0 when the byte is not 0, else 1, then the common change. */
    void commitValue();

    /** The text of a value in a format (see GlobalSettingTable::valueText). */
    static juce::String globalValueText (int format, int value);

    /** Draws the row's label into the editor's background: white "Arial" 12, left-aligned in
        (x - offset, y + 1, 200, 18), x and y being this control's place in the editor. */
    void drawLabel (juce::Graphics& g, int offset) const;

    /** The value the control shows now: byte r of the block. */
    int getValue() const;

    /** The knob frame the last paint drew (-1 before the first). */
    int getLastKnobFrame() const noexcept { return lastKnobFrame; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    MidiCntrState* midiState = nullptr;
    int format = 0;
    int row = -1;
    int minimum = 0;
    int maximum = 0;
    float boundsX = 0.0f, boundsY = 0.0f, boundsWidth = 0.0f, boundsHeight = 0.0f;
    int widthInt = 0, heightInt = 0;
    GlobalSettingTable::GlobalControlKind kind = GlobalSettingTable::menuKind;
    int dragStartValue = 0;
    bool dragging = false;
    bool menuArmed = false;
    juce::Point<int> pressPosition;

    /** Drawing scale; the editor is never scaled. */
    const float drawScale = 1.0f;

private:
    void change (int proposedValue);
    void showValueMenu();

    juce::Image knobFilmstrip, knobBack, valueBox, switchStrip;
    int lastKnobFrame = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlbCont)
};
