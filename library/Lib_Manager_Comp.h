#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/LibBut.h"
#include "ui/pages/KeyPlayListener.h"

class KeyPlayClass;
class LibClass;
class Lib_Manager_Win;
class Plugin_Bank;
class TesselAudioProcessor;
class WinMovCan;

/**
    The content of the library manager window: a title band ("DIRAD : " and the page's name) by which the
    window is dragged, a drag handle in it (which also plays notes from the computer keyboard), the close
    button at the top left, the PRESET BANK and LIBRARY buttons, the page they choose and a status line
    with the help text of the button under the pointer.

    Each page is built the first time it is shown and then only hidden while the other one shows, so both
    keep their state until the window goes; the library page reads the default library file once, when it
    is built. DONE on either page asks the close button's listeners to hide the window, as a click on the
    close button does.

    Threads: message thread only.
*/
class Lib_Manager_Comp : public juce::Component,
                         public LibButListener,
                         public KeyPlayListener,
                         public juce::ChangeBroadcaster
{
public:
    /** Builds the page buttons, the close button, the preset-bank page (shown first), the drag handle and
        the status line for the processor (not owned). */
    explicit Lib_Manager_Comp (TesselAudioProcessor* owner);

    /** Deletes the page buttons (LIBRARY first), then the other children, the last added first. */
    ~Lib_Manager_Comp() override;

    /** Hides the library page and shows the preset-bank page, building it the first time; its list selects
        the current program. */
    void showPresetBankPage();

    /** Hides the preset-bank page and shows the library page, building it and reading the default library
        file the first time. */
    void showLibraryPage();

    /** "DIRAD : " followed by the page name. */
    juce::String getTitleText() const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void libButClicked (LibBut* source, int id) override;
    void libButMouseEnter (LibBut* source, int id) override;
    void libButMouseExit (LibBut* source, int id) override;

    void dragStarted (int x, int y) override;
    void dragEnded (int, int) override {}
    void dragMoved (int x, int y) override;

    //==============================================================================
    /** The height of the title band from the top, by which the window is dragged. */
    static constexpr int dragBandHeight = 20;

    TesselAudioProcessor* processor = nullptr;
    std::unique_ptr<juce::Label> statusLabel;
    juce::String pageName;
    bool dragging = false;
    int dragStartX = 0;
    int dragStartY = 0;
    Lib_Manager_Win* window = nullptr;        ///< set by the window that owns this content
    std::unique_ptr<KeyPlayClass> handle;
    std::unique_ptr<WinMovCan> closeStrip;
    std::unique_ptr<Plugin_Bank> presetBankPage;
    juce::OwnedArray<LibBut> buttons;         ///< PRESET BANK, then LIBRARY
    std::unique_ptr<LibClass> libraryPage;

private:
    void moveWindowTo (int x, int y);
    static void putAway (juce::Component& page);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};
