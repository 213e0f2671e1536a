#pragma once

/*
    SimulatedDirad: a Dirad x4 behind the in-process MIDI devices, for tests.

    Set-up
        tessel::test::InProcessMidi midi;                  // the MIDI service
        tessel::test::InProcessMidi::Installed use (midi); // controller states built from now on use it
        tessel::test::SimulatedDirad synth (midi);         // adds two ports to the service:
            // an input  "DIRAD X4 OUT" (synth.inputName())  - the system reads the synthesizer through it
            // an output "DIRAD X4 IN"  (synth.outputName()) - the system sends to the synthesizer through it
        // Open them in the system by these names (port settings "DIRAD X4 OUT" / "DIRAD X4 IN", or
        // openDevice on their positions). Destroy the synth (and the system's ports) before `midi`.

    What it holds (all guarded; read and write from any thread)
        four user banks of 128 programs (banks 0-3; each program starts distinct: its name is
        "SIM U<bank + 1> P<ppp>" and its parameter bytes follow a pattern that stays within 0-99),
        an edit buffer (starts as bank 0 program 0), a current bank and program, and a 100-byte global block
        whose first globalValueCount (19) values it dumps (starts 0, 1, 2, ... 18).
            ProgramRecord getProgram (bank, program);  void setProgram (bank, program, record);
            ProgramRecord getEditBuffer();             void setEditBuffer (record);
            juce::uint8 getGlobal (offset);            void setGlobal (offset, value);
            int getCurrentBank(), getCurrentProgram();

    What it does with what it receives (on the system's output thread, in order)
        - records every message with the time the system stamped on it and its arrival time:
              std::vector<MidiCapture::Entry> getReceived();  getReceivedBytes();  clearReceived();
              bool waitForReceived (count, timeoutMs);   (counts messages since the last clear)
              std::vector<std::vector<uint8>> getReceivedSysEx();
        - applies NRPN changes (controllers 99, 98, 6, then 38 completes one): numbers 0-199 write the edit
          buffer byte of the parameter the NRPN map names, 384-414 the global block byte of
          GlobalNrpnOffsetTable; the value's low eight bits are stored; after a registered parameter is
          selected (controller 101 or 100) data entry goes to it, not to the NRPN, until 99 or 98 come again;
        - bank select (controller 0 or 32) sets the current bank; a program change loads that program of a
          user bank into the edit buffer;
        - stores program dumps (300 bytes, banks 0-3) and edit-buffer dumps (298 bytes) it receives;
        - answers requests from its own thread, after the answer delay:
              program dump request (F0 01 29 05 bank prog F7) -> a real 300-byte program dump (banks 0-3 only),
              edit-buffer request (F0 01 29 06 F7)           -> a real 298-byte edit-buffer dump,
              global request (F0 01 29 0E F7)                -> a real global dump of globalValueCount values.
          It listens on every channel unless setReceiveChannel (1-16) is called.

    Behaviours
        setSilent (true)          records and applies, answers nothing;
        setAnswerDelayMs (ms)     answers each request that much later (slow synthesizer);
        answerWith (bytes)        answers every request with exactly these bytes until clearAnswer();
        setGlobalValueCount (n)   how many values its global dump carries (default 19).
        int getAnswerCount()      answers sent so far;  bool waitForAnswers (count, timeoutMs).

    Sending on its own (into the system's input, from its own thread, in order)
        send (MidiMessage), sendBytes (bytes), sendProgramDump (bank, program), sendEditBufferDump(),
        sendGlobalDump(), sendNrpn (number, value) (99, 98, 6, 38 on its send channel, default 1).
        bool waitUntilIdle (timeoutMs)  waits until everything queued to send has been delivered to the
        system's input callback.

    Devices appear, disappear and fail to open through InProcessMidi (removePort, setFailsToOpen).
*/

#include "support/InProcessMidi.h"

#include "model/ProgramRecord.h"

#include <deque>

