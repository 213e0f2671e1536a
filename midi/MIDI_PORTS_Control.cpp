#include "midi/MIDI_PORTS_Control.h"

#include "midi/MidiOutputQueue.h"
#include "midi/MidiSenderThread.h"
#include "midi/MustNotWait.h"

#include "midi/settings/SettingsFolder.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
/** How soon a change that found another sender's writer lock taken is looked at again. */
constexpr double writerLookMs = 0.2;

/** True for a message that changes or may change what the synthesizer holds: the NRPN and RPN controllers
    (data entry 6 and 38, the numbers 98 to 101), bank select (0, 32), a program change, SysEx (a dump, say). */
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
                   && (data[1] == 0 || data[1] == 6 || data[1] == 32 || data[1] == 38 || (data[1] >= 98 && data[1] <= 101));

        default:
            return false;
    }
}
} // namespace

/** Who else sends to one output, told between every port handler of this user, whatever library or process
    it lives in (the two editions each carry their own copy of this code): a small file in the settings folder
    (sharingFileName) with a counter and two lock bytes for each output, by a hash of its identifier. Each
    handler opens the file for itself, so its locks (the open file's own) also keep out another handler of the
    same process.
    - A handler holds a shared lock on the output's first byte (presence) while it has the output open, and
      counts the counter up as it comes and goes. No one locks that byte exclusively, so coming never waits,
      and the system lets go of the lock when the process ends, however it ends.
    - Around every change it writes (an NRPN change whole or shortened, any other message that changes what
      the synthesizer holds) it holds the second byte (the writer's) exclusively, so that nothing of another
      sender comes between the messages of one change. It only tries: a change that finds the byte taken
      waits in the schedule and is looked at again, up to writerWaitMs from when it began to wait (a writer
      stopped longer is waited for no longer, until the byte is found free again).
    - A change is shortened only when, with the writer's byte in hand, no one else is on the first byte and
      the counter is as the handler last saw it.
    - With the writer's byte in hand, the file must still stand under its name, be a regular file of the
      user's own that no one else may change, and have a single name. Otherwise the handler lets it go and
      takes the file under the name now (a writer on the old file is thus waited for before), or, where none
      can be trusted, is left as if there were none (every change goes whole), and the name is tried again
      before the next change. */
struct MIDI_PORTS_Control::SharedOutput
{
    explicit SharedOutput (const juce::String& identifier)
        : slot ((int) ((juce::uint32) identifier.hashCode() % numSlots))
        , path (SettingsFolder::getFile (sharingFileName).getFullPathName().toStdString())
    {
        join();

        // What the synthesizer held is forgotten by the opening anyway; who comes or goes from now on moves the
        // counter, but someone already here may go without a word (killed).
        if (handle >= 0 && ! anotherHolds (presenceByte()))
            seen = read();
    }

    ~SharedOutput() { leave(); }

    /** Before a change is written: takes the writer's byte. False while another sender holds it (and has not
        held it for writerWaitMs of this handler's waiting): the change should wait and be looked at again.
        After true, endChange() must follow the change's writes. */
    bool beginChange (double nowMs)
    {
        // The second time round: the file that stands under the name now, after the old one was let go.
        for (int round = 0; round < 2; ++round)
        {
            if (handle < 0)
                join();

            if (handle < 0)
                return true;

            if (! setLock (writerByte(), F_WRLCK))
            {
                if (! waitingSinceMs.has_value())
                    waitingSinceMs = nowMs;

                if (! gaveUp && nowMs < *waitingSinceMs + writerWaitMs)
                    return false;

                gaveUp = true;
                waitingSinceMs.reset();
                return true;
            }

            waitingSinceMs.reset();
            gaveUp = false;

            if (stillTrusted())
            {
                writing = true;
                return true;
            }

            leave(); // lets go of the writer's byte with the file
        }

        return true;
    }

    /** After the writes of a change that beginChange let go. */
    void endChange()
    {
        if (std::exchange (writing, false))
            (void) setLock (writerByte(), F_UNLCK);
    }

