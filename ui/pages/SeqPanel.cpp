/*
 * Builds and lays out the sequencer page. A table of eight rows becomes the controls, and four
 * SeqClass tracks and five buttons are created beside them. Two layout routines move everything
 * between the normal and the expanded arrangement. Positions are kept in design units at scale 1.
 * placeControl and setDesignBounds only record them; setUiScale or setUiScaleExpanded then
 * multiplies them by scale, so every layout change must end with one of those. Button presses and
 * track requests end in an action code plus a change message for the owner. setControlValue
 * carries model values back onto the controls and onto the tracks' note-name flag.
 */
#include "ui/pages/SeqPanel.h"

#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"

namespace
{
/** One row of the page's control table; y is the row's (the control sits 16 higher). */
struct ControlRow
{
    // The program parameter the control edits. The row order matches SeqPanel::controlParameters,
    // and setControlValue derives a track number from that list's first entry.
    int parameter;
    const char* label;
    int x, y, width, height;
    int minimum, maximum;
    int controlType;
    int displayType;
};

// The first four rows are the per-track destinations, so control index t belongs to track t. The
// last four rows follow the index enum below. Ranges and display types go straight to
// setupControl, and display types later to ParDes::valueText.
const ControlRow controlRows[8] = {
    {107, "Seq 1 Destination", 41, 56, 102, 32, 0, 47, 0, 400},
    {108, "Seq 2 Destination", 41, 224, 102, 32, 0, 48, 0, 4008},
    {109, "Seq 3 Destination", 41, 390, 102, 32, 0, 47, 0, 400},
    {110, "Seq 4 Destination", 41, 550, 102, 32, 0, 48, 0, 4010},
    {101, "Tempo", 811, 33, 65, 64, 30, 250, 3, 444},
    {102, "Clock Divide", 691, 132, 110, 32, 0, 12, 0, 92},
    {105, "Sequencer Trigger", 691, 92, 110, 32, 0, 4, 0, 94},
    {106, "Sequencer", 691, 68, 110, 16, 0, 1, 1, 333},
};

/** Indices into the controls. */
enum
{
    tempoControl = 4,
    clockDivideControl = 5,
    triggerControl = 6,
    onOffControl = 7
};

// Restored by layoutSequencer, because layoutExpanded empties the on/off control's label.
const juce::String onOffLabel ("Sequencer");
const juce::Colour controlBackground (0xff303030);
const juce::Colour pageColour (0xff525252);
const juce::Colour ringColour (0xff404040);
const juce::Colour panelFill (0xff303030);
const juce::Colour normalPanelEdge (0xff151515);
const juce::Colour expandedPanelEdge (0xffe4e4e4);
const juce::Colour emptySlotFill (0xff2e3236);

/** The design x of the destination controls in the normal layout, and their y in both. */
constexpr int destinationX = 41;
// Each y is 16 less than the row's y in controlRows, since the control sits 16 above its row; for
// Seq 1, 56 − 16 = 40.
constexpr std::array<int, 4> destinationY{40, 208, 374, 534};

/** Where the expanded layout puts the destinations of the tracks not shown large: off the page. */
constexpr int destinationAwayX = -1500;

// The source size of the side pictures in pixels; paint stretches them to 28 by 700 design units.
constexpr int stripWidth = 33;
constexpr int stripHeight = 682;

// Truncates toward zero, so at scale 0.75 a design x of 936 becomes 702 and a width of 97 becomes
// 72.
int scaled (int designValue, float s)
{
    return (int)((float)designValue * s);
}
} // namespace

