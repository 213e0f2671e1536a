#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/*
    The dark title bar across the top of the editor. The main component puts the menu button, the toolbar
    buttons and the status and channel labels into it and owns them; the bar itself only paints its face.
    It is a change broadcaster for its owner's sake but never sends a change message.

    Threads: message thread only.
*/
class AppBar : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** Builds the opaque bar; the controller state is kept but not read. */
    explicit AppBar (MidiCntrState* state);

    /** Owns nothing: the children belong to the main component. */
    ~AppBar() override;

    /** Fills the bar with its dark grey. */
    void paint (juce::Graphics& g) override;

private:
    [[maybe_unused]] MidiCntrState* midiState = nullptr; // kept for the owner, not read

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};
