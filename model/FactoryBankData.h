#pragma once

#include <juce_core/juce_core.h>

/**
    The three factory banks built into the plug-in: 98,330 bytes, the text "Dirad  Data >", three banks
    of 128 ProgramRecords (32,768 bytes each) and the text "< Dirad  Data".

    The sounds are our own, designed at build time by the sound designer under tools/sounds from its
    voice table, so every byte can be rebuilt and reviewed there.

    Threads: constant data; any thread.
*/
struct FactoryBankData
{
    static constexpr int size = 98330;
    static constexpr int textLength = 13;
    static constexpr int numBanks = 3;
    static constexpr int programsPerBank = 128;
    static constexpr int bankSize = 32768;

    /** The whole built-in data. */
    static const juce::uint8* getData() noexcept;

    /** Its size in bytes (size, unless the build embedded something else). */
    static int getSize() noexcept;

    /** The 32,768 bytes of factory bank 0-2, or nullptr for any other number (or when the built-in
        data does not have its layout). */
    static const juce::uint8* getBank (int bank) noexcept;
};