    /** While the writer's byte is this handler's: true when no other sender has the output open now, nor came
        or went since the last call. */
    bool alone()
    {
        if (! writing)
            return false;

        // Someone here now may go without a word (killed): the first ask after he went has nothing to compare.
        const auto another = anotherHolds (presenceByte());
        const auto now = read();
        const auto result = ! another && seen == now;
        seen = another ? std::nullopt : std::optional (now);
        return result;
    }

    /** The file's name in the settings folder. */
    static constexpr const char* sharingFileName = ".tessel-outputs";

    /** How long a change waits for another sender that holds the writer's byte. */
    static constexpr double writerWaitMs = 250.0;

private:
    static constexpr int numSlots = 256;

    static bool trustworthy (const struct stat& info)
    {
        return S_ISREG (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0 && info.st_nlink == 1;
    }

    /** The name still leads to the file held (whose identity never changes), and so what the name tells of
        it is the file's own: one look at the name. */
    bool stillTrusted() const
    {
        struct stat named {};

        return handle >= 0 && ::lstat (path.c_str(), &named) == 0 && named.st_dev == heldDevice
               && named.st_ino == heldInode && trustworthy (named);
    }

    void join()
    {
        handle = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        struct stat info {};

        if (handle >= 0 && (::fstat (handle, &info) != 0 || ! trustworthy (info) || ! setLock (presenceByte(), F_RDLCK)))
        {
            ::close (handle);
            handle = -1;
        }

        if (handle < 0)
            return;

        heldDevice = info.st_dev;
        heldInode = info.st_ino;
        countUp();
        seen.reset(); // others may have sent while this handler was not here to be seen
    }

    void leave()
    {
        if (handle < 0)
            return;

        countUp();
        writing = false;
        ::close (std::exchange (handle, -1)); // lets go of the locks
    }

    /** The byte every handler with the output open holds shared, and the one a handler holds while it writes
        a change; both past the counters. */
    off_t presenceByte() const { return (off_t) (numSlots * sizeof (juce::uint64) + (size_t) slot); }
    off_t writerByte() const { return presenceByte() + numSlots; }

    bool setLock (off_t byte, short type) const
    {
        struct flock lock { .l_type = type, .l_whence = SEEK_SET, .l_start = byte, .l_len = 1, .l_pid = 0 };
        return ::fcntl (handle, F_OFD_SETLK, &lock) == 0;
    }

    /** True when another open file (another handler) holds a lock on the byte. */
    bool anotherHolds (off_t byte) const
    {
        struct flock probe { .l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = byte, .l_len = 1, .l_pid = 0 };
        return ::fcntl (handle, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }

    juce::uint64 read() const
    {
        juce::uint64 value = 0;
        return ::pread (handle, &value, sizeof (value), counter()) == (ssize_t) sizeof (value) ? value : 0;
    }

    // Two handlers counting up at once may both write the same number: still not the one a third saw.
    void countUp() const
    {
        const auto next = read() + 1;
        (void) ::pwrite (handle, &next, sizeof (next), counter());
    }

    off_t counter() const { return (off_t) ((size_t) slot * sizeof (juce::uint64)); }

    const int slot;
    const std::string path;
    int handle = -1;
    dev_t heldDevice {};
    ino_t heldInode {};
    bool writing = false;                 // the writer's byte is this handler's
    std::optional<juce::uint64> seen;     // the counter at the last ask
    std::optional<double> waitingSinceMs; // since when a change waits for another writer
    bool gaveUp = false;                  // waited writerWaitMs for a writer that still holds the byte

    JUCE_DECLARE_NON_COPYABLE (SharedOutput)
};

MIDI_PORTS_Control::MIDI_PORTS_Control (MidiDeviceLayer& layer)
    : deviceLayer (layer)
    , queue (std::make_unique<MidiOutputQueue> (realtimeQueueBytes))
{
    takenBlock.ensureSize (4096);
    schedule.reserve (1024);

    sender = std::make_unique<MidiSenderThread> (
        [this]
        {
            MidiSenderThread::Round round;
            {
                const juce::ScopedLock sl (outputLock);
                round = writeDueLocked (false);
            }

            tellDroppedMessages();
            return round;
        },
        [this] { return ! queue->isEmpty(); });
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    // No audio block runs any more; closing the output below writes what still waits.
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

        // What waits was sent while the open output was the one listed so far: it goes there now.
        if (! isInput)
            writeEverythingLocked();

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
            // What waits was sent to the output open until now: it goes there, at once, before that output is
            // given up.
            const juce::ScopedLock sl (outputLock);
            writeEverythingLocked();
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

    const juce::ScopedLock sl (outputLock);
    entry->outDevice = std::move (device);
    openOutputIndex = index;
    outputOpen = true;

    // A newly opened output may lead to a synthesizer that has never heard our last NRPN number.
    nrpnRecord.number = -1;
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
        writeEverythingLocked();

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

bool MIDI_PORTS_Control::queued (MidiOutputQueue::PushResult result) noexcept
{
    if (result != MidiOutputQueue::PushResult::queued)
        return false;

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
            return true;
    }

    sender->wakeIfAsleep();
    return true;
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

bool MIDI_PORTS_Control::waitUntilWritten (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, timeoutMs);

    for (;;)
    {
        if (outputLock.tryEnter())
        {
            writeDueLocked (false);
            const auto allWritten = schedule.empty() && queue->isEmpty();
            outputLock.exit();
            tellDroppedMessages();

            if (allWritten)
                return true;
        }

        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        juce::Thread::sleep (1);
    }
}

void MIDI_PORTS_Control::takeQueuedLocked()
{
    double startMs = 0.0, rate = 0.0;
    auto kind = MidiOutputQueue::BlockKind::messages;

    while (queue->pop (takenBlock, startMs, rate, kind))
        scheduleLocked (takenBlock, startMs, rate, kind);

    takenBlock.clear();
}

void MIDI_PORTS_Control::scheduleLocked (const juce::MidiBuffer& block, double startMs, double rate,
                                         MidiOutputQueue::BlockKind kind)
{
    if (MidiOutputQueue::isNrpnChange (kind))
    {
        // The four controllers of one NRPN change, in the order 99, 98, 6, 38.
        std::array<juce::MidiMessageMetadata, 4> parts {};
        int numParts = 0;

        for (const auto meta : block)
            if (numParts < 4 && meta.numBytes == 3)
                parts[(size_t) numParts++] = meta;

        if (numParts == 4)
            schedule.push_back ({ startMs, kind, {}, parts[0].data[0] & 15, parts[0].data[2] * 128 + parts[1].data[2],
                                  parts[2].data[2] * 128 + parts[3].data[2] });

        return;
    }

    const auto msPerPosition = rate > 0.0 ? 1000.0 / rate : 0.0;

    for (const auto meta : block)
        if (meta.numBytes > 0)
            schedule.push_back ({ startMs + msPerPosition * meta.samplePosition, kind,
                                  juce::MidiMessage (meta.data, meta.numBytes), 0, 0, 0 });
}

MidiSenderThread::Round MIDI_PORTS_Control::writeDueLocked (bool everything)
{
    MidiSenderThread::Round round;
    round.didWork = ! queue->isEmpty();
    takeQueuedLocked();

    if (schedule.empty())
        return round;

    auto* device = openOutputDevice();

    // Without an open output what waits is lost, as a send to a closed output is.
    if (device == nullptr)
    {
        schedule.clear();
        round.didWork = true;
        return round;
    }

    const auto nowMs = now();
    auto nextDueMs = std::numeric_limits<double>::infinity();
    auto blocked = false;
    size_t kept = 0;

    for (size_t i = 0; i < schedule.size(); ++i)
    {
        auto& waiting = schedule[i];
        const auto isChange = MidiOutputQueue::isNrpnChange (waiting.kind)
                              || changesWhatTheSynthesizerHolds (waiting.message.getRawData(),
                                                                 waiting.message.getRawDataSize());

        const auto due = ! blocked && (everything || waiting.dueMs <= nowMs);

        // A change goes only with the writer's byte in hand (or none to be had): another sender may be in the
        // middle of a change of its own.
        if (due && (! isChange || sharedOutput == nullptr || sharedOutput->beginChange (nowMs)))
        {
            writeLocked (*device, waiting, nowMs);

            if (isChange && sharedOutput != nullptr)
                sharedOutput->endChange();

            round.didWork = true;
            continue;
        }

        // Nothing passes a change that waits: what comes after it is due no earlier than it for us.
        if (! blocked)
            nextDueMs = juce::jmin (nextDueMs, due ? nowMs + writerLookMs : waiting.dueMs);

        blocked = blocked || isChange;

        if (kept != i)
            schedule[kept] = std::move (waiting);

        ++kept;
    }

    schedule.erase (schedule.begin() + (std::ptrdiff_t) kept, schedule.end());

    if (! schedule.empty())
        round.msUntilNextDue = juce::jmax (0.0, nextDueMs - nowMs);

    return round;
}

void MIDI_PORTS_Control::writeEverythingLocked()
{
    // Closing, reopening or changing the output never writes a change past another sender's change in
    // progress: the calling thread (the message thread) lets go of the lock and sleeps a moment while a change
    // waits for the writer's byte, at most SharedOutput::writerWaitMs from when the change began to wait.
    while (writeDueLocked (true).msUntilNextDue >= 0.0)
    {
        outputLock.exit();
        juce::Thread::sleep (1);
        outputLock.enter();
    }
}

void MIDI_PORTS_Control::writeLocked (MidiOutputDevice& device, const Waiting& waiting, double nowMs)
{
    using Kind = MidiOutputQueue::BlockKind;

    const auto write = [&device, nowMs] (juce::MidiMessage message)
    {
        message.setTimeStamp (nowMs);
        device.sendMessageNow (message);
    };

    if (! MidiOutputQueue::isNrpnChange (waiting.kind))
    {
        // What the synthesizer has selected or holds may be other than the record says.
        if (changesWhatTheSynthesizerHolds (waiting.message.getRawData(), waiting.message.getRawDataSize()))
            nrpnRecord.number = -1;

        write (waiting.message);
        return;
    }

    const auto channel = waiting.channelBits + 1;
    const auto msb = (waiting.value >> 7) & 127;
    const auto lsb = waiting.value & 127;
    const auto sameNumber = waiting.kind == Kind::nrpnChange && nrpnRecord.number == waiting.number
                            && nrpnRecord.channelBits == waiting.channelBits;

    // Asked now, with the writer's byte in hand: another handler that sends to this output now, or did since
    // our last change, may have changed what the synthesizer has selected without our seeing it.
    const auto alone = sameNumber && sharedOutput != nullptr && sharedOutput->alone();

    if (! alone)
    {
        write (juce::MidiMessage::controllerEvent (channel, 99, (waiting.number >> 7) & 127));
        write (juce::MidiMessage::controllerEvent (channel, 98, waiting.number & 127));
        write (juce::MidiMessage::controllerEvent (channel, 6, msb));
        write (juce::MidiMessage::controllerEvent (channel, 38, lsb));
    }
    else
    {
        // The synthesizer already holds the number: the value's high part only when it changes, and
        // nothing at all for the very value it holds.
        if (msb != nrpnRecord.valueMsb)
            write (juce::MidiMessage::controllerEvent (channel, 6, msb));

        if (msb != nrpnRecord.valueMsb || lsb != nrpnRecord.valueLsb)
            write (juce::MidiMessage::controllerEvent (channel, 38, lsb));
    }

    nrpnRecord = { waiting.channelBits, waiting.number, msb, lsb };
}

void MIDI_PORTS_Control::writeWaitingAndDue()
{
    MidiSenderThread::Round round;
    {
        const juce::ScopedLock sl (outputLock);
        round = writeDueLocked (false);
    }

    // What still waits is the sender thread's to write at its time.
    if (round.msUntilNextDue >= 0.0)
        sender->wake();

    tellDroppedMessages();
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
    const auto status = (juce::uint8) (0xb0 | (channelBits & 15));
    const juce::uint8 change[] = { status, 99, (juce::uint8) ((number >> 7) & 127),
                                   status, 98, (juce::uint8) (number & 127),
                                   status, 6,  (juce::uint8) ((value >> 7) & 127),
                                   status, 38, (juce::uint8) (value & 127) };
    const auto kind = how == NrpnSend::inFull ? MidiOutputQueue::BlockKind::nrpnChangeInFull
                                              : MidiOutputQueue::BlockKind::nrpnChange;

    if (! outputOpen)
        return false;

    if (mustQueue())
        return queued (queue->push (change, (int) sizeof (change), 0, startMs, rate, kind));

    juce::MidiBuffer whole;
    for (int c = 0; c < (int) sizeof (change); c += 3)
        whole.addEvent (change + c, 3, 0);

    return send (whole, startMs, rate, kind);
}

bool MIDI_PORTS_Control::send (const juce::MidiBuffer& block, double startMs, double rate,
                               MidiOutputQueue::BlockKind kind)
{
    if (! outputOpen)
        return false;

    if (mustQueue())
        return queued (queue->push (block, startMs, rate, kind));

    {
        // Behind whatever the threads that must not wait queued before: the schedule keeps the order of
        // hand-over.
        const juce::ScopedLock sl (outputLock);

        if (openOutputDevice() == nullptr)
            return false;

        takeQueuedLocked();
        scheduleLocked (block, startMs, rate, kind);
    }

    writeWaitingAndDue();
    return true;
}

int MIDI_PORTS_Control::sendEachAt (juce::MidiBufferIterator first, juce::MidiBufferIterator last,
                                    MidiOutputQueue::EventFilter filter, double startMs, double rate,
                                    int blockLength)
{
    if (! outputOpen)
        return 0;

    if (mustQueue())
    {
        int numQueued = 0;
        queue->pushEach (first, last, filter, startMs, rate, blockLength, numQueued);

        queued (numQueued > 0 ? MidiOutputQueue::PushResult::queued : MidiOutputQueue::PushResult::full);
        return numQueued;
    }

    juce::MidiBuffer accepted;

    for (auto it = first; it != last; ++it)
    {
        const auto meta = *it;

        if (meta.numBytes > 0 && (filter == nullptr || filter (meta.data, meta.numBytes)))
            accepted.addEvent (meta.data, meta.numBytes, MidiOutputQueue::positionWithin (meta.samplePosition, blockLength));
    }

    return accepted.isEmpty() || send (accepted, startMs, rate, MidiOutputQueue::BlockKind::messages)
               ? accepted.getNumEvents()
               : 0;
}

bool MIDI_PORTS_Control::sendMessageNow (const juce::uint8* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0 || ! outputOpen)
        return false;

    const auto nowMs = now();

    if (mustQueue())
        return queued (queue->push (data, numBytes, 0, nowMs, 1000.0));

    // The block keeps the length rule of the framework's buffer (a SysEx message ends at its F7); the
    // queue's messages meet the same rule when they are taken from it.
    juce::MidiBuffer block;
    block.addEvent (data, numBytes, 0);
    return send (block, nowMs, 1000.0, MidiOutputQueue::BlockKind::messages);
}

bool MIDI_PORTS_Control::sendBlockNow (const juce::MidiBuffer& block)
{
    return send (block, now(), 1000.0, MidiOutputQueue::BlockKind::messages);
}

bool MIDI_PORTS_Control::sendBlockAt (const juce::MidiBuffer& block, double millisecondCounterToStartAt,
                                      double sampleRate)
{
    return send (block, millisecondCounterToStartAt, sampleRate, MidiOutputQueue::BlockKind::messages);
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
