/*
 * Simulates MIDI ports in memory so tests can drive a MIDI layer without hardware. Each Port is
 * shared state that outlives its listing: devices opened on it register in its lists, an output
 * device hands each message straight to the port's sink on the sender's thread, and an input
 * device queues pushed messages and delivers them from its own thread. Removing a port only
 * unlists it, so open devices and counters keep working and stay queryable. Tests can hold an
 * output's hand-overs to freeze a sender mid-send, then wait until one is frozen there.
 * MidiCapture is a sink that records what arrives, with both timestamps.
 */
#include "support/InProcessMidi.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <map>

namespace tessel::test
{
//==============================================================================
struct InProcessMidi::Port
{
    bool isInput = true;
    juce::MidiDeviceInfo info;

    // Cleared by removePort: an unlisted port is skipped by listing, opening and sendToInput, and
    // its outputs stop reaching the sink, while lookups that pass mustBeListed false still find
    // it.
    std::atomic<bool> listed { true };
    std::atomic<bool> failsToOpen { false };
    // Counts only successful opens; a refused open leaves it unchanged.
    std::atomic<int> openCount { 0 };
    std::atomic<int> delivered { 0 };

    // The hold on hand-overs to an output port.
    mutable std::mutex holdMutex;
    mutable std::condition_variable holdChanged;
    bool held = false;
    std::vector<juce::uint8> heldMessage; // empty: every message is held
    // The number of senders blocked in passHold right now, which waitUntilHandOverIsHeld waits on.
    int waitingAtHold = 0;

    /** Waits while the port is held for this message. */
    void passHold (const juce::MidiMessage& message)
    {
        std::unique_lock<std::mutex> sl (holdMutex);
        const auto* raw = message.getRawData();

        // The four-iterator std::equal also compares lengths, so a held message matches only when
        // its bytes are exactly the message's bytes; any other message passes straight on.
        if (! held
            || (! heldMessage.empty()
                && ! std::equal (heldMessage.begin(), heldMessage.end(), raw, raw + message.getRawDataSize())))
            return;

        // Counted and announced before waiting, so a test blocked in waitUntilHandOverIsHeld wakes
        // as soon as a sender is frozen here.
        ++waitingAtHold;
        holdChanged.notify_all();
        holdChanged.wait (sl, [this] { return ! held; });
        --waitingAtHold;
    }

    // Guards the sink and the list of open devices; held while a sink receives.
    mutable std::recursive_mutex mutex;
    MidiSink* sink = nullptr;
    std::vector<InputDevice*> inputs;
    std::vector<OutputDevice*> outputs;
};

//==============================================================================
class InProcessMidi::InputDevice : public MidiInputDevice,
                                   private juce::Thread
{
public:
    InputDevice (std::shared_ptr<Port> p, juce::MidiInputCallback* cb)
        : juce::Thread ("in-process MIDI input"), port (std::move (p)), callback (cb)
    {
        {
            // Registered under the port's lock, so sendToInput sees either no device or a fully
            // built one.
            const std::lock_guard<std::recursive_mutex> sl (port->mutex);
            port->inputs.push_back (this);
        }
        startThread();
    }

    ~InputDevice() override
    {
        {
            const std::lock_guard<std::recursive_mutex> sl (port->mutex);
            // Unlisted first so sendToInput pushes nothing more; stop then waits out a callback in
            // progress, and only after that is the thread woken and told to exit.
            port->inputs.erase (std::find (port->inputs.begin(), port->inputs.end(), this));
        }
        stop();
        signalThreadShouldExit();
        wake.signal();
        stopThread (5000);
    }

    void start() override
    {
        const std::lock_guard<std::mutex> sl (callbackMutex);
        started = true;
    }

    void stop() override
    {
        // Waits for a callback in progress: nothing is delivered once this returns.
        const std::lock_guard<std::mutex> sl (callbackMutex);
        started = false;
    }

    bool isStarted() const { return started.load(); }

    void push (const juce::MidiMessage& message)
    {
        {
            const std::lock_guard<std::mutex> sl (queueMutex);
            queue.push_back (message);
            // Counted before the wake, so isIdle reads false from the moment a message is queued
            // until the thread has handled it.
            ++pending;
        }
        wake.signal();
    }

    bool isIdle() const { return pending.load() == 0; }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::optional<juce::MidiMessage> next;
            {
                const std::lock_guard<std::mutex> sl (queueMutex);

                if (! queue.empty())
                {
                    next = queue.front();
                    queue.pop_front();
                }
            }

            if (! next.has_value())
            {
                // The timeout makes the thread recheck threadShouldExit even when no signal comes.
                wake.wait (20);
                continue;
            }

            {
                const std::lock_guard<std::mutex> sl (callbackMutex);

                // A message popped while the device is stopped is dropped, not kept for a later
                // start.
                if (started)
                    callback->handleIncomingMidiMessage (nullptr, *next);
            }

            // Decremented only after the callback returns, so waitUntilIdle cannot report idle
            // while a message is still being handled.
            --pending;
        }
    }

    std::shared_ptr<Port> port;
    juce::MidiInputCallback* callback;

    std::mutex callbackMutex;
    std::atomic<bool> started { false };

    std::mutex queueMutex;
    std::deque<juce::MidiMessage> queue;
    std::atomic<int> pending { 0 };
    juce::WaitableEvent wake;
};

