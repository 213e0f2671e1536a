/*
 * Draws and edits one sixteen-step sequencer track. Four arrays carry each step's state:
 * shownSteps is what paint draws, sendSteps what the last gesture handed to the processor,
 * dragSteps the value a drag compares with, and restoreSteps the value a cell click hid behind
 * RST. Clicks on the header cell, drags and wheel moves go through setSendValue or setStepValue
 * and then sendStep; values from the model arrive through showStepValue and showAllSteps. Until
 * setDesignBounds or setScale runs applyLayout, columnWidth, unitX and unitY stay 0, so no step is
 * hit and drags are ignored.
 */
#include "ui/pages/SeqClass.h"

#include "processor/TesselAudioProcessor.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"

#include <cmath>

namespace
{
/** The background picture's size; it is drawn stretched over the whole track. */
constexpr int backgroundWidth = 458;
constexpr int backgroundHeight = 155;

const juce::Colour gridColour (0xff404040);
const juce::Colour barFill (0x252287a0);
const juce::Colour barOutline (0xff000000);
const juce::Colour cellOuterEdge (0xff0d0d0d);
const juce::Colour cellInnerEdge (0xff565656);
const juce::Colour cellShadow (0xff4e4e4e);
const juce::Colour markerDim (0xff007777);
const juce::Colour markerLit (0xff00ffff);
const juce::Colour boxEdge (0xff4797ee);
const juce::Colour boxShadow (0xff0000ff);
const juce::Colour boxFace (0xff133254);

/** A blank picture of at least one pixel each way. */
juce::Image blankCell (int width, int height)
{
    // A size of zero or less in either direction becomes 1 by 1; for example, 20 by 0 gives 1 by
    // 1, not 20 by 1.
    if (width <= 0 || height <= 0)
        width = height = 1;

    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}
} // namespace

SeqClass::SeqClass (TesselAudioProcessor* processorToUse, int trackNumber)
    : track (trackNumber)
    , processor (processorToUse)
{
    background = TesselImages::get (TesselImages::seqTrackBack);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setOpaque (true);
}

SeqClass::~SeqClass() = default;

