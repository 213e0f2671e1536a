/*
 * A connection check driven by a 50 ms timer. Each tick first looks for an arrived global dump;
 * otherwise, once 400 ms have passed on the injected clock, it takes a step. A cycle is up to
 * triesPerCycle dump requests followed by one silent step, and when cycleCount reaches cycleLimit
 * the check gives up and shows the not-connected frame and link. An answer is turned into warning
 * lines under the state's lock. No lines means a change message; otherwise the panel grows to fit
 * the lines. startCheck must be called to begin, and any stop ends all later ticks.
 */
#include "ui/shell/MIDI_scan.h"

#include "midi/MidiCntrState.h"
#include "ui/toolkit/TesselFonts.h"

namespace
{
constexpr int controllerByte = 6;
constexpr int parameterSendByte = 4;
constexpr int parameterReceiveByte = 5;
constexpr int outSelectByte = 8;

/** The out-select value this system cannot work with: the synthesizer's MIDI out only echoes its input. */
constexpr int outSelectThru = 1;

void paintFrame (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> frame (1.0f, 1.0f, (float)width - 2.0f, (float)height - 2.0f);
    g.setColour (juce::Colour (0xee15222a));
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (juce::Colour (0xddffffff));
    g.drawRoundedRectangle (frame, 10.0f, 3.0f);
}
} // namespace

MIDI_scan::MIDI_scan (MidiCntrState* state, std::function<juce::uint32()> millisecondClock)
    : midiState (state)
    , clock (std::move (millisecondClock))
{
    jassert (midiState != nullptr);

    if (clock == nullptr)
        clock = [] { return juce::Time::getMillisecondCounter(); };

    link = std::make_unique<juce::HyperlinkButton> ("Host settings", juce::URL (helpAddress));
    link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xcc8ed3ff));
    link->setFont (TesselFonts::arial (14.0f), false, juce::Justification::centred);
    addChildComponent (*link);
    link->setBounds (350, 10, 150, 24);
}

MIDI_scan::~MIDI_scan()
{
    stopTimer();
    removeAllChildren();
}

void MIDI_scan::startCheck()
{
    stepTaken = false;
    startTimer (tickIntervalMs);
}

//==============================================================================
juce::StringArray MIDI_scan::linesForGlobals (const juce::uint8* block, int size)
{
    // Null or too-short blocks read as 0: an empty block yields only the controller line, since
    // byte 6 must be 1.
    const auto byteAt = [block, size] (int offset)
    { return block != nullptr && offset < size ? (int)block[offset] : 0; };

    juce::StringArray result;

    if (byteAt (controllerByte) != 1)
        result.add (controllerLine);

    if (byteAt (parameterSendByte) != 0)
        result.add (parameterSendLine);

    if (byteAt (parameterReceiveByte) != 0)
        result.add (parameterReceiveLine);

    if (byteAt (outSelectByte) == outSelectThru)
        result.add (outSelectLine);

    return result;
}

void MIDI_scan::timerCallback()
{
    // A check that has ended (given up, answered or clicked away) takes no further step.
    if (!isTimerRunning())
        return;

    if (midiState->globalsReceived.load())
    {
        finishWithAnswer();
        return;
    }

    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps.
    const auto now = clock();

    // The first step goes at once; the next ones once the interval has passed on the injected clock.
    if (stepTaken && now - lastStepMs < stepIntervalMs)
        return;

    stepTaken = true;
    lastStepMs = now;
    step();
}

void MIDI_scan::step()
{
    // With the defaults (3 tries, 3 cycles), steps at 0, 400 and 800 ms send requests and 1200 ms
    // is silent. Nine requests go out in all, and the give-up step comes no sooner than 4800 ms
    // after the first.
    if (cycleCount >= cycleLimit)
    {
        giveUp();
        return;
    }

    if (tryCount < triesPerCycle)
    {
        {
            // The decoder reads the pair under the same lock, so it never stores half of one.
            const juce::ScopedLock sl (midiState->lock);
            // The decoder sees 1-based numbers: the first request of the first cycle stores 1 and
            // 1.
            midiState->connectionRetryOuter = cycleCount + 1;
            midiState->connectionRetryInner = tryCount + 1;
        }

        midiState->requestGlobalDump();
        ++tryCount;
        return;
    }

    // A silent step between two cycles.
    tryCount = 0;
    ++cycleCount;
}

void MIDI_scan::giveUp()
{
    stopTimer();
    // This flag makes paint draw the failure text even if lines were set earlier.
    failed = true;
    link->setVisible (true);
    setBounds (panelX, panelY, panelWidth, panelHeight);
    repaint();
}

void MIDI_scan::finishWithAnswer()
{
    stopTimer();
    // Cleared first so that no flag from an earlier answer survives.
    controllerSettingWrong = parameterSendWrong = parameterReceiveWrong = outSelectWrong = false;

    {
        // Read as the decoder left them: it stores the whole dump under this lock before it sets the flag.
        const juce::ScopedLock sl (midiState->lock);
        const auto* block = static_cast<const juce::uint8*> (midiState->globalParameters.getData());
        lines = linesForGlobals (block, (int)midiState->globalParameters.getSize());
    }

    // Each flag is found by its line's text, matching the constants linesForGlobals adds.
    controllerSettingWrong = lines.contains (controllerLine);
    parameterSendWrong = lines.contains (parameterSendLine);
    parameterReceiveWrong = lines.contains (parameterReceiveLine);
    outSelectWrong = lines.contains (outSelectLine);

    if (lines.isEmpty())
    {
        // A suitable answer leaves the panel at its old bounds and drawing nothing until the
        // listener removes it.
        sendChangeMessage();
        return;
    }

    // Each line takes 20 pixels below a 50-pixel header: two lines give 90, with the last line
    // drawn at y 70.
    panelHeight = 20 * lines.size() + 50;
    setBounds (panelX, panelY, panelWidth, panelHeight);
    repaint();
}

//==============================================================================
void MIDI_scan::mouseDown (const juce::MouseEvent&)
{
    // A click ends a running check, a failure or a warning alike; stopping the timer keeps any
    // later tick from stepping.
    stopTimer();
    sendChangeMessage();
}

void MIDI_scan::paint (juce::Graphics& g)
{
    if (failed)
    {
        paintFrame (g, panelWidth, panelHeight);
        g.setColour (juce::Colour (0xffffffff));
        g.setFont (TesselFonts::arial (17.0f, juce::Font::bold));
        g.drawSingleLineText (notConnectedText, 10, 30);
        g.setFont (TesselFonts::arial (15.0f));
        g.drawSingleLineText ("- Check USB/MIDI cables.", 30, 55);
        g.drawSingleLineText ("- Check Dirad global setting: SYSEX send/receive should be set to ON.", 30, 75);
        return;
    }

    if (!lines.isEmpty())
    {
        paintFrame (g, panelWidth, panelHeight);
        g.setColour (juce::Colour (0xffffffff));
        g.setFont (TesselFonts::arial (17.0f, juce::Font::bold));
        g.drawSingleLineText ("WARNING!", 10, 30);
        g.setFont (TesselFonts::arial (14.0f));
        g.drawSingleLineText ("Dirad global settings should be set MANUALLY as follows:", 100, 30);

        // Lines are drawn at y 50 plus 20 per line, the same spacing the height above allows for.
        for (int k = 0; k < lines.size(); ++k)
            g.drawSingleLineText (lines[k], 120, 50 + 20 * k);
    }

    // While the check runs nothing is drawn.
}
