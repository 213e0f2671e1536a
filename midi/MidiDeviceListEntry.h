#pragma once

#include "midi/MidiDeviceLayer.h"

/**
    One MIDI device as the device layer lists it, with the device opened on it, if any.

    Destroying an entry deletes its output device first, then its input device: an open device stays open
    as long as its entry is referenced.

    Threads: created, changed and released on the message thread; MIDI_PORTS_Control guards the output
    device against senders on other threads.
*/
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (const juce::MidiDeviceInfo& info) : deviceInfo (info) {}

    ~MidiDeviceListEntry() override
    {
        outDevice.reset();
        inDevice.reset();
    }

    /** The device's name and identifier as the MIDI service reports them. */
    juce::MidiDeviceInfo deviceInfo;

    /** The opened input, in an input entry; may be empty. */
    std::unique_ptr<MidiInputDevice> inDevice;

    /** The opened output, in an output entry; may be empty. */
    std::unique_ptr<MidiOutputDevice> outDevice;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceListEntry)
};
