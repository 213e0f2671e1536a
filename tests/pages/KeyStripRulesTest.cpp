// The keyboard strip's arithmetic on its own: key places and the hit test at the design scale and at the
// largest window, the velocity from the click height, the notes of the octaves, the octave selector's
// clicks, the strip's rest positions, and the computer-keyboard player's keys and texts.

#include <gtest/gtest.h>

#include "ui/pages/KeyPlayRules.h"
#include "ui/pages/KeyStripGeometry.h"

namespace
{
// The largest window the editor allows: 1429 pixels wide.
const float largest = 1429.0f / 1191.0f;
} // namespace

// Checks layoutPad at scale 1 and at the largest window: the white keys must tile from x 0 with no
// gap, and the black keys must sit at fixed offsets that repeat every seven white widths.
TEST (KeyStripGeometry, KeysLieEdgeToEdgeWithBlackKeysAtTheirOctaveOffsets)
{
    struct Case
    {
        float scale;
        int whiteWidth, whiteHeight, blackWidth, blackHeight;
        int padX, padY, padWidth, padHeight;
        int firstOctaveBlacks[5];
        int secondOctaveCSharp;
        int lastKeyX;
    };
    // At scale 1 the pad is 38 × 25 = 950 wide, the last white key starts at 37 × 25 = 925, and
    // the second octave's C# is 15 + 7 × 25 = 190. At the largest window the same sums give 38 ×
    // 29 = 1102, 37 × 29 = 1073 and 17 + 7 × 29 = 220.
    const Case cases[] = {
        {1.0f, 25, 152, 16, 100, 210, 20, 950, 151, {15, 44, 90, 116, 142}, 190, 925},
        // 25 × 1.19983 = 29.996: the white keys are 29 wide, and the pad narrows to 38 × 29.
        {largest, 29, 182, 19, 119, 251, 23, 1102, 181, {17, 52, 107, 139, 170}, 220, 1073},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto layout = KeyStripGeometry::layoutPad (c.scale);

        EXPECT_EQ (layout.whiteWidth, c.whiteWidth);
        EXPECT_EQ (layout.whiteHeight, c.whiteHeight);
        EXPECT_EQ (layout.blackWidth, c.blackWidth);
        EXPECT_EQ (layout.blackHeight, c.blackHeight);
        EXPECT_EQ (layout.padX, c.padX);
        EXPECT_EQ (layout.padY, c.padY);
        EXPECT_EQ (layout.padWidth, c.padWidth);
        EXPECT_EQ (layout.padHeight, c.padHeight);

        // White keys edge to edge from 0, each the full white size.
        int white = 0;
        for (int i = 0; i < KeyStripGeometry::numKeys; ++i)
        {
            const auto& key = layout.keys[(size_t)i];
            // Type 0 marks a white key and type 1 a black key, so this loop counts and places only
            // the white keys.
            if (key.type != 0)
                continue;
            EXPECT_EQ (key.x, white * c.whiteWidth) << "key " << i;
            EXPECT_EQ (key.width, c.whiteWidth);
            EXPECT_EQ (key.height, c.whiteHeight);
            ++white;
        }
        // Thirty-eight white keys is five octaves of seven plus C, D and E. Key 64 is the top E,
        // so the strip has 65 keys.
        EXPECT_EQ (white, 38);
        EXPECT_EQ (layout.keys[64].x, c.lastKeyX);
        EXPECT_EQ (layout.keys[64].type, 0);

        // Within an octave, indices 1, 3, 6, 8 and 10 are C#, D#, F#, G# and A#; 5 and 12 have no
        // black key before them.
        const int blackIndices[5] = {1, 3, 6, 8, 10};
        for (int b = 0; b < 5; ++b)
        {
            const auto& key = layout.keys[(size_t)blackIndices[b]];
            EXPECT_EQ (key.type, 1);
            EXPECT_EQ (key.x, c.firstOctaveBlacks[b]) << "key " << blackIndices[b];
            EXPECT_EQ (key.width, c.blackWidth);
            EXPECT_EQ (key.height, c.blackHeight);
        }
        // Key 13 is index 1 of the second octave, so its x is the first C#'s x plus seven white
        // widths.
        EXPECT_EQ (layout.keys[13].x, c.secondOctaveCSharp);
    }
}

