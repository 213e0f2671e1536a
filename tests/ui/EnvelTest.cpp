/*
 * Checks the envelope graph: where rebuildEnvelopePath puts four points from attack, decay,
 * sustain and release, which handle a pixel hits, how drags turn pixel distance into values, and
 * what presses report through actionCode, the value text and change messages. getPoint gives
 * unzoomed units, while the path and the hit tests use zoomed pixels. MouseDriver calls the
 * component's handlers directly, and change messages are counted only after
 * dispatchPendingMessages has run.
 */
#include <gtest/gtest.h>

#include "ui/MouseDriver.h"
#include "ui/toolkit/Envel.h"

using tessel::test::ChangeCounter;
using tessel::test::MouseDriver;

namespace
{
// Pixels per stage unit along x: an attack of 127 moves the peak 48 pixels, so one unit is about
// 0.378 pixels.
constexpr float k = 48.0f / 127.0f;

struct EnvelFixture : public ::testing::Test
{
    EnvelFixture() { graph.setBounds (0, 0, 226, 80); }

    /** Pixel position of a handle at zoom 1. */
    juce::Point<int> handle (int index) const
    {
        // Handle 0 sits on the attack peak (point 1), handle 2 on the release end (point 4), and
        // handle 1 ten pixels into the plateau from point 2. The unzoomed point is then scaled by
        // the zoom and rounded to a pixel.
        const auto p = index == 0   ? graph.getPoint (1)
                       : index == 2 ? graph.getPoint (4)
                                    : graph.getPoint (2) + juce::Point<float> (10.0f, 0.0f);
        return {juce::roundToInt (p.x * graph.zoom), juce::roundToInt (p.y * graph.zoom)};
    }

    Envel graph;
};
} // namespace

TEST_F (EnvelFixture, PolygonFollowsTheFourValues)
{
    graph.attack = 0.0f;
    graph.decay = 0.0f;
    graph.sustain = 0.0f;
    graph.release = 0.0f;
    graph.rebuildEnvelopePath();

    // All zero: the attack peak at x 16 and a 100-unit plateau on the bottom line.
    EXPECT_EQ (graph.getPoint (1), juce::Point<float> (16.0f, 16.0f));
    EXPECT_EQ (graph.getPoint (2), juce::Point<float> (16.0f, 70.0f));
    // With all four values at zero the plateau still spans 100 units: 16 + 100 * k, about 53.8
    // pixels.
    EXPECT_FLOAT_EQ (graph.getPoint (3).x, 16.0f + 100.0f * k);
    EXPECT_FLOAT_EQ (graph.getPoint (4).x, graph.getPoint (3).x);

    graph.attack = 127.0f;
    graph.decay = 10.0f;
    graph.sustain = 127.0f;
    graph.release = 20.0f;
    graph.rebuildEnvelopePath();

    EXPECT_FLOAT_EQ (graph.getPoint (1).x, 16.0f + 48.0f);
    EXPECT_FLOAT_EQ (graph.getPoint (2).y, 22.0f); // six pixels below the attack peak
    // Decay 10, the 100-unit plateau and release 20 put the end at 64 + 130 * k, about 113.1.
    EXPECT_FLOAT_EQ (graph.getPoint (4).x, 64.0f + 10.0f * k + 100.0f * k + 20.0f * k);
    EXPECT_FLOAT_EQ (graph.getPoint (4).y, 70.0f);

    graph.zoom = 2.0f;
    graph.rebuildEnvelopePath();
    // At zoom 2 the path is scaled while getPoint stays unzoomed, so the right edge doubles and
    // the peak's y of 16 becomes 32.
    EXPECT_FLOAT_EQ (graph.getPath().getBounds().getRight(), 2.0f * graph.getPoint (4).x);
    EXPECT_FLOAT_EQ (graph.getPath().getBounds().getY(), 32.0f);
}

