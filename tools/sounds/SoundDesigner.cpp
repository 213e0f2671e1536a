/*
 * Designs the factory sounds, packs them into one data block with a text header and trailer, and
 * checks such a block. Each program starts from the stored default record and gets three passes
 * over a Voice in a fixed order: its family's table row, the shared defaults, then the family's
 * own movement. All three draw from one Dice seeded by family, bank and slot, so the same inputs
 * always give the same bytes. buildFactoryBanks follows bankPlan slot by slot, sets the category
 * byte, names each program through one NameMaker and can write a listing line per program.
 * checkFactoryBanks reads a block back and returns every broken rule as text, or an empty string.
 */
#include "tools/sounds/SoundDesigner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "model/DefaultProgramDump.h"
#include "model/ParameterTables.h"
#include "model/ProgramCategoryNames.h"
#include "tools/sounds/PatchParameters.h"

namespace sounds
{
using namespace patch;

namespace
{
constexpr int programsPerBank = 128;
constexpr int numBanks = 3;
// Bytes of one bank; the block is the header, three such banks back to back, then the trailer, and
// checkFactoryBanks expects exactly that size.
constexpr int bankBytes = programsPerBank * ProgramRecord::size;
const char* const header = "Dirad  Data >";
const char* const trailer = "< Dirad  Data";
// Used to copy and compare both the header and the trailer, so it must equal the length of each
// string (13 characters for both as written).
constexpr int headerLength = 13;

const ParameterTables& tables()
{
    // Built on the first call only, and thread-safe as a function-local static; set and the
    // checker then share one set of largest values.
    static const ParameterTables built = []
    {
        ParameterTables t;
        t.buildAll();
        return t;
    }();
    return built;
}

// The settings of an LFO and of envelope 3 are handed over as aggregates built from braced lists. The
// values of a braced list are worked out in the order written, whereas the arguments of a function call may be
// worked out in any order the compiler likes: with several draws from the dice in one argument list, gcc and
// clang would design different sounds from the same sources.

/** One LFO's settings. */
struct Lfo
{
    int frequency = 0;
    int shape = 0;
    int amount = 0;
    int destination = 0;
    // Defaults to false so the four-value braced lists used for most LFOs leave key sync off.
    bool keySync = false;
};

/** Envelope 3's settings; amount is signed (-127 to 127). */
struct Envelope3
{
    int destination = 0;
    int amount = 0;
    int attack = 0;
    int decay = 0;
    int sustain = 0;
    int release = 0;
};

/** A program being designed: every write is kept within the parameter's largest value. */
class Voice
{
public:
    // Starts from a whole record, so any byte the design passes never write keeps its stored
    // value.
    explicit Voice (const ProgramRecord& start) : record (start) {}

    void set (int parameter, int value)
    {
        // Clamps to 0 up to the parameter's largest value, so an over-range sum such as a high
        // note plus an interval, or a signed amount pushed past its top, is cut off rather than
        // wrapped.
        record.bytes[(size_t) parameter] = (juce::uint8) std::clamp (value, 0, tables().maxValue (parameter));
    }

    int get (int parameter) const { return record.bytes[(size_t) parameter]; }

    void setLfo (int n, const Lfo& settings)
    {
        set (lfo (n, 0), settings.frequency);
        set (lfo (n, 1), settings.shape);
        set (lfo (n, 2), settings.amount);
        set (lfo (n, 3), settings.destination);
        set (lfo (n, 4), settings.keySync ? 1 : 0);
    }

    void setEnv3 (const Envelope3& settings)
    {
        set (env3Destination, settings.destination);
        // Velocity and delay are always written as 0, so every envelope-3 setting in this file
        // starts at once and ignores velocity.
        set (env3Amount, signedAmount (settings.amount));
        set (env3Velocity, 0);
        set (env3Delay, 0);
        set (env3Attack, settings.attack);
        set (env3Decay, settings.decay);
        set (env3Sustain, settings.sustain);
        set (env3Release, settings.release);
    }