void SeqClass::addListener (SeqClassListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void SeqClass::notifyListeners (int code)
{
    // The listeners are copied under the lock and called outside it, so the lock is not held
    // during the calls; a listener added during them is first called by the next notification.
    juce::Array<SeqClassListener*> listenersNow;
    {
        const juce::ScopedLock sl (listenerLock);
        listenersNow = listeners;
    }

    // The track number is read before the calls, because a listener may delete this component; the
    // SafePointer then turns null and the loop stops without touching members.
    const auto trackNumber = track;
    juce::Component::SafePointer<SeqClass> alive (this);

    for (int i = listenersNow.size(); --i >= 0;)
    {
        listenersNow.getUnchecked (i)->seqClassAction (code, trackNumber);

        if (alive == nullptr)
            return;
    }
}

//==============================================================================
void SeqClass::setDesignBounds (int x, int y, int width, int height)
{
    designBounds = {x, y, width, height};
    applyLayout();
}

void SeqClass::setScale (float newScale)
{
    scale = newScale;
    applyLayout();
}

void SeqClass::applyLayout()
{
    // Example: a 522 by 155 design rectangle at scale 1.5 gives 783 by 232.5 pixels, columns of
    // int(783 × 0.0625) = 48 pixels, and unitX and unitY of 1.5.
    scaledWidth = (float)designBounds.getWidth() * scale;
    scaledHeight = (float)designBounds.getHeight() * scale;
    columnWidth = (int)(scaledWidth * 0.0625f);
    unitX = scaledWidth / (float)designWidth;
    unitY = scaledHeight / (float)designHeight;

    setBounds ((int)((float)designBounds.getX() * scale), (int)((float)designBounds.getY() * scale),
               (int)((float)designBounds.getWidth() * scale), (int)((float)designBounds.getHeight() * scale));
}

//==============================================================================
void SeqClass::showStepValue (int step, int value)
{
    if (!juce::isPositiveAndBelow (step, numSteps))
        return;

    // Values above 127 show as OFF and negative ones as 0.
    value = juce::jlimit (0, offMarker, value);

    // Whoever changed the step, a later drag compares with what is shown now.
    dragSteps[(size_t)step] = value;

    if (value == shownSteps[(size_t)step])
        return;

    shownSteps[(size_t)step] = value;
    repaintStep (step);
}

void SeqClass::showAllSteps (const juce::uint8* bytes, size_t numBytes)
{
    for (int i = 0; i < numSteps; ++i)
    {
        // A null pointer or a short buffer leaves the remaining steps at 0; a byte of 200 shows as
        // 127.
        const int b = (bytes != nullptr && (size_t)i < numBytes) ? juce::jmin ((int)bytes[i], (int)offMarker) : 0;
        dragSteps[(size_t)i] = b;
        shownSteps[(size_t)i] = b;
    }

    repaint();
}

void SeqClass::setStepValue (int step, int value)
{
    if (!juce::isPositiveAndBelow (step, numSteps))
        return;

    value = juce::jlimit (0, offMarker, value);

    // The comparison uses the value before quantising; the stored value is rounded afterwards, so
    // 51 with quantising on becomes 50.
    if (value == shownSteps[(size_t)step])
        return;

    value = limitStepValue (value, quantize);
    shownSteps[(size_t)step] = value;
    dragSteps[(size_t)step] = value;
    repaintStep (step);
}

void SeqClass::setSendValue (int step, int value)
{
    if (!juce::isPositiveAndBelow (step, numSteps))
        return;

    value = juce::jlimit (0, offMarker, value);

    // sendSteps keeps its value when the new one matches; otherwise it stores the quantised value,
    // so 33 with quantising on stores 32.
    if (value == sendSteps[(size_t)step])
        return;

    sendSteps[(size_t)step] = limitStepValue (value, quantize);
}

void SeqClass::sendStep (int step, int value, bool endGestureNow)
{
    // Without a processor nothing is sent. Track 2, step 5 goes to parameter 120 + 32 + 5 = 157.
    if (processor != nullptr)
        processor->setParameterFromEditor (parameterForStep (step), value, endGestureNow, true);
}

juce::Rectangle<int> SeqClass::columnArea (int step) const
{
    // Clipped to the component: with columns of 48, step 15 covers x 720 to 768, over a height of
    // int(scaledHeight) limited to the component's height.
    const int left = juce::jmax (0, step * columnWidth);
    const int right = juce::jmin (getWidth(), (step + 1) * columnWidth);
    const int bottom = juce::jmin (getHeight(), (int)scaledHeight);
    return {left, 0, juce::jmax (0, right - left), juce::jmax (0, bottom)};
}

void SeqClass::repaintStep (int step)
{
    repaint (columnArea (step));
}

//==============================================================================
int SeqClass::stepAtX (int widthOfColumn, int x) noexcept
{
    // Example with columns of 48: x 50 gives step 1, x 48 lies on an edge and gives -1, and x from
    // 768 up lies past the sixteenth column.
    if (widthOfColumn <= 0 || x <= 0 || x >= numSteps * widthOfColumn)
        return -1;

    const int k = x / widthOfColumn;
    return x == k * widthOfColumn ? -1 : k;
}

int SeqClass::dragValueAt (int y, float unitHeight) noexcept
{
    // A zero, negative, NaN or infinite unit gives 0 instead of being divided by.
    if (!(unitHeight > 0.0f) || !std::isfinite (unitHeight))
        return 0;

    // Limited before it is truncated, so that a pointer far outside never overflows the conversion.
    const float raw = (float)highestSliderValue - ((float)y / unitHeight - 23.0f);
    // Example at unitY 1.5: y 36 gives 125 - (24 - 23) = 124, and y 30 gives 128, which is limited
    // to 125.
    return (int)juce::jlimit (0.0f, (float)highestSliderValue, raw);
}

int SeqClass::limitStepValue (int value, bool quantise) noexcept
{
    value = juce::jlimit (0, (int)offMarker, value);

    // Only odd values above 0 are lowered, so with quantising on, 127 (OFF) becomes 126 (RST) and
    // 0 stays 0.
    if (quantise && value > 0 && (value & 1) != 0)
        --value;

    return value;
}

juce::String SeqClass::noteNameFor (int value)
{
    static const char* const names[24] = {"C",  "C+",  "C#", "C#+", "D",  "D+",  "D#", "D#+", "E",  "E+",  "F", "F+",
                                          "F#", "F#+", "G",  "G+",  "G#", "G#+", "A",  "A+",  "A#", "A#+", "B", "B+"};
    value = juce::jlimit (0, (int)offMarker, value);
    // Example: value 50 gives names[50 % 24] = "C#" and octave 50 / 24 = 2, so "C#2".
    return juce::String (names[value % 24]) + juce::String (value / 24);
}

juce::String SeqClass::valueText (int value, bool asNoteName)
{
    return asNoteName ? noteNameFor (value) : juce::String (value);
}

//==============================================================================
void SeqClass::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts with no drag; only a press below the header cell arms one.
    dragActive = false;

    // In Small view a click only sends showLargeCode to the listeners and edits no step.
    if (viewMode == smallView)
    {
        notifyListeners (showLargeCode);
        return;
    }

    currentStep = stepAtX (columnWidth, e.x);

    if (currentStep < 0)
        return;

    const int step = currentStep;
    const auto s = (size_t)step;

    // The top 15 design units are the header cell, where a click cycles the step. A value v goes
    // to RST while v is kept in restoreSteps, RST goes to OFF, and OFF returns to the kept value,
    // 0 if none was ever kept.
    if ((float)e.y < 15.0f * unitY)
    {
        const int v = shownSteps[s];

        if (v == offMarker)
            setSendValue (step, restoreSteps[s]);
        else if (v == resetMarker)
            setSendValue (step, offMarker);
        else
        {
            restoreSteps[s] = v;
            setSendValue (step, resetMarker);
        }

        // The step is about to show the sent value; a drag that follows compares with that.
        dragSteps[s] = sendSteps[s];
        // endGestureNow is true, because the click ends its gesture with this single value, unlike
        // drags and wheel moves.
        sendStep (step, sendSteps[s], true);
        return;
    }

    dragActive = true;
}

