/*
 * Computes the keyboard strip's key layout, hit test, press velocities, octave selector positions
 * and rest positions from design-size constants multiplied by the UI scale. layoutPad fills a
 * PadLayout, and hitTest reads its key places. The remaining functions are independent
 * conversions, called with the same scale.
 */
#include "ui/pages/KeyStripGeometry.h"

#include <algorithm>

namespace
{
constexpr int octaveTypes[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
constexpr int octaveOffsets[12] = {25, 15, 25, 44, 25, 25, 90, 25, 116, 25, 142, 25};

// Left edge of each semitone on the miniature keyboard, in pixels of a 25-pixel octave at scale 1.
constexpr int selectorOffsets[12] = {0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26};

constexpr int lowestStripY = 23;
} // namespace

int KeyStripGeometry::keyType (int keyIndex) noexcept
{
    // The double modulo keeps negative indexes in 0 to 11: -1 gives 11.
    return octaveTypes[((keyIndex % 12) + 12) % 12];
}

int KeyStripGeometry::keyOffset (int keyIndex) noexcept
{
    return octaveOffsets[((keyIndex % 12) + 12) % 12];
}

int KeyStripGeometry::scaled (float value, float s) noexcept
{
    return (int)(value * s);
}

KeyStripGeometry::PadLayout KeyStripGeometry::layoutPad (float s) noexcept
{
    PadLayout layout;
    layout.whiteWidth = scaled (25.0f, s);
    layout.whiteHeight = scaled (152.0f, s);
    layout.blackWidth = scaled (16.0f, s);
    layout.blackHeight = scaled (100.0f, s);
    layout.padX = scaled (210.0f, s);
    layout.padY = scaled (20.0f, s);
    layout.padWidth = numWhiteKeys * layout.whiteWidth;
    layout.padHeight = scaled (151.0f, s);

    const auto gap = 2.0f * s;
    int left = 0;

    // White keys are placed first, edge to edge. The black pass must come after, because it
    // overwrites the hit left of the white key that follows each black key.
    for (int i = 0; i < numKeys; ++i)
    {
        auto& key = layout.keys[(size_t)i];
        key.type = keyType (i);

        if (key.type == 0)
        {
            key.x = left;
            key.width = layout.whiteWidth;
            key.height = layout.whiteHeight;
            key.hitLeft = (float)left;
            key.hitWidth = (float)layout.whiteWidth;
            left += layout.whiteWidth;
        }
    }

    for (int i = 0; i < numKeys; ++i)
    {
        auto& key = layout.keys[(size_t)i];

        if (key.type != 1)
            continue;

        // Example at scale 1: key 1 lies at 15, and key 13 at 15 + 7 × 25 = 190.
        key.x = (int)((float)keyOffset (i) * s + (float)((i / 12) * 7 * layout.whiteWidth));
        key.width = layout.blackWidth;
        key.height = layout.blackHeight;
        key.hitLeft = (float)key.x;
        key.hitWidth = (float)layout.blackWidth;

        // The white key to its right answers only from a little beyond the black key, so a press just
        // past the black key's edge still plays the black key.
        if (i < numKeys - 1)
            layout.keys[(size_t)i + 1].hitLeft = (float)key.x + (float)layout.blackWidth + gap;
    }

    return layout;
}

int KeyStripGeometry::hitTest (const PadLayout& layout, int x, int y) noexcept
{
    return hitTest (layout.keys.data(), numKeys, layout.blackHeight, x, y);
}

int KeyStripGeometry::hitTest (const KeyPlace* keys, int numKeysToTest, int blackKeyHeight, int x, int y) noexcept
{
    // A null list or a count of zero or less hits nothing; a count above 65 is cut to 65.
    if (keys == nullptr || numKeysToTest <= 0)
        return -1;

    numKeysToTest = std::min (numKeysToTest, numKeys);

    // Worked case at scale 1: key 1 spans 15 to 31 and key 2's hit left is 33. So x 30 in the
    // upper part hits key 1, while below the black keys it hits key 2, whose edge is 25.
    if (y < blackKeyHeight)
    {
        int chosen = 0;

        for (int i = 0; i < numKeysToTest; ++i)
            if (keys[i].hitLeft <= (float)x)
                chosen = i;

        return chosen;
    }

    int chosen = -1;

    for (int i = 0; i < numKeysToTest; ++i)
        if (keys[i].type == 0 && keys[i].x <= x)
            chosen = i;

    return chosen;
}

int KeyStripGeometry::noteForKey (int octave, int keyIndex) noexcept
{
    return octave * 12 + keyIndex;
}

int KeyStripGeometry::velocityFor (int fixedVelocity, int type, int unscaledY) noexcept
{
    // Example: a white key pressed at y 102 gives v 50, and 50 × 1.27 = 63.5 truncates to 63; a
    // black key pressed at 120 takes 127, giving 161, limited to 127.
    if (fixedVelocity > 5)
        return std::min (fixedVelocity, 127);

    if (unscaledY > 152)
        return 0;

    int v = 0;

    if (type == 0)
        v = unscaledY > 52 ? unscaledY - 52 : 0;
    else
        v = unscaledY <= 100 ? unscaledY : 127;

    const auto velocity = (int)((double)v * 1.27);
    return std::clamp (velocity, 5, 127);
}

int KeyStripGeometry::octaveForSelectorX (int x, float c) noexcept
{
    if (c <= 0.0f)
        return 0;

    // A non-positive scale returns octave 0 before any division; otherwise the quotient is
    // truncated toward zero and kept in 0 to 6.
    const float k = ((float)x / c - 25.0f * c) / 3.573f;
    return std::clamp ((int)(k / 7.0f), 0, 6);
}

int KeyStripGeometry::selectorNoteX (int note, float c) noexcept
{
    note = std::max (0, note);
    // Example: note 37 at scale 1 lies at 25 × 3 + 4 = 79.
    return (int)((float)(25 * (note / 12) + selectorOffsets[note % 12]) * c);
}

float KeyStripGeometry::selectorScale (float s) noexcept
{
    return (float)((double)s * 0.7);
}

int KeyStripGeometry::homeY (float s) noexcept
{
    return scaled (680.0f, s);
}

int KeyStripGeometry::stripHeight (float s) noexcept
{
    return scaled (172.0f, s);
}

int KeyStripGeometry::titleBarHeight (float s) noexcept
{
    return scaled (20.0f, s);
}

int KeyStripGeometry::homeYIn (int areaHeight, float s) noexcept
{
    return areaHeight - titleBarHeight (s);
}

int KeyStripGeometry::limitStripY (int y, float s) noexcept
{
    // A y greater than 680 s becomes home, and any y under 23 becomes 23.
    if ((float)y > 680.0f * s)
        y = homeY (s);

    return std::max (y, lowestStripY);
}

int KeyStripGeometry::limitStripYTo (int y, int home) noexcept
{
    return std::max (std::min (y, home), lowestStripY);
}

int KeyStripGeometry::snapStripY (int y, float s) noexcept
{
    const auto home = homeY (s);
    const auto half = (int)(172.0f * s * 0.5f);
    const auto mid = scaled (528.0f, s);

    // Worked case at scale 1: home is 680, half is 86 and mid is 528. A strip let go at y 600
    // rests at 680, at 450 rests at 528, and at 400 stays put.
    if (y > home - half)
        return home;

    if (y > mid - half)
        return mid;

    return y;
}

int KeyStripGeometry::snapStripYTo (int y, float s, int home) noexcept
{
    const auto half = (int)(172.0f * s * 0.5f);
    // mid is 152 s above home, so with home 680 at scale 1 it is 528, the same as in snapStripY.
    const auto mid = home - scaled (152.0f, s);

    if (y > home - half)
        return home;

    if (y > mid - half)
        return mid;

    return y;
}
