// The instrument edition's MIDI latency: what follows the host's timeline (forwarded host MIDI, the clock,
// host automation of program parameters) goes out late by it.

#include "processor/TesselAudioProcessor.h"

int TesselAudioProcessor::midiLatencyMs() const
{
    const auto& user = midiState.userLatencyMs;
    return midiLatencyMsFor (midiState.latencyMode, midiState.rateIndex, user.data(), (int) user.size());
}

int TesselAudioProcessor::midiLatencyMsFor (int latencyMode, int rateIndex, const int* userValues, int numUserValues) noexcept
{
    static constexpr int small[] = { 66, 62, 34, 32, 22, 20 };
    static constexpr int medium[] = { 67, 64, 34, 31, 23, 20 };
    static constexpr int large[] = { 138, 128, 70, 64, 45, 40 };

    const auto user = [&] (int n) { return userValues != nullptr && juce::isPositiveAndBelow (n, numUserValues) ? userValues[n] : 0; };
    const auto column = [&] (const int (&table)[6]) { return juce::isPositiveAndBelow (rateIndex, 6) ? table[rateIndex] : 0; };

    switch (latencyMode)
    {
        case 400: return user (6);
        case 401: return column (small);
        case 402: return column (medium);
        case 403: return column (large);
        default: break;
    }

    if (latencyMode < 0 || latencyMode > 99)
        return 0;

    return user (rateIndex);
}
