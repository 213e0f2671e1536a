/*
 * Tracks a transmit as a bank range plus a count of dumps already handed out. The count alone
 * gives the next bank and program, and takeDue spaces the dumps dumpIntervalMs apart from the last
 * hand-out.
 */
#include "ui/shell/BankTransmitPacer.h"

namespace
{
constexpr int transmitOneBank = 100;
constexpr int transmitAllBanks = 107;
constexpr int numUserBanks = 4;
} // namespace

void BankTransmitPacer::start (int kind, int bank)
{
    // Any earlier transmit is dropped first, so a rejected start leaves the pacer stopped.
    stop();

    if (kind == transmitOneBank && juce::isPositiveAndBelow (bank, numUserBanks))
    {
        firstBank = lastBank = bank;
    }
    else if (kind == transmitAllBanks)
    {
        firstBank = 0;
        lastBank = numUserBanks - 1;
    }
    else
    {
        return;
    }

    running = true;
}

bool BankTransmitPacer::takeDue (juce::uint32 nowMs, int& bank, int& program)
{
    if (!running || sent >= getTotalDumps())
        return false;

    // Unsigned difference: right across a wrap of the counter.
    if (sent > 0 && nowMs - lastSentMs < (juce::uint32)dumpIntervalMs)
        return false;

    // For example, with kind 107 and 130 dumps sent, this hands out bank 1, program 2.
    bank = firstBank + sent / programsPerBank;
    program = sent % programsPerBank;
    ++sent;
    lastSentMs = nowMs;
    return true;
}

bool BankTransmitPacer::isFinished (juce::uint32 nowMs) const noexcept
{
    // The unsigned subtraction stays correct across a wrap of the counter.
    return running && sent >= getTotalDumps() && nowMs - lastSentMs >= (juce::uint32)dumpIntervalMs;
}

void BankTransmitPacer::stop() noexcept
{
    running = false;
    firstBank = 0;
    lastBank = -1;
    sent = 0;
    lastSentMs = 0;
}