// The controls are created from controlRows before the tracks, so controls[0..3] line up with
// tracks[0..3] and with the enum indices used by the layouts.
SeqPanel::SeqPanel (TesselAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setOpaque (true);
    leftStrip = TesselImages::get (TesselImages::editorSideLeft);
    rightStrip = TesselImages::get (TesselImages::editorSideRight);
    scale = 1.0f;

    // No listener is added to PROGRAM here, unlike the other buttons.
    programButton = std::make_unique<QhsBut> ("PROGRAM", 97, 5);
    addAndMakeVisible (*programButton);
    programButton->setupButton (0, 0, 0, 0, false);

    okButton = std::make_unique<QhsBut> ("OK", 0, 5);
    // Added hidden, because OK only shows in the expanded layout.
    addChildComponent (*okButton);
    okButton->setupButton (0, 0, 0, 0, false);
    okButton->addListener (this);

    for (auto& button : editButtons)
    {
        button = std::make_unique<QhsBut> ("Edit", 0, 5);
        addAndMakeVisible (*button);
        button->setupButton (0, 0, 0, 0, false);
        button->addListener (this);
    }

    drawModeButton = std::make_unique<QhsBut> ("Draw Mode", 0, 5);
    addAndMakeVisible (*drawModeButton);
    drawModeButton->setupButton (0, 0, 0, 0, false);
    drawModeButton->addListener (this);

    for (const auto& row : controlRows)
    {
        // Ownership passes to controls, which deletes the control in the destructor.
        auto* control = new QhsCont (processor);
        addChildComponent (control);
        controls.add (control);
        control->setupControl (row.parameter, row.label, row.x, row.y, row.width, row.height, row.minimum, row.maximum,
                               row.controlType, row.displayType);
        control->setBackgroundFill (true, controlBackground);
        control->setVisible (true);
    }

    for (int t = 0; t < (int)tracks.size(); ++t)
    {
        auto& track = tracks[(size_t)t];
        track = std::make_unique<SeqClass> (processor, t);
        // Normal-layout design bounds; they take effect once setUiScale applies the scale.
        track->setDesignBounds (normalTrackX, normalTrackY[(size_t)t], normalTrackWidth, normalTrackHeight);
        addAndMakeVisible (*track);
        track->addListener (this);
    }

    // The page's size at scale 1.
    setSize (1148, 684);

    // The buttons get their places now, so the page is usable before its owner first lays it out.
    setUiScale (scale);
}

SeqPanel::~SeqPanel()
{
    // The controls first, the last first; the tracks and buttons follow as members, the last added first.
    controls.clear (true);
}

//==============================================================================
void SeqPanel::seqClassAction (int code, int track)
{
    // Any code other than the show-large request is dropped, so tracks can send other codes
    // without reaching the owner.
    if (code != SeqClass::showLargeCode)
        return;

    // Both fields are set before the message so the owner can read them when it arrives. JUCE
    // change messages are asynchronous and coalesce, so a second request before delivery
    // overwrites both and the owner sees only the latest.
    actionCode = showTrackLargeCode;
    reportedTrack = track;
    sendChangeMessage();
}

void SeqPanel::handleButtonChange (QhsBut* button)
{
    if (button == nullptr)
        return;

    if (button == okButton.get())
    {
        // The layout is restored before the owner hears 500, so whatever the owner does on that
        // message already finds the normal page.
        layoutSequencer();
        actionCode = backToNormalCode;
        sendChangeMessage();
        return;
    }

    if (button == drawModeButton.get())
    {
        showDrawModeMenu();
        return;
    }

    // Edit button t maps to track t by index.
    for (size_t t = 0; t < editButtons.size(); ++t)
    {
        if (button == editButtons[t].get())
        {
            // The track's listeners, this page among them, take it as the track's own request.
            tracks[t]->notifyListeners (SeqClass::showLargeCode);
            return;
        }
    }
}

