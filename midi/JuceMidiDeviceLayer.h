#pragma once

#include "midi/MidiDeviceLayer.h"

/**
    The production device layer: the operating system's MIDI service through juce::MidiInput and
    juce::MidiOutput.

    Threads: as MidiDeviceLayer.
*/
class JuceMidiDeviceLayer : public MidiDeviceLayer
{
public:
    JuceMidiDeviceLayer() = default;

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier,
                                                juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;

private:
    JUCE_DECLARE_NON_COPYABLE (JuceMidiDeviceLayer)
};
