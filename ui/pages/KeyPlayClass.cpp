/*
 * Turns key presses on the focused handle into MIDI notes sent through the controller state, and
 * forwards mouse presses, drags and releases to the listeners as drag notifications. playNote
 * stores, for each key, the note and channel it started. Every path that ends a note goes through
 * releaseKey, which reads those stored values: keyStateChanged, focusLost and the destructor. The
 * space bar is the exception, since it clears everything directly. Playing a note and the I, U, O,
 * P and space keys set a status text through setStatus, which starts the periodic tick;
 * timerCallback clears the text and stops the tick once statusDurationMs have passed.
 */
#include "ui/pages/KeyPlayClass.h"

#include "midi/MidiCntrState.h"
#include "ui/pages/KeyPlayRules.h"
#include "ui/toolkit/TesselFonts.h"

namespace
{
// Selects which listener method callListeners calls; any value other than dragStartCall or
// dragMoveCall is treated as dragEndCall.
enum ListenerCall
{
    dragStartCall,
    dragMoveCall,
    dragEndCall
};

bool isDigit (int keyCode) noexcept
{
    return keyCode >= '0' && keyCode <= '9';
}
} // namespace

KeyPlayClass::KeyPlayClass (MidiCntrState* ownerState, int handleMode)
    : owner (ownerState)
    , mode (handleMode)
{
    // -1 marks a key that holds nothing; the zero fill of the declaration would instead read as
    // every key holding note 0.
    keyNotes.fill (-1);
    keyChannels.fill (1);
    setWantsKeyboardFocus (true);

    // First in its window's focus order: where the window gives the keyboard to its default component
    // (when it gains the focus with nothing focused in it), the player takes it.
    setExplicitFocusOrder (1);
    setSize (10, 10);
}

KeyPlayClass::~KeyPlayClass()
{
    stopTimer();
    releaseHeldNotes();
}

void KeyPlayClass::addListener (KeyPlayListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

juce::uint32 KeyPlayClass::now() const
{
    // Without a controller state the system millisecond counter is used, so the status tick still
    // measures time.
    return owner != nullptr ? owner->millisecondCounter() : juce::Time::getMillisecondCounter();
}

bool KeyPlayClass::isNoteHeld (int note) const noexcept
{
    return juce::isPositiveAndBelow (note, (int)heldNoteFlags.size()) && heldNoteFlags[(size_t)note] != 0;
}

int KeyPlayClass::getNumHeldNotes() const noexcept
{
    int count = 0;

    for (auto flag : heldNoteFlags)
        count += flag != 0 ? 1 : 0;

    return count;
}

//==============================================================================
void KeyPlayClass::playNote (int semitone)
{
    if (!juce::isPositiveAndBelow (semitone, KeyPlayRules::numNoteKeys) || owner == nullptr)
        return;

    // Example: base note 36 and semitone 4 (key C) give note 40.
    const auto note = baseNote + semitone;

    // The top keys of the highest octave would reach past the last MIDI note: they play nothing.
    if (note > 127 || keyNotes[(size_t)semitone] >= 0 || heldNoteFlags[(size_t)note] != 0)
        return;

    // The channel is read once and stored with the key, so releaseKey ends the note on this
    // channel even after midiChannel changes.
    const auto channel = owner->midiChannel.load();
    // A velocity that U has stepped down to 0 goes out as 1.
    const auto sent = KeyPlayRules::sentVelocity (velocity);

    // The flags and the key's note are set before the note-on is sent, so the next auto-repeat of
    // this key fails the keyNotes check above and starts nothing.
    heldNoteFlags[(size_t)note] = 1;
    keyNotes[(size_t)semitone] = note;
    keyChannels[(size_t)semitone] = channel;
    owner->sendNoteOn (channel, note, sent);
    setStatus (KeyPlayRules::playText (channel, note, sent));
}

void KeyPlayClass::releaseKey (int semitone)
{
    const auto note = keyNotes[(size_t)semitone];

    if (note < 0)
        return;

    keyNotes[(size_t)semitone] = -1;
    heldNoteFlags[(size_t)note] = 0;

    // The note off goes out on the channel stored at the note's start, not the current one.
    if (owner != nullptr)
        owner->sendNoteOff (keyChannels[(size_t)semitone], note);
}

void KeyPlayClass::releaseHeldNotes()
{
    for (int semitone = 0; semitone < KeyPlayRules::numNoteKeys; ++semitone)
        releaseKey (semitone);
}

//==============================================================================
bool KeyPlayClass::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::F7Key || code == juce::KeyPress::F8Key || code == juce::KeyPress::F9Key)
    {
        // F7, F8 and F9 are consumed even without a controller state; each is posted with its own
        // command code and 0 as the second argument.
        if (owner != nullptr)
            owner->postKeyEvent (code == juce::KeyPress::F7Key ? 624 : code == juce::KeyPress::F8Key ? 625 : 623, 0);

        return true;
    }

    // Arrow keys are consumed without effect, so they go no further while the handle has the
    // focus.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey ||
        code == juce::KeyPress::rightKey)
        return true;

    // Codes of 256 and above are returned unhandled before any letter or digit test, so they are
    // never taken as notes or commands.
    if (code >= 256)
        return false;

    if (const auto semitone = KeyPlayRules::semitoneForKey (code); semitone >= 0)
    {
        // A note letter is consumed even when playNote refuses it (auto-repeat, note already held,
        // note above 127).
        playNote (semitone);
        return true;
    }

    switch (KeyPlayRules::upperCaseKey (code))
    {
        case ' ':
        {
            const auto channel = owner != nullptr ? owner->midiChannel.load() : 1;

            // A key that started its note on another channel (the channel was changed while it was held)
            // is ended there as well.
            for (int semitone = 0; semitone < KeyPlayRules::numNoteKeys; ++semitone)
                if (keyNotes[(size_t)semitone] >= 0 && keyChannels[(size_t)semitone] != channel && owner != nullptr)
                    owner->sendNoteOff (keyChannels[(size_t)semitone], keyNotes[(size_t)semitone]);

            // All keys and flags are cleared, and every note 0 to 127 gets a note off on the
            // current channel, held or not; this also ends the keys that started on this channel.
            keyNotes.fill (-1);

            for (int note = 0; note < 128; ++note)
            {
                heldNoteFlags[(size_t)note] = 0;

                if (owner != nullptr)
                    owner->sendNoteOff (channel, note);
            }

            setStatus (KeyPlayRules::allNotesOffText());
            return true;
        }

        case 'I':
            velocity = KeyPlayRules::velocityUp (velocity);
            setStatus (KeyPlayRules::velocityText (velocity));
            return true;

        case 'U':
            velocity = KeyPlayRules::velocityDown (velocity);
            setStatus (KeyPlayRules::velocityText (velocity));
            return true;

        case 'O':
            // O and P move the base note in steps of 12, from 36 down to 0 or up to 120; notes
            // already held keep sounding and end as stored.
            baseNote = KeyPlayRules::octaveDown (baseNote);
            setStatus (KeyPlayRules::octaveText (baseNote));
            return true;

        case 'P':
            baseNote = KeyPlayRules::octaveUp (baseNote);
            setStatus (KeyPlayRules::octaveText (baseNote));
            return true;

        default:
            break;
    }

    if (isDigit (code))
    {
        // A digit is consumed in both modes, but only the main window's handle posts it, with its
        // value 0 to 9 as the second argument.
        if (mode == mainWindowMode && owner != nullptr)
            owner->postKeyEvent (726, code - '0');

        return true;
    }

    return false;
}