namespace tessel::test
{
class SimulatedDirad : public MidiSink,
                       private juce::Thread
{
public:
    static constexpr const char* defaultInputName = "DIRAD X4 OUT";
    static constexpr const char* defaultOutputName = "DIRAD X4 IN";
    static constexpr int numBanks = 4;
    static constexpr int numPrograms = 128;
    static constexpr int globalBlockSize = 100;

    explicit SimulatedDirad (InProcessMidi& midi,
                             const juce::String& inputPortName = defaultInputName,
                             const juce::String& outputPortName = defaultOutputName);
    ~SimulatedDirad() override;

    /** Name and identifier of the port the system reads from / sends to. */
    juce::String inputName() const { return inName; }
    juce::String outputName() const { return outName; }
    juce::String inputIdentifier() const { return inId; }
    juce::String outputIdentifier() const { return outId; }

    //==============================================================================
    ProgramRecord getProgram (int bank, int program) const;
    void setProgram (int bank, int program, const ProgramRecord& record);
    ProgramRecord getEditBuffer() const;
    void setEditBuffer (const ProgramRecord& record);
    juce::uint8 getGlobal (int offset) const;
    void setGlobal (int offset, juce::uint8 value);
    int getCurrentBank() const;
    int getCurrentProgram() const;

    /** The record each program starts with. */
    static ProgramRecord initialProgram (int bank, int program);

    //==============================================================================
    std::vector<MidiCapture::Entry> getReceived() const { return capture.getEntries(); }
    std::vector<std::vector<juce::uint8>> getReceivedBytes() const { return capture.getBytes(); }
    std::vector<std::vector<juce::uint8>> getReceivedSysEx() const;
    void clearReceived() { capture.clear(); }
    bool waitForReceived (int count, int timeoutMs = 5000) const { return capture.waitForCount (count, timeoutMs); }

    /** Calls sendMarker, which must send the note-on 90 7F 01 to this synthesizer, waits until that note
        has arrived (so everything sent before it has arrived too), and returns what came before it.
        The record is cleared afterwards. Reports a test failure if the marker never arrives. */
    std::vector<std::vector<juce::uint8>> receivedBeforeMarker (const std::function<void()>& sendMarker);

    //==============================================================================
    void setSilent (bool shouldBeSilent) { silent = shouldBeSilent; }
    void setAnswerDelayMs (int ms) { answerDelayMs = ms; }
    void answerWith (const std::vector<juce::uint8>& bytes);
    void clearAnswer();
    void setGlobalValueCount (int count) { globalValueCount = count; }
    void setReceiveChannel (int channel) { receiveChannel = channel; }
    void setSendChannel (int channel) { sendChannel = channel; }
    int getAnswerCount() const { return answers.load(); }
    bool waitForAnswers (int count, int timeoutMs = 5000) const;

    //==============================================================================
    void send (const juce::MidiMessage& message, double delayMs = 0.0);
    void sendBytes (const std::vector<juce::uint8>& bytes, double delayMs = 0.0);
    void sendProgramDump (int bank, int program);
    void sendEditBufferDump();
    void sendGlobalDump();
    void sendNrpn (int number, int value);
    bool waitUntilIdle (int timeoutMs = 5000) const;

    //==============================================================================
    void receive (const juce::MidiMessage& message, double sentMs, double arrivalMs) override;

private:
    void run() override;
    void apply (const juce::MidiMessage& message);
    void answerRequest (const juce::uint8* bytes, int length);
    void handleChannelMessage (const juce::MidiMessage& message);
    void applyNrpn();
    std::vector<juce::uint8> buildGlobalDump() const;

    InProcessMidi& midi;
    juce::String inName, outName, inId, outId;
    MidiCapture capture;

    mutable std::mutex stateMutex;
    std::vector<ProgramRecord> programs;   // 4 × 128
    ProgramRecord editBuffer;
    std::array<juce::uint8, globalBlockSize> globals {};
    int currentBank = 0, currentProgram = 0;
    int nrpnNumberMsb = 0, nrpnNumberLsb = 0, nrpnValueMsb = 0, nrpnValueLsb = 0;
    bool rpnSelected = false; // a registered parameter (controllers 101, 100) selected since the last NRPN number
    std::optional<std::vector<juce::uint8>> cannedAnswer;

    std::atomic<bool> silent { false };
    std::atomic<int> answerDelayMs { 0 };
    std::atomic<int> globalValueCount { 19 };
    std::atomic<int> receiveChannel { 0 };
    std::atomic<int> sendChannel { 1 };
    std::atomic<int> answers { 0 };

    struct Outgoing
    {
        double dueMs;
        juce::MidiMessage message;
        bool isAnswer;
    };
    mutable std::mutex outMutex;
    std::deque<Outgoing> outgoing;
    std::atomic<int> pendingOut { 0 };
    juce::WaitableEvent wake;

    JUCE_DECLARE_NON_COPYABLE (SimulatedDirad)
};
} // namespace tessel::test
