#pragma once

#include "model/ProgramRecord.h"
#include "ui/toolkit/qhsbutChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class LCD_Comp;
class MidiCntrState;
class QhsBut;
class QhsGrid;
class RenameCnt;

/**
    The write dialog: where the program being edited is stored into a slot of one of the synthesizer's user
    banks U1 to U4 and sent to it.

    The user picks the destination bank with a bank button and the slot in the program list, may rename the
    program (a click on the display's name line opens a 16-character field over the display) and change its
    category (a click on the display's category), and confirms with "WRITE" or leaves with "CANCEL". The
    display is the dialog's store: its bank and program are the destination, its value the category, its
    name text the name to be written.

    "WRITE" and "CANCEL" report to the main component, which writes and closes (it owns the dialog while it
    is open and deletes it when it closes); the dialog handles its bank buttons, its list, its display and
    the rename field itself.

    Threads: message thread only.
*/
class WriteSnd : public juce::Component,
                 public qhsbutChangeListener,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    /** Builds the dialog for a destination (bank 0-7, program 0-127), the edit buffer's category and name:
        the bank buttons, "WRITE" and "CANCEL", the program list showing the destination's bank, and the
        display showing destination, name and category. Nothing is placed until layoutControls. */
    WriteSnd (MidiCntrState* stateToUse, int bank, int program, int category, const juce::String& name);

    /** Removes and deletes every child, last built first. */
    ~WriteSnd() override;

    /** Dims the editor behind and draws the panel with its "Destination:" heading. */
    void paint (juce::Graphics&) override;

    /** Does nothing: layoutControls places the children. */
    void resized() override {}

    /** From the list: the clicked row becomes the destination. From the display: zone 3 offers the category
        menu, zone 2 opens the rename field. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** A bank button lists that bank (the destination stays until a row is clicked); the rename field's
        "OK" takes its text as the name, its "Cancel" closes it without a change. */
    void handleButtonChange (QhsBut* button) override;

    /** Places the panel and every child for a main component of the given width and a height down to the
        keyboard strip (its top less 23), and the dialog itself at (0, 23, width, height). */
    void layoutControls (int width, int height);

    //==============================================================================
    /** The destination bank and program and the category the display holds. */
    int getDestinationBank() const noexcept;
    int getDestinationProgram() const noexcept;
    int getCategory() const noexcept;

    /** The name the display holds (what a write stores). */
    juce::String getName() const;

    /** True when the destination is one of the synthesizer's user banks, the only banks a write sends to. */
    bool destinationIsUserBank() const noexcept;

    /** The program a write stores: the given edit buffer with the display's name (by the name rule: 16
        characters, blanks appended) and the display's category in byte 117. */
    ProgramRecord buildProgram (const ProgramRecord& editBuffer) const;

    /** The first-line text of a destination: "U1:001" to "U4:128", "F1:001" to "F4:128". */
    static juce::String destinationText (int bank, int program);

    //==============================================================================
    /** The controller state (not owned). */
    MidiCntrState* state = nullptr;

    /** "BANK U1" to "BANK U4", ids 0-3, style 135. */
    std::array<std::unique_ptr<QhsBut>, 4> bankButtons;

    /** The panel the dialog paints. */
    int panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;

    /** The program list. */
    std::unique_ptr<QhsGrid> programList;

    /** "WRITE" and "CANCEL" share id 999; the main component tells them apart by pointer. */
    std::unique_ptr<QhsBut> writeButton, cancelButton;

    /** The display: destination, name and category. */
    std::unique_ptr<LCD_Comp> display;

    /** The rename field is shown. */
    bool renameOpen = false;

    /** The rename field, present only while renameOpen. */
    std::unique_ptr<RenameCnt> renameField;

    /** The last name the rename field gave, 16 characters. */
    juce::String confirmedName;

private:
    void chooseDestination();
    void chooseCategory();
    void openRenameField();
    void closeRenameField();

    /** "OK" of the rename field, or Return in it: the field's text becomes the name; the field closes. */
    void confirmRename();

    /** "Cancel" of the rename field, or Escape in it: the field closes, the name stays. */
    void cancelRename();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};
