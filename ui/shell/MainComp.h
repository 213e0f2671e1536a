#pragma once

#include "library/FileMan.h"
#include "midi/MidiCntrStateListener.h"
#include "midi/stateListener.h"
#include "ui/shell/BankTransmitPacer.h"
#include "ui/toolkit/WinMovCan.h"
#include "ui/toolkit/qhsbutChangeListener.h"
#include "ui/toolkit/qhsbutListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AboutPanel;
class DRD_Program;
class AppBar;
class AppSetBarBut;
class BankComp;
class DRD_Program;
class EditorPanel;
class FlashPanel;
class KeyBrd;
class Lib_Manager_Win;
class SeqPanel;
struct ProgramRecord;
class MIDI_Setup;
class MIDI_scan;
class MidiCntrState;
class OnScreenWatcher;
class ProgBar;
class PlayerKeyboardFocus;
class QhsBut;
class QhsLabel;
class RealtimeEventWatch;
class TesselAudioProcessor;
class TransferTick;
class WriteSnd;

/**
    The one component that fills the editor window. It owns every page and dialog of the editor and the
    title bar with its toolbar, scales the whole user interface by one factor derived from its width
    (stored in the controller state for every page and widget to read), and follows the synthesizer model
    through the StateEvent words the controller state posts.

    It is registered with the controller state twice, under that object's lock: as an event listener and
    as a key-command listener. Both callbacks only trigger the asynchronous update; the update drains the
    event list on the message thread and hands each word to handleStateEvent.

    The button commands, the change-message dispatch, the transfers and the dialogs are in the
    MainComp_*.cpp files beside this one.

    Threads: everything runs on the message thread, except midiCntrStateChanged and stateChanged, which run
    on whatever thread posted the event (MIDI input, host or message thread) while the controller state's
    lock is held. The audio thread's events call no listener: realtimeEventWatch looks for them.
*/
class MainComp : public juce::Component,
                 public qhsbutListener,
                 public qhsbutChangeListener,
                 public stateListener,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public MidiCntrStateListener,
                 public winToolListener,
                 public juce::Timer,
                 public juce::AsyncUpdater
{
public:
    /** Builds every child, registers with the controller state, lays out, notes whether a first start found
        no usable settings and no global dump has come (the connection check then opens when the editor is
        first on screen), and marks the editor ready. Called only by the editor window's construction. */
    explicit MainComp (TesselAudioProcessor* processorToUse);

    /** Leaves both of the controller state's listener lists, then deletes every child. */
    ~MainComp() override;

    /** The editor came on screen or left it (shown and hidden by its host, or put on and taken off the
        desktop). The first time on screen it greets with the about box when it is the processor's first
        editor to be seen, and opens the connection check when its construction found it due; the library
        manager window hides while the editor is off screen and comes back with it. Called by the editor's
        own watcher; a host that never shows the editor starts nothing. */
    void editorOnScreenChanged (bool onScreen);

    /** Shows, one message box after the other, what the controller state has to tell about its files (a
        write that failed, a file refused, changes kept beside a file). Done once the editor is on screen,
        and again whenever a new notice comes while it is. Message thread. */
    void showSettingsNotices();

    /** Lays the children out and remembers the size in editor-settings elements 6 and 7, once the editor
        is ready; does nothing before. */
    void resized() override;

    //==============================================================================
    /** Builds the children in their fixed order; called once, from construction. */
    void createChildren();

    /** Places every child for the current size and stores the UI scale in the controller state. */
    void layoutChildren();

    //==============================================================================
    // State events and refresh (MainComp_StateEvents.cpp)

    /** An event was appended: triggers the asynchronous update, nothing else. Any thread. */
    void midiCntrStateChanged (MidiCntrState* source) override;

    /** A key command was appended: triggers the asynchronous update, nothing else. Any thread. */
    void stateChanged() override;

    /** Takes every waiting StateEvent word out of the controller state's list in one step and handles
        them oldest first, outside the lock. */
    void handleAsyncUpdate() override;

    /** Acts on one StateEvent word; types it does not know are ignored. */
    void handleStateEvent (juce::uint64 word);

    /** Shows the working bank's edit buffer on every page and display. */
    void refreshFromEditBuffer();

    //==============================================================================
    // Buttons, change messages, window tools and the transfer timer (MainComp_Handlers.cpp)

    /** A toolbar or page button's identifier. */
    void handleButtonCommand (int buttonId) override;

    /** A button this component listens to by button. */
    void handleButtonChange (QhsBut* button) override;

    /** A change message from a child. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** A window button of the library manager window. */
    void windowToolClicked (WinMovCan* source, int command) override;

    /** The transfer's periodic tick. */
    void timerCallback() override;

    /** Opens or closes an overlay by its code: 100 write dialog, 102 about box, 103 program-list page,
        104 GLOBALS window. */
    void showPopup (int code, bool open, int autoCloseMs);

    //==============================================================================
    // Toolbar menus and the program clipboard (MainComp_Commands.cpp, MainComp_Clipboard.cpp)

    /** The FILE menu: load a single-program file into the edit buffer, save the edit buffer, the about box. */
    void showFileMenu();

    /** The EDIT menu: copy the edit buffer to the clipboard, paste the clipboard into the edit buffer. */
    void showEditMenu();

    /** The Send menu: refresh every page from the edit buffer, or from the working bank's current program,
        then send the edit buffer to the synthesizer. */
    void showSendMenu();

    /** Sends the edit buffer to the synthesizer as a 298-byte edit-buffer dump, when an output is open. */
    void sendEditBufferDump();

    /** Makes a copy of the edit buffer the clipboard program and refreshes every display. */
    void copyProgram();

    /** Stores the clipboard program into a bank slot (toBank) or the edit buffer; nothing while the
        clipboard is empty. */
    void pasteProgram (bool toBank, int bank, int program);

    //==============================================================================
    // Change-message reactions of this component's own (MainComp_Dispatch.cpp)

    /** Shows a menu modally in the menus' own look, attached to the component when one is given, else at the
        mouse; returns the chosen item's id, 0 when the menu was dismissed. The caller checks afterwards that
        it still exists. */
    static int showMenuAttachedTo (juce::PopupMenu& menu, juce::Component* target);

    /** The MIDI channel menu at the channel label. */
    void showChannelMenu();

    /** The display's category menu: the chosen category becomes parameter 117. */
    void showCategoryMenu();

    /** The display's bank and program menu: the chosen bank or program is selected and sent. */
    void showBankProgramMenu();

    //==============================================================================
    // The about box and the program-list page (MainComp_Dialogs.cpp)

    /** Opens the about box, closing by itself after autoCloseMs when that is above 0. */
    void openAboutBox (int autoCloseMs);

    /** Closes the about box; a connection check ends with it unless the box closed by its own timer. */
    void closeAboutBox();

    /** Shows or hides the program-list page (code 103). */
    void showProgramList (bool open);

    /** Brings the sequencer page back from its expanded one-track mode, when it is in it. */
    void leaveExpandedTrack();

    //==============================================================================
    // What this component asks of the pages built beside it

    /** Puts the keyboard strip back at its home place for the current UI scale. */
    void resetKeyboardStrip();

    /** The keyboard strip's change message: it comes to the front. False for any other sender. */
    bool handleKeyboardStripMessage (juce::ChangeBroadcaster* source);

    /** Opens the connection check, or with open false only forgets that one was running. */
    void showConnectionCheck (bool open);

    //==============================================================================
    // The program-list page and the write dialog (MainComp_ProgramPages.cpp)

    /** The program-list page's own part of showing (its switch, its list on the current bank, the current
        program's row selected and brought to the top as far as the list allows, visible) or hiding it. The
        opener of code 103 sets the flag, the view and the layout around it. */
    void showProgramListPage (bool open);

    /** The program-list page's "OK" button, or nullptr while the page does not exist. */
    QhsBut* getProgramListOkButton() const;

    /** A change message from the program-list page: while the page is shown, handleProgramMenu with its
        code. Returns true when the sender was the page. */
    bool handleProgramListMessage (juce::ChangeBroadcaster* source);

    /** Opens the write dialog on the current bank and program with the edit buffer's name and category, or
        closes and deletes it; sets its flag. */
    void showWriteDialog (bool open);

    /** The write dialog's "WRITE" or "CANCEL" while the dialog is open: acts and returns true; false for any
        other button. */
    bool handleWriteDialogButton (QhsBut* button);

    /** The write dialog's "WRITE": stores the edit buffer under the dialog's name and category into the
        destination slot, sends it to the synthesizer as a program dump when an output is open, and closes
        the dialog. A factory destination is refused: nothing is stored or sent and the dialog stays open. */
    void writeProgram();

    //==============================================================================
    // The program menus and the clipboard (MainComp_ProgramMenu.cpp)

    /** Acts on a MenuCode of the program-list page: 90 the program menu of the right-clicked row, 201 the
        presets menu, 206 the "Use Loaded Data" switch, 890 the bank file menu, 891 the bank transfer menu.
        Any other code does nothing. */
    void handleProgramMenu (int menuCode);

    //==============================================================================
    // Bank transfers (MainComp_Transfers.cpp)

    /** Starts a transfer of a TransferKind: 0 receive user bank 0-3, 7 receive all four, 100 transmit user
        bank 0-3, 107 transmit all four. Shows the modal progress overlay. Nothing starts while a transfer
        runs. A transmit without an open output sends nothing and ends at once. */
    void startTransfer (int kind, int bank);

    /** The overlay's "CANCEL": ends the running transfer at once; nothing is sent. */
    void cancelTransfer();

    /** One tick of a running transmit: sends the next program dump when it is due by the controller state's
        millisecond counter, and ends the transmit after its last one. */
    void advanceTransmit();

    //==============================================================================
    // The library manager window (MainComp_Library.cpp)

    /** Builds the library manager window the first time; afterwards brings it to the front and shows it
        as it was. */
    void openLibraryWindow();

    /** A command of the library manager window's close button (or of a page's DONE): 122 hides the
        window, 120 minimises it, 121 switches its full-screen state. Commands from any other button, or
        while the window does not exist, are ignored. */
    void libraryWindowToolClicked (WinMovCan* source, int command);

    /** The editor left the screen: the library manager window, when shown, hides. The editor came back: a
        window hidden that way shows again, in front. Nothing while the window does not exist. */
    void libraryWindowFollowsEditor (bool editorOnScreen);

    /** The host selected a program: the preset list, once its page exists, selects the current program. */
    void presetListFollowsCurrentProgram();

    /** The library manager window; null until the title bar's menu button first opens it. */
    std::unique_ptr<Lib_Manager_Win> libraryWindow;

    /** Triggers the asynchronous update when the audio thread has posted state events (they call no
        listener); lives from the registration as event listener to its removal. */
    std::unique_ptr<RealtimeEventWatch> realtimeEventWatch;

    //==============================================================================
    // The GLOBALS window and the connection check (MainComp_Globals.cpp for what both editions share,
    // MainComp_InstrumentGlobals.cpp for the instrument edition's window and editions/control for the control
    // edition's, MainComp_ConnectionCheck.cpp)

    /** Opens or closes the GLOBALS window, with its flag. */
    void showGlobalsWindow (bool open);

    /** Builds this edition's GLOBALS window, listened to wherever it has more than the shared reports. */
    std::unique_ptr<MIDI_Setup> createGlobalsPanel();

    /** A change message from the GLOBALS window or its latency panel while the window is open: acts and
        returns true; false for any other sender. */
    bool handleGlobalsWindowMessage (juce::ChangeBroadcaster* source);

    /** A change message from the connection-check panel: ends the check while it runs and returns true;
        false for any other sender. */
    bool handleConnectionCheckMessage (juce::ChangeBroadcaster* source);

    /** Puts a newly built GLOBALS window over this component below the title bar, listened to, its port
        boxes showing the ports open now, and asks the synthesizer for its global dump. */
    void openGlobalsPanel (std::unique_ptr<MIDI_Setup> panel);

    /** Closes the GLOBALS window: clears its flag, rewrites the port-settings file and deletes the window
        when there is one. */
    void closeGlobalsPanel();

    /** Carries out a report of the GLOBALS window that both editions share (203 OK, 300 and 302 a port
        chosen), then asks for the global dump and saves the editor settings; false for any other code. */
    bool applyGlobalsAction (int code, int value);

    /** The port of the window's box item the user chose (0 "NONE"), opened by the name the user saw: the
        open port of that direction is closed, the chosen one opened, and its name becomes the port
        setting. A device gone since the menu was built opens nothing and shows as "NONE". */
    void choosePort (bool isInput, int itemIndex);

    /** The GLOBALS window follows the connection state: its status text, one global setting's control,
        the whole global settings editor. Nothing while the window or its editor is closed. */
    void showGlobalsStatus (const juce::String& text);
    void repaintGlobalSetting (int row);
    void repaintGlobalsEditor();

    /** The body of the GLOBALS window; null while it is closed. */
    std::unique_ptr<MIDI_Setup> globalsWindow;

    /** The connection-check panel; null while no check is shown. */
    std::unique_ptr<MIDI_scan> connectionCheck;

    //==============================================================================
    // Every child is held by one of these members and deleted by the destructor in a fixed order.

    /** The processor this editor serves; not owned. */
    TesselAudioProcessor* processor = nullptr;

    /** The program-list page is shown. */
    bool bankPageShown = false;

    /** The program editor page. */
    std::unique_ptr<EditorPanel> editorPanel;

    /** The sequencer page and the enlarged section view (MainComp_SectionView.cpp). */
    std::unique_ptr<SeqPanel> seqPanel;
    std::unique_ptr<FlashPanel> flashPanel;

    /** Set once the pages exist: every refresh also updates the enlarged view. */
    bool flashPanelFollows = false;

    /** The GLOBALS window is open. */
    bool globalsWindowOpen = false;

    /** The title bar across the top, with the children this component puts into it. */
    std::unique_ptr<AppBar> appBar;
    std::unique_ptr<AppSetBarBut> menuButton;
    juce::OwnedArray<QhsBut> toolbarButtons;
    std::unique_ptr<QhsLabel> chanLabel;
    std::unique_ptr<QhsLabel> statusLabel;

    /** File dialogs and file loading for the toolbar and the program menu. */
    FileMan fileMan;

    /** The write dialog is open. */
    bool writeDialogOpen = false;

    /** The transfer progress overlay; null while no transfer runs. */
    std::unique_ptr<ProgBar> progressOverlay;

    /** The keyboard strip with its wheels, octave and velocity controls and the computer-keyboard player;
        always in front of the pages. */
    std::unique_ptr<KeyBrd> keyboardStrip;

    /** Gives the keyboard strip's computer-keyboard player the keyboard whenever the window has it and
        nothing else in it holds it. */
    std::unique_ptr<PlayerKeyboardFocus> playerFocus;

    /** The program clipboard holds a program. */
    bool clipboardFilled = false;

    /** The program clipboard: null until the first copy. */
    std::unique_ptr<DRD_Program> clipboard;

    /** The program-list page, built with this component and only shown and hidden. */
    std::unique_ptr<BankComp> bankPage;

    /** The write dialog; null while closed. */
    std::unique_ptr<WriteSnd> writeDialog;

    /** What a running transmit sends next, and when. */
    BankTransmitPacer transmitPacer;

    /** Drives a running transmit; ticks only while one runs. */
    std::unique_ptr<TransferTick> transferTick;

    /** How often a running transmit looks at the clock. */
    static constexpr int transferTickMs = 20;

    /** 97 editor view, 98 sequencer view. */
    int viewMode = 97;

    /** The about box is shown. */
    bool aboutShown = false;

    /** The about box; null while closed. */
    std::unique_ptr<AboutPanel> aboutPanel;

    /** This editor has been on screen. */
    bool shownOnScreen = false;

    /** The construction found the first start's connection check due: it opens when the editor is first on
        screen. */
    bool connectionCheckDue = false;

    /** The library manager window was hidden because the editor left the screen. */
    bool libraryHiddenWithEditor = false;

    /** Follows whether the editor is on screen; null only during construction and destruction. */
    std::unique_ptr<OnScreenWatcher> screenWatcher;

    //==============================================================================
    /** The controller state of the processor. */
    MidiCntrState& getMidiState() const noexcept;

    /** The keyboard strip's top edge, the bottom edge of the pages. */
    int getKeyboardTop() const noexcept;

    /** The GLOBALS window's place: the whole component below the title bar. */
    juce::Rectangle<int> globalsWindowBounds() const noexcept;

    /** The toolbar button with the given identifier, or nullptr. */
    QhsBut* findToolbarButton (int buttonId) const noexcept;

    /** The editor page's controls: slot p shows program parameter p. */
    static constexpr int numPageControls = 115;

    /** The text the title bar's status label shows for the synthesizer on-line. */
    static constexpr const char* onlineText = "DRD:  DIRAD X4 ON-LINE";

    /** The text the title bar's status label shows while a global dump is awaited. */
    static constexpr const char* offlineText = "OFF-LINE";

    //==============================================================================
    // The enlarged section view and the sequencer page (MainComp_SectionView.cpp)

    /** True while the sequencer page shows one track large. */
    bool isSequencerExpanded() const noexcept;

    /** Carries out a change message of the sequencer page (500, 501), the editor page (100 + section: the
        enlarged view opens) or the enlarged view (it closes); false for any other sender. */
    bool handleSectionViewChange (juce::ChangeBroadcaster* source);

    /** Moves the editor page out of the way and shows track 0-3 of the sequencer page large. */
    void expandSequencerTrack (int track);

private:
    /** Builds the sequencer page and the enlarged view, both hidden. */
    void buildSectionViews();

    /** Places the sequencer page for the view: hidden in the editor view, over the pages in the sequencer
        view, at the scale of its layout. */
    void layoutSequencerPage (juce::Rectangle<int> bounds, bool show, bool hide, float scale);

    /** A program parameter's new value on the enlarged view (its shown controls), the sequencer page's
        controls (95-114) and its tracks (120-183). */
    void showParameterOnSectionViews (int parameter, int value);

    /** The enlarged view's shown controls, the sequencer page's controls and its tracks from a record. */
    void refreshSectionViews (const ProgramRecord& record);

    void buildTitleBar();
    void showChannel();
    void showStatus (const juce::String& text);
    void discardStaleEvents();

    // Program-list page, write dialog, menus and transfers.
    int pagesBottom() const noexcept;
    void layoutProgramList (int width, float scale, int keyboardTop);
    void fillClipboard (const juce::uint8* bytes, int numBytes);
    void refillProgramList();
    void showSlotMenu();
    void showPresetsMenu();
    void toggleUseLoadedData();
    void showBankFileMenu();
    void showTransferMenu();
    void loadBankFile (int userBank);
    void saveBankFile (int userBank);
    void sendProgramDump (int bank, int program);
    void endTransfer();

    // One handler per event type (MainComp_StateEvents.cpp).
    void controllerReceived (int controller, int value);
    void pitchBendReceived (int value);
    void programParameterChanged (int parameter, int value);
    void globalParameterChanged (int row);
    void bulkTransferFinished();
    void hostSelectedProgram();
    void globalDumpReceived();
    void globalDumpRequested();
    void bulkReceiveProgress (int bank, int program);
    void programStored();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
