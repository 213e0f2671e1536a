#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/**
    One opened MIDI input of a MidiDeviceLayer. Once started, every complete message that arrives is handed
    to the callback given at opening, on the layer's input thread; the source argument may be null and is
    not to be used.

    Threads: opened, started, stopped and destroyed on the message thread (or the thread that sets up and
    shuts down the controller state).
*/
class MidiInputDevice
{
public:
    virtual ~MidiInputDevice() = default;

    /** Lets the device's messages reach its callback. */
    virtual void start() = 0;

    /** Stops delivering messages; the callback is not called after this returns. */
    virtual void stop() = 0;
};

/**
    One opened MIDI output of a MidiDeviceLayer.

    Threads: opened and destroyed on the message thread; sendMessageNow is called by the port handler under
    its output lock, one message at a time (the caller keeps the device alive for the call, see
    MIDI_PORTS_Control).
*/
class MidiOutputDevice
{
public:
    virtual ~MidiOutputDevice() = default;

    /** Writes one complete message to the device at once. The message's time stamp is the port handler's
        clock when it went out; a device does not wait for it. */
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

/**
    The seam between the system and the operating system's MIDI service: list the input and output devices
    by name and identifier, open them, start and stop them, send single messages at once and receive on a
    callback thread.

    Production uses JuceMidiDeviceLayer (juce::MidiInput / juce::MidiOutput). Tests install an in-process
    layer with MidiDeviceLayer::ScopedOverride before the controller state is built.

    Threads: listing and opening run on the message thread.
*/
class MidiDeviceLayer
{
public:
    virtual ~MidiDeviceLayer() = default;

    /** The input devices available now, in the service's order. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs() = 0;

    /** The output devices available now, in the service's order. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() = 0;

    /** Opens the input with that identifier, delivering to the callback once started; null on failure. */
    virtual std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier,
                                                        juce::MidiInputCallback* callback) = 0;

    /** Opens the output with that identifier; null on failure. */
    virtual std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) = 0;

    /** The layer that newly built controller states use: the installed override, else the JUCE layer. */
    static MidiDeviceLayer& getCurrent();

    /** Installs a layer for its lifetime (tests); the previous one returns when it goes. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (MidiDeviceLayer& layer);
        ~ScopedOverride();

    private:
        MidiDeviceLayer* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};
