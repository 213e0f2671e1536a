#pragma once

#include "midi/MidiDeviceListEntry.h"
#include "midi/MidiOutputQueue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class MidiSenderThread;

/**
    The port handler: the lists of available MIDI input and output devices, at most one open input (whose
    messages go to the controller state's input callback) and one open output, through which every sender
    transmits.

    Threads: listing, opening, closing and rebuilding the lists run on the message thread (and during the
    controller state's set-up and shut-down). The senders (sendBlockNow, sendBlockAt, sendControlChange,
    sendPitchBend, sendSysEx) run on any thread: the message thread, the host's parameter and audio
    threads and the MIDI input thread. The handler's own recursive lock keeps an open output alive for the
    length of one send: closing or replacing an output takes the device out of its entry under that lock
    and destroys it only after the lock is released, so it is never destroyed while another thread sends.
    Open and close ports without holding the controller state's lock: stopping an input waits for a
    callback in progress, and the callback takes that lock.

    A thread that must not wait (a host call off the message thread, see MustNotWait: the audio thread, the
    workers of a host's process graph, its parameter threads) never reaches the output itself: the
    framework's output allocates for every message and locks a list that its own thread walks. Its sends go
    into a pre-allocated queue instead, stamped as they would have been, and a sender thread of the
    handler's own hands them to the open output under the lock, in the order they were made. Any number of
    such threads may send at once: none waits for another and none is turned away. Only a queue that is
    really full drops a send; it is counted and told once (onMessagesDropped). Sends on every other thread go
    to the output directly, as before, after whatever the queue still holds.

    The record of the last NRPN change the synthesizer received (its channel, number and value) lives here,
    where messages are handed to the output: an NRPN change is shortened against it when it is handed over
    (queued changes when the sender thread hands them over). The output sends in time-stamp order, not in
    the order it was given blocks, so every message that changes or may change what the synthesizer holds
    (NRPN changes and the NRPN controllers, bank select, program change, SysEx) is stamped no earlier than
    the last such message handed to this output, and nothing on the host's timeline goes ahead of one handed
    over before it: they leave in the order they were handed over, and the record describes what went out
    before. Each of them but an NRPN change forgets the record, and so does opening an output. While another
    sender of this user (an instance of either edition, in this process or another) has the same output open,
    or had it since this one last sent an NRPN change, that change goes out whole and the record is forgotten;
    so does every change where that cannot be known (the settings folder cannot be used).
*/
class MIDI_PORTS_Control : public juce::Component,
                           private juce::Timer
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
    /** Hands a block to the open output, stamped with the millisecond counter now at 1,000 positions a
        second. Returns false (and sends nothing) when no output is open. */
    bool sendBlockNow (const juce::MidiBuffer& block);

    /** Hands a block on the host's timeline to the open output to go out at the given millisecond-counter
        time, positions counted at the given rate, but none of its messages before a change of what the
        synthesizer holds that was handed over earlier. Returns false (and sends nothing) when no output is
        open. */
    bool sendBlockAt (const juce::MidiBuffer& block, double millisecondCounterToStartAt, double sampleRate);

    /** Hands each event of [first, last) that the filter accepts to the open output as a block of its own,
        to go out at millisecondCounterToStartAt plus its position counted at the given rate, as sendBlockAt
        does. Returns how
        many went (the first ones accepted, in order); the others were dropped because the audio thread's
        queue was full, or none went because no output is open. */
    int sendEachAt (juce::MidiBufferIterator first, juce::MidiBufferIterator last, MidiOutputQueue::EventFilter filter,
                    double millisecondCounterToStartAt, double sampleRate);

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

    /** Sends one complete message of numBytes bytes at once, stamped like sendBlockNow. Returns false (and
        sends nothing) when no output is open, the message is empty, or the audio thread's queue is full. */
    bool sendMessageNow (const juce::uint8* data, int numBytes);

    /** How an NRPN change goes out: shortened by what the synthesizer last received (the number left out
        when it is the same, the value's high part when that is the same too, nothing at all when the whole
        value is), or whole. */
    enum class NrpnSend
    {
        shortened,
        inFull
    };

    /** Sends the NRPN change of number (0-16,383) to value (0-16,383) on the status byte's channel bits, to go
        out at startMs, positions at rate, or right after a change handed over before it that goes later. The
        shortening is decided when the change reaches the output, against the record of what went out before
        it. Returns false when no output is open or the queue of the threads that must not wait is full. */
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
        wait (its own sends of the NRPN controllers make the output forget the number by themselves). */
    void forgetNrpnNumber();

    /** Forgets the NRPN number when it is the one given: the synthesizer now holds a value of it that we
        did not send. Not for a thread that must not wait. */
    void forgetNrpnNumberIf (int number);

    /** Called with the number of sends dropped so far when the queue of the threads that must not wait was
        found full since the last call; on the sender thread or a thread that sends directly, never on a
        thread that must not wait, without the handler's lock. nullptr: nobody is told. */
    void setDroppedMessagesListener (std::function<void (juce::int64 numDropped)> listener);

    //==============================================================================
    /** Called by the audio callback at the start of every block: holds the sender thread's wake-up back
        until endAudioBlock. (Which sends are queued is MustNotWait's to say, not the block's.) */
    void beginAudioBlock() noexcept;

    /** Called by the audio callback at the end of every block: when the block queued anything and the
        sender thread sleeps for want of work, wakes it. (While MIDI flows the sender thread looks every
        millisecond on its own.) Queued sends outside a block do the same at once. */
    void endAudioBlock() noexcept;

    /** Waits until the sender thread has handed everything queued so far to the open output (or dropped it
        because no output is open); false when that takes longer than timeoutMs. Not for the audio thread. */
    bool waitUntilHandedOver (int timeoutMs = 5000);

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
    void timerCallback() override;
    bool sendToOpenOutput (const juce::MidiBuffer& block, double startMs, double rate, MidiOutputQueue::BlockKind kind);
    bool sendDirect (const juce::MidiBuffer& block, double startMs, double rate, MidiOutputQueue::BlockKind kind);
    static bool mustQueue() noexcept;
    void queued() noexcept;
    MidiOutputDevice* openOutputDevice() const;
    bool handOverQueuedLocked();
    void deliverLocked (MidiOutputDevice& device, const juce::MidiBuffer& block, double startMs, double rate,
                        MidiOutputQueue::BlockKind kind);
    void tellDroppedMessages();
    void shareOutputLocked (const juce::String& identifier);

    MidiDeviceLayer& deviceLayer;

    // Guards the output entries' devices and the open output against a sender on another thread, and the
    // consumer side of the queue.
    juce::CriticalSection outputLock;

    std::unique_ptr<MidiOutputQueue> queue;
    std::atomic<bool> insideAudioBlock { false }, queuedInBlock { false };
    juce::MidiBuffer handOverBlock; // guarded by outputLock
    juce::MidiBuffer nrpnBlock;     // guarded by outputLock: an NRPN change as it goes out
    juce::MidiBuffer singleBlock;   // guarded by outputLock: one message as it goes out
    NrpnRecord nrpnRecord;          // guarded by outputLock
    double lastChangeStampMs = 0.0; // guarded by outputLock: the stamp of the last change handed over
    struct SharedOutput;
    std::unique_ptr<SharedOutput> sharedOutput;        // guarded by outputLock: who else has the open output
    std::function<void (juce::int64)> droppedMessagesListener; // guarded by outputLock
    std::atomic<juce::int64> droppedMessagesTold { 0 };
    std::unique_ptr<MidiSenderThread> sender;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_PORTS_Control)
};