TEST (KeyStripGeometry, HitTestTakesBlackKeysAboveTheirLowerEdgeAndWhiteKeysBelow)
{
    struct Case
    {
        float scale;
        int x, y;
        int key;
        const char* what;
    };
    // The cases fix the hit rule. Above the black keys' lower edge (y below blackHeight), a black
    // key also takes the 2 × scale pixels past its right edge: at scale 1, C# spans 15 to 31 and
    // catches x up to 32. Beyond the last key the top E is hit in both zones. Left of x 0, only
    // the upper zone falls back to key 0.
    const Case cases[] = {
        {1.0f, 0, 10, 0, "C at its left edge"},
        {1.0f, 14, 10, 0, "C just left of C#"},
        {1.0f, 15, 10, 1, "C# at its left edge"},
        {1.0f, 32, 10, 1, "1 pixel right of C#'s right edge (31) still plays C#"},
        {1.0f, 33, 10, 2, "2 pixels right of it plays D"},
        {1.0f, 32, 120, 2, "the same x below the black keys plays D"},
        {1.0f, 24, 120, 0, "C in the lower zone"},
        {1.0f, 45, 99, 3, "D# just above the black keys' lower edge"},
        {1.0f, 45, 100, 2, "D at the black keys' lower edge"},
        {1.0f, 62, 10, 4, "E begins 2 pixels after D#"},
        {1.0f, 75, 10, 5, "F (no black key before it) at its own edge"},
        {1.0f, 949, 10, 64, "the top E"},
        {1.0f, 3000, 10, 64, "far right in the upper zone: the top E"},
        {1.0f, 3000, 120, 64, "far right in the lower zone: the top E"},
        {1.0f, -5, 10, 0, "left of every key in the upper zone: key 0"},
        {1.0f, -5, 120, -1, "left of every key in the lower zone: nothing"},
        {largest, 16, 10, 0, "C just left of C#"},
        {largest, 38, 10, 1, "C#'s right edge is 36; 2.4 beyond it is 38.4"},
        {largest, 39, 10, 2, "D"},
        {largest, 35, 118, 1, "C# just above the black keys' lower edge (119)"},
        {largest, 35, 119, 2, "D below it"},
        {largest, 220, 10, 13, "the second octave's C#"},
        {largest, 1101, 150, 64, "the top E at the pad's right edge"},
    };

    // The two layouts are built once, and each case picks its layout by comparing its scale with
    // exactly 1.0f.
    const auto atOne = KeyStripGeometry::layoutPad (1.0f);
    const auto atLargest = KeyStripGeometry::layoutPad (largest);

    for (const auto& c : cases)
        EXPECT_EQ (KeyStripGeometry::hitTest (c.scale == 1.0f ? atOne : atLargest, c.x, c.y), c.key)
            << c.what << " (" << c.x << ", " << c.y << ") at " << c.scale;
}

TEST (KeyStripGeometry, VelocityComesFromTheFixedValueOrFromTheUnscaledClickHeight)
{
    struct Case
    {
        int fixed, type, y, velocity;
    };
    // A fixed velocity above 5 is used as it is, capped at 127. A fixed velocity of 5 or less
    // takes the velocity from y instead. The cases fit 127 × (y − 52) / 100 truncated for a white
    // key and 127 × y / 100 for a black key, raised to at least 5 and capped at 127. For example,
    // a white key at y 130 gives 99, and a black key at y 50 gives 63. A y past the white key's
    // 152 or the black key's 100 gives 0.
    const Case cases[] = {
        {100, 0, 130, 100}, {100, 1, 3, 100}, {100, 0, 400, 100}, // a fixed velocity ignores the height
        {6, 0, 130, 6},     {127, 0, 0, 127}, {300, 0, 0, 127},   // above 5 is fixed, at most 127
        {5, 0, 130, 99},    {5, 1, 50, 63},   {5, 0, 40, 5},      // from the height
        {0, 0, 52, 5},      {0, 0, 53, 5},    {0, 0, 56, 5},      // never below 5
        {0, 0, 152, 127},   {0, 0, 57, 6},    {0, 1, 99, 125},    {0, 1, 100, 127},
        {0, 1, 101, 127},   {0, 1, -20, 5},   {0, 0, 153, 0},     {0, 1, 153, 0}, // below the key: nothing
    };

    for (const auto& c : cases)
        EXPECT_EQ (KeyStripGeometry::velocityFor (c.fixed, c.type, c.y), c.velocity)
            << "fixed " << c.fixed << ", type " << c.type << ", y " << c.y;
}

