/*
 * Turns clicks and drags on the miniature keyboard into a starting octave. chooseAt maps x through
 * KeyStripGeometry at the current scale, stores the start note and writes its octave to the
 * owner's keyboardOctave, while setStartNote only changes what is shown. paint draws the picture,
 * then darkens everything outside startNote to startNote + span.
 */
#include "ui/pages/OctaveKeyClass.h"

#include "midi/MidiCntrState.h"
#include "ui/pages/KeyStripGeometry.h"
#include "ui/pages/KeyStripImages.h"
#include "ui/toolkit/WidgetImages.h"

OctaveKeyClass::OctaveKeyClass (MidiCntrState* ownerState)
    : owner (ownerState)
    , image (KeyStripImages::get (KeyStripImages::octaveKeys))
{
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setSize (269, 18);
}

OctaveKeyClass::~OctaveKeyClass() = default;

void OctaveKeyClass::setSelectorScale (float c)
{
    scale = c;
    setBounds ((int)(20.0f * c), (int)(37.0f * c), (int)(269.0f * c), (int)(16.0f * c));
}

void OctaveKeyClass::setStartNote (int note)
{
    // Rounds down to a whole octave kept within 0 to 6: note 80 gives 80 / 12 = 6, so 72; note 100
    // also gives 72, and a negative note gives 0.
    startNote = juce::jlimit (0, 6, note / 12) * 12;
    repaint();
}

void OctaveKeyClass::chooseAt (int x)
{
    // Positions past either edge, as a drag outside the component reports, change nothing.
    if (x < 0 || x > getWidth())
        return;

    startNote = KeyStripGeometry::octaveForSelectorX (x, scale) * 12;
    repaint();

    if (owner != nullptr)
        owner->keyboardOctave = startNote / 12;
}

void OctaveKeyClass::mouseDown (const juce::MouseEvent& e)
{
    chooseAt (e.x);
}

void OctaveKeyClass::mouseDrag (const juce::MouseEvent& e)
{
    chooseAt (e.x);
}

void OctaveKeyClass::paint (juce::Graphics& g)
{
    const auto height = (int)(18.0f * scale);

    g.setColour (juce::Colours::black);
    WidgetImages::drawWhole (g, image, 0, 0, (int)(269.0f * scale), height, juce::Colour (0xffd8d4c8));

    // The notes the keys play stay bright; the rest of the miniature keyboard is darkened.
    g.setColour (juce::Colour (0x66000000));
    // Darkens from the first note past the range to beyond the picture's right edge; jmax keeps
    // that start from going negative.
    g.fillRect (juce::jmax (0, KeyStripGeometry::selectorNoteX (startNote + span, scale)), 0,
                juce::roundToInt (270.0f * scale), height);
    g.fillRect (0, 0, KeyStripGeometry::selectorNoteX (startNote, scale), height);
}
