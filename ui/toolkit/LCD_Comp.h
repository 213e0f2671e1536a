#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    The two-line LCD-style display: bank and program number ("U1:001") with a second text (the category)
    in its first line, the program name in large letters in its second. A click sets `clickZone` and
    sends a change message: 1 first line left of the divide (bank and program), 3 first line right of it
    (category), 2 the second line (name).

    Threads: message thread only.
*/
class LCD_Comp : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** A 180 by 43 display with empty texts at scale 1; the state is kept for the owner, not read. */
    explicit LCD_Comp (MidiCntrState* owner);
    ~LCD_Comp() override;

    /** Stores bank, program and value (the category number), builds the bank and program text, stores
        the name and the first line's right text (the category name) and repaints. */
    void setProgramDisplay (int bank, int program, int value, const juce::String& name, const juce::String& rightText);

    /** The bank and program text: "U1" to "U4" for banks 0 to 3, "F1" to "F4" for 4 to 7, ":" and
        program + 1 padded to three digits ("U1:001", "U4:100", "F1:128"). */
    static juce::String formatBankProgram (int bank, int program);

    /** The zone a press at (x, y) hits at the given scale: 2 below 22s, else 3 right of 62s, else 1. */
    static int zoneAt (int x, int y, float scale) noexcept;

    /** The controller state given at construction (not owned, not read). */
    MidiCntrState* getOwner() const noexcept { return owner; }

    //==============================================================================
    /** Set by the owner together with the bounds. */
    float uiScale = 1.0f;

    /** The program name (second line), the bank and program text and the category text (first line). */
    juce::String nameText, firstLineLeftText, firstLineRightText;

    /** The last bank, program and value (category number) given; owners may set them directly. */
    int program = 0, bank = 0, value = 0;

    /** The zone of the last click: 1, 2 or 3; set before each change message. */
    int clickZone = 0;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    MidiCntrState* owner = nullptr;
    juce::Image overlayImage, backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
};
