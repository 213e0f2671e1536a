#pragma once

#include "midi/MidiDeviceListEntry.h"
#include "midi/MidiOutputQueue.h"
#include "midi/MidiSenderThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/**
    The port handler: the lists of available MIDI input and output devices, at most one open input (whose
    messages go to the controller state's input callback) and one open output, through which every sender
    transmits.

    One road leads to the wire. Every message, the host's timed ones and the editor's alike, joins one
    schedule in the order it is handed over, due at a time on one clock (now(): milliseconds on the system's
    monotonic clock, which does not wrap within a session). Whoever holds the output lock writes from it, with
    the device's immediate send: the sender thread of the handler's own at each message's time, and a sending
    thread that may wait at once for what is already due. A message is written when its time has come and no
    message handed over before it that changes or may change what the synthesizer holds (NRPN and its
    controllers 6, 38, 98, 99, 100 and 101, bank select, program change, SysEx) still waits. Nothing is ever
    dropped for being late, and nothing waits longer than the latest such change before it.

    Threads: listing, opening, closing and rebuilding the lists run on the message thread (and during the
    controller state's set-up and shut-down). The senders (sendBlockNow, sendBlockAt, sendEachAt,
    sendNrpnChange, sendControlChange, sendPitchBend, sendSysEx, sendMessageNow) run on any thread: the message
    thread, the host's parameter and audio threads and the MIDI input thread. A thread that must not wait (a
    host call off the message thread, see MustNotWait: the audio thread, the workers of a host's process graph,
    its parameter threads) hands its messages to a pre-allocated queue that any number of threads push to at
    once without waiting; only a queue that is really full drops a send, counted and told once
    (onMessagesDropped). Every other thread takes the output lock, joins the schedule behind what was queued
    and writes what is due. Closing or replacing an output writes what still waits for it at once (except that
    a change still waits for another sender's change in progress, the closing thread sleeping meanwhile
    without the lock), takes the device out of its entry under the lock and destroys it after the lock is
    released, so it is never destroyed while another thread writes. Open and close ports without holding the
    controller state's lock: stopping an input waits for a callback in progress, and the callback takes that
    lock.

    Senders of this user on one output (instances of either edition, in this process or another) never mix
    their changes: each change (an NRPN change's controllers, whole or shortened, and every other message that
    changes what the synthesizer holds) is written while the handler holds the output's writer lock in the
    sharing file, which it only tries; a change that finds it taken waits in the schedule, up to 250 ms from
    when it began to wait, whatever becomes of the file or the output meanwhile.

    The record of the last NRPN change the synthesizer received (its channel, number and value) describes
    what really went out on the open output: an NRPN change is shortened against it at the moment it is
    written, and only while no other sender has the same output open or had it since this one last asked;
    that is asked at the same moment, with the writer lock in hand. Every other change forgets the record, and
    so does opening an output; where the sharing cannot be known (the settings folder cannot be used, its file
    cannot be trusted) every change goes whole, and nothing keeps another sender's changes out.
*/
class MIDI_PORTS_Control : public juce::Component
{
public:
    /** Builds an empty handler that lists and opens devices through the given layer. */
    explicit MIDI_PORTS_Control (MidiDeviceLayer& layer);

    /** Closes the open input, deletes the open output and releases both lists. */
    ~MIDI_PORTS_Control() override;

    //==============================================================================
    /** Brings the input or output entries up to date with the devices available now. An unchanged list
        stays untouched; otherwise entries of devices still present keep their open device, new devices
        get new entries and the entries of devices that are gone are released. The name list is left as
        it is, and so is the open index. */
    void updateDeviceList (bool isInput);

    /** Opens the entry at that index of the input or output entries: an input delivering to the callback
        and started, an output with its background thread started. Sets that direction's open index to
        -1 and its open flag to false first and refills its name list from the devices available now; on
        success sets the flag and the index. A device the entry already held is replaced and closed.
        Returns true when the device is open. */
    bool openDevice (bool isInput, int index, juce::MidiInputCallback* callback);

    /** Stops and deletes the input device of that input entry, or deletes the output device of that
        output entry, and clears the direction's open flag. Does nothing for a negative index; an entry
        without an open device is left unchanged; the open index is not changed. */
    void closeDevice (bool isInput, int index);

    /** The names of the devices available now, in the service's order. */
    juce::StringArray getAvailableNames (bool isInput);