bool SeqPanel::showDrawModeMenu()
{
    // Declared before the menu so that it outlives it.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();

    // The ticks show track 0's state only. Every choice is applied to all four tracks, so they
    // agree again after any choice.
    const auto& first = *tracks[0];
    juce::PopupMenu menu;
    menu.addItem (slidersItem, "Sliders", true, first.drawMode == SeqClass::slidersMode);
    // Pen is ticked for any mode other than sliders.
    menu.addItem (penItem, "Pen", true, first.drawMode != SeqClass::slidersMode);
    menu.addSeparator();
    menu.addItem (quantizeItem, "Quantize", true, first.quantize);
    menu.setLookAndFeel (lookAndFeel.get());

    juce::Component::SafePointer<SeqPanel> alive (this);
    const int result =
        ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (drawModeButton.get()));

    // The host may have closed the editor while the menu was open.
    if (alive == nullptr)
        return false;

    // A dismissed menu returns 0 and falls to default, changing nothing.
    switch (result)
    {
        case slidersItem:
            for (auto& track : tracks)
                track->drawMode = SeqClass::slidersMode;
            break;

        case penItem:
            for (auto& track : tracks)
                track->drawMode = SeqClass::penMode;
            break;

        case quantizeItem:
        {
            // Track 0 leads: the others take its new state, whatever they held.
            const bool quantise = !tracks[0]->quantize;

            // For example, if track 0 is unquantized and track 2 is quantized, all four end up
            // quantized.
            for (auto& track : tracks)
                track->quantize = quantise;

            break;
        }

        default:
            break;
    }

    return true;
}

//==============================================================================
void SeqPanel::placeControl (QhsCont& control, int x, int y)
{
    // Only the design corner changes. The control moves on screen when applyScale runs in the next
    // setUiScale or setUiScaleExpanded.
    control.designLeft = (float)x;
    control.designTop = (float)y;
}

void SeqPanel::placeButton (QhsBut& button, float textHeight, int x, int y, int width, int height)
{
    button.fontHeight = textHeight;
    // Buttons get pixel bounds here directly, unlike controls and tracks, so they must be placed
    // again whenever scale changes.
    button.setBounds (scaled (x, scale), scaled (y, scale), scaled (width, scale), scaled (height, scale));
    button.repaint();
}

void SeqPanel::applyScaleToControlsAndTracks()
{
    // The controls turn their design corners into pixels here, which is why the layouts call
    // placeControl before the scale setters.
    for (auto* control : controls)
        control->applyScale (scale);

    for (auto& track : tracks)
        track->setScale (scale);
}

void SeqPanel::layoutSequencer()
{
    expanded = false;
    // The label was emptied by layoutExpanded.
    controls[onOffControl]->label = onOffLabel;
    controls[onOffControl]->repaint();

    // Each destination returns to x 41 at its own y. layoutExpanded had moved all but one of them
    // to −1500.
    for (size_t t = 0; t < destinationY.size(); ++t)
        placeControl (*controls[(int)t], destinationX, destinationY[t]);

    // Each y is the row's y minus 16; tempo's 33 gives 17.
    placeControl (*controls[tempoControl], 811, 17);
    placeControl (*controls[clockDivideControl], 691, 116);
    placeControl (*controls[triggerControl], 691, 76);
    placeControl (*controls[onOffControl], 691, 52);

    programButton->setVisible (true);
    okButton->setVisible (false);

    for (auto& button : editButtons)
        button->setVisible (true);

    for (size_t t = 0; t < tracks.size(); ++t)
    {
        tracks[t]->setDesignBounds (normalTrackX, normalTrackY[t], normalTrackWidth, normalTrackHeight);
        // Every track's view mode is reset, since layoutExpanded set each one to small or large.
        tracks[t]->viewMode = SeqClass::normalView;
    }

    // Re-scaling after the placements turns the design positions into pixel bounds. Without it,
    // the controls and tracks would stay where the expanded layout put them.
    setUiScale (scale);
    repaint();
}

