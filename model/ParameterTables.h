#pragma once

#include <array>

#include <juce_core/juce_core.h>

/** Entries of the per-parameter tables: parameters 0-183, with room up to 199. */
constexpr int parameterTableSize = 200;

/** Entries of the NRPN map: received NRPN numbers 0-199. */
constexpr int nrpnParameterMapSize = 200;

using ParameterMaxTable = std::array<juce::int16, parameterTableSize>;
using ParameterDisplayTypeTable = std::array<juce::int16, parameterTableSize>;
using ParameterNrpnTable = std::array<juce::uint16, parameterTableSize>;
using NrpnParameterMap = std::array<juce::uint8, nrpnParameterMapSize>;

/**
    The system's vocabulary of the synthesizer's program: per program parameter its largest value, its display
    type and its NRPN number, and the map from a received NRPN number back to a parameter.

    The tables are empty (all 0) when constructed and are filled once by the set-up steps, in this order (a
    later step overwrites what an earlier one wrote): applyDefaults, buildDisplayTypeTable,
    applySequencerSteps, buildRangeAndNrpnTables, buildNrpnParameterMap. buildAll runs them all.

    Threads: written only by the set-up on the thread that constructs the processor, before any MIDI input,
    host call or editor exists; read without a lock from every thread afterwards.
*/
class ParameterTables
{
public:
    /** One row of the program parameters 0-110: the name the host is shown, NRPN, largest value, display type. */
    struct ParameterInfo
    {
        const char* hostName;
        juce::uint16 nrpn;
        juce::int16 maximum;
        juce::int16 displayType;
    };

    static constexpr int numDescribedParameters = 111;

    /** The row of a parameter 0-110, or nullptr for any other index. */
    static const ParameterInfo* describe (int parameterIndex) noexcept;

    //==============================================================================
    /** Step 1: every parameter gets maximum 127, display type 0 and its own index as NRPN number. */
    void applyDefaults() noexcept;

    /** Step 2: the display types of parameters 0-110. */
    void buildDisplayTypeTable() noexcept;

    /** Step 3: sequencer steps 120-135 take 0-127, steps 136-183 take 0-126; all show as numbers (567). */
    void applySequencerSteps() noexcept;

    /** Step 4: the maxima of parameters 0-98 and 101-110 and the NRPN numbers of parameters 0-110. */
    void buildRangeAndNrpnTables() noexcept;

    /** Step 5: every NRPN number maps to itself, then the number of each parameter 0-110 (ascending, so the
        higher index wins where two share one) maps to that parameter. */
    void buildNrpnParameterMap() noexcept;

    /** All five steps in their order. */
    void buildAll() noexcept;

    //==============================================================================
    /** Bounded look-ups: an index outside a table yields 0. */
    int maxValue (int parameterIndex) const noexcept;
    int displayType (int parameterIndex) const noexcept;
    int nrpnNumber (int parameterIndex) const noexcept;
    int mapEntry (int nrpnNumber) const noexcept;

    /** The parameter a received program NRPN stands for: map[n] for 0-199, 200 + map[n - 200] for 200-379,
        -1 for any other number. */
    int parameterForNrpn (int nrpnNumber) const noexcept;

    //==============================================================================
    ParameterMaxTable maxTable {};
    ParameterDisplayTypeTable displayTypeTable {};
    ParameterNrpnTable nrpnTable {};
    NrpnParameterMap nrpnMap {};
};
