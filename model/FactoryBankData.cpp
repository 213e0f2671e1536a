/*
 * Exposes the embedded resource as bytes and finds each factory bank after the 13-byte leading
 * text. For example, bank 2 starts at 13 + 65,536 = 65,549.
 */
#include "model/FactoryBankData.h"

#include "BinaryData.h"

const juce::uint8* FactoryBankData::getData() noexcept
{
    return reinterpret_cast<const juce::uint8*> (BinaryData::FactoryBanks_bin);
}

int FactoryBankData::getSize() noexcept
{
    return BinaryData::FactoryBanks_binSize;
}

const juce::uint8* FactoryBankData::getBank (int bank) noexcept
{
    if (! juce::isPositiveAndBelow (bank, numBanks) || getSize() < size)
        return nullptr;

    return getData() + textLength + (size_t) bank * bankSize;
}
