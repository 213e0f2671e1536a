#pragma once

#include "ui/shell/Global_Listener.h"
#include "ui/toolkit/qhsbutChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Global_Container;
class MidiCntrState;
class QhsBut;
class QhsLabel;

/**
    The body of the GLOBALS window, laid over the main component below its title bar: the MIDI input and
    output port boxes with their lamps, the SysEx buffer size, the connection status, the help text on the
    synthesizer's manual settings, "OK" and "GLOBALS", which opens and closes the global settings editor
    (Global_Container) in place of the help text.

    Apart from the SysEx buffer size, the window changes no MIDI state itself: it leaves an action code
    (GlobalsActionCode) and a value, then sends a change message; the main component reads them and acts.
    Reports made before the message is delivered are merged, and only the last code and value count.

    This class is what both editions show. The instrument edition's window (InstrumentMidiSetup) adds the
    MIDI clock and thru tick boxes and the latency panel.

    Threads: message thread only.
*/
class MIDI_Setup : public juce::Component,
                   private juce::Timer,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster,
                   public qhsbutChangeListener,
                   public Global_Listener
{
public:
    /** The codes the window leaves for the main component before each change message (the instrument
        edition's window adds its tick boxes' codes). */
    enum GlobalsActionCode
    {
        okPressed = 203,
        inputChosen = 300,
        outputChosen = 302
    };

    /** Builds the window and its children for the given state (not owned). */
    explicit MIDI_Setup (MidiCntrState* state);

    /** Deletes every child, an open global settings editor included. */
    ~MIDI_Setup() override;

    /** Refreshes the port handler's name lists from the devices available now, makes the port boxes'
        items "NONE" followed by those names, and shows the open ports: a direction whose port is open
        shows the open device's name with its lamp lit, one without shows "NONE". */
    void refreshPortLists();

    /** Shows a direction's choice: the item at that index (0 is "NONE") and the lamp; repaints the port
        panel. */
    void showPortChoice (bool isInput, int selection, bool lampLit);

    /** The port menu of code 300 (input) or 302 (output) at the mouse: one item per box item, "NONE"
        first. With no device besides "NONE" no menu opens. A choice leaves the code and the item's index
        and sends a change message. */
    void showPortMenu (int code);

    /** The SysEx buffer size menu at its label: "SySex Size" or "256" becomes the port handler's buffer
        mode 0 or 1. The label shows the mode again in every case; the main component is not told. */
    void showSysExSizeMenu();

    /** GLOBALS: opens the global settings editor in place of the help text (and requests a global dump),
        or closes it when it is open. */
    void openGlobalsEditor();

    /** Closes the global settings editor: leaves its listener list, deletes it and shows the help text. */
    void removeGlobalListener();

    /** Sets the connection status text. */
    void showStatus (const juce::String& text);

    /** True while the close box's click waits to close the global settings editor. */
    bool isEditorClosePending() const { return isTimerRunning(); }

    /** The text the SysEx size label shows for a buffer mode. */
    static juce::String sysExSizeText (int mode);

    /** The help text on the synthesizer's manual settings, nine lines each ended by a line feed. */
    static juce::String helpText();

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Keeps the global-settings panel inside the window (see globalSettingsBounds). */
    void resized() override;

    /** Where the global-settings panel lies in a window of the given height: at (38, 285), 750 by 310, or
        raised so that its frame ends at the window's bottom edge when the window is lower than 595 pixels
        (a small editor). */
    static juce::Rectangle<int> globalSettingsBounds (int windowHeight) noexcept;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void handleButtonChange (QhsBut* button) override;
    void globalEditorEvent (int code, int value) override;

    /** Closes the global settings editor once the close box's click has run its course. */
    void timerCallback() override;

    //==============================================================================
    MidiCntrState* midiState = nullptr;
    int actionCode = 0;
    int actionValue = 0;
    std::unique_ptr<juce::Label> helpLabel;
    std::unique_ptr<Global_Container> globalContainer;
    bool globalsEditorOpen = false;
    std::unique_ptr<QhsLabel> statusLabel;
    bool inputOpen = false;
    bool outputOpen = false;
    juce::StringArray inputNames;
    juce::StringArray outputNames;
    int inputIndex = 0;
    int outputIndex = 0;
    std::unique_ptr<QhsLabel> sysExSizeLabel;
    std::unique_ptr<QhsBut> okButton;
    std::unique_ptr<QhsBut> globalsButton;

    /** The port panel's area, repainted when a choice changes. */
    static juce::Rectangle<int> portPanelArea() { return {40, 20, 750, 250}; }

    /** Where a press opens the input menu, and the output menu. */
    static juce::Rectangle<int> inputBoxHitArea() { return {61, 81, 289, 23}; }
    static juce::Rectangle<int> outputBoxHitArea() { return {61, 131, 289, 23}; }

protected:
    /** Draws what an edition adds to the window between the panel's texts and the port boxes. */
    virtual void paintEditionLabels (juce::Graphics& g);

private:
    void paintPortBox (juce::Graphics& g, int y, const juce::StringArray& items, int selection, bool lampLit);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};
