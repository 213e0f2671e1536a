// Arbitrary bytes handed to the processor's two state-chunk readers, as a host restoring a project or a
// preset file would hand them over.
//
// Input layout: the first byte chooses the current program the chunks meet (bit 7 set: none selected yet,
// the index still -1; else bits 0-6); the rest is the chunk, passed with its exact size.
//
// After each input: the bank reader took the 128 programs when the chunk holds them and changed nothing
// otherwise; the settings reader took the program into the current slot and the edit buffer when the chunk
// is whole and changed nothing otherwise; the working bank stays 128 programs with a 256-byte edit buffer;
// both writers give their full chunk; and a written bank chunk read back changes nothing.

#include "model/Bank_Program.h"
#include "processor/PluginBankChunk.h"
#include "processor/PluginSettingsChunk.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
struct Harness
{
    Harness()
    {
        ProcessorHostFacts facts;
        facts.mainDisplayUsableWidth = [] { return 1440; };
        facts.hostIsLogic = [] { return false; };
        processor = std::make_unique<TesselAudioProcessor> (facts);
    }

    ~Harness() { processor.reset(); }

    juce::ScopedJuceInitialiser_GUI juce;
    tessel::test::TempHome home;
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    std::unique_ptr<TesselAudioProcessor> processor;
};

Harness& harness()
{
    static Harness h;
    return h;
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}

void checkShape (const Bank_Program& bank)
{
    check (bank.bank.size() == Bank_Program::bankSize);
    check (bank.editBuffer.size() == ProgramRecord::size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& processor = *harness().processor;
    auto& state = processor.midiState;
    auto& bank = *state.workingBank;

    const auto choice = data[0];
    const auto index = (choice & 0x80) != 0 ? -1 : (int) (choice & 0x7f);
    state.hostProgram = index;

    // The chunk in storage of exactly its own size, so that any read past it is caught.
    const auto chunkSize = (int) juce::jmin (size - 1, (size_t) 1 << 20);
    std::vector<juce::uint8> chunk (data + 1, data + 1 + chunkSize);
    const auto* bytes = chunk.empty() ? nullptr : chunk.data();

    //==============================================================================
    const auto before = bank.bank;
    processor.setStateInformation (bytes, chunkSize);
    checkShape (bank);

    if (chunkSize >= PluginBankChunk::readableSize)
        check (std::memcmp (bank.bank.getRawDataPointer(), bytes + PluginBankChunk::programsOffset,
                            (size_t) PluginBankChunk::programsSize) == 0);
    else
        check (bank.bank == before);

    check (state.hostProgram.load() == index); // the bank reader leaves the current program alone

    //==============================================================================
    const auto bankBefore = bank.bank;
    const auto editBefore = bank.editBuffer;
    processor.setCurrentProgramStateInformation (bytes, chunkSize);
    checkShape (bank);

    if (chunkSize >= PluginSettingsChunk::chunkSize)
    {
        const auto slot = juce::jmax (0, index);
        const auto* program = bytes + PluginSettingsChunk::programOffset;
        check (std::memcmp (bank.bank.getRawDataPointer() + slot * ProgramRecord::size, program, ProgramRecord::size) == 0);
        check (std::memcmp (bank.editBuffer.getRawDataPointer(), program, ProgramRecord::size) == 0);
        check (state.hostProgram.load() == slot);
    }
    else
    {
        check (bank.bank == bankBefore);
        check (bank.editBuffer == editBefore);
    }

    //==============================================================================
    // While no program is selected, saving stores the edit buffer as program 0 after writing the programs;
    // otherwise a saved chunk read back changes nothing.
    const bool noneSelected = state.hostProgram.load() == -1;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    check ((int) saved.getSize() == PluginBankChunk::chunkSize);
    check (state.hostProgram.load() >= 0);

    const auto programsAfterSave = bank.bank;
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    check (std::memcmp (bank.bank.getRawDataPointer(), static_cast<const juce::uint8*> (saved.getData()) + 25,
                        (size_t) PluginBankChunk::programsSize) == 0);
    check (noneSelected || bank.bank == programsAfterSave);

    juce::MemoryBlock preset;
    processor.getCurrentProgramStateInformation (preset);
    check ((int) preset.getSize() == PluginSettingsChunk::chunkSize);

    juce::ignoreUnused (processor.getParameterText (184), processor.getProgramName (index & 127));
    return 0;
}
