/*
 * Puts JUCE's MIDI inputs and outputs behind the MidiInputDevice and MidiOutputDevice interfaces.
 * The layer lists the devices JUCE reports and opens one by its identifier, wrapping the JUCE
 * device so that the wrapper owns it.
 */
#include "midi/JuceMidiDeviceLayer.h"

namespace
{
class JuceInputDevice : public MidiInputDevice
{
public:
    explicit JuceInputDevice (std::unique_ptr<juce::MidiInput> d) : device (std::move (d)) {}
    // The input is stopped first, and the device is then destroyed along with the wrapper.
    ~JuceInputDevice() override { device->stop(); }

    void start() override { device->start(); }
    void stop() override { device->stop(); }

private:
    std::unique_ptr<juce::MidiInput> device;
};

class JuceOutputDevice : public MidiOutputDevice
{
public:
    explicit JuceOutputDevice (std::unique_ptr<juce::MidiOutput> d) : device (std::move (d)) {}

    void sendMessageNow (const juce::MidiMessage& message) override { device->sendMessageNow (message); }

private:
    // Only its immediate send is used: the port handler times every message itself, on its own clock.
    std::unique_ptr<juce::MidiOutput> device;
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceLayer::getAvailableInputs()
{
    // Lists the devices as JUCE reports them. The identifiers from these lists are what openInput
    // and openOutput take.
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceLayer::getAvailableOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiInputDevice> JuceMidiDeviceLayer::openInput (const juce::String& identifier,
                                                                 juce::MidiInputCallback* callback)
{
    // A device that fails to open gives a null pointer rather than an empty wrapper.
    if (auto device = juce::MidiInput::openDevice (identifier, callback))
        return std::make_unique<JuceInputDevice> (std::move (device));

    return {};
}

std::unique_ptr<MidiOutputDevice> JuceMidiDeviceLayer::openOutput (const juce::String& identifier)
{
    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputDevice> (std::move (device));

    return {};
}
