#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/*
    The title bar's menu button, drawn as three light bars. Its owner listens as a juce::ChangeListener:
    the release that ends a press on the button sends one change message (delivered later on the message
    thread), wherever the pointer is at that moment. The main component opens the library manager window
    on it.

    Threads: message thread only.
*/
class AppSetBarBut : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** Builds the 36 x 36 button; the controller state is kept but not read. */
    explicit AppSetBarBut (MidiCntrState* state);

    ~AppSetBarBut() override;

    /** Ends a press: sends a change message. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** Draws the three bars. */
    void paint (juce::Graphics& g) override;

    /** Nothing to lay out. */
    void resized() override;

private:
    [[maybe_unused]] MidiCntrState* midiState = nullptr; // kept for the owner, not read

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
};
