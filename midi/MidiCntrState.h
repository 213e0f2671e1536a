#pragma once

#include "midi/GlobalNrpnOffsetTable.h"
#include "midi/MidiCntrStateListener.h"
#include "midi/MidiDeviceLayer.h"
#include "midi/MustNotWait.h"
#include "midi/ParameterChangeWord.h"
#include "midi/RealtimeEventFifo.h"
#include "midi/settings/SettingsNotices.h"
#include "midi/settings/UnsavedChanges.h"
#include "midi/WakeSemaphore.h"
#include "midi/StateEvent.h"
#include "midi/stateListener.h"
#include "model/ParDes.h"
#include "model/ParameterTables.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <array>
#include <map>
#include <atomic>
#include <functional>
#include <memory>

class Bank_Program;
class MIDI_PORTS_Control;
class QhsResor;

/**
    The model of one connected Dirad x4 and of the MIDI link to it: the port handler, the nine program
    banks, the global parameter block, the per-parameter tables, the editor settings, the parameter
    descriptions and the shared images; the input callback of the open MIDI input; the two event channels
    towards the user interface (StateEvent words and their listeners) and the processor (the parameter
    queue, announced by a change message); and the small pieces of state that the processor, the editor and
    the dialogs share.

    Threads:
    - the thread that builds and destroys the processor: construction, initialiseState, destruction;
    - the operating system's MIDI input thread: handleIncomingMidiMessage and what it calls;
    - the host's audio thread and parameter threads: senders, postStateEvent, queueParameterChange,
      the note buffer and the held-note flags;
    - the message thread: everything the user interface does, and the draining of both channels.
    The recursive `lock` guards the event list, the parameter queue, the working bank's edit buffer, the
    global parameter block, the incoming NRPN state, the note buffer, the held-note flags and both listener
    lists; listeners are called while it is held, so removing a listener never races a call. The editor
    settings have a lock of their own (editorSettingsLock), since writing their file must not stall the
    MIDI or audio threads. Locked sections stay short; the event list, the parameter queue and the SysEx
    accumulator append into storage reserved at construction. The shut-down closes the ports before
    anything they feed is destroyed.
    A host call on any thread but the message thread (MustNotWait) never waits for `lock`, since the message
    thread holds it across MIDI output and page refreshes: its StateEvent words go through a lock-free ring
    and call no listener, and the processor only tries the lock there, leaving its work waiting when the
    lock is busy. Every path here that changes the edit buffer or selects a program first runs that waiting
    work (runWaitingHostWork), so that a later change always lands last.
*/
class MidiCntrState : public juce::MidiInputCallback,
                      public juce::ChangeBroadcaster
{
public:
    /** Builds the state with every member at its construction value, using the current device layer. */
    MidiCntrState();

    /** Builds the state with every member at its construction value, listing and opening devices through
        the given layer. */
    explicit MidiCntrState (MidiDeviceLayer& layer);

    /** Shut-down: closes the MIDI ports, writes back the editor settings and the user-bank programs that
        this instance changed (merged into the files as they are on disk then; nothing when nothing
        changed) and whatever else is unsaved (see saveChanges), then releases the banks and everything
        else. What still cannot be written goes to a new file beside its original, or outside the settings
        folder when nothing can be written there (see KeptFiles), and the next session's first editor tells
        the user where. */
    ~MidiCntrState() override;

    /** Writes every change of this instance not in its file yet (editor settings, user banks, port
        settings, the library a closed page left), each merged into the file as it is on disk, waiting at
        most lockWaitMs for the folder's lock once for all of them. A busy lock leaves the changes for the
        next try; a write that fails is told once (notices) and its changes stay for the next try. Called
        when an editor closes and at the shut-down. Message thread or the shut-down's thread. */
    void saveChanges (int lockWaitMs = SettingsFolderLock::defaultTimeoutMs);

    /** What the user must be told about the settings files; the editor shows them. */
    SettingsNotices notices;

    /** Library changes that a closed library page could not write (nullptr when none): tried again by
        saveChanges, taken back by the next library page. */
    std::unique_ptr<UnsavedChanges> unsavedLibrary;

    /** Tells the user, once, about a write into file that failed or a file that was refused (nothing for a
        busy lock: the changes simply wait), and what becomes of the changes: kept for the next chance when
        the close can keep them (beside original, the file as the user knows it, or outside the settings
        folder), or plainly that they are lost when the plug-in closes when nothing can keep numBytes bytes.
        what names the file's content for the user ("The user banks file"). Remembers the outcome for
        changesThatWouldBeLost. */
    void tellAboutWrite (const juce::File& file, const juce::File& original, const juce::String& what,
                         const SettingsWrite& result, size_t numBytes, const juce::String& title = "Dirad Settings");

    /** What must be said again when an editor closes: the changes that are not in their files and that
        nothing could keep if the plug-in closed now (nothing at all can be written), each with why. */
    std::vector<SettingsNotices::Notice> changesThatWouldBeLost();

    //==============================================================================
    /** The one-time set-up, run once right after construction: global block, editor settings, MIDI channel,
        parameter tables, banks, port handler and port settings, saved ports reopened by exact name, clock,
        thru and latency settings. The host type is taken from the framework. */
    void initialiseState();

    /** The same set-up with the host's type given (true when the host is Logic). */
    void initialiseState (bool hostIsLogicHost);

    /** The set-up step that belongs to the edition: the instrument takes up its clock and forwarding switches
        from the editor settings (midi/MidiCntrState_Instrument.cpp); the control edition has none to take up.
        Called by initialiseState under editorSettingsLock. */
    void takeUpEditionSwitches();

    //==============================================================================
    // Event channels

    /** Appends the StateEvent word (type, b, c, d) to the event list, then calls every event listener,
        the last registered first, on the calling thread. On a thread that must not wait (MustNotWait) the
        word goes into realtimeEvents instead, without a lock and without calling anyone: the open editor
        looks for such words on the message thread (hasRealtimeEvents). Either way the words reach
        takeStateEvents in the order they were posted. */
    void postStateEvent (juce::uint32 type, juce::uint32 b, juce::uint32 c, juce::uint32 d);

    /** The host work that waits for `lock` (the processor's, set once before any host call and cleared
        before the processor goes); called under lock. */
    std::function<void()> waitingHostWorkRunner;

    /** Takes `lock` (which the caller may already hold) and runs the waiting host work, so that what the
        caller changes next lands after it. Not for a thread that must not wait unless it holds the lock. */
    void runWaitingHostWork();

    /** True when words posted on the audio thread wait to be taken. Any thread; takes no lock. */
    bool hasRealtimeEvents() const noexcept { return realtimeEvents.hasWaiting(); }

    /** Waits, at most timeoutMs, until the audio thread posts a word (or wakeRealtimeEventWaiter is called);
        true when woken. For the one thread that tells the open editor (RealtimeEventWatch): the audio thread
        wakes it with a semaphore, which neither locks nor allocates, and only once per wait. */
    bool waitForRealtimeEvents (int timeoutMs);

    /** Ends a waitForRealtimeEvents at once. Any thread. */
    void wakeRealtimeEventWaiter() noexcept;

    /** Words of the audio thread dropped since construction because nobody drained them in time. */
    juce::int64 getDroppedRealtimeEventCount() const noexcept { return realtimeEvents.getDroppedCount(); }

    /** Room for the audio thread's words between two drains: at 32 events in every 64-sample block at
        48 kHz, over a third of a second. */
    static constexpr int realtimeEventCapacity = 8192;

    /** For code 623, 624 or 625 appends a key-command word with value = code, for code 726 one with value
        726 + n, then calls every state listener, the last registered first; any other code does nothing. */
    void postKeyEvent (int code, int n);

    /** Appends parameter × 65,536 + value to the parameter queue, then sends a change message (the
        processor drains the queue later on the message thread). */
    void queueParameterChange (int parameter, int value);

    /** Adds an event listener unless it is already registered. */
    void addMidiCntrStateListener (MidiCntrStateListener* listener);

    /** Removes an event listener if it is registered. */
    void removeMidiCntrStateListener (MidiCntrStateListener* listener);

    /** Adds a state (key-command) listener unless it is already registered. */
    void addStateListener (stateListener* listener);

    /** Removes a state listener if it is registered. */
    void removeStateListener (stateListener* listener);

    /** Moves every waiting StateEvent word, oldest first, to the end of the given array and empties the
        event list (message thread). */
    void takeStateEvents (juce::Array<juce::uint64>& destination);

    /** Moves every waiting ParameterChangeWord, oldest first, to the end of the given array and empties
        the queue (message thread). */
    void takeParameterChanges (juce::Array<juce::uint32>& destination);

    /** Most words the event list keeps while nobody drains it; beyond it the oldest are dropped. */
    static constexpr int eventListLimit = 8192;

    //==============================================================================
    // Editor settings (the list of 50 texts of the editor-settings file)

    /** Mode 0 reads the editor-settings file into the list (a missing file is first written with the
        defaults; a damaged or unreadable one gives the defaults and sets the first-run flag); mode 1
        writes the elements changed since the last read or write into the file as it is on disk now
        (another instance's changes to other elements stay; nothing changed, nothing written; a file
        that is there but cannot be read is never replaced). Safe from the message thread, the MIDI
        input thread and the shut-down at once. */
    void syncEditorSettings (int mode);

    /** Fills the list with the 50 default elements. */
    void setDefaultEditorSettings();

    /** Element i of the editor settings, or the empty text when the list is shorter. */
    juce::String getEditorSetting (int index) const;

    /** Sets element i of the editor settings; a list shorter than the index gets the text appended. */
    void setEditorSetting (int index, const juce::String& text);

    //==============================================================================
    // Parameter tables

    /** Builds the display type of every program parameter. */
    void buildDisplayTypeTable();

    /** Builds the largest value and the NRPN number of every program parameter. */
    void buildRangeAndNrpnTables();

    /** Builds the map from a received NRPN number 0 to 199 to a parameter index. */
    void buildNrpnParameterMap();

    //==============================================================================
    // Ports and port settings

    /** Mode 0 loads the port-settings file into the four port-setting strings and the handler's SysEx
        buffer mode; mode 1 rewrites the file from them. A missing file is first written from the current
        strings. Message thread. */
    void readPortSettings (int mode);

    /** Writes the port-settings file from the four strings (string 3 first becomes the handler's SysEx
        buffer mode). When the file cannot be written now the strings wait for the next saveChanges; a
        failure is told once. */
    void writePortSettings();

    /** Opens the input (with this object as its callback) or output entry at that index of the port
        handler, after a fresh list of that direction's names; on success sets the open flag and index.
        Opening an output also forgets the last NRPN sent, so the next change goes out in full. Callers
        update that direction's device list just before. Message thread. */
    void openDevice (bool isInput, int index);

    /** Tells the user, once, that the port handler's queue was full and how many sends it left out. Not
        for a thread that must not wait. */
    void tellAboutDroppedMessages (juce::int64 numDropped);

    /** The port-settings file "mhxkvports.dat" in the settings folder. */
    static juce::File getPortSettingsFile();

    //==============================================================================
    // -- begin MIDI output section --
    /** Sends a program-parameter change with running-state suppression, at once (delay 0 or less) or
        timed by the delay at the given sample rate. Any thread, without the lock: the port handler shortens
        the change by the record of what the synthesizer last received. */
    void sendTimedNrpn (unsigned int nrpn, int value, int delayMs, double sampleRate);

    /** Sends the full NRPN change at once on the MIDI channel; the port handler records what it sent. */
    void sendNrpn (int nrpn, int value);

    /** Sends a note on at once (channel 0 to 16, note below 128, velocity limited to 127). */
    void sendNoteOn (int channel, int note, int velocity);

    /** Sends a note off with velocity 0 at once. */
    void sendNoteOff (int channel, int note);

    /** Kind 5: program dump request for bank and program; kind 6: edit-buffer dump request. */
    void requestProgramDump (int kind, int bank, int program);

    /** Clears the globals-received flag, posts event 35 and sends the global dump request. */
    void requestGlobalDump();

    /** Byte index 0 to 255 of the working bank's edit buffer becomes the low eight bits of value. */
    void setEditBufferByte (int index, int value);

    /** Loads a program of one of the eight banks into the edit buffer, optionally tells the host and
        sends bank select and program change. */
    void selectProgram (int bank, int program, bool send, bool notifyHost);

    /** Sends bank select (controller 32) and, for a program 0-127, program change to the synthesizer at
        once. Any thread, without the lock. */
    void sendProgramSelection (int bank, int program);

    /** Reloads the edit buffer from the working bank's current program and posts event 33. */
    void reloadEditBuffer();

    /** Stores bytes into a bank slot (toBank) or the edit buffer, posting the events that go with it. */
    void storeProgram (bool toBank, int bank, int program, const juce::uint8* bytes, int length);

    // -- end MIDI output section --

    //==============================================================================
    // -- begin MIDI input section --
    /** The framework's input callback, on the MIDI input thread; the source is not used. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** The framework's callback for unfinished SysEx; does nothing. */
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* messageData,
                                    int numBytesSoFar, double timestamp) override;

    /** Stores notes for the host and turns the other channel messages into parameter-queue items. */
    void captureIncomingMessage (const juce::MidiMessage& message);

    /** Decodes one complete F0 ... F7 message. */
    void handleSysEx (const juce::uint8* bytes, int length);

    /** Decodes a program dump or an edit-buffer dump. */
    void handleProgramDump (const juce::uint8* bytes, int length);

    /** Where the notes that stay pass through while older ones are pruned from hostNoteBuffer; guarded by
        lock, used only inside captureIncomingMessage. */
    juce::MidiBuffer hostNoteScratch;
    // -- end MIDI input section --

    //==============================================================================
    // Members, read and written directly by the parts that use them.

    /** State (key-command) listeners; guarded by lock. */
    juce::Array<stateListener*> stateListeners;

    /** Waiting ParameterChangeWord items for the processor; guarded by lock. */
    juce::Array<juce::uint32> parameterQueue;

    /** The synthesizer's 100-byte global parameter block; offsets 0 to 18 are the global settings.
        Guarded by lock. */
    juce::MemoryBlock globalParameters;
    static constexpr int globalParameterBlockSize = 100;

    /** The port handler: device lists, open input and output. */
    std::unique_ptr<MIDI_PORTS_Control> portHandler;

    /** The four port-setting strings: input name, output name, third name, SysEx buffer mode. */
    juce::StringArray portSettings;

    /** SysEx gathered across messages on the MIDI input thread; never longer than sysExAccumulatorLimit
        (storage reserved at construction). */
    juce::Array<juce::uint8> sysExAccumulator;
    static constexpr int sysExAccumulatorLimit = 4096;

    /** Waiting StateEvent words for the user interface; guarded by lock, at most eventListLimit. */
    juce::Array<juce::uint64> eventList;

    /** The host's sample rate, written by the processor's prepare step. */
    std::atomic<double> sampleRate { 44100.0 };

    /** The host's block size, written by the processor's prepare step. */
    std::atomic<int> blockSize { 0 };

    /** Set by the processor when it creates the editor. */
    std::atomic<bool> editorReady { false };

    /** 0 none, 400 USER, 401 SMALL, 402 MEDIUM, 403 LARGE. */
    std::atomic<int> latencyMode { 0 };

    /** The user's seven latency values in milliseconds (rate index 0 to 5, then the value of mode 400).
        Written on the message thread while the audio thread reads them. */
    std::array<std::atomic<int>, 7> userLatencyMs {};

    /** The seven latency values as they are now, and all seven set, one value at a time. */
    std::array<int, 7> getUserLatencies() const noexcept;
    void setUserLatencies (const std::array<int, 7>& values) noexcept;

    /** The sample rate's index 0 to 5 for the latency tables, written by the prepare step. */
    std::atomic<int> rateIndex { 0 };

    /** Set when the editor-settings file gave no usable settings. */
    std::atomic<bool> firstRun { false };

    /** 1 when the host is Logic, else 0. */
    int hostIsLogic = 0;

    /** Channel 1 to 16 of every message sent to the synthesizer. */
    std::atomic<int> midiChannel { 1 };

    /** MIDI clock is sent. */
    std::atomic<bool> clockOn { false };

    /** Forward the host's MIDI to the synthesizer. */
    std::atomic<bool> thruHostToOut { false };

    /** The user's setting for forwarding the synthesizer's MIDI to the host, kept and saved. */
    std::atomic<bool> thruInToHost { false };

    /** The parameter descriptions (names and value texts). */
    ParDes parDes;

    /** The shared images, decoded once. */
    std::unique_ptr<QhsResor> sharedImages;

    /** A bank transfer with progress display runs. */
    std::atomic<bool> transferActive { false };

    /** Received program dumps go to bank slots. */
    std::atomic<bool> bulkReceive { false };

    /** TransferKind: 0 receive one bank, 7 receive all four, 100/107 transmit; -1 when none runs. */
    std::atomic<int> transferKind { -1 };

    /** The slot (bank × 128 + program) whose dump a bulk receive waits for, -1 when it waits for none. Only
        that dump goes into the bank and moves the chain on; any other dump is handled as an ordinary one. */
    std::atomic<int> awaitedReceiveSlot { -1 };

    /** The awaited slot of a bank and program. */
    static constexpr int receiveSlotOf (int bank, int program) noexcept { return bank * 128 + program; }

    /** The working bank's current program (the host's program number); -1 until one is chosen. */
    std::atomic<int> hostProgram { -1 };

    /** On-screen keyboard octave 0 to 6. */
    std::atomic<int> keyboardOctave { 2 };

    /** On-screen keyboard fixed velocity 0 to 127 (5 or less: from the click height). */
    std::atomic<int> keyboardVelocity { 100 };

    /** The 50 elements of the editor-settings file; guarded by editorSettingsLock. */
    juce::StringArray editorSettings;

    /** The elements as they were last read from or written to the file: what differs from them is this
        instance's change. Guarded by editorSettingsLock. */
    juce::StringArray editorSettingsSaved;

    /** Largest value, display type and NRPN number of each program parameter and the map from a received
        NRPN number to a parameter; written during the set-up only, read without a lock afterwards. */
    ParameterTables parameterTables;

    /** Bank number 0-7 of the last selected or received program. */
    std::atomic<int> currentBank { 0 };

    /** Program number of the last selected or received program. */
    std::atomic<int> currentProgram { 0 };

    /** Assembly state of received NRPNs (MIDI input thread; set to 0xFF by each editor opening). */
    juce::uint8 incomingNrpnNumberLsb = 0;
    juce::uint8 incomingNrpnNumberMsb = 0;
    juce::uint8 incomingNrpnValueLsb = 0;
    juce::uint8 incomingNrpnValueMsb = 0;

    /** Editor scale factor, written by the main component's layout. */
    std::atomic<float> uiScale { 1.0f };

    /** Set by the first main component built for this processor. */
    std::atomic<bool> editorOpened { false };

    /** The program list's "Use Loaded Data" switch. */
    std::atomic<bool> useLoadedData { false };

    /** The eight banks U1 to U4, F1 to F4, by number 0 to 7. */
    juce::OwnedArray<Bank_Program> banks;

    /** The user-bank file's bytes for U1 to U4 as the set-up loaded them: the programs that differ from
        them at shut-down are this instance's changes. */
    juce::MemoryBlock userBanksSaved;

    /** Where the user banks are written: the user-bank file, or, when that is there but cannot be read,
        a file beside it that keeps the session's banks (the original is never replaced). */
    juce::File userBankTarget;
    static constexpr int numBanks = 8;

    /** The working bank "Program Bank" with the edit buffer; set by the processor after the set-up and
        released with the banks. Its edit buffer is guarded by lock. */
    std::unique_ptr<Bank_Program> workingBank;

    /** The connection-check panel is open. */
    std::atomic<bool> connectionCheckActive { false };

    /** A global dump arrived since the last request. */
    std::atomic<bool> globalsReceived { false };

    /** Outer and inner attempt counts of the connection check. */
    std::atomic<int> connectionRetryOuter { 0 };
    std::atomic<int> connectionRetryInner { 0 };

    /** The recursive lock (see the class comment). */
    juce::CriticalSection lock;

    /** Notes from the synthesizer waiting for the host's MIDI output; guarded by lock. */
    juce::MidiBuffer hostNoteBuffer;

    /** Event listeners; guarded by lock. */
    juce::Array<MidiCntrStateListener*> eventListeners;

    /** One flag per MIDI key (127 at start-up, 128 after the prepare step); guarded by lock. */
    juce::Array<juce::uint8> heldNoteFlags;

    /** Guards the editor-settings list and its file. */
    juce::CriticalSection editorSettingsLock;

    /** The device layer through which the port handler lists and opens devices. */
    MidiDeviceLayer& deviceLayer;

    /** The millisecond counter (note-buffer positions); tests may replace it before the set-up. What goes
        to the synthesizer is timed on the port handler's clock (MIDI_PORTS_Control::now). */
    std::function<juce::uint32()> millisecondCounter { [] { return juce::Time::getMillisecondCounter(); } };

