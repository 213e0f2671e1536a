#include "midi/MIDI_PORTS_Control.h"

#include "midi/MidiOutputQueue.h"
#include "midi/MidiSenderThread.h"
#include "midi/MustNotWait.h"

#include "midi/SettingsFolder.h"

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
/** True for a message that changes or may change what the synthesizer holds: the NRPN controllers (data
    entry 6 and 38, the number 98 and 99), bank select (0, 32), a program change, SysEx (a dump, say). */
bool changesWhatTheSynthesizerHolds (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return false;

    if (data[0] == 0xf0)
        return true;

    switch (data[0] & 0xf0)
    {
        case 0xc0:
            return true;

        case 0xb0:
            return numBytes >= 2
                   && (data[1] == 0 || data[1] == 6 || data[1] == 32 || data[1] == 38 || data[1] == 98 || data[1] == 99);

        default:
            return false;
    }
}
} // namespace

/** Who else sends to one output, told between every port handler of this user, whatever library or process
    it lives in (the two editions each carry their own copy of this code): a small file in the settings folder
    (sharingFileName) with a counter for each output, by a hash of its identifier. A handler holds a shared
    lock on its output's byte of the file for as long as it has the output open (the system lets go of it
    when the process ends, however it ends), and counts the output's counter up when it opens and when it
    closes it. Another sender is there while someone else holds the byte, and came and went while the counter
    moved. Where the file cannot be used, every other sender is taken to be there. */