void SeqClass::mouseDrag (const juce::MouseEvent& e)
{
    // Also skipped before layout, while unitY is still 0.
    if (!dragActive || !(unitY > 0.0f))
        return;

    const int v = dragValueAt (e.y, unitY);

    // In Pen mode the step follows the pointer across columns; in Sliders mode it stays the
    // pressed one; any other drawMode ignores drags.
    if (drawMode == penMode)
        currentStep = stepAtX (columnWidth, e.x);
    else if (drawMode != slidersMode)
        return;

    // A pen stroke over a column edge or past the last column sends nothing for that move.
    if (currentStep < 0)
        return;

    const int step = currentStep;
    const auto s = (size_t)step;

    // Only a change from the last dragged or shown value is sent, so pointer moves within one
    // value unit cost no message.
    if (dragSteps[s] == v)
        return;

    dragSteps[s] = v;
    setSendValue (step, v);
    sendStep (step, sendSteps[s], false);
}

void SeqClass::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int inc = quantize ? 2 : 1;
    currentStep = stepAtX (columnWidth, e.x);

    if (currentStep < 0)
        return;

    const int step = currentStep;
    const auto s = (size_t)step;

    // The value stays within 0 to 127: at 126 with quantising on, a step up to 128 is refused.
    // Stepping up from 125 reaches RST and then OFF.
    if (wheel.deltaY > 0.0f && shownSteps[s] + inc <= offMarker)
    {
        setStepValue (step, shownSteps[s] + inc);
        sendStep (step, shownSteps[s], false);
    }
    else if (wheel.deltaY < 0.0f && shownSteps[s] - inc >= 0)
    {
        setStepValue (step, shownSteps[s] - inc);
        sendStep (step, shownSteps[s], false);
    }
}

//==============================================================================
juce::Image SeqClass::makeHeaderCell (int value, int width, int height) const
{
    auto image = blankCell (width, height);
    const int w = image.getWidth();
    const int h = image.getHeight();
    juce::Graphics g (image);

    g.setColour (cellOuterEdge);
    g.drawRect (0, 0, w, h, 1);
    g.setColour (cellInnerEdge);
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (cellShadow);
    g.drawHorizontalLine (h - 1, 2.0f, (float)(w - 1));
    g.drawVerticalLine (w - 2, 2.0f, (float)(h - 1));

    // An ordinary value's cell still reads RST, drawn dim; the RST and OFF markers themselves are
    // drawn bright.
    g.setColour (value <= highestSliderValue ? markerDim : markerLit);
    g.setFont (TesselFonts::arial (11.0f * unitX));
    g.drawText (value == offMarker ? "OFF" : "RST", 0, 0, w, h, juce::Justification::centred, false);
    return image;
}

juce::Image SeqClass::makeValueBox (int value, int width, int height) const
{
    auto image = blankCell (width, height);
    const int w = image.getWidth();
    const int h = image.getHeight();
    juce::Graphics g (image);

    // Too small to read: a plain block.
    if (unitX < 0.2f)
    {
        g.fillAll (boxEdge);
        return image;
    }

    g.setColour (cellOuterEdge);
    g.drawRect (0, 0, w, h, 1);
    g.setColour (boxEdge);
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (boxShadow);
    g.drawHorizontalLine (h - 2, 2.0f, (float)(w - 1));
    g.drawVerticalLine (w - 2, 2.0f, (float)(h - 1));
    g.setColour (boxFace);
    g.fillRect (2, 2, w - 4, h - 4);

    g.setColour (juce::Colours::white);
    g.setFont (TesselFonts::arial (11.0f * unitX));
    g.drawText (valueText (value, noteNames), 0, 0, w, h, juce::Justification::centred, false);
    return image;
}

