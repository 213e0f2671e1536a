#pragma once

#include <juce_core/juce_core.h>

/**
    The order and the pace of a bank transmit: which program dump goes out next, and when.

    The 128 programs of one user bank (kind 100), or of the four user banks U1 to U4 in turn (kind 107), go
    out program 0 first, one dump at a time. A 300-byte dump takes 96 ms on a 31,250-baud wire (ten bits a
    byte); the synthesizer must also store each program before the next one arrives. So a dump is handed out
    only once dumpIntervalMs (the wire time and half of it again) have passed since the last one, and never
    more than one per call, however late the call comes: a late tick never sends a burst. The transmit has
    finished once every dump has been handed out and the last one has had its interval on the wire.

    Time is whatever millisecond counter the caller reads; the pacer keeps no clock of its own, so tests
    drive it with any numbers. Counters that wrap around are handled.

    Threads: plain state for one thread (the message thread).
*/
class BankTransmitPacer
{
public:
    /** 300 bytes of ten bits each at 31,250 bits a second. */
    static constexpr int wireMsPerDump = 96;

    /** The time from one dump to the next: the wire time and half of it again, for the synthesizer to store
        the program. */
    static constexpr int dumpIntervalMs = 144;

    /** Starts a transmit of kind 100 (one bank 0-3) or 107 (banks 0 to 3, the bank argument unused). Any other
        kind or bank starts nothing. */
    void start (int kind, int bank);

    /** When a dump is due at nowMs, hands out its bank and program, counts it as sent at nowMs and returns
        true; otherwise returns false. The first dump is due at once. */
    bool takeDue (juce::uint32 nowMs, int& bank, int& program);

    /** True once every dump has been handed out and the last one's interval has passed. */
    bool isFinished (juce::uint32 nowMs) const noexcept;

    /** True from start until stop. */
    bool isRunning() const noexcept { return running; }

    /** Forgets the transmit. */
    void stop() noexcept;

    /** Dumps handed out since start. */
    int getDumpsSent() const noexcept { return sent; }

    /** Dumps this transmit sends in all. */
    int getTotalDumps() const noexcept { return (lastBank - firstBank + 1) * programsPerBank; }

private:
    static constexpr int programsPerBank = 128;

    bool running = false;
    int firstBank = 0, lastBank = -1;
    int sent = 0;
    juce::uint32 lastSentMs = 0;
};
