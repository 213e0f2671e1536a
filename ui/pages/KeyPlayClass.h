#pragma once

#include "ui/pages/KeyPlayListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class MidiCntrState;

/**
    A small transparent strip with two jobs.

    While it has the keyboard focus it turns the computer keyboard into a one-octave note keyboard
    (KeyPlayRules: Z S X D C V G B H N J M from the base note up), with I and U for the velocity, O and P
    for the octave and the space bar for all notes off, and shows what it did as a short status text for
    750 ms. F7, F8 and F9 (and, in the main window, the digits) are posted to the controller state as key
    commands. Notes go to the synthesizer at once on the MIDI channel.

    Every key remembers the note it started (and the channel it went out on): its release ends exactly that
    note, whatever the octave, base note or channel have become meanwhile; the auto-repeat of a held key
    starts nothing. Losing the keyboard focus and being destroyed end every note still held, since the
    release of a key that happens while the handle has no focus never reaches it.

    It is also a drag handle: every press, drag and release on it goes to its KeyPlayListeners (the last
    added first) with the mouse position in the parent's coordinates, and they move what holds it.

    Time: the status text is cleared by a periodic tick that reads the controller state's millisecond
    counter, so tests drive it by replacing that counter and calling timerCallback.

    Threads: message thread only; the listener list is guarded by a lock of its own.
*/
class KeyPlayClass : public juce::Component, public juce::Timer
{
public:
    /** The handle in the main window's keyboard strip. */
    static constexpr int mainWindowMode = 100;

    /** The handle in the library manager window's title bar. */
    static constexpr int libraryWindowMode = 101;

    /** How long a status text stays. */
    static constexpr juce::uint32 statusDurationMs = 750;

    /** The period of the tick that clears the status text. */
    static constexpr int statusTickMs = 50;

    /** Velocity 100, base note 36, font height 12, no status, no note held, wants the keyboard focus,
        10 by 10 pixels. The owner is not owned and must outlive the handle. */
    KeyPlayClass (MidiCntrState* owner, int mode);

    /** Ends every note still held. */
    ~KeyPlayClass() override;

    /** Adds a listener unless it is already there (under the lock). There is no removal: the listeners
        are the handle's parent, which deletes the handle with itself. */
    void addListener (KeyPlayListener* listener);

    /** Plays base note + semitone (0 to 11) as the key of that semitone would. Nothing happens when that
        key already holds a note, when the note is already held, or when it lies above 127. */
    void playNote (int semitone);

    /** Sends a note off for every note a key still holds, on the channel it started on, and forgets them. */
    void releaseHeldNotes();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override {}
    void resized() override {}
    void focusLost (FocusChangeType cause) override;

    /** The status tick: clears the text once it has shown for statusDurationMs. */
    void timerCallback() override;

    //==============================================================================
    /** Whether a key (by key code) is down now; the framework's answer unless a test replaces it. */
    std::function<bool (int keyCode)> isKeyDown{[] (int keyCode)
                                                { return juce::KeyPress::isKeyCurrentlyDown (keyCode); }};

    /** Set by the creator: fully transparent in both windows. */
    juce::Colour backgroundColour{0x000a0a0a};

    /** Set by the creator: white in both windows. */
    juce::Colour textColour{0xffffffff};

    /** The status text's height (the strip's handle sets 10). */
    float fontHeight = 12.0f;

    int getMode() const noexcept { return mode; }
    int getVelocity() const noexcept { return velocity; }
    int getBaseNote() const noexcept { return baseNote; }
    const juce::String& getStatusText() const noexcept { return statusText; }

    /** True while a key holds that note (0 to 127). */
    bool isNoteHeld (int note) const noexcept;

    /** The number of notes that keys hold. */
    int getNumHeldNotes() const noexcept;

private:
    void setStatus (const juce::String& text);
    void releaseKey (int semitone);
    void callListeners (int what, const juce::MouseEvent& e);
    juce::uint32 now() const;

    MidiCntrState* owner = nullptr;
    int mode = mainWindowMode;

    juce::Array<KeyPlayListener*> listeners;
    juce::CriticalSection listenerLock;

    int velocity = 100;
    int baseNote = 36;
    juce::String statusText;
    juce::uint32 statusSetAt = 0;

    std::array<juce::uint8, 128> heldNoteFlags{};

    // The note and channel each note key started; -1 while the key holds nothing.
    std::array<int, 12> keyNotes{};
    std::array<int, 12> keyChannels{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPlayClass)
};