//==============================================================================
class InProcessMidi::OutputDevice : public MidiOutputDevice
{
public:
    explicit OutputDevice (std::shared_ptr<Port> p) : port (std::move (p))
    {
        const std::lock_guard<std::recursive_mutex> sl (port->mutex);
        port->outputs.push_back (this);
    }

    ~OutputDevice() override
    {
        const std::lock_guard<std::recursive_mutex> sl (port->mutex);
        port->outputs.erase (std::find (port->outputs.begin(), port->outputs.end(), this));
    }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        // The hold is passed before the port's lock is taken, so a frozen sender does not block
        // other calls that need that lock, such as isOpen or setOutputSink.
        port->passHold (message);

        const std::lock_guard<std::recursive_mutex> sl (port->mutex);

        // With no sink or an unlisted port the message is lost, yet delivered still counts it as
        // handed over.
        if (port->sink != nullptr && port->listed)
            port->sink->receive (message, message.getTimeStamp(), juce::Time::getMillisecondCounterHiRes());

        ++port->delivered;
    }

    // Sending is synchronous, so an output never has anything queued.
    bool isIdle() const { return true; }

private:
    std::shared_ptr<Port> port;
};

//==============================================================================
InProcessMidi::InProcessMidi() = default;

InProcessMidi::~InProcessMidi()
{
    // Each port's lock is taken so the check does not race a device still registering or leaving.
    const std::lock_guard<std::mutex> sl (portsMutex);

    for (auto& port : ports)
    {
        const std::lock_guard<std::recursive_mutex> pl (port->mutex);
        jassert (port->inputs.empty() && port->outputs.empty());   // close devices before their layer goes
    }
}

juce::String InProcessMidi::addPort (bool isInput, const juce::String& name, MidiSink* sink,
                                     const juce::String& identifier)
{
    auto port = std::make_shared<Port>();
    port->isInput = isInput;
    port->sink = sink;

    const std::lock_guard<std::mutex> sl (portsMutex);
    // Without an identifier, one is made from the direction and a counter shared by inputs and
    // outputs, so two ports added this way never share one.
    port->info = juce::MidiDeviceInfo (name, identifier.isNotEmpty()
                                                 ? identifier
                                                 : (isInput ? "in-" : "out-") + juce::String (nextIdentifier++));
    // Ports are never erased; the vector only grows, and unlisting stands in for removal.
    ports.push_back (port);
    return port->info.identifier;
}

