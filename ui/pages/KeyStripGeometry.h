#pragma once

#include <array>

/**
    The arithmetic of the keyboard strip, kept apart from its components so that it can be checked in
    microseconds: where the 65 keys lie at a UI scale, which key a point hits, which note and velocity a
    press plays, which octave a click on the miniature keyboard picks, where the strip rests after a drag.

    Everything is designed for a window 1191 pixels wide and multiplied by the UI scale s; a scaled
    coordinate is the single-precision product truncated toward zero.

    Threads: plain arithmetic, callable anywhere.
*/
struct KeyStripGeometry
{
    /** Keys on the strip: five octaves and C to E of the sixth. */
    static constexpr int numKeys = 65;

    /** White keys among them. */
    static constexpr int numWhiteKeys = 38;

    /** The highest MIDI note. */
    static constexpr int highestNote = 127;

    /** Key type of a key index: 0 white, 1 black (the octave pattern C, C#, D ... B repeated). */
    static int keyType (int keyIndex) noexcept;

    /** A black key's left edge within its octave at scale 1 (white keys give 25, which places nothing). */
    static int keyOffset (int keyIndex) noexcept;

    /** value × s in single precision, truncated toward zero. */
    static int scaled (float value, float s) noexcept;

    /** Where one key lies in the pad at a scale, and the strip of x it answers to in the hit test. */
    struct KeyPlace
    {
        int type = 0;
        int x = 0, y = 0, width = 0, height = 0;
        float hitLeft = 0.0f, hitWidth = 0.0f;
    };

    /** The pad's keys at one scale. */
    struct PadLayout
    {
        std::array<KeyPlace, numKeys> keys{};
        int padX = 0, padY = 0, padWidth = 0, padHeight = 0;
        int whiteWidth = 0, whiteHeight = 0;
        int blackWidth = 0, blackHeight = 0;
    };

    /** Lays the keys out for scale s: white keys W = 25 s wide and H = 152 s high edge to edge; black keys
        16 s by 100 s at their octave offset; the white key after a black one answers from 2 s beyond the
        black key's right edge. The pad is 38 W wide and 151 s high at (210 s, 20 s) in the strip. */
    static PadLayout layoutPad (float s) noexcept;

    /** The key that a point of the pad hits, or -1. Above the black keys' lower edge: the last key whose
        hit left is at or left of x (key 0 when none is). Below it: the last white key whose left edge is
        at or left of x, or -1 when none is. */
    static int hitTest (const PadLayout& layout, int x, int y) noexcept;

    /** The same over the first numKeysToTest keys of a list of places. */
    static int hitTest (const KeyPlace* keys, int numKeysToTest, int blackKeyHeight, int x, int y) noexcept;

    /** The note that key index plays at the on-screen octave (0 to 6); may lie above 127. */
    static int noteForKey (int octave, int keyIndex) noexcept;

    /** The velocity of a press, or 0 when the press plays nothing. A fixed velocity above 5 is used as it is
        (limited to 127). Otherwise it comes from the press height y in unscaled pad pixels: nothing below
        152; a white key takes y - 52 (0 at most at 52), a black key y up to 100, else 127; times 1.27,
        truncated and limited to 5 to 127. */
    static int velocityFor (int fixedVelocity, int keyType, int unscaledY) noexcept;

    /** The octave (0 to 6) of a click at x on the miniature keyboard drawn at scale c. */
    static int octaveForSelectorX (int x, float c) noexcept;

    /** The left edge of note n on the miniature keyboard at scale c: (25 × (n / 12) + offset) × c. */
    static int selectorNoteX (int note, float c) noexcept;

    /** The octave selector's scale for the UI scale: 0.7 s, multiplied in double precision. */
    static float selectorScale (float s) noexcept;

    /** The strip's top edge at rest under the pages (only its title bar shows): 680 s. */
    static int homeY (float s) noexcept;

    /** The strip's height: 172 s. */
    static int stripHeight (float s) noexcept;

    /** The title bar's height: 20 s. */
    static int titleBarHeight (float s) noexcept;

    /** The strip's top edge at rest in an area of the given height: its title bar at the area's bottom edge,
        so that nothing of the strip below it shows. In an area of the design height (700 s) that is 680 s;
        a host may give the window any other height. */
    static int homeYIn (int areaHeight, float s) noexcept;

    /** A dragged strip's top edge kept between 23 and 680 s. */
    static int limitStripY (int y, float s) noexcept;

    /** A dragged strip's top edge kept between 23 and the given home. */
    static int limitStripYTo (int y, int home) noexcept;

    /** Where a strip let go at y comes to rest: home when below home - 86 s, the second rest position 528 s
        when below 528 s - 86 s, else where it is. */
    static int snapStripY (int y, float s) noexcept;

    /** The same for a strip whose home is the given one: the second rest position is where the whole strip
        shows at the area's bottom edge, 152 s above home (528 s in an area of the design height). */
    static int snapStripYTo (int y, float s, int home) noexcept;
};