bool KeyPlayClass::keyStateChanged (bool)
{
    bool used = false;

    // Every key that holds a note and is up now ends the note it started. Letters are asked for in both
    // cases, since the framework may know a key by either.
    for (int semitone = 0; semitone < KeyPlayRules::numNoteKeys; ++semitone)
    {
        if (keyNotes[(size_t)semitone] < 0)
            continue;

        const auto upper = KeyPlayRules::letterForSemitone (semitone);
        const auto lower = upper - 'A' + 'a';

        if (isKeyDown (upper) || isKeyDown (lower))
            continue;

        releaseKey (semitone);
        used = true;
    }

    return used;
}

void KeyPlayClass::focusLost (FocusChangeType)
{
    // The releases of keys still down will go to whatever has the focus now: end their notes here.
    releaseHeldNotes();
}

//==============================================================================
void KeyPlayClass::setStatus (const juce::String& text)
{
    statusText = text;
    statusSetAt = now();
    repaint();

    if (!isTimerRunning())
        startTimer (statusTickMs);
}

void KeyPlayClass::timerCallback()
{
    // Unsigned subtraction keeps the age right when the counter wraps: text set at 4294967000 and
    // read at 200 is 496 ms old.
    if (now() - statusSetAt < statusDurationMs)
        return;

    stopTimer();
    statusText.clear();
    repaint();
}

//==============================================================================
void KeyPlayClass::callListeners (int what, const juce::MouseEvent& e)
{
    // Event positions are relative to the handle; adding its position gives parent coordinates,
    // e.g. e.x 3 at getX 200 gives 203.
    const auto x = e.x + getX();
    const auto y = e.y + getY();
    // A listener may delete the handle during its call; the safe pointer becomes null then, and
    // the loop stops before touching any member.
    juce::Component::SafePointer<KeyPlayClass> self (this);

    // Walks from the last added listener to the first; if the list shrinks during a call, indexes
    // now past its end are skipped.
    for (int i = listeners.size(); --i >= 0;)
    {
        if (self == nullptr)
            return;

        if (i >= listeners.size())
            continue;

        auto* listener = listeners.getUnchecked (i);

        if (what == dragStartCall)
            listener->dragStarted (x, y);
        else if (what == dragMoveCall)
            listener->dragMoved (x, y);
        else
            listener->dragEnded (x, y);
    }
}

void KeyPlayClass::mouseDown (const juce::MouseEvent& e)
{
    callListeners (dragStartCall, e);
}

void KeyPlayClass::mouseDrag (const juce::MouseEvent& e)
{
    callListeners (dragMoveCall, e);
}

void KeyPlayClass::mouseUp (const juce::MouseEvent& e)
{
    callListeners (dragEndCall, e);
}

void KeyPlayClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (textColour);
    g.setFont (TesselFonts::arial (fontHeight));

    // The box is wider than the handle: a long text is clipped at the handle's edge.
    g.drawText (statusText, 0, 0, 400, getHeight(), juce::Justification::centredLeft, true);
}
