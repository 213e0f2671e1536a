#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A small LED switch with a label to its right. Every press toggles `isOn` and sends one change message.

    Threads: message thread only.
*/
class SwitchLED : public juce::Component, public juce::ChangeBroadcaster
{
public:
    SwitchLED();
    ~SwitchLED() override;

    juce::String label;

    /** True while the switch is on; read and written by the owner. */
    bool isOn = false;

    juce::Colour labelColour{0xfffefefe};
    float labelFontHeight = 10.0f;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Image stripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchLED)
};