void SeqPanel::layoutExpanded (int track)
{
    // An out-of-range track leaves the page unchanged, including expanded and expandedTrack.
    if (!juce::isPositiveAndBelow (track, (int)tracks.size()))
        return;

    expandedTrack = track;
    expanded = true;
    programButton->setVisible (false);
    okButton->setVisible (true);

    for (auto& button : editButtons)
        button->setVisible (false);

    controls[onOffControl]->label = {};
    controls[onOffControl]->repaint();
    placeControl (*controls[tempoControl], 926, 17);
    placeControl (*controls[clockDivideControl], 806, 9);
    placeControl (*controls[triggerControl], 806, 46);
    placeControl (*controls[onOffControl], 91, 24);

    for (int t = 0; t < (int)destinationY.size(); ++t)
        placeControl (*controls[t], t == track ? 91 : destinationAwayX, t == track ? 46 : destinationY[(size_t)t]);

    // The small tracks keep their slots in a row of four; the large track's slot stays empty.
    for (int t = 0; t < (int)tracks.size(); ++t)
    {
        auto& strip = *tracks[(size_t)t];
        strip.viewMode = SeqClass::smallView;

        // Small track t sits at x 220 + 143·t, so track 3 is at 649. The large track's own slot is
        // skipped and painted as an empty field.
        if (t != track)
            strip.setDesignBounds (smallTrackX + smallTrackPitch * t, smallTrackY, smallTrackWidth, smallTrackHeight);
    }

    // Overrides the small view mode that the loop gave this track.
    tracks[(size_t)track]->setDesignBounds (largeTrackX, largeTrackY, largeTrackWidth, largeTrackHeight);
    tracks[(size_t)track]->viewMode = SeqClass::largeView;

    // setUiScaleExpanded places only OK and Draw Mode. PROGRAM and the Edit buttons are hidden, so
    // their old bounds do not show.
    setUiScaleExpanded (scale);
    repaint();
}

void SeqPanel::setUiScale (float newScale)
{
    scale = newScale;
    applyScaleToControlsAndTracks();

    placeButton (*programButton, 13.0f * scale, 936, 20, 96, 24);

    // Edit button t sits at design y 91 + 165·t: 91, 256, 421 and 586.
    for (size_t t = 0; t < editButtons.size(); ++t)
        placeButton (*editButtons[t], 11.0f * scale, 66, 91 + 165 * (int)t, 60, 18);

    placeButton (*drawModeButton, 11.0f * scale, 811, 117, 60, 18);
}

void SeqPanel::setUiScaleExpanded (float newScale)
{
    scale = newScale;
    applyScaleToControlsAndTracks();

    // Draw Mode moves up beside OK and grows to 64 by 24, from 60 by 18.
    placeButton (*drawModeButton, 12.0f * scale, 992, 16, 64, 24);
    placeButton (*okButton, 13.0f * scale, 992, 50, 64, 24);
}

//==============================================================================
QhsCont* SeqPanel::controlForParameter (int parameterIndex) const
{
    // Linear search over the eight controls; the first match wins.
    for (auto* control : controls)
        if (control->parameterIndex == parameterIndex)
            return control;

    return nullptr;
}

void SeqPanel::setControlValue (QhsCont* control, int value)
{
    if (control == nullptr)
        return;

    const auto parameter = control->parameterIndex;
    // The text is built once, from the given control's display type, and reused for this page's
    // copy.
    const auto text = ParDes::valueText (control->displayType, value);
    control->setDisplayValue (value, text);

    // Covers a control from another page: this page's control of the same parameter shows the
    // value too. When control already belongs to this page, the lookup returns it and it is not
    // set twice.
    if (auto* own = controlForParameter (parameter); own != nullptr && own != control)
        own->setDisplayValue (value, text);

    // The destinations 1-3 are the oscillators' pitches: their tracks read as notes.
    const int track = parameter - controlParameters[0];

    if (juce::isPositiveAndBelow (track, (int)tracks.size()))
    {
        auto& target = *tracks[(size_t)track];
        const bool asNotes = value >= 1 && value <= 3;

        // Repaints only when the flag actually changes.
        if (target.noteNames != asNotes)
        {
            target.noteNames = asNotes;
            target.repaint();
        }
    }
}

