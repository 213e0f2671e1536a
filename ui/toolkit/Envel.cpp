/*
 * The four stage values become five polygon points and a zoomed path, and the same points define
 * the three grab zones. A drag turns pointer movement since the press into new stage values,
 * rebuilds the path, repaints or marks a pending repaint, and notifies the owner. Pointer offsets
 * are divided by 1.5 and rounded, so about 1.5 pixels move a value by one. Repaints held back
 * while repainting is disabled are done once it is enabled again.
 */
#include "ui/toolkit/Envel.h"

#include "ui/toolkit/PopupClick.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

#include <cmath>

namespace
{
/** Nearest whole number, halves going to the even neighbour. */
float roundHalfEven (double v)
{
    // std::nearbyint follows the current rounding mode, which by default rounds halves to even:
    // 2.5 gives 2, 3.5 gives 4.
    return (float)std::nearbyint (v);
}

float limitStage (float v, int maximum)
{
    return juce::jlimit (0.0f, (float)maximum, v);
}
} // namespace

Envel::Envel()
{
    backgroundImage = TesselImages::get (TesselImages::envelopeBack);
    overlayImage = TesselImages::get (TesselImages::sheenOverlay);
    setOpaque (true);
    rebuildEnvelopePath();
}

Envel::~Envel() = default;

void Envel::rebuildEnvelopePath()
{
    // A value unit spans 48/127 pixels, so 127 is 48 pixels wide; attack 30 puts the peak about
    // 11.3 pixels right of x 16, at y 16, and the bottom lies at y 70.
    const float k = pixelsPerUnit;
    const float bottom = topOrigin + polygonHeight;

    points[0] = {leftOrigin, bottom};
    points[1] = {leftOrigin + attack * k, topOrigin};
    points[2] = {points[1].x + decay * k, bottom - sustain * k};
    // The sustain segment has a fixed width of 100 units, about 37.8 pixels, whatever the values.
    points[3] = {points[2].x + 100.0f * k, points[2].y};
    points[4] = {points[3].x + release * k, bottom};

    path.clear();
    // The points stay unzoomed for getPoint and the hit tests; only the path is scaled by zoom.
    path.startNewSubPath (points[0] * zoom);

    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i] * zoom);

    path.closeSubPath();
}

juce::Point<float> Envel::getPoint (int index) const
{
    // An out-of-range index is clamped to the first or last point.
    return points[(size_t)juce::jlimit (0, 4, index)];
}

int Envel::hitTestHandle (int x, int y) const
{
    // Each box reaches 7 units either side of its point and is scaled by zoom like the path; the
    // comparisons are strict, so a box's edges miss.
    constexpr float d = 7.0f;
    const float z = zoom;
    const auto fx = (float)x;
    const auto fy = (float)y;

    auto inBox = [&] (float left, float right, float top, float bottom)
    { return (left * z) < fx && fx < (right * z) && (top * z) < fy && fy < (bottom * z); };

    const auto peak = points[1];
    const auto releaseEnd = points[4];

    // Where boxes overlap, as with all values 0, the earlier test wins: attack peak, then release
    // end, then the sustain segment.
    if (inBox (peak.x - d, peak.x + d, topOrigin - d, topOrigin + d))
        return 0;

    if (inBox (releaseEnd.x - d, releaseEnd.x + d, releaseEnd.y - d, releaseEnd.y + d))
        return 2;

    // The decay/sustain handle is the whole flat segment from decay end to sustain end, widened by
    // 7 on each side.
    if (inBox (points[2].x - d, points[3].x + d, points[2].y - d, points[2].y + d))
        return 1;

    return -1;
}

void Envel::repaintOrMarkPending()
{
    if (repaintEnabled)
        repaint();
    else
        repaintPending = true;
}

void Envel::setRepaintEnabled (bool enabled)
{
    repaintEnabled = enabled;

    if (enabled && repaintPending)
    {
        repaintPending = false;
        repaint();
    }
}

void Envel::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (hitTestHandle (e.x, e.y) >= 0 ? juce::MouseCursor::CrosshairCursor
                                                  : juce::MouseCursor::NormalCursor);
}

void Envel::mouseDown (const juce::MouseEvent& e)
{
    // Every press clears the drag first, so a pop-up click or a press away from the handles leaves
    // dragging false.
    dragging = false;

    if (PopupClick::is (e))
    {
        actionCode = 100;
        sendChangeMessage();
        return;
    }

    grabbedHandle = hitTestHandle (e.x, e.y);

    if (grabbedHandle >= 0)
    {
        // The drag works from the values and position at the press rather than step by step, so
        // rounding does not build up over many moves.
        pressX = e.x;
        pressY = e.y;
        startAttack = attack;
        startDecay = decay;
        startSustain = sustain;
        startRelease = release;
        dragging = true;
    }
}

