#pragma once

#include "ui/pages/KeyStripGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    One key of the on-screen keyboard, drawn from the shared key pictures (QhsResor). It takes no mouse
    input itself: the overlay over all keys decides which key a press hits and calls pressKey and
    releaseKey.

    A press sends its note on at once; the key remembers the note and the channel it sent, so its release
    ends exactly that note even if the octave or the channel changed meanwhile. Deleting a key that is
    still down ends its note too (the editor closed while the mouse held it).

    The picture follows the key a little later: it shows pressed 20 ms after the note on and released
    30 ms after the note off. A periodic tick, running only while a change waits, decides from the
    controller state's millisecond counter; tests replace that counter and call timerCallback.

    Threads: message thread only.
*/
class PianoKey : public juce::Component, public juce::ChangeBroadcaster, public juce::Timer
{
public:
    /** An opaque key of the given type (0 white, 1 black) at position index 0 to 64, scale 1. */
    PianoKey (MidiCntrState* owner, int type, int index);

    /** Ends the key's note if it is still down. */
    ~PianoKey() override;

    /** Takes the key's place at scale s: bounds, hit area, scale. */
    void setPlace (const KeyStripGeometry::KeyPlace& place, float s);

    /** Plays the key from a press at height y in the pad's pixels. Nothing when it is already down, when
        the velocity comes from the height and y lies below the key, or when its note is above 127. */
    void pressKey (int y);

    /** Ends the note the key sent, if it is down. */
    void releaseKey();

    void paint (juce::Graphics& g) override;

    /** The highlight tick: shows the key's state once its delay has passed, then stops. */
    void timerCallback() override;

    bool isPressed() const noexcept { return pressed; }
    bool isShownPressed() const noexcept { return paintedPressed; }
    int getKeyType() const noexcept { return place.type; }
    int getIndex() const noexcept { return index; }
    float getScale() const noexcept { return scale; }
    const KeyStripGeometry::KeyPlace& getPlace() const noexcept { return place; }

    /** The note the key sent, or -1 while it is up. */
    int getSentNote() const noexcept { return pressed ? sentNote : -1; }

    /** The delays before the picture follows a press and a release. */
    static constexpr juce::uint32 pressShowMs = 20;
    static constexpr juce::uint32 releaseShowMs = 30;

    /** The period of the highlight tick. */
    static constexpr int highlightTickMs = 5;

private:
    void scheduleHighlight (juce::uint32 delayMs);
    juce::uint32 now() const;

    MidiCntrState* owner = nullptr;
    bool pressed = false;
    bool paintedPressed = false;
    float scale = 1.0f;
    int index = 0;
    KeyStripGeometry::KeyPlace place;
    int sentNote = -1;
    int sentChannel = 1;
    juce::uint32 changedAt = 0;
    juce::uint32 highlightDelay = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKey)
};
