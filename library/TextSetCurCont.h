#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/LibBut.h"
#include "library/LibraryListeners.h"
#include "library/textSetCurListener.h"

class TesselAudioProcessor;

/**
    The box in which the preset-bank page asks under which name, and in place of which of the working
    bank's 128 programs, the sound being edited is to be stored. It is a child laid over the whole page,
    not a window: a name field under "Preset name:", a program field under "Replace:" that opens a menu of
    the 128 programs, and "OK" and "CANCEL". "OK" reports the chosen position to the textSetCurListeners,
    "CANCEL" that nothing is to be done; the box stays as it is and the page reads the name and hides it.

    Threads: message thread only. The lock guards additions to the listener list; answers walk a copy.
    Program names are read from the working bank under the controller state's lock.
*/
class TextSetCurCont : public juce::Component, public LibButListener, public juce::ChangeBroadcaster
{
public:
    /** A 600 by 400 box for the processor (not owned) with its name field, "OK" and "CANCEL" shown. */
    explicit TextSetCurCont (TesselAudioProcessor* owner);
    ~TextSetCurCont() override;

    /** Adds a listener unless it is already there. */
    void addListener (textSetCurListener* listener);

    /** Opens the box over the area: the edit buffer's name (see proposedName) in the name field, the
        processor's current program (a negative index is stored back as 0) as the position to replace. */
    void open (juce::Rectangle<int> area);

    /** Makes the position (limited to 0 to 127) the one to replace and shows it in the program field. */
    void choose (int index);

    /** The name proposed for an edit-buffer name: without its trailing blanks, and "Untitled" when it
        begins with "---" or nothing is left. */
    static juce::String proposedName (const juce::String& editBufferName);

    /** The program field's text for a position: the position counted from 1, four blanks, the name. */
    static juce::String programTextFor (int index, const juce::String& programName);

    void libButClicked (LibBut* source, int id) override;
    void libButMouseEnter (LibBut*, int) override {}
    void libButMouseExit (LibBut*, int) override {}

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    //==============================================================================
    TesselAudioProcessor* processor = nullptr;
    juce::TextEditor textField;
    LibBut okButton { "OK", libButOk };
    LibBut cancelButton { "CANCEL", libButCancel };
    juce::Colour backgroundColour { 0xff191919 };
    juce::Rectangle<int> programBox { 0, 140, 280, 30 };
    int chosenIndex = 0;
    juce::String programText;

private:
    juce::String programNameAt (int index) const;

    LibraryListeners<textSetCurListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSetCurCont)
};