TEST_F (EnvelFixture, HitBoxesReachSevenUnitsEachSideExclusiveAndScaleWithZoom)
{
    for (const float zoom : {1.0f, 2.0f})
    {
        graph.zoom = zoom;
        graph.rebuildEnvelopePath();

        struct Case
        {
            int pointIndex;
            int handle;
        };

        for (const auto c : {Case{1, 0}, Case{4, 2}})
        {
            SCOPED_TRACE (juce::String (c.handle) + " at zoom " + juce::String (zoom));
            const auto p = graph.getPoint (c.pointIndex) * zoom;
            // Reach is 7 at zoom 1 and 14 at zoom 2, so a sweep expects 13 or 14 hits, or 27 or
            // 28.
            const float reach = 7.0f * zoom;

            // Sweep across the point in both directions: every hit lies strictly within the reach, and the
            // open interval 2 * reach wide holds 2 * reach - 1 or 2 * reach whole pixels.
            auto sweep = [&] (bool horizontal)
            {
                int hits = 0;
                float lowest = 1.0e6f, highest = -1.0e6f;
                const float centre = horizontal ? p.x : p.y;

                // Sixty pixels around the centre, well past either reach, so a box that is too
                // wide shows up as extra hits.
                for (int v = (int)centre - 30; v <= (int)centre + 30; ++v)
                {
                    const auto result =
                        horizontal ? graph.hitTestHandle (v, (int)p.y) : graph.hitTestHandle ((int)p.x, v);

                    if (result == c.handle)
                    {
                        ++hits;
                        lowest = juce::jmin (lowest, (float)v);
                        highest = juce::jmax (highest, (float)v);
                    }
                }

                EXPECT_GT (lowest, centre - reach);
                EXPECT_LT (highest, centre + reach);
                EXPECT_GE (hits, (int)(2.0f * reach) - 1);
                EXPECT_LE (hits, (int)(2.0f * reach));
            };

            sweep (true);
            sweep (false);
        }

        // The plateau: anywhere along it, within 7 units above and below.
        const auto plateauY = graph.getPoint (2).y * zoom;
        const auto midX = (int)((graph.getPoint (2).x + graph.getPoint (3).x) * 0.5f * zoom);
        // The last pixel row inside the 7-unit band below the plateau still hits handle 1; the row
        // after it hits nothing.
        EXPECT_EQ (graph.hitTestHandle (midX, (int)std::ceil (plateauY + 7.0f * zoom) - 1), 1);
        EXPECT_EQ (graph.hitTestHandle (midX, (int)std::ceil (plateauY + 7.0f * zoom)), -1);
        EXPECT_EQ (graph.hitTestHandle (2, 2), -1);
    }
}

TEST_F (EnvelFixture, DragsChangeTheGrabbedStageByThePixelDistanceOverOneAndAHalf)
{
    struct Case
    {
        int handle;
        int dx;
        int dy;
        float attack, decay, sustain, release;
        const char* text;
    };
    // Every graph starts with all four values at 30. Six pixels right on handle 2 adds 4 to
    // release, and six pixels down on handle 1 takes 4 from sustain.
    const Case cases[] = {
        {0, 3, 0, 32, 30, 30, 30, "32"},     // 2 units
        {0, 2, 0, 31, 30, 30, 30, "31"},     // 1.33 rounds to 1
        {0, 1, 0, 31, 30, 30, 30, "31"},     // 0.67 rounds to 1
        {0, -4, 0, 27, 30, 30, 30, "27"},    // -2.67 rounds to -3
        {0, 0, -9, 30, 30, 30, 30, nullptr}, // attack ignores height: nothing changes
        {2, 6, 0, 30, 30, 30, 34, "34"},
        {1, 3, -3, 30, 32, 32, 30, "32 , 32"}, // right lengthens decay, up raises sustain
        {1, 0, -3, 30, 30, 32, 30, "  , 32"},  // sustain alone keeps the leading blank
        {1, 0, 6, 30, 30, 26, 30, "  , 26"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.handle) + " " + juce::String (c.dx) + " " + juce::String (c.dy));
        // Each case gets a fresh graph, so every drag starts from the defaults and the counter
        // sees only that case's messages.
        Envel g;
        g.setBounds (0, 0, 226, 80);
        ChangeCounter counter (g);

        const auto start = [&]
        {
            const auto p = c.handle == 0   ? g.getPoint (1)
                           : c.handle == 2 ? g.getPoint (4)
                                           : (g.getPoint (2) + g.getPoint (3)) * 0.5f;
            return juce::Point<int> ((int)p.x, (int)p.y);
        }();

        ASSERT_EQ (g.hitTestHandle (start.x, start.y), c.handle);

        MouseDriver mouse (g);
        mouse.press (start.x, start.y);
        mouse.drag (start.x + c.dx, start.y + c.dy);
        mouse.release (start.x + c.dx, start.y + c.dy);
        g.dispatchPendingMessages();

        EXPECT_EQ (g.attack, c.attack);
        EXPECT_EQ (g.decay, c.decay);
        EXPECT_EQ (g.sustain, c.sustain);
        EXPECT_EQ (g.release, c.release);

        // A drag that changes a value sets actionCode to 1 and sends one message; a drag with no
        // change sends none.
        if (c.text != nullptr)
        {
            EXPECT_EQ (g.getValueText(), juce::String (c.text));
            EXPECT_EQ (g.actionCode, 1);
            EXPECT_EQ (counter.count, 1);
        }
        else
        {
            EXPECT_EQ (counter.count, 0);
        }
    }
}

