#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/LibButListener.h"
#include "library/LibraryListeners.h"

/** The ids the library window's text buttons carry; several labels share an id where their roles match. */
enum LibButId
{
    libButNo = 1200,
    libButOk = 1201,
    libButDone = 1201,    ///< "DONE" of the library and preset-bank pages shares the id of "OK"
    libButCancel = 1202,
    libButRename = 1203,
    libButDelete = 1204,
    libButClearAll = 1205,
    libButApply = 1206,
    libButAddCurrent = 1207,
    libButSave = 1209,
    libButLoadPreset = 1211,
    libButLibrary = 1217,
    libButPresetBank = 1218,
    libButSetCurrent = 1316,
    libButLoadLibrary = 1319
};

/**
    The text button of the library window and everything in it: a face and a right end drawn from two
    pictures at half their size, the label centred over them. It acts the moment the mouse button goes down
    and looks the same whatever the mouse does.

    Owners may rewrite text and helpText at any time (the question box relabels its buttons); the button
    draws whatever text holds at its next paint. Owners may also call the listeners themselves, to act as if
    the button had been pressed (getListeners).

    Threads: message thread only. The listener lock guards additions; notifications walk a copy of the list
    without it, the last added listener first.
*/
class LibBut : public juce::Component
{
public:
    /** A 60 by 40 button with the label and id, font height 12, no help text. */
    LibBut (const juce::String& label, int buttonId);
    ~LibBut() override;

    /** Adds a listener unless it is already in the list. */
    void addListener (LibButListener* listener);

    /** The listeners, in the order they were added. */
    juce::Array<LibButListener*> getListeners() const;

    /** Tells every listener that the button was pressed, the last added first (what a press does). */
    void notifyClicked();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    //==============================================================================
    juce::String text;       ///< the label
    int id = 0;              ///< the button's LibButId
    juce::String helpText;   ///< shown by the pages while the mouse is over the button
    float fontHeight = 12.0f;
    juce::Image bodyImage;   ///< 200 x 48, drawn into 100 x 24
    juce::Image capImage;    ///< 10 x 48, drawn into 5 x 24

private:
    LibraryListeners<LibButListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibBut)
};
