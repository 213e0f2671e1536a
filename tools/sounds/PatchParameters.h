#pragma once

/**
    Readable names for the program parameter bytes that the sound designer sets (the byte position in a
    ProgramRecord). Signed parameters (envelope and modulation amounts) hold 127 for "no effect".
*/
namespace patch
{
enum Parameter : int
{
    osc1Freq = 0, osc1Fine = 1, osc1Shape = 2, osc1Glide = 3, osc1Keyboard = 4, osc1Sub = 5,
    osc2Freq = 6, osc2Fine = 7, osc2Shape = 8, osc2Glide = 9, osc2Keyboard = 10, osc2Sub = 11,
    oscSync = 12, glideMode = 13, oscSlop = 14, bendRange = 15, oscMix = 16, noiseLevel = 17,
    feedbackVolume = 18, feedbackGain = 19,
    cutoff = 20, resonance = 21, filterKeyAmount = 22, audioMod = 23, fourPole = 24,
    filterEnvAmount = 25, filterVelocity = 26, filterDelay = 27, filterAttack = 28, filterDecay = 29,
    filterSustain = 30, filterRelease = 31,
    vcaLevel = 32, ampEnvAmount = 33, ampVelocity = 34, ampDelay = 35, ampAttack = 36, ampDecay = 37,
    ampSustain = 38, ampRelease = 39, panSpread = 40, programVolume = 41,
    lfo1Freq = 42,   // then shape, amount, destination, key sync; each LFO takes five bytes
    env3Destination = 62, env3Amount = 63, env3Velocity = 64, env3Delay = 65, env3Attack = 66,
    env3Decay = 67, env3Sustain = 68, env3Release = 69, repeatMode = 70,
    mod1Source = 71,  // then amount, destination; each slot takes three bytes
    wheelAmount = 83, wheelDestination = 84, pressureAmount = 85, pressureDestination = 86,
    breathAmount = 87, breathDestination = 88, velocityAmount = 89, velocityDestination = 90,
    footAmount = 91, footDestination = 92,
    unisonMode = 93, unisonAssign = 94, unisonOn = 95,
    pushItNote = 96, pushItVelocity = 97, pushItMode = 98,
    tempo = 101, clockDivide = 102, arpMode = 103, arpOn = 104, seqTrigger = 105, seqOn = 106,
    seq1Destination = 107,  // then tracks 2 to 4
    firstStep = 120         // track t (0-3), step s (0-15) at 120 + 16 t + s
};

/** The byte of LFO n (0-3): field 0 frequency, 1 shape, 2 amount, 3 destination, 4 key sync. */
constexpr int lfo (int n, int field) { return lfo1Freq + 5 * n + field; }

/** The byte of modulation slot n (0-3): field 0 source, 1 amount, 2 destination. */
constexpr int modSlot (int n, int field) { return mod1Source + 3 * n + field; }

/** Oscillator shapes: off, saw, triangle, saw and triangle mixed, and pulse of width 0-99. */
enum Shape : int { off = 0, saw = 1, triangle = 2, sawTriangle = 3 };
constexpr int pulse (int width) { return 4 + width; }

/** LFO shapes. */
enum LfoShape : int { lfoTriangle = 0, lfoReverseSaw = 1, lfoSaw = 2, lfoSquare = 3, lfoRandom = 4 };

/** LFO frequencies from 151 up run in step with the clock: 151 32 steps ... 159 one step ... 166 1/16 step. */
constexpr int lfoSyncedSteps (int code) { return 150 + code; }

/** Modulation sources. */
enum Source : int
{
    sourceOff = 0, sourceSequence1 = 1, sourceLfo1 = 5, sourceLfo2 = 6, sourceFilterEnv = 9,
    sourceAmpEnv = 10, sourceEnv3 = 11, sourceModWheel = 13, sourcePressure = 14, sourceVelocity = 18,
    sourceNoteNumber = 19, sourceNoise = 20
};

/** Modulation destinations. */
enum Destination : int
{
    toNothing = 0, toOsc1Freq = 1, toOsc2Freq = 2, toOscAllFreq = 3, toOscMix = 4, toNoise = 5,
    toOsc1Width = 6, toOsc2Width = 7, toOscAllWidth = 8, toCutoff = 9, toResonance = 10, toAudioMod = 11,
    toVcaLevel = 12, toPan = 13, toLfo1Freq = 14, toLfo2Freq = 15, toLfoAllFreq = 18, toLfo1Amount = 19,
    toLfo2Amount = 20, toEnvAllAmounts = 27, toEnvAllAttacks = 31, toEnvAllDecays = 35,
    toEnvAllReleases = 39, toFeedbackVolume = 44, toSubOsc1 = 45, toFeedbackGain = 47
};

/** Clock divisions of the sequencer and arpeggiator. */
enum ClockDivide : int
{
    quarter = 1, eighth = 2, eighthHalfSwing = 3, sixteenth = 6, sixteenthSwing = 8, sixteenthTriplet = 9
};

/** Signed amounts are stored with 127 as zero. */
constexpr int signedAmount (int amount) { return 127 + amount; }
} // namespace patch
