#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/HeldScrollSteps.h"
#include "library/LibraryListeners.h"
#include "library/PlugFileListener.h"

class Bank_Program;
class TesselAudioProcessor;

/**
    The preset list: the processor's working bank, one row per program with its number, name and category,
    a selected row drawn highlighted, and a scroll bar on its right (a thumb to drag, the track to press and
    hold, the mouse wheel). Presses, right-clicks and double-clicks go to the PlugFileListeners.

    It reads the names and categories from the working bank at every paint, so it always shows what the bank
    holds now; it writes the bank only in applyProgramsToProcessor.

    Held scrolling steps once per 200 ms of elapsed time read from millisecondCounter (tests replace it),
    checked by a short periodic tick: a timer that fires early or late never changes the pace.

    Every row number that reaches it (a press, selectRow, the host's program) is limited to the list before
    it is used as an index; a row past the end of rowOrder shows and selects program 0.

    Threads: message thread only. The listener lock guards additions; notifications walk a copy of the list.
    The working bank is read and written under the controller state's lock, a program at a time, so a host
    saving or loading state meanwhile never sees half a program.
*/
class Plugin_File : public juce::Component, private juce::Timer
{
public:

    /** A list of the 128 programs of the processor's working bank (not owned), nothing selected, at the
        top; opaque and visible, the timer stopped. */
    explicit Plugin_File (TesselAudioProcessor* owner);
    ~Plugin_File() override;

    /** Adds a listener unless it is already there. */
    void addListener (PlugFileListener* listener);

    /** Selects the row, when the list has rows, the row is one of them and it is not selected already,
        and shows it as near the top as the list allows; the thumb follows. */
    void selectRow (int index);

    /** Selects the row and shows firstVisibleRow at the top (both limited to the list); the thumb follows.
        What the editor does when the host selects a program. */
    void showSelection (int row, int firstVisibleRow);

    /** Copies programs 0 to n - 1 of the source bank (zeros past its data) into the same slots of the
        working bank. Nothing else changes: no repaint, no edit buffer, no current program. */
    void applyProgramsToProcessor (const Bank_Program& source, int n);

    /** The image of one row as paint draws it: rowAreaWidth - 4 by rowHeight pixels. */
    juce::Image renderRow (int row, bool highlighted) const;

    /** The rows that fit in the list's height. */
    int visibleRows() const noexcept;

    /** The largest top row: the row count less the rows that fit, never below 0. */
    int maxTop() const noexcept;

    /** True when some rows do not fit, so that the scroll bar is shown and works. */
    bool scrolls() const noexcept;

    /** Moves the scroll position to s, limited to 0 to maxTop, and the top row with it. */
    void moveScrollPosition (int s);

    /** True while a press on the track scrolls. */
    bool isHoldScrolling() const noexcept { return heldSteps.isHeld(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    /** The hold tick: one step for every 200 ms held since the last step. */
    void timerCallback() override;

    //==============================================================================
    TesselAudioProcessor* processor = nullptr;
    juce::Colour backgroundColour { 0xff373535 };
    int rowHeight = 34;
    int rowCount = 128;
    juce::Array<int> rowOrder;          ///< the program shown in each row
    int selectedRow = -1;
    int selectedProgram = -1;
    int topRow = 0;
    int rowAreaWidth = 242;             ///< the page sets 302
    int scrollPosition = 0;
    int lastScrollPosition = -1;
    int scrollDirection = 1;            ///< held scrolling: 1 up, 0 down
    int thumbHeight = 43;
    int scrollBarWidth = 36;
    int thumbY = 0;
    float unitsPerPixel = 0.0f;
    int listWidth = 0;
    int listHeight = 0;
    juce::Array<int> columnWidths { 50, 180 };
    int columnCount = 2;
    int numberFontSize = 14;
    int nameFontSize = 15;
    int categoryFontSize = 12;
    bool rowPressed = false;
    bool thumbDragged = false;
    juce::Image thumbImage;

    /** The clock held scrolling reads, in milliseconds. */
    std::function<juce::uint32()> millisecondCounter { [] { return juce::Time::getMillisecondCounter(); } };

private:
    int programOfRow (int row) const noexcept;
    bool pointerInColumn (int x) const noexcept;
    void step (int direction);
    void startHoldScrolling (int direction);
    void placeThumb();

    LibraryListeners<PlugFileListener> listeners;
    HeldScrollSteps heldSteps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
