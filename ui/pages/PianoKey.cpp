/*
 * Plays one on-screen key. pressKey derives a velocity from the click height and a note from the
 * owner's octave, sends the note on and remembers the note and channel; releaseKey sends the
 * matching note off. Neither repaints directly: both schedule the picture change, and the timer
 * repaints once the delay, measured with now(), has passed, then stops. paint picks one of four
 * shared key pictures, or a flat colour when there is no owner or no pictures.
 */
#include "ui/pages/PianoKey.h"

#include "midi/MidiCntrState.h"
#include "ui/toolkit/QhsResor.h"
#include "ui/toolkit/WidgetImages.h"

PianoKey::PianoKey (MidiCntrState* ownerState, int type, int keyIndex)
    : owner (ownerState)
    , index (keyIndex)
{
    place.type = type;
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

PianoKey::~PianoKey()
{
    stopTimer();
    releaseKey();
}

juce::uint32 PianoKey::now() const
{
    return owner != nullptr ? owner->millisecondCounter() : juce::Time::getMillisecondCounter();
}

void PianoKey::setPlace (const KeyStripGeometry::KeyPlace& newPlace, float s)
{
    place = newPlace;
    scale = s;
    setBounds (place.x, place.y, place.width, place.height);
}

void PianoKey::pressKey (int y)
{
    // A second press while down is ignored, so each note on is paired with a single note off.
    if (pressed || owner == nullptr)
        return;

    // The click height counts in the key's own design pixels, so the velocity is the same at every
    // window size.
    const auto unscaledY = scale > 0.0f ? (int)((float)y / scale) : y;
    const auto velocity = KeyStripGeometry::velocityFor (owner->keyboardVelocity.load(), place.type, unscaledY);

    if (velocity <= 0)
        return;

    const auto note = KeyStripGeometry::noteForKey (owner->keyboardOctave.load(), index);

    if (note < 0 || note > KeyStripGeometry::highestNote)
        return;

    sentNote = note;
    sentChannel = owner->midiChannel.load();
    owner->sendNoteOn (sentChannel, sentNote, velocity);
    pressed = true;
    scheduleHighlight (pressShowMs);
}

void PianoKey::releaseKey()
{
    if (!pressed)
        return;

    pressed = false;

    if (owner != nullptr)
        owner->sendNoteOff (sentChannel, sentNote);

    scheduleHighlight (releaseShowMs);
}

void PianoKey::scheduleHighlight (juce::uint32 delayMs)
{
    // A newer change restarts the delay from now. For a press at 0 ms and a release at 10 ms, the
    // tick at 40 ms finds the key up, as painted, so the pressed picture is never drawn.
    changedAt = now();
    highlightDelay = delayMs;

    if (!isTimerRunning())
        startTimer (highlightTickMs);
}

void PianoKey::timerCallback()
{
    // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond counter.
    if (now() - changedAt < highlightDelay)
        return;

    stopTimer();

    // Compares with the painted state, so changes that cancel out cost no repaint.
    if (paintedPressed != pressed)
    {
        paintedPressed = pressed;
        repaint();
    }
}

void PianoKey::paint (juce::Graphics& g)
{
    const QhsResor* images = owner != nullptr ? owner->sharedImages.get() : nullptr;
    const auto isWhite = place.type == 0;
    juce::Image picture;

    if (images != nullptr)
        picture = isWhite ? (paintedPressed ? images->whiteKeyDown : images->whiteKeyUp)
                          : (paintedPressed ? images->blackKeyDown : images->blackKeyUp);

    const auto fallback = isWhite ? juce::Colour (paintedPressed ? 0xffcfc8b7 : 0xfff3efe4)
                                  : juce::Colour (paintedPressed ? 0xff141414 : 0xff2c2c2c);

    g.fillAll (juce::Colour (0xff111111));
    g.setColour (juce::Colours::black);
    // Drawn at the key's design size, 25 by 152 for white or 16 by 100 for black, times the scale.
    WidgetImages::drawWhole (g, picture, 0, 0, (int)((isWhite ? 25.0f : 16.0f) * scale),
                             (int)((isWhite ? 152.0f : 100.0f) * scale), fallback);
}