juce::String InProcessMidi::addInput (const juce::String& name, const juce::String& identifier)
{
    return addPort (true, name, nullptr, identifier);
}

juce::String InProcessMidi::addOutput (const juce::String& name, MidiSink* sink, const juce::String& identifier)
{
    return addPort (false, name, sink, identifier);
}

std::shared_ptr<InProcessMidi::Port> InProcessMidi::findPort (const juce::String& identifier, bool mustBeListed) const
{
    const std::lock_guard<std::mutex> sl (portsMutex);

    // Searched from the newest, so a port added again with an identifier already used is found
    // before the earlier one.
    for (auto it = ports.rbegin(); it != ports.rend(); ++it)
        if ((*it)->info.identifier == identifier && ((*it)->listed || ! mustBeListed))
            return *it;

    return {};
}

void InProcessMidi::removePort (const juce::String& identifier)
{
    if (auto port = findPort (identifier, false))
        port->listed = false;
}

void InProcessMidi::setFailsToOpen (const juce::String& identifier, bool fails)
{
    if (auto port = findPort (identifier, false))
        port->failsToOpen = fails;
}

void InProcessMidi::holdOutput (const juce::String& identifier, bool held, std::vector<juce::uint8> onlyThisMessage)
{
    if (auto port = findPort (identifier, false))
    {
        const std::lock_guard<std::mutex> sl (port->holdMutex);
        port->held = held;
        // An empty vector holds every message, and releasing with held false also clears the
        // filter.
        port->heldMessage = std::move (onlyThisMessage);
        // Wakes senders frozen in passHold so they recheck held and, when released, go on to
        // deliver.
        port->holdChanged.notify_all();
    }
}

bool InProcessMidi::waitUntilHandOverIsHeld (const juce::String& identifier, int timeoutMs) const
{
    auto port = findPort (identifier, false);

    if (port == nullptr)
        return false;

    std::unique_lock<std::mutex> sl (port->holdMutex);
    // True as soon as at least one sender is waiting at the hold, false after timeoutMs with none.
    return port->holdChanged.wait_for (sl, std::chrono::milliseconds (timeoutMs),
                                       [&port] { return port->waitingAtHold > 0; });
}

void InProcessMidi::setOutputSink (const juce::String& identifier, MidiSink* sink)
{
    const std::lock_guard<std::mutex> sl (portsMutex);

    for (auto& port : ports)
    {
        // Every port with this identifier is changed, unlisted and earlier ones included, not only
        // the one findPort would return.
        if (port->info.identifier == identifier)
        {
            // Taken so the sink is never swapped while an output is handing it a message.
            const std::lock_guard<std::recursive_mutex> pl (port->mutex);
            port->sink = sink;
        }
    }
}

bool InProcessMidi::sendToInput (const juce::String& identifier, const juce::MidiMessage& message)
{
    auto port = findPort (identifier, true);

    if (port == nullptr || ! port->isInput)
        return false;

    const std::lock_guard<std::recursive_mutex> sl (port->mutex);
    bool any = false;

    // Only started devices get the message; with none started it reaches no one and false is
    // returned.
    for (auto* device : port->inputs)
    {
        if (device->isStarted())
        {
            device->push (message);
            any = true;
        }
    }

    return any;
}

bool InProcessMidi::isOpen (const juce::String& identifier) const
{
    auto port = findPort (identifier, false);

    if (port == nullptr)
        return false;

    const std::lock_guard<std::recursive_mutex> sl (port->mutex);
    // Open means any device of either direction, whether the port is listed or not.
    return ! (port->inputs.empty() && port->outputs.empty());
}

bool InProcessMidi::isStarted (const juce::String& identifier) const
{
    auto port = findPort (identifier, false);

    if (port == nullptr)
        return false;

    const std::lock_guard<std::recursive_mutex> sl (port->mutex);
    return std::any_of (port->inputs.begin(), port->inputs.end(), [] (auto* d) { return d->isStarted(); });
}

