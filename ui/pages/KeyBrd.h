#pragma once

#include "ui/pages/KeyPlayListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KeyPlayClass;
class MidiCntrState;
class OctaveKeyClass;
class PianoPad;
class VelIndClass;
class WheelCnt;

/**
    The keyboard strip: a drawer that slides up from the bottom of the editor window with the 65-key
    keyboard (PianoPad), the pitch-bend and modulation wheels (WheelCnt), the octave-range selector
    (OctaveKeyClass), the note-velocity bar (VelIndClass) and the computer-keyboard player (KeyPlayClass),
    which also serves as a drag handle in the title bar.

    At home only its 20 s title bar shows under the editor pages, at the bottom of the owner's area (y = 680 s
    in a window of the design height, 700 s; a host may make the window higher or lower than that, and the
    strip never shows more of itself at rest). Dragging the title bar (or the handle) moves it between y 23
    and home; let go, it snaps home when in the lower half of its own height above home, to the second rest
    position (the whole strip at the bottom of the area: 528 s in a window of the design height) when within
    that of it, and else stays where it is. Every move ends with a change
    message, on which the main component brings the strip to the front. Every layout pass
    (setUiScale) puts it back home.

    Threads: message thread only.
*/
class KeyBrd : public juce::Component,
               public juce::ChangeListener,
               public KeyPlayListener,
               public juce::ChangeBroadcaster
{
public:
    /** Builds the strip and all its parts at scale 1 (not yet laid out: the owner calls setUiScale). The
        controller state is not owned and must outlive the strip. */
    explicit KeyBrd (MidiCntrState* owner);

    /** Deletes the parts, the last added first. */
    ~KeyBrd() override;

    /** Lays the strip and its parts out for scale s, puts it home (0, home, 1191 s, 172 s), home being the
        owner's height less the 20 s title bar (680 s in a window of the design height), and brings it to the
        front. */
    void setUiScale (float s);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    void keyPlayChanged() override {}
    void dragStarted (int x, int y) override;
    void dragEnded (int x, int y) override;
    void dragMoved (int x, int y) override;

    WheelCnt& getPitchBendWheel() const noexcept { return *pitchBendWheel; }
    WheelCnt& getModulationWheel() const noexcept { return *modulationWheel; }
    KeyPlayClass& getNotePlayer() const noexcept { return *notePlayer; }
    VelIndClass& getVelocityBar() const noexcept { return *velocityBar; }
    PianoPad& getKeyboard() const noexcept { return *keyboard; }
    OctaveKeyClass& getOctaveSelector() const noexcept { return *octaveSelector; }
    float getScale() const noexcept { return scale; }
    bool isDragging() const noexcept { return dragging; }

private:
    void bringToFront();
    void moveTo (int y);
    void snap();

    MidiCntrState* owner = nullptr;
    std::unique_ptr<VelIndClass> velocityBar;
    std::unique_ptr<PianoPad> keyboard;
    std::unique_ptr<WheelCnt> pitchBendWheel;
    std::unique_ptr<WheelCnt> modulationWheel;
    std::unique_ptr<OctaveKeyClass> octaveSelector;
    std::unique_ptr<KeyPlayClass> notePlayer;
    float scale = 1.0f;

    /** The top edge at rest, set by setUiScale: the title bar at the bottom of the owner's area. */
    int home = 0;
    juce::Image wheelWellImage;
    juce::Image titleBarImage;
    int dragStartY = 0;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
};
