#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/ProgramRecord.h"

/**
    The factory sound designer: builds three banks of 128 programs from the voice families in
    VoiceTable.cpp and the bank plan in BankPlan.cpp. Everything is deterministic: a program's sound
    depends only on its family, its bank and its slot, so every build produces the same bytes.

    Threads: a command-line tool; one thread.
*/
namespace sounds
{
/** A range of values, both ends included. */
struct Range
{
    int lo = 0;
    int hi = 0;
};

/** The kinds of sound; each has one row in the voice table. */
enum class Family
{
    brightBass, softBass, resBass, subBass, keys, organ, strings, softLead, brightLead, resLead, sync,
    brass, pluck, wind, evolution, motion, synth, vox, bell, harmonics, sequence, percussion, noise,
    soundFx, pad, arpeggio
};

constexpr int numFamilies = 26;

/**
    One row of the voice table: the ranges within which a family's sounds are designed, and the words
    from which their names are made. Oscillator notes are note numbers (24 is C2, the instrument's
    reference pitch); intervals are semitones above oscillator 1; envelope amounts are signed (-127 to
    127, 0 for none).
*/
struct FamilyRule
{
    Family family;
    const char* label;        ///< how the listing calls the family
    int category;             ///< the library category that fits it (1-25)

    std::vector<int> osc1Notes;
    std::vector<int> osc1Shapes;
    std::vector<int> osc2Intervals;
    std::vector<int> osc2Shapes;
    Range detune;             ///< oscillator 2 fine tune above 0, oscillator 1 half of it below
    Range sub1;
    Range mix;                ///< 0 all oscillator 1, 127 all oscillator 2
    Range noise;

    Range cutoff;
    Range resonance;
    Range keyTracking;
    Range filterEnvAmount;
    Range filterVelocity;
    Range filterAttack, filterDecay, filterSustain, filterRelease;
    std::vector<int> poles;   ///< 0 two-pole, 1 four-pole

    Range ampAttack, ampDecay, ampSustain, ampRelease;
    Range ampVelocity;

    Range glide;
    Range panSpread;
    Range bendRange;

    std::vector<const char*> firstWords;
    std::vector<const char*> secondWords;
};

/** The voice table: one row per family, in the order of Family. */
const std::vector<FamilyRule>& voiceTable();

/** The rule of a family. */
const FamilyRule& ruleFor (Family family);

/** One slot of a factory bank: the family of its sound and the category the program carries
    (the family's own, or 0 for "not assigned"). */
struct PlannedSound
{
    Family family;
    bool categorised;
};

/** The plan of factory bank b (0-2): 128 slots. */
std::vector<PlannedSound> bankPlan (int bank);

/** A small deterministic random source (splitmix64), the same on every platform. */
class Dice
{
public:
    explicit Dice (std::uint64_t seed) : state (seed) {}

    std::uint64_t next();

    /** A value of the range, both ends included. */
    int in (Range range);

    /** One entry of a list. */
    int pick (const std::vector<int>& choices);

    /** True with the given chance in percent. */
    bool chance (int percent);

private:
    std::uint64_t state;
};

/** Builds the program of one slot (name not yet set). */
ProgramRecord designSound (Family family, int bank, int slot);

/** Gives names: the next unused name of a family, made from its two word lists. */
class NameMaker
{
public:
    std::string nextName (Family family);

private:
    std::set<std::string> usedLowerCase;
    int counters[numFamilies] = {};
};

/** Builds the three factory banks: 98,330 bytes ("Dirad  Data >", 3 x 128 records, "< Dirad  Data"). */
std::vector<std::uint8_t> buildFactoryBanks (std::string* listing);

/** Checks the built data; returns an empty text when every rule holds, else what broke. */
std::string checkFactoryBanks (const std::vector<std::uint8_t>& data);
} // namespace sounds