private:
    bool initialised = false;

    /** Storage the event list's newer half moves into when the list reaches its limit; guarded by lock. */
    juce::Array<juce::uint64> eventListSpare;

    /** The StateEvent words of the threads that must not wait on their way to the event list (see
        postStateEvent); emptied only under lock. */
    RealtimeEventFifo realtimeEvents { realtimeEventCapacity };

    /** The wake-up of the editor's watcher by the threads that must not wait: released only by the first
        word after the watcher last woke, so the count stays small. */
    WakeSemaphore realtimeEventsPosted;
    std::atomic<bool> realtimeWakePending { false };

    /** Moves the audio thread's waiting words to the end of the event list; under lock. */
    void takeRealtimeEventsLocked();

    /** The audio thread's side of waitForRealtimeEvents: releases the semaphore once per wait. */
    void wakeRealtimeEventWaiterOnce() noexcept;

    /** Appends one word to the event list, dropping the oldest half first when it is full; under lock. */
    void appendEventLocked (juce::uint64 word);

    /** Drops the oldest half of the event list without giving up or growing its storage; under lock. */
    void dropOldestEvents();

    void reopenSavedPort (bool isInput);
    void loadBanks();
    void writeEditorSettings (int lockWaitMs);

    /** The editor settings differ from their file in more than the editor's size; under editorSettingsLock. */
    bool editorSettingsWorthKeeping() const;

    void writePortSettings (int lockWaitMs, bool fromSetUp);
    void keepUnsavedBeside();

    /** The last write of each file that could not be done, by path (see tellAboutWrite). */
    std::map<juce::String, SettingsWrite> lastOutcomes;
    juce::CriticalSection outcomesLock;

    /** The port settings changed and are not in their file yet. */
    std::atomic<bool> portSettingsUnsaved { false };
    juce::MemoryBlock userBankBlock() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
