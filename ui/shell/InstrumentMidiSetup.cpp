/*
 * Extends the shared GLOBALS window with a latency panel and three tick boxes whose first ticks
 * are read from the controller state's atomic clock and thru flags. This object listens to each
 * box: a click becomes an action code and a 0 or 1 value, followed by the base class's change
 * message, while any other source goes on to MIDI_Setup. The boxes do not draw their own labels;
 * MIDI_Setup::paint calls paintEditionLabels, which draws them on the window.
 */
#include "ui/shell/InstrumentMidiSetup.h"

#include "midi/MidiCntrState.h"
#include "ui/shell/MIDI_Sync.h"
#include "ui/toolkit/Check_But.h"

namespace
{
// With drawLabelSelf false the box leaves its label to the parent, which draws it through
// drawLabelInParent in paintEditionLabels.
std::unique_ptr<Check_But> makeTickBox (const juce::String& label, float labelHeight, bool ticked)
{
    auto box = std::make_unique<Check_But>();
    box->label = label;
    box->labelColour = juce::Colour (0xffffffff);
    box->labelFontHeight = labelHeight;
    box->drawLabelSelf = false;
    box->checked = ticked;
    return box;
}
} // namespace

InstrumentMidiSetup::InstrumentMidiSetup (MidiCntrState* state)
    : MIDI_Setup (state)
{
    latencyPanel = std::make_unique<MIDI_Sync> (state);
    addAndMakeVisible (*latencyPanel);
    latencyPanel->setBounds (373, 184, 300, 80);

    clockBox = makeTickBox ("Clock ON/OFF", 14.0f, state->clockOn.load());
    addAndMakeVisible (*clockBox);
    clockBox->setBounds (60, 220, 300, 18);

    thruOutBox = makeTickBox ("THRU: Host -> MIDI Out Port", 13.0f, state->thruHostToOut.load());
    addAndMakeVisible (*thruOutBox);
    thruOutBox->setBounds (390, 108, 300, 18);

    thruInBox = makeTickBox ("THRU: MIDI In Port -> Host", 13.0f, state->thruInToHost.load());
    addAndMakeVisible (*thruInBox);
    thruInBox->setBounds (390, 84, 300, 18);

    // Registered only once all three boxes exist, so no callback can meet an empty pointer.
    for (auto* box : {clockBox.get(), thruOutBox.get(), thruInBox.get()})
        box->addChangeListener (this);
}

InstrumentMidiSetup::~InstrumentMidiSetup()
{
    // The members are deleted after this body and before MIDI_Setup's destructor runs, so the
    // children are detached here while they still exist.
    for (auto* box : {clockBox.get(), thruOutBox.get(), thruInBox.get()})
        box->removeChangeListener (this);

    removeChildComponent (latencyPanel.get());
    removeChildComponent (clockBox.get());
    removeChildComponent (thruOutBox.get());
    removeChildComponent (thruInBox.get());
}

void InstrumentMidiSetup::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The value is the box's tick after the click: ticking the clock box leaves clockTicked and 1,
    // unticking it leaves clockTicked and 0.
    const auto report = [this] (int code, const Check_But& box)
    {
        actionCode = code;
        actionValue = box.checked ? 1 : 0;
        sendChangeMessage();
    };

    // Any other source, such as the SysEx size label, is handled by the base class.
    if (source == clockBox.get())
        report (clockTicked, *clockBox);
    else if (source == thruOutBox.get())
        report (thruOutTicked, *thruOutBox);
    else if (source == thruInBox.get())
        report (thruInTicked, *thruInBox);
    else
        MIDI_Setup::changeListenerCallback (source);
}

void InstrumentMidiSetup::paintEditionLabels (juce::Graphics& g)
{
    // Called from MIDI_Setup::paint after the panel texts and before the port boxes; hidden boxes
    // leave no label behind.
    for (auto* box : {clockBox.get(), thruOutBox.get(), thruInBox.get()})
        if (box != nullptr && box->isVisible())
            box->drawLabelInParent (g);
}
