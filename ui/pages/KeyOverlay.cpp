/*
 * Routes mouse presses over the piano to the keys added with addKey. Only the first numKeysToTest
 * keys are tested. A press plays the key under the pointer, a drag across keys releases the key
 * that was left, and a release stops every key.
 */
#include "ui/pages/KeyOverlay.h"

#include "ui/pages/KeyStripGeometry.h"
#include "ui/pages/PianoKey.h"

#include <array>

KeyOverlay::KeyOverlay()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KeyOverlay::~KeyOverlay() = default;

void KeyOverlay::addKey (PianoKey* key)
{
    // A null key is ignored.
    if (key != nullptr)
        keys.add (key);
}

void KeyOverlay::setNumKeysToTest (int count) noexcept
{
    numKeysToTest = count;
}

int KeyOverlay::keyAt (int x, int y) const
{
    // The count is the smallest of the three limits; zero or less means no key can be hit.
    const auto count = juce::jmin (numKeysToTest, keys.size(), KeyStripGeometry::numKeys);

    if (count <= 0)
        return -1;

    std::array<KeyStripGeometry::KeyPlace, KeyStripGeometry::numKeys> places{};
    int blackKeyHeight = 0;

    for (int i = 0; i < count; ++i)
    {
        places[(size_t)i] = keys.getUnchecked (i)->getPlace();

        // The first black key's lower edge is the border between the two zones.
        if (blackKeyHeight == 0 && places[(size_t)i].type == 1)
            blackKeyHeight = places[(size_t)i].height;
    }

    return KeyStripGeometry::hitTest (places.data(), count, blackKeyHeight, x, y);
}

void KeyOverlay::releaseAllKeys()
{
    for (auto* key : keys)
        key->releaseKey();
}

void KeyOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto chosen = keyAt (e.x, e.y);

    // The pressed key is also the one a following drag starts from, so leaving it ends its note.
    draggedKey = chosen;

    if (chosen >= 0)
        keys.getUnchecked (chosen)->pressKey (e.y);
}

void KeyOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const auto chosen = keyAt (e.x, e.y);

    // A drag that stays on the same key, or moves off every key, changes nothing.
    if (chosen < 0 || chosen == draggedKey)
        return;

    if (draggedKey < 0)
    {
        draggedKey = chosen;
        keys.getUnchecked (chosen)->pressKey (e.y);
        return;
    }

    // Leaving a key only releases it. The key now under the pointer is pressed on the next drag
    // event, because draggedKey is then -1.
    if (auto* left = keys[draggedKey])
        left->releaseKey();

    draggedKey = -1;
}

void KeyOverlay::mouseUp (const juce::MouseEvent&)
{
    // Releases every key, not only the dragged one; mouseDown sets draggedKey again for the next
    // press.
    releaseAllKeys();
}