    //==============================================================================
    /** The clock of everything timed on the way to the synthesizer: milliseconds, monotonic and 64-bit. */
    double now() const { return clock(); }

    /** Where now() reads the time: the system's high-resolution monotonic counter. Tests may replace it
        before anything is sent (a clock far past 2^32 ms, one that stands still). */
    std::function<double()> clock { [] { return juce::Time::getMillisecondCounterHiRes(); } };

    /** Sends a block at once: its messages are due now, in the block's order. Returns false (and sends
        nothing) when no output is open. */
    bool sendBlockNow (const juce::MidiBuffer& block);

    /** Sends a block on the host's timeline: each message is due at millisecondCounterToStartAt (on now()'s
        clock) plus its position counted at the given rate. Returns false (and sends nothing) when no output is
        open. */
    bool sendBlockAt (const juce::MidiBuffer& block, double millisecondCounterToStartAt, double sampleRate);

    /** Sends each event of [first, last) that the filter accepts, due as sendBlockAt has it at its position
        taken within 0 to blockLength - 1. Returns how many went (the first ones accepted, in order); the others
        were dropped because the queue of the threads that must not wait was full, or none went because no
        output is open. */
    int sendEachAt (juce::MidiBufferIterator first, juce::MidiBufferIterator last, MidiOutputQueue::EventFilter filter,
                    double millisecondCounterToStartAt, double sampleRate, int blockLength);

    /** Sends a controller at once: channel 0 to 16 (0 and 1 both mean MIDI channel 1), controller and
        value each limited to their low seven bits. A channel outside 0 to 16 or a closed output sends
        nothing. */
    void sendControlChange (int channel, int controller, int value);

    /** Sends pitch bend at once: value 0 to 16,383, first data byte bits 0 to 6, second bits 7 to 13.
        Same channel and output rules as sendControlChange. */
    void sendPitchBend (int channel, int value);

    /** Sends the bytes as one SysEx message at once (they include F0 and F7). Nothing for a closed
        output or an empty message. */
    void sendSysEx (const void* bytes, int length);

    /** Sends one complete message of numBytes bytes at once, like sendBlockNow. Returns false (and sends
        nothing) when no output is open, the message is empty, or the queue of the threads that must not wait
        is full. */
    bool sendMessageNow (const juce::uint8* data, int numBytes);

    /** How an NRPN change goes out: shortened by what the synthesizer last received (the number left out
        when it is the same, the value's high part when that is the same too, nothing at all when the whole
        value is), or whole. */
    enum class NrpnSend
    {
        shortened,
        inFull
    };

    /** Sends the NRPN change of number (0-16,383) to value (0-16,383) on the status byte's channel bits, due
        at startMs (on now()'s clock). The shortening is decided when the change is written, against the
        record of what went out before it. Returns false when no output is open or the queue of the threads
        that must not wait is full. */
    bool sendNrpnChange (int channelBits, int number, int value, double startMs, double rate, NrpnSend how);

    /** What the synthesizer last received of NRPN: the channel bits, the number (-1 when unknown) and the
        value's two parts. */
    struct NrpnRecord
    {
        int channelBits = 0;
        int number = -1;
        int valueMsb = 0;
        int valueLsb = 0;
    };

    /** The record as it stands. Not for a thread that must not wait. */
    NrpnRecord getNrpnRecord() const;

    /** Forgets the NRPN number, so that the next change goes out whole. Not for a thread that must not
        wait (its own sends of the NRPN controllers make the record forget the number when they are
        written). */
    void forgetNrpnNumber();

    /** Forgets the NRPN number when it is the one given: the synthesizer now holds a value of it that we
        did not send. Not for a thread that must not wait. */
    void forgetNrpnNumberIf (int number);

    /** Called with the number of sends dropped so far when the queue of the threads that must not wait was
        found full since the last call; on the sender thread or a thread that may wait, never on a thread
        that must not wait, without the handler's lock. nullptr: nobody is told. */
    void setDroppedMessagesListener (std::function<void (juce::int64 numDropped)> listener);

    //==============================================================================
    /** Called by the audio callback at the start of every block: holds the sender thread's wake-up back
        until endAudioBlock. (Which sends are queued is MustNotWait's to say, not the block's.) */
    void beginAudioBlock() noexcept;

