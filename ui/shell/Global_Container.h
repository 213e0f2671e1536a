#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GlbCont;
class Global_Listener;
class MidiCntrState;

/**
    The global settings editor: a panel titled "Global Settings:" holding one GlbCont per row of
    GlobalSettingTable, each bound to its row and placed at the row's bounds, and a close box at its top
    left. A click on the close box is reported to the listeners (Global_Listener, code 2222); the panel
    never closes itself.

    The panel is built anew on every opening, so each control starts from the block's contents. Its owner
    repaints a control when the synthesizer changes that setting, and the whole panel when a global dump
    arrives.

    Threads: message thread only; the listener list is changed under its own lock.
*/
class Global_Container : public juce::Component
{
public:
    /** Builds the panel with its 19 controls for the given state (not owned), each bound to its row and
        visible, and loads the close box. */
    explicit Global_Container (MidiCntrState* state);

    /** Deletes the controls. */
    ~Global_Container() override;

    /** Adds a listener unless it is already there. */
    void addGlobalListener (Global_Listener* listener);

    /** Removes a listener if it is there. */
    void removeGlobalListener (Global_Listener* listener);

    /** The control of a row, or nullptr outside the table. */
    GlbCont* getControl (int row) const noexcept;

    /** The number of registered listeners. */
    int getNumListeners() const;

    /** The close box's area: a press at x 9 to 24 and y 9 to 24. */
    static bool isInCloseBox (juce::Point<int> position) noexcept;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The panel's bounds in the GLOBALS window. */
    static constexpr int panelX = 38, panelY = 285, panelWidth = 750, panelHeight = 310;

    /** Where the title "Global Settings:" starts: right of the close box (10 to 25), which would cover
        its first letter at 14. */
    static constexpr int titleX = 34;

private:
    juce::Array<Global_Listener*> listeners;
    juce::CriticalSection listenerLock;
    MidiCntrState* midiState = nullptr;
    juce::OwnedArray<GlbCont> controls;
    juce::Image closeBoxImage;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Global_Container)
};
