#include "midi/MIDI_PORTS_Control.h"

MIDI_PORTS_Control::MIDI_PORTS_Control (MidiDeviceLayer& layer)
    : deviceLayer (layer)
{
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    stopTimer();
    closeDevice (true, openInputIndex.load());

    const auto outputIndex = openOutputIndex.load();
    if (outputIndex >= 0)
        closeDevice (false, outputIndex);

    outputOpen = false;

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

        if (auto* entry = outputEntries.getObjectPointer (index))
            closing = std::move (entry->outDevice);

        outputOpen = false;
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

bool MIDI_PORTS_Control::sendToOpenOutput (const juce::MidiBuffer& block, double startMs, double rate)
{
    if (! outputOpen)
        return false;

    const juce::ScopedLock sl (outputLock);

    if (! outputOpen)
        return false;

    auto* entry = outputEntries.getObjectPointer (openOutputIndex.load());

    if (entry == nullptr || entry->outDevice == nullptr)
        return false;

    entry->outDevice->sendBlockOfMessages (block, startMs, rate);
    return true;
}

bool MIDI_PORTS_Control::sendBlockNow (const juce::MidiBuffer& block)
{
    return sendToOpenOutput (block, (double) juce::Time::getMillisecondCounter(), 1000.0);
}

bool MIDI_PORTS_Control::sendBlockAt (const juce::MidiBuffer& block, double millisecondCounterToStartAt,
                                      double sampleRate)
{
    return sendToOpenOutput (block, millisecondCounterToStartAt, sampleRate);
}

void MIDI_PORTS_Control::sendControlChange (int channel, int controller, int value)
{
    if (channel < 0 || channel > 16 || ! outputOpen)
        return;

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage (0xb0 | channelBits (channel), controller & 127, value & 127), 0);
    sendBlockNow (block);
}

void MIDI_PORTS_Control::sendPitchBend (int channel, int value)
{
    if (channel < 0 || channel > 16 || ! outputOpen)
        return;

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage (0xe0 | channelBits (channel), value & 127, (value >> 7) & 127), 0);
    sendBlockNow (block);
}

void MIDI_PORTS_Control::sendSysEx (const void* bytes, int length)
{
    if (bytes == nullptr || length <= 0 || ! outputOpen)
        return;

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage (bytes, length), 0);
    sendBlockNow (block);
}