    // Track 0 to 3 and step 0 to 15; for example, track 2 and step 5 write byte 120 + 32 + 5 =
    // 157.
    void setStep (int track, int step, int value) { set (firstStep + 16 * track + step, value); }

    // Shape codes from pulse (0) = 4 upward are pulse waves, so this is true when either
    // oscillator has one.
    bool usesPulse() const { return get (osc1Shape) >= pulse (0) || get (osc2Shape) >= pulse (0); }

    ProgramRecord record;
};

std::uint64_t seedFor (Family family, int bank, int slot)
{
    // Mixes bank, slot and family with separate multipliers in unsigned 64-bit arithmetic, which
    // wraps silently; a given triple always yields the same seed, so a rebuild gives identical
    // banks.
    return 0x7e55e1f0adULL + (std::uint64_t) bank * 1000003ULL + (std::uint64_t) slot * 7919ULL
         + (std::uint64_t) family * 104729ULL;
}

/** Everything a sound takes from its family's row of the voice table. */
void applyRule (Voice& v, const FamilyRule& rule, Dice& dice)
{
    const int note1 = dice.pick (rule.osc1Notes);
    v.set (osc1Freq, note1);
    // Oscillator 2 follows oscillator 1's note plus an interval from the rule; set clamps the sum
    // at the top of the range.
    v.set (osc2Freq, note1 + dice.pick (rule.osc2Intervals));

    const int detune = dice.in (rule.detune);
    // Splits the detune around 50 with integer halves so the two fines differ by exactly the drawn
    // amount: detune 7 gives 50 − 3 = 47 and 50 + 7 − 3 = 54.
    v.set (osc1Fine, 50 - detune / 2);
    v.set (osc2Fine, 50 + detune - detune / 2);
    v.set (osc1Shape, dice.pick (rule.osc1Shapes));
    v.set (osc2Shape, dice.pick (rule.osc2Shapes));

    const int glide = dice.in (rule.glide);
    v.set (osc1Glide, glide);
    v.set (osc2Glide, glide);
    // The && skips the chance draw when glide is 0, so whether a draw is used depends on glide,
    // and every later draw for this sound shifts with it.
    v.set (glideMode, glide > 0 && dice.chance (30) ? 1 : 0);

    v.set (osc1Keyboard, 1);
    v.set (osc2Keyboard, 1);
    v.set (osc1Sub, dice.in (rule.sub1));
    v.set (osc2Sub, 0);
    v.set (oscSync, 0);
    v.set (oscSlop, dice.in ({ 1, 3 }));
    v.set (bendRange, dice.in (rule.bendRange));
    v.set (oscMix, dice.in (rule.mix));
    v.set (noiseLevel, dice.in (rule.noise));
    v.set (feedbackVolume, 0);
    v.set (feedbackGain, 0);

    v.set (cutoff, dice.in (rule.cutoff));
    v.set (resonance, dice.in (rule.resonance));
    v.set (filterKeyAmount, dice.in (rule.keyTracking));
    v.set (audioMod, 0);
    v.set (fourPole, dice.pick (rule.poles));
    v.set (filterEnvAmount, signedAmount (dice.in (rule.filterEnvAmount)));
    v.set (filterVelocity, dice.in (rule.filterVelocity));
    v.set (filterDelay, 0);
    v.set (filterAttack, dice.in (rule.filterAttack));
    v.set (filterDecay, dice.in (rule.filterDecay));
    v.set (filterSustain, dice.in (rule.filterSustain));
    v.set (filterRelease, dice.in (rule.filterRelease));

    v.set (vcaLevel, 0);
    v.set (ampEnvAmount, 127);
    v.set (ampVelocity, dice.in (rule.ampVelocity));
    v.set (ampDelay, 0);
    v.set (ampAttack, dice.in (rule.ampAttack));
    v.set (ampDecay, dice.in (rule.ampDecay));
    v.set (ampSustain, dice.in (rule.ampSustain));
    v.set (ampRelease, dice.in (rule.ampRelease));
    v.set (panSpread, dice.in (rule.panSpread));
    v.set (programVolume, dice.in ({ 104, 120 }));
}

/** What every sound starts with before its family adds its own movement: LFO 1 ready as vibrato under
    the modulation wheel, the other LFOs and envelope 3 idle, no modulation slots, no sequencer. */
void applyCommonDefaults (Voice& v, Dice& dice)
{
    // LFO 1 starts at amount 0 aimed at all oscillator pitches; the mod wheel below feeds LFO 1's
    // amount, so vibrato appears only as the wheel is raised.
    v.setLfo (0, { dice.in ({ 84, 94 }), lfoTriangle, 0, toOscAllFreq });

    for (int n = 1; n < 4; ++n)
        v.setLfo (n, { 80, lfoTriangle, 0, toNothing });

    // Destination none with amount 0 leaves envelope 3 idle even though its times are set.
    v.setEnv3 ({ toNothing, 0, 0, 60, 0, 40 });
    v.set (repeatMode, 0);

    for (int n = 0; n < 4; ++n)
    {
        v.set (modSlot (n, 0), sourceOff);
        // signedAmount (0) stores 127, the "no effect" value, rather than byte 0, which would be
        // the largest negative amount.
        v.set (modSlot (n, 1), signedAmount (0));
        v.set (modSlot (n, 2), toNothing);
    }

    v.set (wheelAmount, signedAmount (dice.in ({ 20, 40 })));
    v.set (wheelDestination, toLfo1Amount);
    v.set (pressureAmount, signedAmount (0));
    v.set (pressureDestination, toNothing);
    v.set (breathAmount, signedAmount (0));
    v.set (breathDestination, toNothing);
    v.set (velocityAmount, signedAmount (0));
    v.set (velocityDestination, toNothing);
    v.set (footAmount, signedAmount (0));
    v.set (footDestination, toNothing);

    v.set (unisonMode, 0);
    v.set (unisonAssign, 0);
    v.set (unisonOn, 0);
    v.set (pushItNote, 60);
    v.set (pushItVelocity, 100);
    v.set (pushItMode, 0);

    v.set (tempo, 120);
    v.set (clockDivide, eighth);
    v.set (arpMode, 0);
    v.set (arpOn, 0);
    v.set (seqTrigger, 0);
    v.set (seqOn, 0);

    // Clears all 64 step bytes, so only the sequence family leaves a pattern behind.
    for (int track = 0; track < 4; ++track)
        for (int step = 0; step < 16; ++step)
            v.setStep (track, step, 0);
}

void pressureToCutoff (Voice& v, Dice& dice)
{
    // Stored as 142 to 162, a positive push of the cutoff under aftertouch.
    v.set (pressureAmount, signedAmount (dice.in ({ 15, 35 })));
    v.set (pressureDestination, toCutoff);
}

/** A four-track pattern: pitch on track 1, cutoff on track 2, an accent on track 3, movement on track 4. */
void writeSequence (Voice& v, Dice& dice)
{
    static const std::vector<std::vector<int>> scales {
        { 0, 3, 5, 7, 10, 12, 15 },   // minor pentatonic
        { 0, 2, 4, 7, 9, 12, 14 },    // major pentatonic
        { 0, 2, 3, 5, 7, 8, 12 },     // natural minor
        { 0, 7, 12, 19, 24 }          // fifths and octaves
    };
    // Picks one scale with equal odds; the step values below are drawn from its entries.
    const auto& scale = scales[(size_t) dice.in ({ 0, (int) scales.size() - 1 })];

    v.set (seqOn, 1);
    v.set (seqTrigger, 0);
    v.set (tempo, dice.in ({ 96, 132 }));
    // Tracks 2 to 4 live at seq1Destination + 1 to + 3; track 1 always moves pitch.
    v.set (clockDivide, dice.pick ({ sixteenth, eighth, sixteenthSwing }));
    v.set (seq1Destination, toOscAllFreq);
    v.set (seq1Destination + 1, toCutoff);
    v.set (seq1Destination + 2, dice.pick ({ toResonance, toVcaLevel, toOscMix }));
    // Oscillator-2 width is only offered when a pulse shape is in use, since shapeless widths
    // would do nothing audible.
    v.set (seq1Destination + 3, v.usesPulse() ? dice.pick ({ toPan, toOsc2Width, toFeedbackGain })
                                              : dice.pick ({ toPan, toFeedbackGain }));

    const int accentEvery = dice.pick ({ 3, 4 });

    for (int step = 0; step < 16; ++step)
    {
        // Steps 0 and 8 always land on degree 0, anchoring each half of the bar; the other steps
        // take a random scale entry.
        const int degree = (step % 8 == 0) ? 0 : scale[(size_t) dice.in ({ 0, (int) scale.size() - 1 })];
        v.setStep (0, step, degree);
        // Steps on the accent grid add 40: with accentEvery 3 those are steps 0, 3, 6, 9, 12 and
        // 15, which also get the louder 50 to 70 on track 3.
        v.setStep (1, step, dice.in ({ 10, 50 }) + (step % accentEvery == 0 ? 40 : 0));
        v.setStep (2, step, step % accentEvery == 0 ? dice.in ({ 50, 70 }) : dice.in ({ 0, 25 }));
        // Even steps draw from 20 to 50 and odd steps from 76 to 106, so track 4 swings back and
        // forth each step.
        v.setStep (3, step, step % 2 == 0 ? dice.in ({ 20, 50 }) : dice.in ({ 76, 106 }));
    }
}

/** What a family does beyond its table row. */
void applyFamilyMovement (Voice& v, Family family, Dice& dice)
{
    // Runs after the common defaults, so any LFO, envelope or controller set here replaces the
    // default just written; the draws inside each braced list happen left to right.
    switch (family)
    {
        case Family::brightLead:
            pressureToCutoff (v, dice);

            if (dice.chance (40))
            {
                v.set (unisonOn, 1);
                v.set (unisonMode, dice.pick ({ 2, 3 }));
                // Unison is switched on for only about 40 percent of these leads, and only they
                // consume the extra mode draw.
                v.set (unisonAssign, 4); // last note played
            }
            break;

        case Family::softLead:
        case Family::resLead:
        case Family::brass:
            pressureToCutoff (v, dice);
            break;

        case Family::sync:
            // Sync plus envelope 3 and aftertouch, both aimed at oscillator 2's pitch, sweep the
            // synced oscillator.
            v.set (oscSync, 1);
            v.setEnv3 ({ toOsc2Freq, dice.in ({ 40, 95 }), dice.in ({ 0, 10 }), dice.in ({ 40, 80 }),
                         dice.in ({ 0, 30 }), dice.in ({ 20, 40 }) });
            v.set (pressureAmount, signedAmount (dice.in ({ 20, 40 })));
            v.set (pressureDestination, toOsc2Freq);
            break;

        case Family::organ:
            v.setLfo (0, { dice.in ({ 88, 96 }), lfoTriangle, dice.in ({ 2, 4 }), toOscAllFreq });
            v.setLfo (1, { dice.in ({ 100, 120 }), lfoTriangle, dice.in ({ 10, 25 }), toPan });
            v.set (wheelAmount, signedAmount (dice.in ({ 30, 50 })));
            // The wheel is moved from LFO 1's amount to LFO 2's rate, so on these organs it speeds
            // up the panning LFO instead of adding vibrato.
            v.set (wheelDestination, toLfo2Freq);
            break;

        case Family::strings:
            v.setLfo (1, { dice.in ({ 20, 40 }), lfoTriangle, dice.in ({ 10, 25 }),
                           v.usesPulse() ? toOscAllWidth : toOscMix });
            pressureToCutoff (v, dice);
            break;

        case Family::pad:
            v.setLfo (1, { dice.in ({ 10, 30 }), lfoTriangle, dice.in ({ 10, 30 }),
                           v.usesPulse() ? toOscAllWidth : dice.pick ({ toOscMix, toCutoff }) });
            v.setLfo (2, { dice.in ({ 5, 15 }), lfoTriangle, dice.in ({ 10, 30 }), toPan });
            break;

        case Family::evolution:
            v.setLfo (1, { dice.in ({ 5, 20 }), lfoRandom, dice.in ({ 20, 40 }), toCutoff });
            v.setLfo (2, { dice.in ({ 3, 12 }), lfoTriangle, dice.in ({ 30, 60 }), toOscMix });
            v.setLfo (3, { dice.in ({ 2, 8 }), lfoReverseSaw, dice.in ({ 10, 25 }), toResonance });
            v.setEnv3 ({ toAudioMod, dice.in ({ 20, 50 }), dice.in ({ 80, 120 }), dice.in ({ 100, 127 }),
                         dice.in ({ 60, 100 }), dice.in ({ 80, 110 }) });
            break;

        case Family::motion:
            v.set (tempo, dice.in ({ 90, 130 }));
            // Codes 5, 6, 7 or 9 become frequencies 155 to 159, which run in step with the clock
            // at the tempo set just above.
            v.setLfo (1, { lfoSyncedSteps (dice.pick ({ 5, 6, 7, 9 })), dice.pick ({ lfoSquare, lfoSaw, lfoReverseSaw }),
                           dice.in ({ 30, 70 }), toCutoff, true });
            v.setLfo (2, { lfoSyncedSteps (dice.pick ({ 1, 2, 3 })), lfoTriangle, dice.in ({ 20, 50 }), toPan });
            break;

        case Family::sequence:
            writeSequence (v, dice);
            break;

        case Family::arpeggio:
            v.set (arpOn, 1);
            v.set (arpMode, dice.in ({ 0, 14 }));
            v.set (clockDivide, dice.pick ({ eighth, sixteenth, sixteenthTriplet, eighthHalfSwing }));
            v.set (tempo, dice.in ({ 100, 140 }));
            break;

        case Family::bell:
            v.set (audioMod, dice.in ({ 25, 80 }));
            v.setEnv3 ({ toAudioMod, dice.in ({ 20, 50 }), 0, dice.in ({ 50, 80 }), 0, 50 });
            break;

        case Family::harmonics:
            v.set (feedbackVolume, dice.in ({ 30, 80 }));
            v.set (feedbackGain, dice.in ({ 30, 90 }));
            v.setLfo (1, { dice.in ({ 10, 30 }), lfoTriangle, dice.in ({ 15, 35 }),
                           dice.pick ({ toFeedbackGain, toCutoff }) });
            break;

        case Family::percussion:
            v.setEnv3 ({ toOscAllFreq, dice.in ({ 30, 80 }), 0, dice.in ({ 10, 30 }), 0, 10 });
            break;

        case Family::noise:
            v.setLfo (1, { dice.in ({ 5, 40 }), dice.pick ({ lfoRandom, lfoTriangle }), dice.in ({ 20, 50 }), toCutoff });
            v.setLfo (2, { dice.in ({ 5, 20 }), lfoTriangle, dice.in ({ 20, 40 }), toPan });
            break;

        case Family::soundFx:
            // One of three effect variants with equal odds; each keeps the wheel amount from the
            // defaults, and two of them retarget the wheel.
            switch (dice.in ({ 0, 2 }))
            {
                case 0: // sample and hold on the pitch, faster with the wheel
                    v.setLfo (0, { dice.in ({ 100, 150 }), lfoRandom, dice.in ({ 30, 90 }), toOscAllFreq });
                    v.set (wheelDestination, toLfo1Freq);
                    break;

                case 1: // a looping pitch envelope
                    v.setEnv3 ({ toOscAllFreq, dice.pick ({ -90, -60, 60, 90 }), dice.in ({ 20, 60 }),
                                 dice.in ({ 40, 80 }), 0, 40 });
                    // Repeat mode makes envelope 3 loop, turning the one-shot pitch sweep into a
                    // cycle.
                    v.set (repeatMode, 1);
                    break;

                default: // a siren whose speed itself wanders
                    v.setLfo (0, { dice.in ({ 30, 70 }), lfoTriangle, dice.in ({ 40, 80 }), toOscAllFreq });
                    v.setLfo (1, { dice.in ({ 5, 20 }), lfoTriangle, dice.in ({ 20, 50 }), toLfo1Freq });
                    v.set (wheelDestination, toLfo1Freq);
                    break;
            }
            break;

        case Family::vox:
            v.setLfo (0, { dice.in ({ 85, 95 }), lfoTriangle, dice.in ({ 3, 6 }), toOscAllFreq });
            v.setLfo (1, { dice.in ({ 15, 35 }), lfoTriangle, dice.in ({ 8, 20 }), toCutoff });
            break;

        case Family::keys:
            if (dice.chance (50))
                v.setLfo (1, { dice.in ({ 60, 90 }), lfoTriangle, dice.in ({ 5, 15 }), toPan });
            break;

        case Family::synth:
            if (dice.chance (50))
                pressureToCutoff (v, dice);
            break;

        case Family::wind:
            v.set (breathAmount, signedAmount (dice.in ({ 20, 40 })));
            v.set (breathDestination, toCutoff);
            v.setLfo (0, { dice.in ({ 86, 94 }), lfoTriangle, dice.in ({ 1, 3 }), toOscAllFreq });
            break;

        // Pluck and the basses keep only their table row and the defaults.
        case Family::pluck:

        case Family::brightBass:
        case Family::softBass:
        case Family::resBass:
        case Family::subBass:
            break;
    }
}

std::string toLower (std::string text)
{
    for (auto& c : text)
        c = (char) std::tolower ((unsigned char) c);

    return text;
}

std::string trimmed (std::string text)
{
    // Only trailing blanks are removed, so a name made of blanks becomes empty and a leading blank
    // survives for the checker to catch.
    while (! text.empty() && text.back() == ' ')
        text.pop_back();

    return text;
}

std::string noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Octave is note / 12 with no offset, so note 60 reads "C5".
    return std::string (names[note % 12]) + std::to_string (note / 12);
}

std::string shapeName (int shape)
{
    switch (shape)
    {
        case off: return "off";
        case saw: return "saw";
        case triangle: return "tri";
        case sawTriangle: return "saw/tri";
        // Pulse codes start at 4, so shape 54 reads "pw50".
        default: return "pw" + std::to_string (shape - 4);
    }
}

std::string describe (const ProgramRecord& r, Family family)
{
    const auto b = [&] (int p) { return (int) r.bytes[(size_t) p]; };
    char line[256];
    // snprintf truncates at 255 characters; the filter envelope is shown signed by taking 127 off
    // the stored byte.
    std::snprintf (line, sizeof (line),
                   "%-13s osc %s %s / %s %s  cut %3d res %3d env %+4d  amp A%3d D%3d S%3d R%3d%s%s%s",
                   ruleFor (family).label, noteName (b (osc1Freq)).c_str(), shapeName (b (osc1Shape)).c_str(),
                   noteName (b (osc2Freq)).c_str(), shapeName (b (osc2Shape)).c_str(), b (cutoff), b (resonance),
                   b (filterEnvAmount) - 127, b (ampAttack), b (ampDecay), b (ampSustain), b (ampRelease),
                   b (seqOn) ? "  seq" : "", b (arpOn) ? "  arp" : "", b (oscSync) ? "  sync" : "");
    return line;
}
} // namespace