//==============================================================================
void SeqPanel::paint (juce::Graphics& g)
{
    const float s = scale;
    g.fillAll (pageColour);

    // Five rings around one centre, each 1.7 times the one inside it, its line 0.15 of its diameter.
    g.setColour (ringColour);
    {
        float diameter = 170.0f;

        for (int i = 0; i < 5; ++i)
        {
            const float half = diameter * 0.5f;
            // The centre is (740, 500) in design units. Diameters run 170, 289, about 491, 835 and
            // 1420, and the first ring's line is 25.5 wide. Subtracting half the diameter turns
            // the centre into the top-left corner the call expects.
            g.drawEllipse ((740.0f - half) * s, (500.0f - half) * s, diameter * s, diameter * s, diameter * 0.15f * s);
            diameter *= 1.7f;
        }
    }

    if (!expanded)
    {
        g.setFont (TesselFonts::arial (14.0f * s, juce::Font::bold));

        for (int t = 0; t < 4; ++t)
        {
            // Track 0's panel also holds the sequencer's own controls; its top is one pixel at every scale.
            const juce::Rectangle<float> panel (34.0f * s, t == 0 ? 1.0f : (float)(166 + 165 * (t - 1)) * s,
                                                (t == 0 ? 850.0f : 660.0f) * s, 158.0f * s);
            g.setColour (panelFill);
            g.fillRoundedRectangle (panel, 2.0f * s);
            g.setColour (normalPanelEdge);
            g.drawRoundedRectangle (panel, 2.0f * s, s);
        }

        g.setColour (juce::Colours::white);

        for (int t = 0; t < 4; ++t)
            g.drawSingleLineText ("SEQUENCER  " + juce::String (t + 1), (int)(47.0f * s),
                                  (int)((float)(18 + 165 * t) * s));
    }
    else
    {
        g.setFont (TesselFonts::arial (14.0f * s, juce::Font::bold));
        // The width is truncated to whole pixels.
        const auto panelWidth = (float)(int)(992.0f * s);

        // The top panel's y of 2 is not scaled.
        for (const auto& panel : {juce::Rectangle<float> (78.0f * s, 2.0f, panelWidth, 84.0f * s),
                                  juce::Rectangle<float> (78.0f * s, 95.0f * s, panelWidth, 532.0f * s)})
        {
            g.setColour (panelFill);
            g.fillRoundedRectangle (panel, 10.0f * s);
            g.setColour (expandedPanelEdge);
            g.drawRoundedRectangle (panel, 10.0f * s, 2.0f * s);
        }

        g.setColour (juce::Colours::white);
        g.drawSingleLineText ("SEQUENCER  " + juce::String (expandedTrack + 1), (int)(91.0f * s), (int)(18.0f * s));

        g.setFont (TesselFonts::arial (11.0f * s));

        for (int i = 0; i < 4; ++i)
        {
            g.setColour (juce::Colours::white);
            // Small titles start at x 250 + 143·i, 30 right of each small track.
            g.drawSingleLineText ("SEQUENCER " + juce::String (i + 1), (int)((float)(250 + smallTrackPitch * i) * s),
                                  (int)(16.0f * s));

            // The large track's slot in the strip stays an empty dark field under its title.
            if (i == expandedTrack)
            {
                g.setColour (emptySlotFill);
                // Matches small track i's x and width, with a height of 58 against the track's 60.
                g.fillRect (juce::Rectangle<float> ((float)(smallTrackX + smallTrackPitch * i) * s, 20.0f * s,
                                                    136.0f * s, 58.0f * s));
            }
        }
    }

    // Below scale 0.5 the side pictures are not drawn.
    if (s >= 0.5f)
    {
        // Opaque black, so that the pictures are drawn at full opacity.
        g.setColour (juce::Colours::black);
        g.drawImage (leftStrip, 0, 0, (int)(28.0f * s), (int)(700.0f * s), 0, 0, stripWidth, stripHeight);
        // The right picture is anchored to the page's right edge through getWidth.
        g.drawImage (rightStrip, (int)((float)getWidth() - 28.0f * s), 0, (int)(28.0f * s), (int)(700.0f * s), 0, 0,
                     stripWidth, stripHeight);
    }
}