TEST (KeyStripGeometry, OctaveSelectorClicksPickOctavesZeroToSix)
{
    struct Case
    {
        float uiScale;
        int x, octave;
    };
    // The octave never drops below 0 at x 0 and is held at 6 past the last button. At the largest
    // window the boundary between octaves 0 and 1 moves from 29/30 to 38/39.
    const Case cases[] = {
        {1.0f, 10, 0},    {1.0f, 29, 0},    {1.0f, 30, 1},     {1.0f, 48, 2},     {1.0f, 99, 4},
        {1.0f, 100, 5},   {1.0f, 117, 5},   {1.0f, 118, 6},    {1.0f, 188, 6},    {1.0f, 0, 0},
        {largest, 38, 0}, {largest, 39, 1}, {largest, 100, 3}, {largest, 144, 6}, {largest, 225, 6},
    };

    for (const auto& c : cases)
        EXPECT_EQ (KeyStripGeometry::octaveForSelectorX (c.x, KeyStripGeometry::selectorScale (c.uiScale)), c.octave)
            << "x " << c.x << " at " << c.uiScale;

    EXPECT_FLOAT_EQ (KeyStripGeometry::selectorScale (1.0f), 0.7f);
}

TEST (KeyStripGeometry, EveryKeyPlaysOctaveTimesTwelvePlusItsIndex)
{
    struct Case
    {
        int octave, key, note;
    };
    // The note is not limited to the MIDI range: 6 × 12 + 64 returns 136 as it is.
    const Case cases[] = {{2, 0, 24}, {0, 64, 64}, {6, 55, 127}, {6, 56, 128}, {6, 64, 136}, {5, 64, 124}};

    for (const auto& c : cases)
        EXPECT_EQ (KeyStripGeometry::noteForKey (c.octave, c.key), c.note);
}

TEST (KeyStripGeometry, StripRestsHomeAtTheSecondPositionOrWhereItWasLetGo)
{
    struct Case
    {
        float scale;
        int y, rest;
    };
    // At scale 1 home is 680, the second position is 680 − 152 = 528, and half the strip is 172 /
    // 2 = 86. A y above 680 − 86 = 594 rests at home, and a y above 528 − 86 = 442 rests at 528.
    // Any lower y stays where it was let go.
    const Case cases[] = {
        {1.0f, 680, 680},
        {1.0f, 600, 680},
        {1.0f, 595, 680},
        {1.0f, 594, 528},
        {1.0f, 500, 528},
        {1.0f, 443, 528},
        {1.0f, 442, 442},
        {1.0f, 300, 300},
        {1.0f, 23, 23},
        // At the largest window: home 815, half 103, second position 633.
        {largest, 713, 815},
        {largest, 712, 633},
        {largest, 531, 633},
        {largest, 530, 530},
    };

    for (const auto& c : cases)
        EXPECT_EQ (KeyStripGeometry::snapStripY (c.y, c.scale), c.rest) << "y " << c.y << " at " << c.scale;

    // limitStripY clamps y to the range from 23 to home. At the largest window that is 23 to 815,
    // so both 816 and −50 are pulled back inside.
    EXPECT_EQ (KeyStripGeometry::homeY (largest), 815);
    EXPECT_EQ (KeyStripGeometry::limitStripY (900, 1.0f), 680);
    EXPECT_EQ (KeyStripGeometry::limitStripY (10, 1.0f), 23);
    EXPECT_EQ (KeyStripGeometry::limitStripY (-50, largest), 23);
    EXPECT_EQ (KeyStripGeometry::limitStripY (815, largest), 815);
    EXPECT_EQ (KeyStripGeometry::limitStripY (816, largest), 815);
}

TEST (KeyStripGeometry, InAWindowOfAnyHeightHomeShowsOnlyTheTitleBar)
{
    // With small = 1012 / 1191 ≈ 0.8497, int(20 × small) is 16 and int(152 × small) is 129. For an
    // area 595 high this gives home 579 and second 450.
    const auto small = 1012.0f / 1191.0f;

    struct Case
    {
        float scale;
        int areaHeight, home, second;
    };

    // home = height - int (20 s); second = home - int (152 s): the whole strip (172 s) at the bottom.
    const Case cases[] = {
        {1.0f, 700, 680, 528},    // the design size: as the fixed positions
        {small, 595, 579, 450},   // the narrow display's first size
        {largest, 1046, 1023, 841}, // the largest window, higher than its width's design height (840)
        {1.0f, 600, 580, 428},    // lower than the design height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.areaHeight);
        const auto home = KeyStripGeometry::homeYIn (c.areaHeight, c.scale);
        EXPECT_EQ (home, c.home);
        // Home leaves exactly the title bar visible, so titleBarHeight must equal the int(20 s)
        // that homeYIn subtracts.
        EXPECT_EQ (home + KeyStripGeometry::titleBarHeight (c.scale), c.areaHeight);

        // The half-strip snap distance is truncated the same way the snapping code truncates it.
        // At the largest window 172 × 1.1998 / 2 gives 103.
        const auto half = (int) (172.0f * c.scale * 0.5f);
        EXPECT_EQ (KeyStripGeometry::snapStripYTo (home, c.scale, home), home);
        EXPECT_EQ (KeyStripGeometry::snapStripYTo (home - half + 1, c.scale, home), home);
        EXPECT_EQ (KeyStripGeometry::snapStripYTo (home - half, c.scale, home), c.second);
        EXPECT_EQ (KeyStripGeometry::snapStripYTo (c.second - half + 1, c.scale, home), c.second);
        EXPECT_EQ (KeyStripGeometry::snapStripYTo (c.second - half, c.scale, home), c.second - half);

        EXPECT_EQ (KeyStripGeometry::limitStripYTo (home + 1, home), home);
        EXPECT_EQ (KeyStripGeometry::limitStripYTo (home - 1, home), home - 1);
        EXPECT_EQ (KeyStripGeometry::limitStripYTo (22, home), 23);
    }
}

