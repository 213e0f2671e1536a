#pragma once

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"

#include <vector>

namespace tessel::test
{
/** The edit buffer as the controller state holds it, read under its lock. */
inline ProgramRecord editBufferOf (MidiCntrState& state)
{
    const juce::ScopedLock sl (state.lock);
    return state.workingBank->getEditBufferRecord();
}

/** A program of one of the synthesizer's eight banks as we hold it, read under the controller state's lock. */
inline ProgramRecord ourProgramOf (MidiCntrState& state, int bank, int program)
{
    const juce::ScopedLock sl (state.lock);
    return state.banks[bank]->programAt (program);
}

/** The 128 programs of one of the synthesizer's banks as we hold them. */
inline std::vector<ProgramRecord> ourBankOf (MidiCntrState& state, int bank)
{
    std::vector<ProgramRecord> programs;

    for (int p = 0; p < 128; ++p)
        programs.push_back (ourProgramOf (state, bank, p));

    return programs;
}
} // namespace tessel::test
