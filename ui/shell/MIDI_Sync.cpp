/*
 * A latency settings panel that shows the sample rate, an optional latency-mode chooser and a
 * delay slider, all working on copies taken from the controller state when the panel is built. The
 * constructor copies the host flag, mode, rate index and user delay list. When hostIsLogic is 1,
 * the slider edits user value 6 and the mode label appears. Slider moves write into userValues,
 * and the mode label opens a popup whose choice sets the mode and the slider's visibility. Every
 * edit ends with sendChangeMessage, after which listeners read the public mode and userValues.
 */
#include "ui/shell/MIDI_Sync.h"

#include "midi/MidiCntrState.h"
#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "ui/toolkit/QhsLabel.h"
#include "ui/toolkit/RateSlider.h"
#include "ui/toolkit/TesselFonts.h"

namespace
{
/** The seventh user value: the one delay of the USER mode in Logic. */
constexpr int logicValueIndex = 6;

// Both box labels get this same font, colours and frame, so the mode box and the rate box look
// alike.
std::unique_ptr<QhsLabel> makeBoxLabel()
{
    auto label = std::make_unique<QhsLabel>();
    label->fontName = "Arial";
    label->fontHeight = 12.0f;
    label->fontStyle = juce::Font::plain;
    label->textColour = juce::Colour (0xffffffff);
    label->justification = juce::Justification::centred;
    label->frameMode = 2;
    label->fillColour = juce::Colour (0xff282828);
    label->frameColour = juce::Colour (0xff575757);
    return label;
}
} // namespace

MIDI_Sync::MIDI_Sync (MidiCntrState* state)
{
    jassert (state != nullptr);

    modeLabel = makeBoxLabel();
    // Added hidden: only the hostIsLogic branch below makes it visible.
    addChildComponent (*modeLabel);
    modeLabel->setBounds (216, 30, 60, 14);
    modeLabel->addChangeListener (this);

    rateLabel = makeBoxLabel();
    addAndMakeVisible (*rateLabel);
    rateLabel->setBounds (76, 30, 60, 14);
    rateLabel->addChangeListener (this);

    delayCaption = std::make_unique<juce::Label> (juce::String(), "Delay:");
    delayCaption->setFont (TesselFonts::arial (12.0f));
    delayCaption->setColour (juce::Label::textColourId, juce::Colour (0xfff3f3f3));
    delayCaption->setJustificationType (juce::Justification::centredLeft);
    delayCaption->setEditable (false, false, false);
    addAndMakeVisible (*delayCaption);
    delayCaption->setBounds (26, 48, 150, 24);

    delaySlider = std::make_unique<RateSlider>();
    addAndMakeVisible (*delaySlider);
    delaySlider->setBounds (76, 50, 200, 18);
    delaySlider->addChangeListener (this);

    // No pointer to the state is kept, so later changes to the state do not reach this panel.
    hostIsLogic = state->hostIsLogic;
    mode = state->latencyMode.load();
    valueIndex = state->rateIndex.load();

    for (auto value : state->userLatencyMs)
        userValues.add (value);

    // The rate text uses the rate index before the branch below may replace valueIndex; for
    // example, rate index 1 still shows "48000 Hz" while the slider edits index 6.
    rateLabel->text = rateText (valueIndex);

    if (hostIsLogic == 1)
    {
        valueIndex = logicValueIndex;
        modeLabel->setVisible (true);

        if (mode == userMode)
        {
            modeLabel->text = modeText (userMode);
        }
        else
        {
            // Any mode other than USER hides the slider and its caption; for noMode the label text
            // is empty.
            showSliderFor (false);
            modeLabel->text = modeText (mode);
        }
    }

    // The slider never shows more than maximumDelayMs: a stored 1500 appears as 1000, and an index
    // the list lacks appears as 0.
    delaySlider->value = (float)juce::jlimit (0, maximumDelayMs, getUserValue (valueIndex));
}

MIDI_Sync::~MIDI_Sync()
{
    removeAllChildren();
}

juce::String MIDI_Sync::rateText (int rateIndex)
{
    switch (rateIndex)
    {
        case 0:
            return "44100 Hz";
        case 1:
            return "48000 Hz";
        case 2:
            return "88200 Hz";
        case 3:
            return "96000 Hz";
        case 4:
            return "176400 Hz";
        case 5:
            return "192000 Hz";
        default:
            return {};
    }
}

juce::String MIDI_Sync::modeText (int latencyMode)
{
    switch (latencyMode)
    {
        case userMode:
            return "USER";
        case smallMode:
            return "SMALL";
        case mediumMode:
            return "MEDIUM";
        case largeMode:
            return "LARGE";
        default:
            return {};
    }
}

int MIDI_Sync::getUserValue (int index) const noexcept
{
    // Negative indices and indices at or past the end both fall through to 0.
    return juce::isPositiveAndBelow (index, userValues.size()) ? userValues.getUnchecked (index) : 0;
}

void MIDI_Sync::setUserValue (int index, int value)
{
    if (index < 0)
        return;

    // An index past the end of the list appends the value at its end.
    if (index < userValues.size())
        userValues.set (index, value);
    else
        userValues.add (value);
}

void MIDI_Sync::showSliderFor (bool visible)
{
    // The slider and its caption are always shown or hidden together.
    delaySlider->setVisible (visible);
    delayCaption->setVisible (visible);
}

//==============================================================================
void MIDI_Sync::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xfff3f3f3));
    g.setFont (TesselFonts::arial (12.0f));
    g.drawSingleLineText ("Latency settings:", 20, 14);
    g.drawSingleLineText ("S.Rate: ", 30, 41);

    // The caption is drawn only for the host that has the mode label, to its left.
    if (hostIsLogic == 1)
        g.drawSingleLineText ("Buffer Range: ", 145, 41);
}

void MIDI_Sync::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The mode label's change only opens the menu and sends nothing by itself.
    if (source == modeLabel.get())
    {
        showModeMenu();
        return;
    }

    if (source == delaySlider.get())
    {
        // The float value is truncated to whole milliseconds and stored at valueIndex: index 6
        // under that host, otherwise the rate index.
        setUserValue (valueIndex, (int)delaySlider->value);

        if (hostIsLogic == 1)
            mode = userMode;

        sendChangeMessage();
    }

    // The rate label only shows the rate.
}

void MIDI_Sync::showModeMenu()
{
    juce::PopupMenu menu;

    // The menu item ids are the mode values 400 to 403, so the returned result can be stored as
    // the mode directly.
    for (int id = userMode; id <= largeMode; ++id)
        menu.addItem (id, modeText (id), true, false);

    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    menu.setLookAndFeel (lookAndFeel.get());

    // The menu call may block while events run; if the panel is deleted meanwhile, this pointer
    // becomes null.
    juce::Component::SafePointer<MIDI_Sync> alive (this);
    const auto result =
        ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (modeLabel.get()));
    // Detached before the local look-and-feel object is destroyed at the end of this method.
    menu.setLookAndFeel (nullptr);

    // A dismissal or any result outside 400 to 403 leaves the label, the slider and the mode as
    // they were.
    if (alive == nullptr || result < userMode || result > largeMode)
        return;

    if (result == userMode)
    {
        // The USER mode starts from no delay, and the slider shows the value it now edits.
        showSliderFor (true);
        setUserValue (valueIndex, 0);
        delaySlider->value = 0.0f;
        delaySlider->repaint();
    }
    else
    {
        showSliderFor (false);
    }

    modeLabel->text = modeText (result);
    modeLabel->repaint();
    // The mode is set before the change message, so listeners read the new choice.
    mode = result;
    sendChangeMessage();
}
