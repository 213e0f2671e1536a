/*
 * Builds the keyboard. The constructor creates one PianoKey per KeyStripGeometry key, hands each
 * to the overlay and lays all out at scale 1. layoutKeys later places the pad, the keys and the
 * overlay from KeyStripGeometry::layoutPad. The pad owns both the keys and the overlay.
 */
#include "ui/pages/PianoPad.h"

#include "ui/pages/KeyOverlay.h"
#include "ui/pages/KeyStripGeometry.h"
#include "ui/pages/PianoKey.h"

PianoPad::PianoPad (MidiCntrState* ownerState)
    : owner (ownerState)
    , overlay (std::make_unique<KeyOverlay>())
{
    setOpaque (true);
    addChildComponent (*overlay);

    for (int i = 0; i < KeyStripGeometry::numKeys; ++i)
    {
        auto* key = keys.add (new PianoKey (owner, KeyStripGeometry::keyType (i), i));
        addAndMakeVisible (key);
        overlay->addKey (key);
    }

    overlay->setVisible (true);
    setBounds (210, 20, 950, 151);
    layoutKeys (1.0f);
}

PianoPad::~PianoPad()
{
    // The keys go before the overlay, which was given each of them through addKey.
    keys.clear (true);
    overlay.reset();
}

int PianoPad::getNumKeys() const noexcept
{
    return keys.size();
}

PianoKey* PianoPad::getKey (int index) const noexcept
{
    return keys[index];
}

void PianoPad::layoutKeys (float s)
{
    const auto layout = KeyStripGeometry::layoutPad (s);
    scale = s;
    setBounds (layout.padX, layout.padY, layout.padWidth, layout.padHeight);

    for (int i = 0; i < keys.size(); ++i)
    {
        auto* key = keys.getUnchecked (i);
        key->setPlace (layout.keys[(size_t)i], s);

        // Black keys lie over the white ones.
        if (key->getKeyType() == 1)
        {
            // Setting false first makes the true a real change, which brings each black key in
            // front of the white keys.
            key->setAlwaysOnTop (false);
            key->setAlwaysOnTop (true);
        }
    }

    overlay->setBounds (0, 0, layout.padWidth, layout.whiteHeight);
    // The same toggle, done after every key, puts the overlay above all keys so that it receives
    // the mouse.
    overlay->setAlwaysOnTop (false);
    overlay->setAlwaysOnTop (true);
    overlay->setNumKeysToTest (KeyStripGeometry::numKeys);
}

void PianoPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff111111));
}
