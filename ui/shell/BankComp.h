#pragma once

#include "ui/shell/MainCompLayout.h"
#include "ui/toolkit/qhsbutChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class MidiCntrState;
class QhsBut;
class QhsGrid;
class SwitchLED;
class TesselAudioProcessor;

/**
    The program-list page: the eight banks the system holds (U1 to U4, F1 to F4) as a scrolling list of
    128 programs, or every program of one library category across the eight banks, with the bank buttons,
    the category buttons, the "FILE", "MIDI" and "PRESETS" menu buttons and the "Use Loaded Data" switch.

    Picking a bank or a row loads that program into the edit buffer and selects it on the synthesizer
    (with "Use Loaded Data" on, a row only replaces the edit buffer and nothing is sent). What needs a menu
    (the bank menus, the program menu of a right-clicked row, the switch) is left to the main component: the
    page stores a MenuCode in menuCode and sends a change message.

    The main component builds the page once with itself, shows and hides it, and lays it out (applyLayout);
    the page's own resized does nothing. Keys pass on to the parents.

    Threads: message thread only.
*/
class BankComp : public juce::Component,
                 public qhsbutChangeListener,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    /** What the page asks of the main component, left in menuCode before each change message. */
    enum MenuCode
    {
        programMenuCode = 90,
        presetsMenuCode = 201,
        useLoadedDataCode = 206,
        bankFileMenuCode = 890,
        bankTransferMenuCode = 891
    };

    /** Builds the children: the bank buttons, "FILE", "MIDI", "PRESETS", "OK", the switch, the list and the
        28 category buttons. The list starts on bank U1. */
    explicit BankComp (TesselAudioProcessor* processorToUse);

    /** Deletes the category buttons, then every other child, last built first. */
    ~BankComp() override;

    /** Fills the page dimly over the editor and draws the panel. */
    void paint (juce::Graphics&) override;

    /** Returns false for every key, so that keys reach the parents as if the page were not there. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Does nothing: the main component lays the page out. */
    void resized() override {}

    /** From the list: handleProgramCommand. From the switch: asks for code 206. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The menu buttons ask for their menus; a bank button selects the current program of that bank and
        lists the bank; a category button lists the category across the eight banks. */
    void handleButtonChange (QhsBut* button) override;

    /** Acts on the list's last report: a click selects the row's program (or, with "Use Loaded Data" on,
        only puts it into the edit buffer), a pop-up click asks for the program menu, a pop-up click on the
        category column offers the category menu for that program. */
    void handleProgramCommand();

    //==============================================================================
    /** Places every child where the main component's layout puts it, repaints. */
    void applyLayout (const MainCompLayout::ProgramList& layout);

    /** What the page shows when it is opened: the switch as the use-loaded-data flag, the list with the
        programs of the current bank, the current program selected and, as far as the list allows, the top
        row. */
    void showCurrentBank();

    /** The bank button of a bank 0-7, or nullptr. */
    QhsBut* getBankButton (int bank) const noexcept;

    /** The category button of an index 0-27, or nullptr. */
    QhsBut* getCategoryButton (int index) const noexcept;

    //==============================================================================
    /** The processor (not owned); the controller state is reached through it. */
    TesselAudioProcessor* processor = nullptr;

    /** "OK" (id 0, style 130); the main component listens to it. */
    std::unique_ptr<QhsBut> okButton;

    /** "BANK U1" to "BANK F4", ids 0-7 (the bank numbers), style 130. */
    std::array<std::unique_ptr<QhsBut>, 8> bankButtons;

    /** "FILE", "MIDI" and "PRESETS", id 6 each, style 130. */
    std::unique_ptr<QhsBut> fileButton, midiButton, presetsButton;

    /** "Use Loaded Data". */
    std::unique_ptr<SwitchLED> loadedDataSwitch;

    /** The program list. */
    std::unique_ptr<QhsGrid> programList;

    /** The MenuCode left for the main component. */
    int menuCode = 0;

    /** Buttons 1-25 carry the category names 1-25, button 0 "-----" stands for category 0; buttons 26 and
        27 have no caption and stay hidden. */
    juce::OwnedArray<QhsBut> categoryButtons;
    static constexpr int numCategoryButtons = 28;

    /** The panel the page paints, set by the layout. */
    int panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;

private:
    MidiCntrState& state() const noexcept;
    void askFor (int code);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankComp)
};