struct MIDI_PORTS_Control::SharedOutput
{
    explicit SharedOutput (const juce::String& identifier)
        : slot ((int) ((juce::uint32) identifier.hashCode() % numSlots))
    {
        const auto path = SettingsFolder::getFile (sharingFileName).getFullPathName();
        handle = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

        if (handle < 0)
            return;

        // Only a file of this user's own, that no one else may change and that is no other name of another
        // file, tells who else sends.
        struct stat info {};
        struct flock lock = byteLock (F_RDLCK);

        if (::fstat (handle, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_uid != ::geteuid()
            || (info.st_mode & 022) != 0 || info.st_nlink != 1 || ::fcntl (handle, F_OFD_SETLK, &lock) != 0)
        {
            ::close (handle);
            handle = -1;
            return;
        }

        countUp();
        seen = read();
    }

    ~SharedOutput()
    {
        if (handle >= 0)
        {
            countUp();
            ::close (handle); // lets go of the lock
        }
    }

    /** True when no other sender has the output open now, nor opened or closed it since the last call. */
    bool aloneSinceLastAsked()
    {
        if (handle < 0)
            return false;

        struct flock lock = byteLock (F_WRLCK);

        if (::fcntl (handle, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK)
            return false;

        const auto now = read();
        return std::exchange (seen, now) == now;
    }

    /** The file's name in the settings folder. */
    static constexpr const char* sharingFileName = ".tessel-outputs";

private:
    static constexpr int numSlots = 256;

    /** A lock on the output's byte, past the counters. */
    struct flock byteLock (short type) const
    {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = (off_t) (numSlots * sizeof (juce::uint64) + (size_t) slot);
        lock.l_len = 1;
        return lock;
    }

    juce::uint64 read() const
    {
        juce::uint64 value = 0;
        return ::pread (handle, &value, sizeof (value), offset()) == (ssize_t) sizeof (value) ? value : 0;
    }

    // Two handlers counting up at once may both write the same number: still not the one a third saw.
    void countUp() const
    {
        const auto next = read() + 1;
        (void) ::pwrite (handle, &next, sizeof (next), offset());
    }

    off_t offset() const { return (off_t) ((size_t) slot * sizeof (juce::uint64)); }

    const int slot;
    int handle = -1;
    juce::uint64 seen = 0;

    JUCE_DECLARE_NON_COPYABLE (SharedOutput)
};

MIDI_PORTS_Control::MIDI_PORTS_Control (MidiDeviceLayer& layer)
    : deviceLayer (layer)
    , queue (std::make_unique<MidiOutputQueue> (realtimeQueueBytes))
{
    handOverBlock.ensureSize (4096);
    nrpnBlock.ensureSize (256);
    singleBlock.ensureSize (1024);

    sender = std::make_unique<MidiSenderThread> (
        [this]
        {
            bool found = false;
            {
                const juce::ScopedLock sl (outputLock);
                found = handOverQueuedLocked();
            }

            tellDroppedMessages();
            return found;
        },
        [this] { return ! queue->isEmpty(); });
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    stopTimer();

    // No audio block runs any more; closing the output below hands over what is still queued.
    sender.reset();
    closeDevice (true, openInputIndex.load());

    const auto outputIndex = openOutputIndex.load();
    if (outputIndex >= 0)
        closeDevice (false, outputIndex);

    outputOpen = false;
    {
        const juce::ScopedLock sl (outputLock);
        shareOutputLocked ({});
    }

    // Entries still holding a device close it as they go; the lock keeps a late sender out meanwhile.
    juce::ReferenceCountedArray<MidiDeviceListEntry> released;
    {
        const juce::ScopedLock sl (outputLock);
        released.swapWith (outputEntries);
    }
    released.clear();
    inputEntries.clear();
}

void MIDI_PORTS_Control::timerCallback()
{
    stopTimer();
}

//==============================================================================
juce::StringArray MIDI_PORTS_Control::getAvailableNames (bool isInput)
{
    juce::StringArray names;

    for (const auto& info : isInput ? deviceLayer.getAvailableInputs() : deviceLayer.getAvailableOutputs())
        names.add (info.name);

    return names;
}

void MIDI_PORTS_Control::updateDeviceList (bool isInput)
{
    const auto available = isInput ? deviceLayer.getAvailableInputs() : deviceLayer.getAvailableOutputs();
    auto& entries = isInput ? inputEntries : outputEntries;

    if (available.size() == entries.size())
    {
        bool same = true;

        for (int i = 0; i < available.size() && same; ++i)
            same = entries.getUnchecked (i)->deviceInfo == available.getReference (i);

        if (same)
            return;
    }

    juce::ReferenceCountedArray<MidiDeviceListEntry> newList;

    for (const auto& info : available)
    {
        MidiDeviceListEntry::Ptr entry;

        for (auto* existing : entries)
        {
            if (existing->deviceInfo == info)
            {
                entry = existing;
                break;
            }
        }

        newList.add (entry != nullptr ? entry : MidiDeviceListEntry::Ptr (new MidiDeviceListEntry (info)));
    }

    {
        const juce::ScopedLock sl (outputLock);

        // What the audio thread queued was sent while the open output was the one listed so far.
        if (! isInput)
            handOverQueuedLocked();

        entries.swapWith (newList);
    }

    // newList now holds the old entries: those no longer listed are released here, outside the lock, and
    // close their devices as they go.
}

bool MIDI_PORTS_Control::openDevice (bool isInput, int index, juce::MidiInputCallback* callback)
{
    if (isInput)
    {
        openInputIndex = -1;
        inputOpen = false;
        inputNames = getAvailableNames (true);
    }
    else
    {
        {
            // What the audio thread queued so far was sent to the output open until now: it goes there
            // before that output is given up.
            const juce::ScopedLock sl (outputLock);
            handOverQueuedLocked();
        }

        {
            const juce::ScopedLock sl (outputLock);
            shareOutputLocked ({});
        }

        openOutputIndex = -1;
        outputOpen = false;
        outputNames = getAvailableNames (false);
    }

    auto& entries = isInput ? inputEntries : outputEntries;

    if (index < 0 || index >= entries.size())
        return false;

    MidiDeviceListEntry::Ptr entry (entries.getUnchecked (index));

    if (isInput)
    {
        // The device an entry already held is closed before its replacement opens: some services refuse a
        // second opening of the same port.
        if (entry->inDevice != nullptr)
        {
            entry->inDevice->stop();
            entry->inDevice.reset();
        }

        auto device = deviceLayer.openInput (entry->deviceInfo.identifier, callback);

        if (device == nullptr)
            return false;

        device->start();
        entry->inDevice = std::move (device);
        openInputIndex = index;
        inputOpen = true;
        return true;
    }

    std::unique_ptr<MidiOutputDevice> previous;
    {
        const juce::ScopedLock sl (outputLock);
        previous = std::move (entry->outDevice);
    }
    previous.reset();

    auto device = deviceLayer.openOutput (entry->deviceInfo.identifier);

    if (device == nullptr)
        return false;

    device->startBackgroundThread();

    const juce::ScopedLock sl (outputLock);
    entry->outDevice = std::move (device);
    openOutputIndex = index;
    outputOpen = true;

    // A newly opened output may lead to a synthesizer that has never heard our last NRPN number.
    nrpnRecord.number = -1;
    lastChangeStampMs = 0.0;
    shareOutputLocked (entry->deviceInfo.identifier);
    return true;
}

void MIDI_PORTS_Control::closeDevice (bool isInput, int index)
{
    if (index < 0)
        return;

    if (isInput)
    {
        if (auto* entry = inputEntries.getObjectPointer (index))
        {
            if (entry->inDevice != nullptr)
            {
                entry->inDevice->stop();
                entry->inDevice.reset();
            }
        }

        inputOpen = false;
        return;
    }

    std::unique_ptr<MidiOutputDevice> closing;
    {
        const juce::ScopedLock sl (outputLock);
        handOverQueuedLocked();

        if (auto* entry = outputEntries.getObjectPointer (index))
            closing = std::move (entry->outDevice);

        outputOpen = false;
        shareOutputLocked ({});
    }

    // Destroyed outside the lock: stopping its sending thread may take a while, and no sender can reach
    // the device any more.
    closing.reset();
}

//==============================================================================
int MIDI_PORTS_Control::channelBits (int channel) noexcept
{
    if (channel <= 1)
        return 0;

    return channel >= 16 ? 15 : channel - 1;
}

bool MIDI_PORTS_Control::mustQueue() noexcept
{
    return MustNotWait::onThisThread();
}

void MIDI_PORTS_Control::beginAudioBlock() noexcept
{
    insideAudioBlock.store (true, std::memory_order_relaxed);
}

void MIDI_PORTS_Control::endAudioBlock() noexcept
{
    insideAudioBlock.store (false);

    if (queuedInBlock.exchange (false))
        sender->wakeIfAsleep();
}

void MIDI_PORTS_Control::queued() noexcept
{
    // At most one wake-up per block, at its end: waking for every message would have the sender thread
    // compete with the block for the queue while it is still being filled. While MIDI flows the sender
    // thread looks on its own and needs no waking at all.
    //
    // The sender thread sleeps until it is woken, so no wake-up may be lost to a block ending meanwhile
    // (another thread may send while the audio thread is inside a block): the flag is set before the block
    // is looked at again, and the block's end clears the mark before it looks at the flag, so one of the two
    // sees the other and wakes the thread.
    if (insideAudioBlock.load())
    {
        queuedInBlock.store (true);

        if (insideAudioBlock.load() || ! queuedInBlock.exchange (false))
            return;
    }

    sender->wakeIfAsleep();
}

juce::int64 MIDI_PORTS_Control::getDroppedMessageCount() const noexcept
{
    return queue->getDroppedCount();
}

MidiOutputDevice* MIDI_PORTS_Control::openOutputDevice() const
{
    if (! outputOpen)
        return nullptr;

    auto* entry = outputEntries.getObjectPointer (openOutputIndex.load());
    return entry != nullptr ? entry->outDevice.get() : nullptr;
}

bool MIDI_PORTS_Control::waitUntilHandedOver (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    sender->wake();

    while (! queue->isEmpty())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::yield();
    }

    // The sender thread may still be handing over what it took last; it does so under the lock.
    const juce::ScopedLock sl (outputLock);
    return true;
}

bool MIDI_PORTS_Control::handOverQueuedLocked()
{
    if (queue->isEmpty())
        return false;

    // Without an open output the queued blocks are lost, as a send to a closed output is.
    auto* device = openOutputDevice();
    double startMs = 0.0, rate = 0.0;
    auto kind = MidiOutputQueue::BlockKind::messages;

    while (queue->pop (handOverBlock, startMs, rate, kind))
        if (device != nullptr && ! handOverBlock.isEmpty())
            deliverLocked (*device, handOverBlock, startMs, rate, kind);

    handOverBlock.clear();
    return true;
}

void MIDI_PORTS_Control::deliverLocked (MidiOutputDevice& device, const juce::MidiBuffer& block, double startMs,
                                        double rate, MidiOutputQueue::BlockKind kind)
{
    using Kind = MidiOutputQueue::BlockKind;

    // The output sends in time-stamp order (equal stamps in the order handed over), so a change stamped
    // earlier than one handed over before it would overtake it: the synthesizer would apply a shortened NRPN
    // change to another number, or end with an older value than the one shown.
    const auto notBeforeLastChange = [this] (double stampMs) { return juce::jmax (stampMs, lastChangeStampMs); };

    if (! MidiOutputQueue::isNrpnChange (kind))
    {
        const auto msPerPosition = rate > 0.0 ? 1000.0 / rate : 0.0;

        for (const auto meta : block)
        {
            // Computed as the output computes it, so a message that keeps its stamp leaves when it would have.
            auto stampMs = startMs + msPerPosition * meta.samplePosition;
            const auto isChange = changesWhatTheSynthesizerHolds (meta.data, meta.numBytes);

            if (isChange || kind == Kind::timedMessages)
                stampMs = notBeforeLastChange (stampMs);

            if (isChange)
            {
                // What the synthesizer has selected or holds may be other than the record says.
                lastChangeStampMs = stampMs;
                nrpnRecord.number = -1;
            }

            singleBlock.clear();
            singleBlock.addEvent (meta.data, meta.numBytes, 0);
            device.sendBlockOfMessages (singleBlock, stampMs, 1000.0);
        }

        return;
    }

    // The four controllers of one NRPN change, in the order 99, 98, 6, 38.
    std::array<juce::MidiMessageMetadata, 4> parts {};
    int numParts = 0;

    for (const auto meta : block)
        if (numParts < 4 && meta.numBytes == 3)
            parts[(size_t) numParts++] = meta;

    if (numParts < 4)
        return;

    const auto channel = parts[0].data[0] & 15;
    const auto number = parts[0].data[2] * 128 + parts[1].data[2];
    const int msb = parts[2].data[2];
    const int lsb = parts[3].data[2];

    // Another handler sending to this output now, or since our last change, may have changed what the
    // synthesizer has selected without our seeing it.
    const auto alone = sharedOutput != nullptr && sharedOutput->aloneSinceLastAsked();
    const auto known = alone && nrpnRecord.number == number && nrpnRecord.channelBits == channel;

    nrpnBlock.clear();
    const auto add = [this] (const juce::MidiMessageMetadata& meta)
    { nrpnBlock.addEvent (meta.data, meta.numBytes, meta.samplePosition); };

    if (kind == Kind::nrpnChangeInFull || ! known)
    {
        for (const auto& meta : parts)
            add (meta);
    }
    else if (msb == nrpnRecord.valueMsb)
    {
        // The synthesizer already holds this very value.
        if (lsb == nrpnRecord.valueLsb)
            return;

        add (parts[3]);
    }
    else
    {
        add (parts[2]);
        add (parts[3]);
    }

    nrpnRecord = { channel, number, msb, lsb };
    lastChangeStampMs = notBeforeLastChange (startMs);
    device.sendBlockOfMessages (nrpnBlock, lastChangeStampMs, rate);
}

void MIDI_PORTS_Control::shareOutputLocked (const juce::String& identifier)
{
    sharedOutput.reset();

    if (identifier.isNotEmpty())
        sharedOutput = std::make_unique<SharedOutput> (identifier);
}

void MIDI_PORTS_Control::tellDroppedMessages()
{
    const auto dropped = queue->getDroppedCount();

    if (dropped <= droppedMessagesTold.load())
        return;

    droppedMessagesTold = dropped;
    std::function<void (juce::int64)> listener;
    {
        const juce::ScopedLock sl (outputLock);
        listener = droppedMessagesListener;
    }

    if (listener != nullptr)
        listener (dropped);
}

void MIDI_PORTS_Control::setDroppedMessagesListener (std::function<void (juce::int64)> listener)
{
    const juce::ScopedLock sl (outputLock);
    droppedMessagesListener = std::move (listener);
}

MIDI_PORTS_Control::NrpnRecord MIDI_PORTS_Control::getNrpnRecord() const
{
    const juce::ScopedLock sl (outputLock);
    return nrpnRecord;
}

void MIDI_PORTS_Control::forgetNrpnNumber()
{
    const juce::ScopedLock sl (outputLock);
    nrpnRecord.number = -1;
}

void MIDI_PORTS_Control::forgetNrpnNumberIf (int number)
{
    const juce::ScopedLock sl (outputLock);

    if (nrpnRecord.number == number)
        nrpnRecord.number = -1;
}

bool MIDI_PORTS_Control::sendNrpnChange (int channelBits, int number, int value, double startMs, double rate,
                                         NrpnSend how)
{
    if (! outputOpen)
        return false;

    const auto status = (juce::uint8) (0xb0 | (channelBits & 15));
    const juce::uint8 change[] = { status, 99, (juce::uint8) ((number >> 7) & 127),
                                   status, 98, (juce::uint8) (number & 127),
                                   status, 6,  (juce::uint8) ((value >> 7) & 127),
                                   status, 38, (juce::uint8) (value & 127) };
    const auto kind = how == NrpnSend::inFull ? MidiOutputQueue::BlockKind::nrpnChangeInFull
                                              : MidiOutputQueue::BlockKind::nrpnChange;

    if (mustQueue())
    {
        const auto result = queue->push (change, (int) sizeof (change), 0, startMs, rate, kind);

        if (result == MidiOutputQueue::PushResult::queued)
            queued();

        return result == MidiOutputQueue::PushResult::queued;
    }

    const juce::ScopedLock sl (outputLock);
    auto* device = openOutputDevice();

    if (device == nullptr)
        return false;

    handOverQueuedLocked();

    juce::MidiBuffer whole;
    for (int c = 0; c < (int) sizeof (change); c += 3)
        whole.addEvent (change + c, 3, 0);

    deliverLocked (*device, whole, startMs, rate, kind);
    return true;
}

bool MIDI_PORTS_Control::sendToOpenOutput (const juce::MidiBuffer& block, double startMs, double rate,
                                           MidiOutputQueue::BlockKind kind)
{
    if (! outputOpen)
        return false;

    if (mustQueue())
    {
        const auto result = queue->push (block, startMs, rate, kind);

        if (result == MidiOutputQueue::PushResult::queued)
            queued();

        return result == MidiOutputQueue::PushResult::queued;
    }

    return sendDirect (block, startMs, rate, kind);
}

bool MIDI_PORTS_Control::sendDirect (const juce::MidiBuffer& block, double startMs, double rate,
                                     MidiOutputQueue::BlockKind kind)
{
    const juce::ScopedLock sl (outputLock);

    auto* device = openOutputDevice();

    if (device == nullptr)
        return false;

    // What the audio thread queued before goes first, as if it had been sent directly too: an NRPN change
    // that leaves out the number relies on the one sent before it having arrived.
    handOverQueuedLocked();
    deliverLocked (*device, block, startMs, rate, kind);
    return true;
}

int MIDI_PORTS_Control::sendEachAt (juce::MidiBufferIterator first, juce::MidiBufferIterator last,
                                    MidiOutputQueue::EventFilter filter, double startMs, double rate)
{
    if (! outputOpen)
        return 0;

    if (mustQueue())
    {
        int numQueued = 0;
        queue->pushEach (first, last, filter, startMs, rate, numQueued, MidiOutputQueue::BlockKind::timedMessages);

        if (numQueued > 0)
            queued();

        return numQueued;
    }

    int numSent = 0;
    juce::MidiBuffer single;

    for (auto it = first; it != last; ++it)
    {
        const auto meta = *it;

        if (meta.numBytes <= 0 || (filter != nullptr && ! filter (meta.data, meta.numBytes)))
            continue;

        single.clear();
        single.addEvent (meta.data, meta.numBytes, meta.samplePosition);

        if (! sendDirect (single, startMs, rate, MidiOutputQueue::BlockKind::timedMessages))
            break;

        ++numSent;
    }

    return numSent;
}

bool MIDI_PORTS_Control::sendMessageNow (const juce::uint8* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0 || ! outputOpen)
        return false;