    /** Called by the audio callback at the end of every block: when the block queued anything and the
        sender thread sleeps, wakes it. (While MIDI flows the sender thread looks every millisecond on its
        own.) Queued sends outside a block do the same at once. */
    void endAudioBlock() noexcept;

    /** Waits until everything sent so far has been written to the open output (or lost because none is
        open), writing what is due meanwhile; false when that takes longer than timeoutMs (a message due
        later on a clock that stands still, a device stuck in a write). Not for a thread that must not
        wait. */
    bool waitUntilWritten (int timeoutMs = 5000);

    /** Messages dropped since construction because the queue of the threads that must not wait was full. */
    juce::int64 getDroppedMessageCount() const noexcept;

    /** Bytes of the audio thread's queue, in chunks of MidiOutputQueue::chunkSize: 6,824 three-byte messages
        in one block, or 2,048 sent one by one. */
    static constexpr int realtimeQueueBytes = 65536;

    /** The status byte's low four bits for a channel argument or the channel member: 0 for any value up
        to 1, value - 1 for 2 to 15, 15 for 16 and above. */
    static int channelBits (int channel) noexcept;

    //==============================================================================
    /** Position in the output entries of the open output; -1 when none was opened. */
    std::atomic<int> openOutputIndex { -1 };

    /** Position in the input entries of the open input; -1 when none was opened. */
    std::atomic<int> openInputIndex { -1 };

    /** The input devices as of the last list update. */
    juce::ReferenceCountedArray<MidiDeviceListEntry> inputEntries;

    /** The output devices as of the last list update. */
    juce::ReferenceCountedArray<MidiDeviceListEntry> outputEntries;

    /** Names of the input devices as of the last refresh. */
    juce::StringArray inputNames;

    /** Names of the output devices as of the last refresh. */
    juce::StringArray outputNames;

    /** An input device is open and started. */
    std::atomic<bool> inputOpen { false };

    /** An output device is open; every sender checks it. */
    std::atomic<bool> outputOpen { false };

    /** 0 is shown as "SySex Size", any other value as "256"; saved in the port-settings file, read by no
        MIDI handling. */
    int sysExBufferMode = 0;

private:
    /** One message of the schedule: due at dueMs on now()'s clock; an NRPN change keeps its parts. */
    struct Waiting
    {
        double dueMs = 0.0;
        MidiOutputQueue::BlockKind kind = MidiOutputQueue::BlockKind::messages;
        juce::MidiMessage message;
        int channelBits = 0, number = 0, value = 0;
    };

    bool send (const juce::MidiBuffer& block, double startMs, double rate, MidiOutputQueue::BlockKind kind);
    static bool mustQueue() noexcept;
    bool queued (MidiOutputQueue::PushResult result) noexcept;
    MidiOutputDevice* openOutputDevice() const;
    void takeQueuedLocked();
    void scheduleLocked (const juce::MidiBuffer& block, double startMs, double rate, MidiOutputQueue::BlockKind kind);
    MidiSenderThread::Round writeDueLocked (bool everything);
    void writeEverythingLocked();
    void writeLocked (MidiOutputDevice& device, const Waiting& waiting, double nowMs);
    void writeWaitingAndDue();
    void tellDroppedMessages();
    void shareOutputLocked (const juce::String& identifier);

    MidiDeviceLayer& deviceLayer;

    // Guards the output entries' devices and the open output against a sender on another thread, the
    // consumer side of the queue, the schedule, the record and the sharing. The real-time sender thread shares
    // it with ordinary threads that write while they hold it: the framework's lock passes a waiter's priority
    // to its holder (on Linux and macOS it is a recursive mutex with PTHREAD_PRIO_INHERIT).
    juce::CriticalSection outputLock;

    std::unique_ptr<MidiOutputQueue> queue;
    std::atomic<bool> insideAudioBlock { false }, queuedInBlock { false };
    juce::MidiBuffer takenBlock;    // guarded by outputLock: a block as it comes out of the queue
    std::vector<Waiting> schedule;  // guarded by outputLock: what waits to be written, in hand-over order
    NrpnRecord nrpnRecord;          // guarded by outputLock
    struct SharedOutput;
    std::unique_ptr<SharedOutput> sharedOutput;        // guarded by outputLock: who else has the open output
    std::function<void (juce::int64)> droppedMessagesListener; // guarded by outputLock
    std::atomic<juce::int64> droppedMessagesTold { 0 };
    std::unique_ptr<MidiSenderThread> sender;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_PORTS_Control)
};
