#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/toolkit/QhsBut.h"

/**
    The overlay that shows the progress of a bank transfer. It covers its owner, dims it, and holds in a
    400 by 40 box centred in it a track with a growing fill, a text label and a "CANCEL" button
    (identifier 999, style 140) that reports through QhsBut's listeners. It owns its four children.

    Threads: message thread only.
*/
class ProgBar : public juce::Component
{
public:
    /** Builds the overlay for an owner of the given size: bounds (0, 0, width, height), the box centred
        in it, the track, the empty fill, the label "-" and "CANCEL", all visible. */
    ProgBar (int ownerWidth, int ownerHeight);
    ~ProgBar() override;

    /** Shows the progress of one received program: the text "U1:1" style for bank and program, the
        value held to the lowest and highest value, the label set without notification and the fill
        grown to 3 pixels per program. */
    void showProgress (int bank, int program);

    /** The progress text of a bank and program: "U" 1-4 or "F" 1-4, ":" and program + 1. */
    static juce::String progressText (int bank, int program);

    int value = 0, lowestValue = 0, highestValue = 127;
    juce::String text;

    /** The box: centred in the owner, 400 by 40. */
    int boxX = 0, boxY = 0, boxWidth = 400, boxHeight = 40;

    std::unique_ptr<QhsBut> cancelButton;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextButton> track;
    std::unique_ptr<juce::TextButton> fill;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
};
