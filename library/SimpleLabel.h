#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A plain one-line text on a filled background. The owner sets the fields directly and the text through
    setText. The text is drawn in the top 20 pixels, whatever the label's height, shortened with an
    ellipsis when it does not fit.

    Threads: message thread only.
*/
class SimpleLabel : public juce::Component
{
public:
    SimpleLabel();
    ~SimpleLabel() override;

    /** Stores the text and repaints. */
    void setText (const juce::String& newText);

    void paint (juce::Graphics&) override;
    void resized() override {}

    juce::Colour fillColour { 0xff373535 };
    juce::Colour textColour { 0xffffffff };
    float fontHeight = 12.0f;
    int fontStyle = juce::Font::plain;          ///< juce::Font style flags
    int justification = juce::Justification::centred;
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleLabel)
};