    const auto nowMs = (double) juce::Time::getMillisecondCounter();

    if (mustQueue())
    {
        const auto result = queue->push (data, numBytes, 0, nowMs, 1000.0);

        if (result == MidiOutputQueue::PushResult::queued)
            queued();

        return result == MidiOutputQueue::PushResult::queued;
    }

    // The output's block keeps the length rule of the framework's buffer (a SysEx message ends at its F7);
    // the queue's messages meet the same rule when the sender thread builds their blocks.
    juce::MidiBuffer block;
    block.addEvent (data, numBytes, 0);
    return sendDirect (block, nowMs, 1000.0, MidiOutputQueue::BlockKind::messages);
}

bool MIDI_PORTS_Control::sendBlockNow (const juce::MidiBuffer& block)
{
    return sendToOpenOutput (block, (double) juce::Time::getMillisecondCounter(), 1000.0,
                             MidiOutputQueue::BlockKind::messages);
}

bool MIDI_PORTS_Control::sendBlockAt (const juce::MidiBuffer& block, double millisecondCounterToStartAt,
                                      double sampleRate)
{
    return sendToOpenOutput (block, millisecondCounterToStartAt, sampleRate, MidiOutputQueue::BlockKind::timedMessages);
}

void MIDI_PORTS_Control::sendControlChange (int channel, int controller, int value)
{
    if (channel < 0 || channel > 16)
        return;

    const juce::uint8 message[] = { (juce::uint8) (0xb0 | channelBits (channel)), (juce::uint8) (controller & 127),
                                    (juce::uint8) (value & 127) };
    sendMessageNow (message, 3);
}

void MIDI_PORTS_Control::sendPitchBend (int channel, int value)
{
    if (channel < 0 || channel > 16)
        return;

    const juce::uint8 message[] = { (juce::uint8) (0xe0 | channelBits (channel)), (juce::uint8) (value & 127),
                                    (juce::uint8) ((value >> 7) & 127) };
    sendMessageNow (message, 3);
}

void MIDI_PORTS_Control::sendSysEx (const void* bytes, int length)
{
    sendMessageNow (static_cast<const juce::uint8*> (bytes), length);
}
