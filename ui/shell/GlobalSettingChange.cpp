/*
 * Stores and reads global setting bytes. apply clamps a proposed value, compares it with the
 * block's byte, stores it and sends the row's NRPN, all under the state's lock. currentValue reads
 * the byte under the same lock.
 */
#include "ui/shell/GlobalSettingChange.h"

#include "midi/MidiCntrState.h"
#include "ui/shell/GlobalSettingTable.h"

bool GlobalSettingChange::apply (MidiCntrState& state, int row, int proposedValue)
{
    if (!GlobalSettingTable::isRow (row))
        return false;

    const auto& entry = GlobalSettingTable::row (row);
    // Clamped before the lock is taken: a proposal of 200 on a row whose maximum is 3 becomes 3,
    // and -5 becomes 0.
    const auto value = juce::jlimit (0, entry.maximum, proposedValue);

    const juce::ScopedLock sl (state.lock);

    if ((size_t)row >= state.globalParameters.getSize())
        return false;

    auto* bytes = static_cast<juce::uint8*> (state.globalParameters.getData());

    if ((int)bytes[row] == value)
        return false;

    bytes[row] = (juce::uint8)value;
    state.sendNrpn (entry.nrpn, value);
    return true;
}

int GlobalSettingChange::currentValue (MidiCntrState& state, int row)
{
    if (row < 0)
        return 0;

    const juce::ScopedLock sl (state.lock);

    if ((size_t)row >= state.globalParameters.getSize())
        return 0;

    return (int)static_cast<const juce::uint8*> (state.globalParameters.getData())[row];
}
