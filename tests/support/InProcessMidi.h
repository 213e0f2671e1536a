#pragma once

#include "midi/MidiDeviceLayer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace tessel::test
{
/**
    Receives what the system writes to an in-process output port, on the writing thread, as it is written.
    sentMs is the sender's clock when it wrote the message (the port handler's now()), arrivalMs the real
    high-resolution millisecond counter at that moment.
*/
class MidiSink
{
public:
    virtual ~MidiSink() = default;
    virtual void receive (const juce::MidiMessage& message, double sentMs, double arrivalMs) = 0;
};

/**
    An in-process MIDI service for tests, installed in place of the operating system's with
    MidiDeviceLayer::ScopedOverride (see InProcessMidi::Installed).

    - Ports are added and removed at any time (devices appear and disappear); several ports may share a
      name, each has its own identifier. A port can be told to refuse opening.
    - Inputs: what a test or the simulated synthesizer sends into an input port with sendToInput reaches
      every opened and started device of that port on the device's own callback thread, one complete
      message per call, in order. Messages that arrive while a device is stopped are lost, as on a wire.
    - Outputs: each opened output hands every message it is given to the port's sink at once, on the
      writing thread. Without a sink messages are only counted. A removed port's devices go on working but
      reach no sink.
    - An output port can be held: writes to it then wait until it is released (a stuck driver).

    Threads: every operation may be called from any thread. The layer must outlive every device opened
    from it.
*/
class InProcessMidi : public MidiDeviceLayer
{
public:
    InProcessMidi();
    ~InProcessMidi() override;

    /** Adds an input port (a device the system can read from) and returns its identifier; an empty
        identifier gets a unique one. */
    juce::String addInput (const juce::String& name, const juce::String& identifier = {});

    /** Adds an output port (a device the system can send to) with an optional sink; returns its
        identifier. */
    juce::String addOutput (const juce::String& name, MidiSink* sink = nullptr, const juce::String& identifier = {});

    /** Takes a port out of the listings (the device disappears); opened devices stay objects but are cut
        off from it. */
    void removePort (const juce::String& identifier);

    /** Makes opening of that port fail (true) or succeed again. */
    void setFailsToOpen (const juce::String& identifier, bool fails);

    /** While held, every write to a device of that output port waits inside sendMessageNow until the port
        is released, as a stuck driver would make it. Given a message, only writes of that very message wait
        (one sender stopped in the middle of a write while the others go on). */
    void holdOutput (const juce::String& identifier, bool held, std::vector<juce::uint8> onlyThisMessage = {});

    /** Waits until a hand-over to that output port is waiting at the hold; false on time-out. */
    bool waitUntilHandOverIsHeld (const juce::String& identifier, int timeoutMs = 5000) const;

    /** Replaces the sink of an output port; returns only after a delivery in progress has finished. */
    void setOutputSink (const juce::String& identifier, MidiSink* sink);

    /** Sends a message into an input port. Returns false when no started device of that port exists. */
    bool sendToInput (const juce::String& identifier, const juce::MidiMessage& message);

    /** True while at least one device of that port is open (inputs: also started, when asked); a removed
        port still answers these queries. */
    bool isOpen (const juce::String& identifier) const;
    bool isStarted (const juce::String& identifier) const;

    /** How often that port was opened successfully. */
    int getOpenCount (const juce::String& identifier) const;

    /** Number of messages handed to that output port's sink (or dropped for want of one). */
    int getDeliveredCount (const juce::String& identifier) const;

    /** Waits until every device of that port has delivered what it was given (inputs; an output delivers
        as it is written); false on time-out. */
    bool waitUntilIdle (const juce::String& identifier, int timeoutMs = 5000) const;

    //==============================================================================
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier,
                                                juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;

    /** Installs a layer as the current one for its lifetime. */
    struct Installed
    {
        explicit Installed (InProcessMidi& layer) : scope (layer) {}
        MidiDeviceLayer::ScopedOverride scope;
    };

    struct Port;
    class InputDevice;
    class OutputDevice;

private:
    std::shared_ptr<Port> findPort (const juce::String& identifier, bool mustBeListed) const;
    juce::Array<juce::MidiDeviceInfo> listPorts (bool inputs) const;
    juce::String addPort (bool isInput, const juce::String& name, MidiSink* sink, const juce::String& identifier);

    mutable std::mutex portsMutex;
    std::vector<std::shared_ptr<Port>> ports;   // all ports ever added, listed ones flagged
    int nextIdentifier = 1;

    JUCE_DECLARE_NON_COPYABLE (InProcessMidi)
};

/**
    Records every message sent to an output port it is the sink of, with its time stamps; tests wait for
    what they expect to arrive.
*/
class MidiCapture : public MidiSink
{
public:
    struct Entry
    {
        juce::MidiMessage message;
        double sentMs = 0.0; ///< the sender's clock when it wrote the message
        double arrivalMs = 0.0;
    };

    void receive (const juce::MidiMessage& message, double sentMs, double arrivalMs) override;

    /** A copy of everything recorded so far, oldest first. */
    std::vector<Entry> getEntries() const;

    /** The raw bytes of every recorded message, oldest first. */
    std::vector<std::vector<juce::uint8>> getBytes() const;

    int size() const;
    void clear();

    /** Waits until at least count messages are recorded; false on time-out. */
    bool waitForCount (int count, int timeoutMs = 5000) const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Entry> entries;
};
} // namespace tessel::test
