#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/pages/SeqClass.h"
#include "ui/pages/SeqClassListener.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsCont.h"
#include "ui/toolkit/qhsbutChangeListener.h"

#include <array>
#include <memory>

class TesselAudioProcessor;

/**
    The sequencer page of the editor window: the four sequencer tracks of the current program, a
    destination control per track, the sequencer's tempo, clock divide, trigger and on/off controls, a
    PROGRAM button back to the program editor page, an "Edit" button per track and the "Draw Mode" menu.

    Two layouts. Normal: the four tracks one above the other. Expanded: one track fills most of the page,
    the other three shrink to a strip of small tracks above it, and "OK" returns to the normal layout.

    The page reports to its owner only through change messages with an action code: 501 when a track asks
    to be shown large (the track in reportedTrack; the owner then moves its other pages away and calls
    layoutExpanded), 500 after "OK" has brought the normal layout back. The controls and tracks send their
    edits to the processor themselves; the owner hands the model's values back through setControlValue and
    the tracks' showStepValue and showAllSteps.

    Threads: message thread only.
*/
class SeqPanel : public juce::Component,
                 public SeqClassListener,
                 public qhsbutChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    /** Builds the page for the processor (not owned): the buttons, the eight controls and the four tracks
        in their normal layout at scale 1, 1148 by 684 pixels. */
    explicit SeqPanel (TesselAudioProcessor* processor);

    /** Deletes the eight controls, the last first, then the buttons and tracks, the last added first. */
    ~SeqPanel() override;

    /** A track's request: code 69 becomes action code 501 with the track as reportedTrack and a change
        message. Other codes are ignored. */
    void seqClassAction (int code, int track) override;

    /** "OK" returns to the normal layout (500), "Draw Mode" opens its menu, an "Edit" button asks for its
        track to be shown large (501). Other buttons do nothing. */
    void handleButtonChange (QhsBut* button) override;

    /** The normal layout: four tracks, PROGRAM and the "Edit" buttons shown, "OK" hidden, at the current
        scale. */
    void layoutSequencer();

    /** The expanded layout for track 0-3 (other numbers are ignored): that track large, the others small
        in a row above it, PROGRAM and the "Edit" buttons hidden, "OK" shown, at the current scale. */
    void layoutExpanded (int track);

    /** Applies a scale to the normal layout. */
    void setUiScale (float newScale);

    /** Applies a scale to the expanded layout. */
    void setUiScaleExpanded (float newScale);

    /** Shows a model value: on the given control (of this page or of the program editor page), then on this
        page's control of the same parameter; a destination of 1-3 (an oscillator pitch) makes its track
        show note names. Nothing is sent. */
    void setControlValue (QhsCont* control, int value);

    /** The page's control of a program parameter, or nullptr. */
    QhsCont* controlForParameter (int parameterIndex) const;

    /** The Draw Mode menu's item ids. */
    enum DrawModeItem
    {
        slidersItem = 1,
        penItem = 2,
        quantizeItem = 3
    };

    /** The action codes left for the owner before a change message. */
    static constexpr int backToNormalCode = 500;
    static constexpr int showTrackLargeCode = 501;

    /** The program parameters of the eight controls, in the order of controls. */
    static constexpr std::array<int, 8> controlParameters{107, 108, 109, 110, 101, 102, 105, 106};

    //==============================================================================
    /** 500 or 501, read by the owner after a change message. */
    int actionCode = 0;

    /** The track that came with the last 501. */
    int reportedTrack = 0;

    /** True while the expanded layout shows, with expandedTrack the track shown large. */
    bool expanded = false;
    int expandedTrack = 0;

    /** The user-interface scale. */
    float scale = 1.0f;

    /** "PROGRAM" (id 97): the owner listens to it and returns to the program editor page. */
    std::unique_ptr<QhsBut> programButton;
    std::unique_ptr<QhsBut> okButton;
    std::array<std::unique_ptr<QhsBut>, 4> editButtons;
    std::unique_ptr<QhsBut> drawModeButton;

    /** Seq 1 to Seq 4 Destination, Tempo, Clock Divide, Sequencer Trigger, Sequencer. */
    juce::OwnedArray<QhsCont> controls;

    std::array<std::unique_ptr<SeqClass>, 4> tracks;

    //==============================================================================
    /** Normal layout: track x, the four tracks' y, width and height. */
    static constexpr int normalTrackX = 149;
    static constexpr std::array<int, 4> normalTrackY{2, 167, 332, 497};
    static constexpr int normalTrackWidth = 522, normalTrackHeight = 155;

    /** Expanded layout: the large track, and the first small track (the others follow 143 apart). */
    static constexpr int largeTrackX = 88, largeTrackY = 100, largeTrackWidth = 976, largeTrackHeight = 522;
    static constexpr int smallTrackX = 220, smallTrackY = 20, smallTrackWidth = 136, smallTrackHeight = 60;
    static constexpr int smallTrackPitch = 143;

    //==============================================================================
    void paint (juce::Graphics&) override;

private:
    /** Shows the Draw Mode menu and applies the choice; returns false when the page is gone meanwhile. */
    bool showDrawModeMenu();

    /** Places the controls and tracks at the scale. */
    void applyScaleToControlsAndTracks();

    /** Moves a control's design corner (its size stays). */
    static void placeControl (QhsCont& control, int x, int y);

    /** Sets a button's text height and its scaled design rectangle. */
    void placeButton (QhsBut& button, float textHeight, int x, int y, int width, int height);

    TesselAudioProcessor* processor = nullptr;
    juce::Image leftStrip, rightStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPanel)
};
