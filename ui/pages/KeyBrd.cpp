/*
 * Builds the sliding keyboard strip: the velocity bar, keyboard, two wheels, octave selector and
 * note player are created at scale 1. The owner then calls setUiScale, which lays every part out
 * again and fixes the home position. The strip moves in two ways: the strip's own mouse handlers
 * act on presses in the top 20 s pixels, and the note player reports drags through its listener
 * callbacks. Both paths share dragStartY and dragging, move the strip through moveTo while a drag
 * goes on, and end in snap, which sends a change message.
 */
#include "ui/pages/KeyBrd.h"

#include "midi/MidiCntrState.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/pages/KeyStripGeometry.h"
#include "ui/pages/KeyStripImages.h"
#include "ui/pages/OctaveKeyClass.h"
#include "ui/pages/PianoPad.h"
#include "ui/pages/VelIndClass.h"
#include "ui/pages/WheelCnt.h"
#include "ui/toolkit/WidgetImages.h"

KeyBrd::KeyBrd (MidiCntrState* ownerState)
    : owner (ownerState)
    , wheelWellImage (KeyStripImages::get (KeyStripImages::wheelWell))
    , titleBarImage (KeyStripImages::get (KeyStripImages::stripTitleBar))
{
    // paint fills the whole area with fillAll, so nothing behind the strip needs drawing.
    setOpaque (true);

    velocityBar = std::make_unique<VelIndClass> (owner);
    addAndMakeVisible (*velocityBar);
    velocityBar->loadFromOwner();

    keyboard = std::make_unique<PianoPad> (owner);
    addAndMakeVisible (*keyboard);

    pitchBendWheel = std::make_unique<WheelCnt> (owner, WheelCnt::pitchBendCentre, true);
    pitchBendWheel->setBaseBounds (90.0f, 45.0f, 31.0f, 112.0f);
    pitchBendWheel->setUiScale (1.0f);
    addAndMakeVisible (*pitchBendWheel);

    modulationWheel = std::make_unique<WheelCnt> (owner, 0, false);
    modulationWheel->setBaseBounds (140.0f, 45.0f, 31.0f, 112.0f);
    modulationWheel->setUiScale (1.0f);
    addAndMakeVisible (*modulationWheel);

    // The selector shows the octave the keys play, which may be one chosen in an earlier editor.
    octaveSelector = std::make_unique<OctaveKeyClass> (owner);
    addAndMakeVisible (*octaveSelector);
    // scale is still its default of 1 here, so the selector keeps its scale-1 size until
    // setUiScale runs.
    octaveSelector->setSelectorScale (KeyStripGeometry::selectorScale (scale));
    // Twelve notes per octave: a stored octave of 2 gives start note 24, and with no owner the
    // value is also 24.
    octaveSelector->setStartNote (owner != nullptr ? owner->keyboardOctave.load() * 12 : 24);

    notePlayer = std::make_unique<KeyPlayClass> (owner, KeyPlayClass::mainWindowMode);
    notePlayer->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // The alpha byte is 0, so the player's background is transparent and the title bar image shows
    // through it.
    notePlayer->backgroundColour = juce::Colour (0x000a0a0a);
    notePlayer->textColour = juce::Colour (0xffffffff);
    notePlayer->fontHeight = 10.0f;
    notePlayer->setBounds (400, 4, 200, 12);
    // The strip hears the player's drag callbacks, which lets the player act as a second drag
    // handle.
    notePlayer->addListener (this);
    addAndMakeVisible (*notePlayer);
}

KeyBrd::~KeyBrd()
{
    // The parts are released in the reverse order of their creation.
    notePlayer.reset();
    octaveSelector.reset();
    modulationWheel.reset();
    pitchBendWheel.reset();
    keyboard.reset();
    velocityBar.reset();
}

void KeyBrd::setUiScale (float s)
{
    scale = s;

    // Home is the bottom of the area the strip lives in, whatever height the host gave the window; without
    // an owner yet, the design height's.
    if (auto* parent = getParentComponent())
        home = KeyStripGeometry::homeYIn (parent->getHeight(), s);
    else
        home = KeyStripGeometry::homeY (s);

    // The width scales the design width of 1191; for example, scale 2 gives 2382.
    setBounds (0, home, KeyStripGeometry::scaled (1191.0f, s), KeyStripGeometry::stripHeight (s));

    octaveSelector->setSelectorScale (KeyStripGeometry::selectorScale (s));
    pitchBendWheel->setUiScale (s);
    modulationWheel->setUiScale (s);
    keyboard->layoutKeys (s);
    velocityBar->setUiScale (s);

    bringToFront();
}

void KeyBrd::bringToFront()
{
    // Turning the flag off first makes the second call a real change, so the strip comes to the
    // front again even when it was already on top.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
}

void KeyBrd::paint (juce::Graphics& g)
{
    const auto s = scale;
    g.fillAll (juce::Colour (0xff252525));
    g.setColour (juce::Colours::black);

    using G = KeyStripGeometry;
    WidgetImages::drawWhole (g, titleBarImage, 0, 0, G::scaled (1191.0f, s), G::titleBarHeight (s),
                             juce::Colour (0xff3a3a3a));
    WidgetImages::drawWhole (g, wheelWellImage, G::scaled (89.0f, s), G::scaled (43.0f, s), G::scaled (43.0f, s),
                             G::scaled (116.0f, s), juce::Colour (0xff0c0c0c));
    WidgetImages::drawWhole (g, wheelWellImage, G::scaled (139.0f, s), G::scaled (43.0f, s), G::scaled (43.0f, s),
                             G::scaled (116.0f, s), juce::Colour (0xff0c0c0c));
}

//==============================================================================
void KeyBrd::mouseMove (const juce::MouseEvent& e)
{
    // The title band is 20 s tall; at scale 1.5, points above local y 30 show the resize cursor.
    setMouseCursor ((float)e.y < 20.0f * scale ? juce::MouseCursor::UpDownResizeCursor
                                               : juce::MouseCursor::NormalCursor);
}

void KeyBrd::mouseDown (const juce::MouseEvent& e)
{
    bringToFront();
    // Cleared on every press, so a press below the title band drags nothing.
    dragging = false;

    if ((float)e.y < 20.0f * scale)
    {
        // The strip moves along with the mouse, so getY() + e.y - dragStartY keeps the pressed
        // point under the pointer. Example: with the top at 680, a press at y 10 and the mouse now
        // at local y -40, the new top is 630.
        dragStartY = e.y;
        dragging = true;
    }
}

void KeyBrd::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        moveTo (getY() + e.y - dragStartY);
}

void KeyBrd::mouseUp (const juce::MouseEvent&)
{
    // Runs on every release, including one that never dragged, so each click also sends a change
    // message.
    snap();
}

void KeyBrd::dragStarted (int, int y)
{
    bringToFront();
    dragStartY = y;
    dragging = true;
}

void KeyBrd::dragMoved (int, int y)
{
    if (dragging)
        moveTo (getY() + y - dragStartY);
}

void KeyBrd::dragEnded (int, int)
{
    // Snaps only when a drag has started.
    if (dragging)
        snap();
}

void KeyBrd::moveTo (int y)
{
    // The geometry helper limits the requested top against the home position.
    setTopLeftPosition (0, KeyStripGeometry::limitStripYTo (y, home));
}

void KeyBrd::snap()
{
    // The change message lets the owner bring the strip to the front after it settles.
    setTopLeftPosition (0, KeyStripGeometry::snapStripYTo (getY(), scale, home));
    sendChangeMessage();
}
