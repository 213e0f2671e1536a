#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KeyOverlay;
class MidiCntrState;
class PianoKey;

/**
    The on-screen keyboard: 65 keys from a C, five octaves and C to E of the sixth, on a dark bed, with a
    transparent overlay over them that takes the mouse. Key i plays MidiCntrState::keyboardOctave × 12 + i.
    Laid out at any UI scale by layoutKeys (KeyStripGeometry::layoutPad).

    Threads: message thread only.
*/
class PianoPad : public juce::Component
{
public:
    /** The pad with its overlay and its 65 keys, laid out at scale 1. */
    explicit PianoPad (MidiCntrState* owner);

    /** Deletes the keys (the last first, each ending its note if it is down), then the overlay. */
    ~PianoPad() override;

    /** Sizes the pad, places the 65 keys (black keys above the white ones) and the overlay above all. */
    void layoutKeys (float s);

    void paint (juce::Graphics& g) override;

    int getNumKeys() const noexcept;
    PianoKey* getKey (int index) const noexcept;
    KeyOverlay* getOverlay() const noexcept { return overlay.get(); }
    float getScale() const noexcept { return scale; }

private:
    MidiCntrState* owner = nullptr;
    std::unique_ptr<KeyOverlay> overlay;
    juce::OwnedArray<PianoKey> keys;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoPad)
};