void Envel::mouseDrag (const juce::MouseEvent& e)
{
    if (PopupClick::is (e) || !dragging)
        return;

    // The text starts as one blank and collects whatever this event changes.
    valueText = " ";
    bool changed = false;

    // An axis is evaluated only when the pointer moved along it since the last drag event.
    if (e.x != lastX)
    {
        lastX = e.x;
        // A move of 4 pixels gives 4 / 1.5 = 2.67 and so 3 steps; 3 pixels give exactly 2 steps.
        const double dx = roundHalfEven ((double)(e.x - pressX) / 1.5);

        float* stage = nullptr;
        float start = 0.0f;
        int maximum = 127;

        switch (grabbedHandle)
        {
            case 0:
                stage = &attack;
                start = startAttack;
                maximum = maxAttack;
                break;
            case 1:
                stage = &decay;
                start = startDecay;
                maximum = maxDecay;
                break;
            case 2:
                stage = &release;
                start = startRelease;
                maximum = maxRelease;
                break;
            default:
                break;
        }

        if (stage != nullptr)
        {
            // Example: attack 30 at the press and the pointer 4 pixels right gives 33; the result
            // is kept within 0 and the stage's maximum.
            const auto newValue = limitStage (roundHalfEven ((double)start + dx), maximum);

            // A move that rounds to the value already held counts as no change and sends nothing.
            if (newValue != *stage)
            {
                *stage = newValue;
                valueText = juce::String ((int)newValue);
                changed = true;
            }
        }
    }

    if (e.y != lastY)
    {
        lastY = e.y;

        // Only the decay/sustain handle moves vertically; moving up raises sustain.
        if (grabbedHandle == 1)
        {
            const double dy = roundHalfEven ((double)(pressY - e.y) / 1.5);
            const auto newSustain = limitStage (roundHalfEven ((double)startSustain + dy), maxSustain);

            if (newSustain != sustain)
            {
                sustain = newSustain;
                // With both axes changed the text reads, for instance, "35 , 60"; with only
                // sustain changed it is the blank followed by " , 60".
                valueText << " , " << juce::String ((int)newSustain);
                changed = true;
            }
        }
    }

    // Moves that changed no value leave the path and the owner untouched.
    if (!changed)
        return;

    rebuildEnvelopePath();
    repaintOrMarkPending();
    // The owner gets code 1 only after the path and the repaint are updated.
    actionCode = 1;
    sendChangeMessage();
}

void Envel::paint (juce::Graphics& g)
{
    const float z = zoom;
    g.fillAll (juce::Colour (0xff303030));

    // Pictures sit at (4, 5) scaled by zoom; a missing picture is replaced by a rectangle of its
    // nominal size in the fallback colour.
    auto drawScaled = [&] (const juce::Image& image, int width, int height, float opacity, juce::Colour fallback)
    {
        if (image.isValid())
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOpacity (opacity);
            g.drawImageTransformed (image, juce::AffineTransform::scale (z).translated (4.0f * z, 5.0f * z));
        }
        else
        {
            g.setColour (fallback.withMultipliedAlpha (opacity));
            g.fillRect (juce::Rectangle<float> (4.0f * z, 5.0f * z, (float)width * z, (float)height * z));
        }
    };

    drawScaled (backgroundImage, 218, 73, 1.0f, juce::Colour (0xff1c2226));

    g.setColour (juce::Colour (0xff5f4405));
    g.fillPath (path);
    g.setColour (juce::Colour (0xffc9910e));
    g.strokePath (path, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The value text follows the last drag position and is never placed above y 15.
    if (dragging)
    {
        g.setColour (juce::Colour (0xffffffff));
        g.setFont (TesselFonts::arial (11.0f));
        g.drawText (valueText, lastX + 5, juce::jmax (lastY, 15), (int)(200.0f * z), (int)(20.0f * z),
                    juce::Justification::centredLeft, false);
    }

    // The sheen: colour 0x4c000000, that is 30 % opacity.
    drawScaled (overlayImage, 210, 66, (float)0x4c / 255.0f, juce::Colour (0x00000000));
}

void Envel::resized()
{
    // The path depends on zoom, so it is rebuilt here; a zoom change without a resize needs
    // rebuildEnvelopePath called directly.
    rebuildEnvelopePath();
}