void SeqClass::paint (juce::Graphics& g)
{
    const int fullWidth = (int)scaledWidth;
    const int fullHeight = (int)scaledHeight;

    // Opaque black, so that pictures are drawn at full opacity.
    g.setColour (juce::Colours::black);

    // The picture is stretched from its 458 by 155 pixels over the scaled track; without it the
    // track gets a flat dark fill.
    if (background.isValid())
        g.drawImage (background, 0, 0, fullWidth, fullHeight, 0, 0, backgroundWidth, backgroundHeight);
    else
        g.fillAll (juce::Colour (0xff15191c));

    // Grid lines.
    g.setColour (gridColour);

    // Grid lines are drawn only when the track is wider than 9 design units, which keeps lineWidth
    // positive.
    if (scaledWidth - 6.0f * unitX > 3.0f * unitX)
    {
        const float lineLeft = 3.0f * unitX;
        const float lineWidth = scaledWidth - 9.0f * unitX;
        auto horizontal = [&] (int k)
        { g.fillRect (juce::Rectangle<float> (lineLeft, (float)(int)((float)(4 + k) * unitY), lineWidth, 1.0f)); };

        if (viewMode == largeView)
        {
            // Large view draws 56 lines, one every 3 units from 16 to 181 down. Once the track is
            // wider than 36 units, it also draws a vertical line through the middle of each
            // column.
            for (int k = 12; k <= 177; k += 3)
                horizontal (k);

            if (scaledWidth - 6.0f * unitX > 30.0f * unitX)
            {
                const float top = 30.0f * unitX;

                for (int i = 0; i < numSteps; ++i)
                {
                    const int x = (int)((float)(i * columnWidth + columnWidth / 2) + 2.0f * unitX);
                    g.fillRect (juce::Rectangle<float> ((float)x, top, 1.0f, (float)getHeight() - top));
                }
            }
        }
        else
        {
            // The other views draw six lines, at 28, 52, 76, 100, 124 and 148 units.
            for (int k = 24; k <= 144; k += 24)
                horizontal (k);
        }
    }

    // The 125 slider values share the height left below 30 units: at unitY 1.5 and a height of
    // 232.5, that is (232.5 - 45) / 125 = 1.5 pixels per value.
    const float pixelsPerValue = (scaledHeight - 30.0f * unitY) / 125.0f;
    // A sixteenth of the width less 2 units: int(522 / 16 - 2) = 30 at design size, and int(783 /
    // 16 - 3) = 45 at scale 1.5.
    const int cellWidth = (int)(scaledWidth / 16.0f - 2.0f * unitX);
    const int cellHeight = (int)(13.0f * unitY);
    const int headerTop = (int)(2.0f * unitY);
    const int bottomMargin = (int)(5.0f * unitY);

    for (int i = 0; i < numSteps; ++i)
    {
        const int v = shownSteps[(size_t)i];

        if (cellWidth > 0 && cellHeight > 0)
        {
            g.setColour (juce::Colours::black);
            // The picture is made 30 units wide and its left cellWidth pixels are copied; at
            // design size both are 30.
            g.drawImage (makeHeaderCell (v, (int)(30.0f * unitX), cellHeight), i * columnWidth + 1, headerTop,
                         cellWidth, cellHeight, 0, 0, cellWidth, cellHeight);
        }

        // Reset and off markers have no bar and no value box.
        if (v > highestSliderValue)
            continue;

        // The box drops one value unit per value from 17 units: at unitY 1.5, value 125 puts its
        // top at 25 and value 0 at int(25.5 + 187) = 212.
        const int boxTop = (int)(17.0f * unitY + (float)(int)((float)(highestSliderValue - v) * pixelsPerValue));
        const int x = (int)((float)(i * columnWidth) + unitX);
        const int barTop = boxTop + cellHeight;
        // The bar runs from under the box to 5 units above the bottom. At value 0 and scale 1.5
        // this gives int(232.5 - 231 - 7) = -5, so no bar is drawn.
        const int barHeight = (int)(scaledHeight - (float)barTop - (float)bottomMargin);

        if (barHeight > 0 && cellWidth > 0)
        {
            g.setColour (barFill);
            g.fillRect (x, barTop, cellWidth, barHeight);
            g.setColour (barOutline);
            g.drawRect (x, barTop, cellWidth, barHeight, 1);
        }

        if (cellWidth > 0 && cellHeight > 0)
        {
            g.setColour (juce::Colours::black);
            g.drawImage (makeValueBox (v, cellWidth, cellHeight), x, boxTop, cellWidth, cellHeight, 0, 0, cellWidth,
                         cellHeight);
        }
    }
}
