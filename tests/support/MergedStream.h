#pragma once

#include "support/InProcessMidi.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test
{
/**
    One stream that senders in several processes write into, as the system's MIDI sequencer merges its
    clients: each sender's output port appends every message it is given, with the sender's number, to one
    file opened for appending, so that the file holds the messages of all the processes in the order they were
    written. Only messages of up to three bytes are carried (the senders' controllers).

    It can also stop its whole process in the middle of a change (a process stopped, a thread the system set
    aside): before it writes controller 38, the stopAtNext-th time that follows the condition. The process
    stops itself with SIGSTOP; whoever started it continues it.

    Threads: receive on the writing threads, one at a time (the port's own lock).
*/
class MergedStreamSink : public MidiSink
{
public:
    enum class StopAt
    {
        never,
        anyValueLsb,      ///< before any controller 38 (in a whole change: after its 99, 98 and 6)
        shortenedLsbOnly  ///< before a 38 that comes right after this sender's last 38: a change shortened to it
    };

    MergedStreamSink (const std::string& path, int senderNumber, StopAt where = StopAt::never, int skip = 0, int stops = 0)
        : handle (::open (path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600))
        , sender ((juce::uint8) senderNumber), stopAt (where), toSkip (skip), stopsLeft (stops)
    {
    }

    ~MergedStreamSink() override { ::close (handle); }

    void receive (const juce::MidiMessage& message, double, double) override
    {
        const auto* raw = message.getRawData();
        const auto size = message.getRawDataSize();
        const auto isLsb = size == 3 && (raw[0] & 0xf0) == 0xb0 && raw[1] == 38;

        if (isLsb && stopsLeft > 0
            && (stopAt == StopAt::anyValueLsb || (stopAt == StopAt::shortenedLsbOnly && lastWasLsb)) && toSkip-- <= 0)
        {
            --stopsLeft;
            ::kill (::getpid(), SIGSTOP);
        }

        lastWasLsb = isLsb;
        juce::uint8 record[4] = { sender, 0, 0, 0 };

        for (int i = 0; i < juce::jmin (3, size); ++i)
            record[i + 1] = raw[i];

        // One write of the whole record: appends of several processes never mix within one.
        (void) ::write (handle, record, sizeof (record));
    }

private:
    const int handle;
    const juce::uint8 sender;
    const StopAt stopAt;
    int toSkip, stopsLeft;
    bool lastWasLsb = false;
};

/** One message of the merged stream and who wrote it. */
struct MergedMessage
{
    int sender;
    juce::uint8 bytes[3];
};

inline std::vector<MergedMessage> readMergedStream (const std::string& path)
{
    std::vector<MergedMessage> messages;
    juce::MemoryBlock all;
    juce::File (path).loadFileAsData (all);
    const auto* data = static_cast<const juce::uint8*> (all.getData());

    for (size_t i = 0; i + 4 <= all.getSize(); i += 4)
        messages.push_back ({ data[i], { data[i + 1], data[i + 2], data[i + 3] } });

    return messages;
}

/** The merged stream replayed through the synthesizer's NRPN rule (99 and 98 select the number, 6 sets the
    value's high part, 38 its low part and applies the value to the selected number). */
struct NrpnReplay
{
    /** Controllers 6 or 38 that arrived while another sender's number (or no sender's, or none) was selected. */
    int misplaced = 0;
    /** What each number holds at the end. */
    std::map<int, int> held;
};

/** Replays the stream; numberOf gives each sender's own NRPN number. */
inline NrpnReplay replayNrpn (const std::vector<MergedMessage>& stream, const std::map<int, int>& numberOf)
{
    NrpnReplay result;
    int msb = -1, lsb = -1, valueMsb = 0;

    for (const auto& m : stream)
    {
        if ((m.bytes[0] & 0xf0) != 0xb0)
            continue;

        const auto value = (int) m.bytes[2];

        switch (m.bytes[1])
        {
            case 99: msb = value; break;
            case 98: lsb = value; break;
            case 6:
            case 38:
            {
                const auto selected = msb < 0 || lsb < 0 ? -1 : msb * 128 + lsb;
                const auto own = numberOf.find (m.sender);

                if (own == numberOf.end() || own->second != selected)
                    ++result.misplaced;

                if (m.bytes[1] == 6)
                    valueMsb = value;
                else if (selected >= 0)
                    result.held[selected] = valueMsb * 128 + value;

                break;
            }
            default: break;
        }
    }

    return result;
}
} // namespace tessel::test