TEST (KeyPlayRules, LettersOfEitherCasePlayTheirSemitone)
{
    // The index in these strings is the semitone: 'Z' is 0 and 'M' is 11. letterForSemitone always
    // returns the upper-case letter.
    const char* const upper = "ZSXDCVGBHNJM";
    const char* const lower = "zsxdcvgbhnjm";

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (KeyPlayRules::semitoneForKey (upper[i]), i);
        EXPECT_EQ (KeyPlayRules::semitoneForKey (lower[i]), i);
        EXPECT_EQ (KeyPlayRules::letterForSemitone (i), upper[i]);
    }

    // 'Z' + 256 must not be narrowed back to 'Z', so the full int is what gets compared.
    for (const int other : {(int)'A', (int)'q', (int)'I', (int)'p', (int)' ', (int)'3', 0, 'Z' + 256})
        EXPECT_EQ (KeyPlayRules::semitoneForKey (other), -1) << other;
}

TEST (KeyPlayRules, VelocityAndOctaveStepWithinTheirRanges)
{
    int velocity = 100;
    // velocityUp steps by 5 and stops at 125; the sixth press stays at 125.
    for (const int expected : {105, 110, 115, 120, 125, 125})
        EXPECT_EQ (velocity = KeyPlayRules::velocityUp (velocity), expected);

    velocity = 100;
    for (int i = 0; i < 20; ++i)
        velocity = KeyPlayRules::velocityDown (velocity);
    EXPECT_EQ (velocity, 0);
    EXPECT_EQ (KeyPlayRules::velocityDown (0), 0);
    // velocityDown leaves any value below 5 where it is, so 4 stays 4 rather than dropping below
    // 0.
    EXPECT_EQ (KeyPlayRules::velocityDown (4), 4);

    // The octave base moves in steps of 12 within 0 to 120.
    EXPECT_EQ (KeyPlayRules::octaveUp (108), 120);
    EXPECT_EQ (KeyPlayRules::octaveUp (120), 120);
    EXPECT_EQ (KeyPlayRules::octaveDown (12), 0);
    EXPECT_EQ (KeyPlayRules::octaveDown (0), 0);

    // A note-on of velocity 0 would be heard as a note off.
    EXPECT_EQ (KeyPlayRules::sentVelocity (0), 1);
    EXPECT_EQ (KeyPlayRules::sentVelocity (125), 125);
}

TEST (KeyPlayRules, TextsNameTheNoteChannelVelocityAndOctave)
{
    // The octave shown in the note name is note / 12. For example, 36 is C3, 127 is G10 and 1 is
    // C#0.
    EXPECT_EQ (KeyPlayRules::playText (1, 36, 100), "Play Chn: 1 Key: C3 Vel: 100");
    EXPECT_EQ (KeyPlayRules::playText (16, 127, 5), "Play Chn: 16 Key: G10 Vel: 5");
    EXPECT_EQ (KeyPlayRules::playText (3, 1, 1), "Play Chn: 3 Key: C#0 Vel: 1");
    EXPECT_EQ (KeyPlayRules::velocityText (125), "Note Velocity: 125");
    // octaveText shows base / 12 − 2. For example, 36 gives 1, 0 gives −2 and 120 gives 8.
    EXPECT_EQ (KeyPlayRules::octaveText (36), "Octave 1");
    EXPECT_EQ (KeyPlayRules::octaveText (0), "Octave -2");
    EXPECT_EQ (KeyPlayRules::octaveText (120), "Octave 8");
    EXPECT_EQ (KeyPlayRules::allNotesOffText(), "All Notes OFF");
}