TEST_F (EnvelFixture, DragPastTheEndStopsAtTheMaximumAndReportsNothingMoreThere)
{
    ChangeCounter counter (graph);
    const auto start = handle (0);
    MouseDriver mouse (graph);
    mouse.press (start.x, start.y);

    // No release is sent, so all three drags belong to one press. Moving 300 pixels right would
    // add 200 units, which is clamped to 127.
    mouse.drag (start.x + 300, start.y);
    graph.dispatchPendingMessages();
    EXPECT_EQ (graph.attack, 127.0f);
    EXPECT_EQ (counter.count, 1);

    // Two more drags at the maximum. If either one sent a message, the count would reach 2.
    mouse.drag (start.x + 320, start.y);
    mouse.drag (start.x + 400, start.y);
    graph.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);

    // Back to the left edge: 0, not below.
    mouse.drag (start.x - 400, start.y);
    graph.dispatchPendingMessages();
    // Moving 400 pixels left clamps attack at 0; that is a change, so the count moves to 2.
    EXPECT_EQ (graph.attack, 0.0f);
    EXPECT_EQ (counter.count, 2);
}

TEST_F (EnvelFixture, PopupClickReportsCode100AndChangesNothing)
{
    for (const auto mods : {MouseDriver::right(), MouseDriver::ctrlLeft()})
    {
        ChangeCounter counter (graph);
        graph.actionCode = 0;
        const auto start = handle (0);
        MouseDriver mouse (graph);
        // A right press and a ctrl-left press each report 100 and send one message. The 30-pixel
        // drag after either one leaves attack at 30.
        mouse.press (start.x, start.y, mods);
        mouse.drag (start.x + 30, start.y);
        graph.dispatchPendingMessages();

        EXPECT_EQ (graph.actionCode, 100);
        EXPECT_EQ (counter.count, 1);
        EXPECT_EQ (graph.attack, 30.0f);
        EXPECT_FALSE (graph.isDragging());
    }
}

TEST_F (EnvelFixture, RepaintSwitchCollectsARepaintWhileOff)
{
    graph.setRepaintEnabled (false);
    const auto start = handle (2);
    MouseDriver mouse (graph);
    mouse.press (start.x, start.y);
    mouse.drag (start.x + 3, start.y);
    // With repainting off, the drag on handle 2 is only noted in repaintPending; turning
    // repainting back on clears the note.
    EXPECT_TRUE (graph.repaintPending);

    graph.setRepaintEnabled (true);
    EXPECT_FALSE (graph.repaintPending);
}

TEST_F (EnvelFixture, SnapshotsDrawAtBothZooms)
{
    for (const float zoom : {1.0f, 0.5f})
    {
        graph.zoom = zoom;
        // At zoom 0.5 the bounds halve to 113 by 40. Each size is snapshotted at full and half
        // scale, and the image size follows the bounds times the scale.
        graph.setBounds (0, 0, (int)(226 * zoom), (int)(80 * zoom));

        for (const float scale : {1.0f, 0.5f})
        {
            const auto image = graph.createComponentSnapshot (graph.getLocalBounds(), true, scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt ((float)graph.getWidth() * scale));
            EXPECT_EQ (image.getHeight(), juce::roundToInt ((float)graph.getHeight() * scale));
            EXPECT_TRUE (tessel::test::hasVisiblePixels (image));
        }
    }
}
