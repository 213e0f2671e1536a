/*
 * Drives a pitch-bend or modulation wheel. A drag, a scroll step or setWheelValue changes one
 * float value and picks the matching filmstrip frame. When asked to send, it also queues the host
 * parameter and sends the MIDI message through the owner's port handler. Pitch bend springs back
 * to its centre on release; the mod wheel stays where it was left.
 */
#include "ui/pages/WheelCnt.h"

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "ui/pages/KeyStripImages.h"
#include "ui/toolkit/WidgetImages.h"

namespace
{
// Maps 0 to 127 onto frames 0 to 34: 64 gives frame 17 and 127 gives 34.
constexpr float frameFactor = 34.0f / 127.0f;
// Frame n starts at x 54·n, so frame 34 starts at 1836.
constexpr int framePitch = 54;
constexpr int frameWidth = 55;
constexpr int filmstripHeight = 200;
} // namespace

WheelCnt::WheelCnt (MidiCntrState* ownerState, int initialValue, bool pitchBend)
    : owner (ownerState)
    , isPitchBend (pitchBend)
    , filmstrip (KeyStripImages::get (KeyStripImages::wheelFilmstrip))
{
    // The initial value is limited but not sent.
    value = (float)juce::jlimit (0, 127, initialValue);
    frame = frameFor (value);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

WheelCnt::~WheelCnt() = default;

int WheelCnt::frameFor (float v) noexcept
{
    return (int)(v * frameFactor);
}

void WheelCnt::setWheelValue (int v, bool send)
{
    const auto limited = juce::jlimit (minimum, maximum, (float)v);

    // An unchanged value sends nothing and skips the repaint.
    if (limited == value)
        return;

    value = limited;
    frame = frameFor (value);

    if (send && owner != nullptr)
    {
        const auto channel = owner->midiChannel.load();
        const auto whole = (int)value;

        if (isPitchBend)
        {
            // The 0 to 127 value is multiplied by 128 for the pitch-bend range: 64 gives 8192 and
            // 127 gives 16256.
            owner->queueParameterChange (pitchBendHostParameter, whole * 128);

            if (owner->portHandler != nullptr)
                owner->portHandler->sendPitchBend (channel, whole * 128);
        }
        else
        {
            // The mod wheel goes out as controller 1 with the 0 to 127 value as it is.
            owner->queueParameterChange (modWheelHostParameter, whole);

            if (owner->portHandler != nullptr)
                owner->portHandler->sendControlChange (channel, 1, whole);
        }
    }

    repaint();
}

void WheelCnt::setBaseBounds (float x, float y, float width, float height)
{
    baseX = x;
    baseY = y;
    baseWidth = width;
    baseHeight = height;
}

void WheelCnt::setUiScale (float s)
{
    scale = s;
    setBounds ((int)(baseX * s), (int)(baseY * s), (int)(baseWidth * s), (int)(baseHeight * s));
}

void WheelCnt::mouseDown (const juce::MouseEvent& e)
{
    dragStartY = e.y;
    valueAtDragStart = value;
}

void WheelCnt::mouseDrag (const juce::MouseEvent& e)
{
    // One step per pixel at every scale: the wheel answers the hand, not the picture.
    const auto v = dragStartY + (int)valueAtDragStart - e.y;

    // A press at 64 followed by a drag 10 pixels up gives 74; setWheelValue then limits the result
    // to the wheel's range.
    if ((float)v != value)
        setWheelValue (v, true);
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    if (isPitchBend)
        setWheelValue (juce::jlimit ((int)minimum, (int)maximum, pitchBendCentre), true);
}

void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step per scroll event, whatever its size; a zero delta does nothing.
    if (wheel.deltaY > 0.0f)
        setWheelValue ((int)value + 1, true);
    else if (wheel.deltaY < 0.0f)
        setWheelValue ((int)value - 1, true);
}

void WheelCnt::paint (juce::Graphics& g)
{
    const auto sourceX = frame * framePitch;
    // Keeps the source rectangle inside the image and at least 1 pixel wide.
    const auto sourceWidth = juce::jmin (frameWidth, juce::jmax (1, filmstrip.getWidth() - sourceX));

    g.setColour (juce::Colours::black);
    // Drawn 31 by 112 design units. An invalid image falls back to the full frame width.
    WidgetImages::draw (g, filmstrip, 0, 0, (int)(31.0f * scale), (int)(112.0f * scale), sourceX, 0,
                        filmstrip.isValid() ? sourceWidth : frameWidth, filmstripHeight, juce::Colour (0xff3a3a3a));
}
