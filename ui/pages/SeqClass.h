#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/pages/SeqClassListener.h"

#include <array>

class TesselAudioProcessor;

/**
    The editor of one of the four sixteen-step sequencer tracks of the current program. Track t edits the
    program parameters 120 + 16·t to 135 + 16·t.

    Each step is drawn as a bar with a value box riding on its top and a small "RST"/"OFF" cell above it.
    A step holds 0-125, 126 (the reset marker "RST") or 127 (the off marker "OFF"). The user sets values
    by dragging in the value area (one step at a time, or painting across steps in Pen mode), steps them
    with the wheel, and cycles a step through value, "RST" and "OFF" with clicks on its cell. Every change
    goes at once through the processor's editor entry; the track shows what the model reports back
    (showStepValue, showAllSteps), except for the wheel, which also shows its own result at once.

    The page lays the track out in one of three views: Normal (the four-track layout), Large (the one
    track shown big) and Small (the strip of the other tracks), where a click asks the page, through the
    SeqClassListeners, to show this track large.

    The step arithmetic (hit-testing, the value under the pointer, quantising, the value texts) is plain
    static code, so it can be checked without a component.

    Threads: message thread only.
*/
class SeqClass : public juce::Component
{
public:
    /** A track of the processor (not owned), track 0-3: all steps 0, Normal view, Sliders mode, no
        quantising, numbers shown, scale 1, crosshair cursor, opaque. */
    SeqClass (TesselAudioProcessor* processor, int track);
    ~SeqClass() override;

    /** Adds a listener, unless it is already there. */
    void addListener (SeqClassListener* listener);

    /** Calls seqClassAction (code, track) on every listener, the last added first. Stops when a listener
        deleted the track. */
    void notifyListeners (int code);

    /** Stores the track's rectangle at scale 1 and applies the scale to it. */
    void setDesignBounds (int x, int y, int width, int height);

    /** Stores the user-interface scale and applies it to the design rectangle. */
    void setScale (float newScale);

    /** Shows the model's value of one step (limited to 0-127); repaints only that step's column. Sends
        nothing. A step outside 0-15 is ignored. */
    void showStepValue (int step, int value);

    /** Shows the model's values of all sixteen steps from the track's bytes (0 for those past numBytes,
        127 for anything above) and repaints the whole track. Sends nothing. */
    void showAllSteps (const juce::uint8* bytes, size_t numBytes);

    /** Shows a value set by the track itself (the wheel): limited to 0-127, rounded down to even when
        quantising; repaints that step's column. */
    void setStepValue (int step, int value);

    /** Stores the value to be sent for a step: limited to 0-127, rounded down to even when quantising. */
    void setSendValue (int step, int value);

    /** The program parameter of a step of this track. */
    int parameterForStep (int step) const noexcept { return firstStepParameter + stepsPerTrack * track + step; }

    /** The area a single step's change repaints, in the track's pixels. */
    juce::Rectangle<int> columnArea (int step) const;

    //==============================================================================
    /** The step (0-15) whose column holds x strictly inside it; -1 left of the first column, right of
        the last, or on a column edge. */
    static int stepAtX (int columnWidth, int x) noexcept;

    /** The value a drag sets with the pointer at y: one value per unitY, 125 at 23·unitY, 0 at
        148·unitY, limited to 0-125. */
    static int dragValueAt (int y, float unitY) noexcept;

    /** A value limited to 0-127 and, when quantising, an odd one above 0 rounded down. */
    static int limitStepValue (int value, bool quantise) noexcept;

    /** The name of a step value as a pitch: the note of value mod 24 ("C", "C+", "C#", ...; a value step
        is half a semitone) followed by the octave value / 24. */
    static juce::String noteNameFor (int value);

    /** The text of a value box: the number, or the note name when noteNames is set. */
    static juce::String valueText (int value, bool asNoteName);

    //==============================================================================
    static constexpr int numSteps = 16;
    static constexpr int stepsPerTrack = 16;
    static constexpr int firstStepParameter = 120;
    static constexpr int highestSliderValue = 125;
    static constexpr int resetMarker = 126; ///< "RST"
    static constexpr int offMarker = 127;   ///< "OFF"

    /** The request to show a track large. */
    static constexpr int showLargeCode = 69;

    /** The width and height of a Normal track at scale 1, the units of every position below. */
    static constexpr int designWidth = 522;
    static constexpr int designHeight = 155;

    enum ViewMode
    {
        normalView = 0,
        largeView = 1,
        smallView = 2
    };

    enum DrawMode
    {
        slidersMode = 0,
        penMode = 1
    };

    //==============================================================================
    /** The track number 0-3. */
    const int track;

    /** 0 Normal, 1 Large, 2 Small; set by the page. */
    int viewMode = normalView;

    /** 0 Sliders (only the pressed step follows the pointer), 1 Pen (the pointer paints across steps). */
    int drawMode = slidersMode;

    /** When set, values the track writes are rounded down to even numbers and the wheel moves by 2. */
    bool quantize = false;

    /** When set, value boxes show note names (the track's destination is a pitch). */
    bool noteNames = false;

    /** The step under the last press, drag or wheel move; -1 when that was on no step. */
    int currentStep = -1;

    /** True after a press in the value area, until the next press. */
    bool dragActive = false;

    /** The values drawn. */
    std::array<int, numSteps> shownSteps{};

    /** The value each step had when a click turned it into "RST". Never set from the model. */
    std::array<int, numSteps> restoreSteps{};

    /** The last value each step was dragged to; follows the shown value, so that a drag back to a value
        the step showed earlier is never taken for no change. */
    std::array<int, numSteps> dragSteps{};

    /** The value last handed to the processor for each step. */
    std::array<int, numSteps> sendSteps{};

    /** The rectangle at scale 1, set by the page. */
    juce::Rectangle<int> designBounds;

    float scale = 1.0f;
    float scaledWidth = 0.0f, scaledHeight = 0.0f;
    int columnWidth = 0;
    float unitX = 0.0f, unitY = 0.0f;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    /** Derives the scaled sizes and units and sets the bounds from the design rectangle and the scale. */
    void applyLayout();

    /** Hands a step's value to the processor, sending it to the synthesizer. */
    void sendStep (int step, int value, bool endGestureNow);

    /** Repaints the column of one step. */
    void repaintStep (int step);

    /** A step cell's picture: frame and "RST"/"OFF" text for the value. */
    juce::Image makeHeaderCell (int value, int width, int height) const;

    /** A value box's picture for the value. */
    juce::Image makeValueBox (int value, int width, int height) const;

    TesselAudioProcessor* processor = nullptr;
    juce::Array<SeqClassListener*> listeners;
    juce::CriticalSection listenerLock;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqClass)
};
