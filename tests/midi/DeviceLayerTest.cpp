/*
 * Checks how MidiDeviceLayer is chosen and how both layers behave. Installing an InProcessMidi for
 * a scope makes it the current layer, and a MidiCntrState built in that scope takes it; the
 * production JuceMidiDeviceLayer lists devices and refuses unknown ones without hardware; the
 * in-process layer reports opens, starts, deliveries and removals so other tests can check them.
 */
#include "midi/JuceMidiDeviceLayer.h"
#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "support/InProcessMidi.h"

#include <gtest/gtest.h>

namespace
{
using tessel::test::InProcessMidi;

TEST (DeviceLayer, AnInstalledLayerServesUntilItsScopeEnds)
{
    // Taken before installing so the test can see the production layer return when the scope ends.
    auto& production = MidiDeviceLayer::getCurrent();
    EXPECT_NE (dynamic_cast<JuceMidiDeviceLayer*> (&production), nullptr);

    InProcessMidi midi;
    {
        // midi is the current layer only while this object lives.
        InProcessMidi::Installed use (midi);
        EXPECT_EQ (&MidiDeviceLayer::getCurrent(), &midi);

        MidiCntrState state;
        EXPECT_EQ (&state.deviceLayer, &midi) << "a state takes the layer current when it is built";
    }

    EXPECT_EQ (&MidiDeviceLayer::getCurrent(), &production);
}

TEST (DeviceLayer, TheProductionLayerCopesWithoutDevices)
{
    // This machine has no MIDI hardware: listing works, and an unknown device does not open.
    JuceMidiDeviceLayer layer;
    const auto inputs = layer.getAvailableInputs();
    const auto outputs = layer.getAvailableOutputs();

    struct NoCallback : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    } callback;

    EXPECT_EQ (layer.openInput ("no such device", &callback), nullptr);
    EXPECT_EQ (layer.openOutput ("no such device"), nullptr);

    MIDI_PORTS_Control ports (layer);
    ports.updateDeviceList (true);
    ports.updateDeviceList (false);
    // The port control keeps one entry per listed device.
    EXPECT_EQ (ports.inputEntries.size(), inputs.size());
    EXPECT_EQ (ports.outputEntries.size(), outputs.size());
    ports.sendControlChange (1, 7, 100);   // nothing open: nothing sent, nothing fails
}

TEST (DeviceLayer, InProcessDevicesReportWhatHappensToThem)
{
    InProcessMidi midi;
    tessel::test::MidiCapture capture;
    const auto in = midi.addInput ("In");
    const auto out = midi.addOutput ("Out", &capture);
    // Two outputs may share a name but get different ids, so the layer tells them apart by id.
    const auto twin = midi.addOutput ("Out");

    EXPECT_EQ (midi.getAvailableOutputs().size(), 2);
    EXPECT_EQ (midi.getAvailableOutputs()[0].name, midi.getAvailableOutputs()[1].name);
    EXPECT_NE (out, twin);

    struct Counter : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage&) override
        {
            // In-process delivery passes no MidiInput pointer.
            EXPECT_EQ (source, nullptr);
            ++count;
        }
        std::atomic<int> count { 0 };
    } counter;

    auto input = midi.openInput (in, &counter);
    ASSERT_NE (input, nullptr);
    EXPECT_TRUE (midi.isOpen (in));
    EXPECT_FALSE (midi.isStarted (in));
    // A message sent before start is dropped, and the send reports false.
    EXPECT_FALSE (midi.sendToInput (in, juce::MidiMessage::noteOn (1, 1, 1.0f))) << "not started: lost";

    input->start();
    EXPECT_TRUE (midi.sendToInput (in, juce::MidiMessage::noteOn (1, 1, 1.0f)));
    // Waiting for idle lets the delivery finish before the count is read.
    EXPECT_TRUE (midi.waitUntilIdle (in));
    EXPECT_EQ (counter.count.load(), 1);
    input->stop();
    input.reset();
    EXPECT_FALSE (midi.isOpen (in));

    // A forced open failure returns null; it is switched off again before the real open.
    midi.setFailsToOpen (out, true);
    EXPECT_EQ (midi.openOutput (out), nullptr);
    midi.setFailsToOpen (out, false);

    auto output = midi.openOutput (out);
    ASSERT_NE (output, nullptr);
    auto message = juce::MidiMessage::controllerEvent (1, 7, 1);
    message.setTimeStamp (1234.5);
    output->sendMessageNow (message);
    ASSERT_EQ (capture.size(), 1) << "written at once";
    EXPECT_EQ (capture.getEntries()[0].sentMs, 1234.5) << "the sender's time of writing";

    // After removal only the twin is listed; the removed id does not open, the handle still held
    // writes nothing, and its open count reads 1, the one open that succeeded.
    midi.removePort (out);
    EXPECT_TRUE (midi.getAvailableOutputs().size() == 1);
    EXPECT_EQ (midi.openOutput (out), nullptr) << "a device that is gone does not open";
    output->sendMessageNow (message);
    EXPECT_EQ (capture.size(), 1) << "an open output of a vanished device reaches nothing";
    EXPECT_EQ (midi.getOpenCount (out), 1);
}
} // namespace
