#pragma once

#include <juce_core/juce_core.h>

/** The kinds of StateEvent word, with what b, c and d carry (see StateEvent::make). */
enum StateEventType : juce::uint32
{
    noteOnEvent = 16,                 ///< channel, note, velocity
    noteOffEvent = 17,                ///< channel, note, 0 (also a note on with velocity 0)
    controllerEvent = 18,             ///< channel, controller number, value
    pitchBendEvent = 19,              ///< channel, 0, upper seven bits of the 14-bit bend
    programParameterEvent = 23,       ///< 0, parameter index 0-183, new value
    globalParameterEvent = 24,        ///< 0, 0, offset in the global parameter block
    bulkTransferFinishedEvent = 25,   ///< end of a bulk receive, right after programStoredEvent
    hostSelectedProgramEvent = 32,    ///< the host selected a program
    editBufferReplacedEvent = 33,     ///< the working bank's edit buffer was replaced
    globalDumpReceivedEvent = 34,     ///< a global dump arrived (the synthesizer is on-line)
    globalDumpRequestedEvent = 35,    ///< a global dump was requested (shown as off-line until it comes)
    bulkReceiveProgressEvent = 37,    ///< 0, bank number 0-3, program number 0-127
    programStoredEvent = 39,          ///< a program was stored into a bank
    keyCommandEvent = 40              ///< 0, 0, key command code
};

/**
    The 64-bit word that carries one event from the controller state to its listeners:
    type × 2^44 + ((b × 2^28) modulo 2^32) + c × 2^16 + d. The type stands from bit 44 up, the low four bits
    of b (the MIDI channel of note, controller and pitch-bend events, else 0) in bits 28 to 31, the index c
    from bit 16 and the value d in the low 16 bits; c and d are added, not masked.

    Threads: plain arithmetic, callable anywhere.
*/
struct StateEvent
{
    /** Builds the word from its four numbers; a channel of 16 leaves bits 28 to 31 at 0. */
    static constexpr juce::uint64 make (juce::uint32 type, juce::uint32 b, juce::uint32 c, juce::uint32 d) noexcept
    {
        return ((juce::uint64) type << 44)
             + (juce::uint64) (juce::uint32) (b << 28)
             + ((juce::uint64) c << 16)
             + (juce::uint64) d;
    }

    /** The event type (bits 44 and up). */
    static constexpr juce::uint32 getType (juce::uint64 word) noexcept { return (juce::uint32) (word >> 44); }

    /** The low four bits of the channel (bits 28 to 31). */
    static constexpr juce::uint32 getChannelBits (juce::uint64 word) noexcept { return (juce::uint32) (word >> 28) & 15u; }

    /** The index: parameter, controller, note or bank (bits 16 to 27). */
    static constexpr juce::uint32 getIndex (juce::uint64 word) noexcept { return (juce::uint32) (word >> 16) & 0xfffu; }

    /** The value (low 16 bits). */
    static constexpr juce::uint32 getValue (juce::uint64 word) noexcept { return (juce::uint32) word & 0xffffu; }
};