//==============================================================================
std::uint64_t Dice::next()
{
    // Each call steps the state by a fixed increment and then scrambles a copy with xor-shifts and
    // multiplies, so the sequence depends only on the seed.
    state += 0x9e3779b97f4a7c15ULL;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Dice::in (Range range)
{
    // Bounds are inclusive; a range with hi not above lo gives lo and consumes no draw, which
    // changes the later sequence.
    if (range.hi <= range.lo)
        return range.lo;

    // For {1, 3} this is 1 + next() % 3, so 1, 2 or 3.
    return range.lo + (int) (next() % (std::uint64_t) (range.hi - range.lo + 1));
}

int Dice::pick (const std::vector<int>& choices)
{
    return choices[(size_t) (next() % choices.size())];
}

bool Dice::chance (int percent)
{
    // percent 30 is true when next() % 100 falls in 0 to 29; 0 is never true and 100 or more is
    // always true.
    return (int) (next() % 100) < percent;
}

//==============================================================================
ProgramRecord designSound (Family family, int bank, int slot)
{
    // One dice per sound, seeded from its place, so designing a sound never depends on the sounds
    // made before it.
    Dice dice (seedFor (family, bank, slot));
    Voice v (DefaultProgramDump::storedRecord());

    // The three passes must stay in this order: the common defaults overwrite LFOs, controllers
    // and steps, and the family pass must overwrite them in turn; reordering also reorders every
    // dice draw.
    applyRule (v, ruleFor (family), dice);
    applyCommonDefaults (v, dice);
    applyFamilyMovement (v, family, dice);
    return v.record;
}

std::string NameMaker::nextName (Family family)
{
    const auto& rule = ruleFor (family);
    const int firsts = (int) rule.firstWords.size();
    const int seconds = (int) rule.secondWords.size();
    // The counter lasts for the life of this NameMaker, so one family's names carry on across
    // banks instead of restarting.
    auto& counter = counters[(int) family];

    // Walks every pair of words once: the first word steps fastest, the second is offset by it, so
    // neighbouring sounds of a family share neither word.
    while (counter < firsts * seconds)
    {
        const int c = counter++;
        const int first = c % firsts;
        // Every pair is walked exactly once: for a fixed first word, c / firsts runs over 0 to
        // seconds − 1, so the second index covers all seconds. With 3 first and 4 second words, c
        // = 0, 1, 2, 3, 4 give pairs (0,0), (1,1), (2,2), (0,1), (1,2).
        const int second = (c / firsts + first) % seconds;
        const std::string a = rule.firstWords[(size_t) first];
        const std::string b = rule.secondWords[(size_t) second];
        const std::string name = a + " " + b;

        // "Hazy Haze" and "Step Steps" say one word twice: words sharing their first three letters
        // never pair.
        if (toLower (a.substr (0, 3)) == toLower (b.substr (0, 3)) || name.size() > (size_t) ProgramRecord::nameLength)
            continue;

        // The used set is shared by all families and compared in lower case, so a name another
        // family already took is skipped, not repeated.
        if (usedLowerCase.insert (toLower (name)).second)
            return name;
    }

    // After the loop all pairs are spent; the empty name that follows is later reported by
    // checkFactoryBanks.
    std::fprintf (stderr, "sound designer: the family '%s' ran out of names\n", rule.label);
    return {};
}

std::vector<std::uint8_t> buildFactoryBanks (std::string* listing)
{
    std::vector<std::uint8_t> data (header, header + headerLength);
    NameMaker names;

    for (int bank = 0; bank < numBanks; ++bank)
    {
        // Each plan must have at least 128 entries, one per slot; bank 0's three fixed sounds plus
        // 125 round-robin entries make exactly 128.
        const auto plan = bankPlan (bank);

        for (int slot = 0; slot < programsPerBank; ++slot)
        {
            const auto& planned = plan[(size_t) slot];
            auto record = designSound (planned.family, bank, slot);
            // The category is set after design, so the family rule's category is written only
            // where the plan marks the slot, and 0 elsewhere.
            record.bytes[(size_t) ProgramRecord::categoryByte] =
                (juce::uint8) (planned.categorised ? ruleFor (planned.family).category : 0);
            const auto name = names.nextName (planned.family);
            record.setName (juce::String (name));
            // Records are appended in bank-then-slot order, the layout checkFactoryBanks reads
            // back by offset.
            data.insert (data.end(), record.bytes.begin(), record.bytes.end());

            // A null listing skips the text entirely; the bytes are the same either way.
            if (listing != nullptr)
            {
                char line[96];
                const int category = record.getCategory();
                std::snprintf (line, sizeof (line), "F%d %03d  %-16s  %2d %-16s  ", bank + 1, slot, name.c_str(),
                               category, ProgramCategoryNames::nameFor (category).toRawUTF8());
                *listing += line + describe (record, planned.family) + "\n";
            }
        }
    }

    data.insert (data.end(), trailer, trailer + headerLength);
    return data;
}

std::string checkFactoryBanks (const std::vector<std::uint8_t>& data)
{
    const size_t expectedSize = (size_t) (2 * headerLength + numBanks * bankBytes);

    // A size mismatch returns at once, because the offsets below would run past the data.
    if (data.size() != expectedSize)
        return "the data holds " + std::to_string (data.size()) + " bytes, not " + std::to_string (expectedSize);

    if (std::string (data.begin(), data.begin() + headerLength) != header
        || std::string (data.end() - headerLength, data.end()) != trailer)
        return "header or trailer text is wrong";

    // Names are compared in lower case across all three banks, matching how NameMaker keeps them
    // apart.
    std::set<std::string> seen;
    std::string problems;
    int categorisedInThirdBank = 0;

    for (int bank = 0; bank < numBanks; ++bank)
    {
        for (int slot = 0; slot < programsPerBank; ++slot)
        {
            const auto offset = (size_t) (headerLength + bank * bankBytes + slot * ProgramRecord::size);
            const auto record = ProgramRecord::fromBytes (data.data() + offset, ProgramRecord::size);
            const auto where = "F" + std::to_string (bank + 1) + " " + std::to_string (slot) + ": ";

            for (int p = 0; p < ProgramRecord::numParameters; ++p)
                if (record.bytes[(size_t) p] > tables().maxValue (p))
                    problems += where + "byte " + std::to_string (p) + " above its largest value\n";

            const int category = record.getCategory();

            // Read from the record as an int, so a negative value is also caught here.
            if (category < 0 || category >= ProgramCategoryNames::count)
                problems += where + "category out of range\n";

            if (bank == 1 && category != 0)
                problems += where + "bank F2 carries no categories\n";

            // Bank F3's categorised programs are only counted here and judged against the limit
            // after the loop.
            if (bank == 2 && category != 0)
                ++categorisedInThirdBank;

            std::string name;

            for (int i = 0; i < ProgramRecord::nameLength; ++i)
            {
                const auto c = record.bytes[(size_t) (ProgramRecord::nameStart + i)];

                // Every name byte, padding included, must be printable ASCII 32 to 126.
                if (c < 32 || c > 126)
                    problems += where + "name byte not printable\n";

                name += (char) c;
            }

            name = trimmed (name);

            if (name.empty() || name.front() == ' ')
                problems += where + "name empty or starting with a blank\n";

            if (! seen.insert (toLower (name)).second)
                problems += where + "name '" + name + "' used twice\n";
        }
    }

    // Reads bank F1's category bytes straight from the block; bank 0 sits right after the header,
    // so no bank offset is added.
    const auto categoryOf = [&] (int slot)
    { return (int) data[(size_t) (headerLength + slot * ProgramRecord::size + ProgramRecord::categoryByte)]; };

    if (categoryOf (0) != 9 || categoryOf (1) != 0 || categoryOf (2) != 15)
        problems += "bank F1 must open with categories 9, 0 and 15\n";

    if (categorisedInThirdBank > 8)
        problems += "bank F3 must leave almost every category unassigned\n";

    // Empty when every record passed; otherwise one line per problem found.
    return problems;
}
} // namespace sounds
