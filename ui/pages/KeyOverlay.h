#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PianoKey;

/**
    A transparent layer over all keys of the on-screen keyboard that decides which key the mouse hits
    (KeyStripGeometry::hitTest) and plays it.

    A press plays the key under the pointer. A drag follows the pointer across the keys one event late:
    the first event over a new key ends the note of the key left behind, the next one plays the new key,
    so only one note sounds while dragging. The release ends every key that is still down.

    Threads: message thread only.
*/
class KeyOverlay : public juce::Component
{
public:
    /** An overlay with no keys, nothing dragged, the pointing-hand cursor. */
    KeyOverlay();
    ~KeyOverlay() override;

    /** Appends a key to the list it tests (not owned: the pad owns the keys and outlives this list's use). */
    void addKey (PianoKey* key);

    /** Sets how many of the listed keys the hit test considers. */
    void setNumKeysToTest (int count) noexcept;

    /** The key a point hits (pad pixels), or -1. */
    int keyAt (int x, int y) const;

    /** Ends the note of every key that is down. */
    void releaseAllKeys();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The key the current drag holds, or -1. */
    int getDraggedKey() const noexcept { return draggedKey; }

private:
    juce::Array<PianoKey*> keys;
    int numKeysToTest = 0;
    int draggedKey = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyOverlay)
};
