#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A one-line text with an optional fill and frame; a press strictly inside it sends a change message.

    Threads: message thread only.
*/
class QhsLabel : public juce::Component, public juce::ChangeBroadcaster
{
public:
    QhsLabel();
    ~QhsLabel() override;

    /** 0 plain, 1 filled, 2 filled and outlined. */
    int frameMode = 0;

    float fontHeight = 12.0f;
    juce::Colour textColour{0xffffffff};
    juce::String fontName{"Arial"};
    juce::String text;

    /** juce::Justification flags. */
    int justification = juce::Justification::centredLeft;

    /** juce::Font style flags: 0 plain, 1 bold, 2 italic. */
    int fontStyle = juce::Font::plain;

    juce::Colour fillColour{0xff000000}, frameColour{0xff000000};

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QhsLabel)
};