int InProcessMidi::getOpenCount (const juce::String& identifier) const
{
    auto port = findPort (identifier, false);
    return port != nullptr ? port->openCount.load() : 0;
}

int InProcessMidi::getDeliveredCount (const juce::String& identifier) const
{
    auto port = findPort (identifier, false);
    return port != nullptr ? port->delivered.load() : 0;
}

bool InProcessMidi::waitUntilIdle (const juce::String& identifier, int timeoutMs) const
{
    auto port = findPort (identifier, false);

    // An unknown port has nothing pending, so it counts as idle.
    if (port == nullptr)
        return true;

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        bool idle = true;
        {
            const std::lock_guard<std::recursive_mutex> sl (port->mutex);

            // Since outputs always report idle, this waits in effect for every input device's
            // queue to drain and its last callback to return, polling each millisecond.
            for (auto* d : port->inputs)
                idle = idle && d->isIdle();

            for (auto* d : port->outputs)
                idle = idle && d->isIdle();
        }

        if (idle)
            return true;

        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (1);
    }
}

juce::Array<juce::MidiDeviceInfo> InProcessMidi::listPorts (bool inputs) const
{
    const std::lock_guard<std::mutex> sl (portsMutex);
    juce::Array<juce::MidiDeviceInfo> result;

    for (auto& port : ports)
        if (port->isInput == inputs && port->listed)
            result.add (port->info);

    return result;
}

juce::Array<juce::MidiDeviceInfo> InProcessMidi::getAvailableInputs()
{
    return listPorts (true);
}

juce::Array<juce::MidiDeviceInfo> InProcessMidi::getAvailableOutputs()
{
    return listPorts (false);
}

std::unique_ptr<MidiInputDevice> InProcessMidi::openInput (const juce::String& identifier,
                                                           juce::MidiInputCallback* callback)
{
    auto port = findPort (identifier, true);

    // Opening is refused for an unlisted or missing port, an output, a port marked to fail, or a
    // null callback, since the device's thread would call it.
    if (port == nullptr || ! port->isInput || port->failsToOpen || callback == nullptr)
        return {};

    ++port->openCount;
    return std::make_unique<InputDevice> (port, callback);
}

std::unique_ptr<MidiOutputDevice> InProcessMidi::openOutput (const juce::String& identifier)
{
    auto port = findPort (identifier, true);

    if (port == nullptr || port->isInput || port->failsToOpen)
        return {};

    ++port->openCount;
    return std::make_unique<OutputDevice> (port);
}

//==============================================================================
void MidiCapture::receive (const juce::MidiMessage& message, double sentMs, double arrivalMs)
{
    {
        const std::lock_guard<std::mutex> sl (mutex);
        entries.push_back ({ message, sentMs, arrivalMs });
    }
    // Waiters are notified after the lock is released; waitForCount rechecks the count under the
    // lock.
    changed.notify_all();
}

std::vector<MidiCapture::Entry> MidiCapture::getEntries() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return entries;
}

std::vector<std::vector<juce::uint8>> MidiCapture::getBytes() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    std::vector<std::vector<juce::uint8>> result;

    for (const auto& e : entries)
        result.emplace_back (e.message.getRawData(), e.message.getRawData() + e.message.getRawDataSize());

    return result;
}

int MidiCapture::size() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return (int) entries.size();
}

void MidiCapture::clear()
{
    const std::lock_guard<std::mutex> sl (mutex);
    entries.clear();
}

bool MidiCapture::waitForCount (int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> sl (mutex);
    // Counts entries since the last clear, so a test clearing before an action waits for that
    // action's messages only.
    return changed.wait_for (sl, std::chrono::milliseconds (timeoutMs),
                             [&] { return (int) entries.size() >= count; });
}
} // namespace tessel::test
