// Arbitrary bytes loaded as a preset bank file (".fxb") or a preset file (".fxp"), as a user may pick any
// file in the LOAD dialogs of the preset-bank page.
//
// Input layout: the first byte chooses the kind (bit 0: preset bank 0, preset 1) and the current program
// the load meets (bits 1-7); the rest are the file's bytes, passed with their exact size.
//
// After each input: the file was taken exactly when it is what a save writes (the chunk's whole size and
// header, checked here against the literal texts); a refused file changed nothing and gave a reason; a taken
// preset bank replaced the 128 programs and nothing else, a taken preset the current slot and the edit
// buffer. The processor is built once; what a taken file changed is put back from a copy.

#include "library/PresetFile.h"
#include "model/Bank_Program.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

struct Harness
{
    Harness()
    {
        ProcessorHostFacts facts;
        facts.mainDisplayUsableWidth = [] { return 1440; };
        facts.hostIsLogic = [] { return false; };
        processor = std::make_unique<TesselAudioProcessor> (facts);

        auto& bank = *processor->midiState.workingBank;

        // Programs that differ from one another, so that a load into the wrong slot shows.
        for (int p = 0; p < Bank_Program::numPrograms; ++p)
            bank.setProgramName (p, "Slot " + juce::String (p));

        pristineBank = bank.bank;
        pristineEditBuffer = bank.editBuffer;
    }

    ~Harness() { processor.reset(); }

    juce::ScopedJuceInitialiser_GUI juce;
    tessel::test::TempHome home;
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    std::unique_ptr<TesselAudioProcessor> processor;
    juce::Array<juce::uint8> pristineBank, pristineEditBuffer;
    juce::Array<juce::uint64> events;
};

Harness& harness()
{
    static Harness h;
    return h;
}

bool isWhole (const std::vector<juce::uint8>& file, const char* header, size_t wholeSize)
{
    const auto headerSize = std::strlen (header);
    return file.size() == wholeSize && std::memcmp (file.data(), header, headerSize) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& h = harness();
    auto& state = h.processor->midiState;
    auto& bank = *state.workingBank;

    const bool preset = (data[0] & 1) != 0;
    const int current = data[0] >> 1;
    state.hostProgram = current;

    // The file in storage of exactly its own size, so that any read past it is caught.
    const std::vector<juce::uint8> file (data + 1, data + size);
    const auto kind = preset ? PresetFile::Kind::preset : PresetFile::Kind::presetBank;
    const auto outcome = PresetFile::loadBytes (*h.processor, kind, file.empty() ? nullptr : file.data(), file.size());

    const bool whole = preset ? isWhole (file, "DiradPluginSettingsVersion100", 285)
                              : isWhole (file, "DiradPluginBankVersion100", 33050);
    check (outcome.loaded == whole);
    check (outcome.reason.isEmpty() == whole);
    check (bank.bank.size() == Bank_Program::bankSize && bank.editBuffer.size() == ProgramRecord::size);
    check (state.hostProgram.load() == current);

    if (! whole)
    {
        check (std::memcmp (bank.bank.begin(), h.pristineBank.begin(), (size_t) Bank_Program::bankSize) == 0);
        check (std::memcmp (bank.editBuffer.begin(), h.pristineEditBuffer.begin(), ProgramRecord::size) == 0);
        return 0;
    }

    const auto* programs = bank.bank.begin();

    if (preset)
    {
        const auto* program = file.data() + 29;
        const auto slot = (size_t) current * ProgramRecord::size;

        check (std::memcmp (programs + slot, program, ProgramRecord::size) == 0);
        check (std::memcmp (bank.editBuffer.begin(), program, ProgramRecord::size) == 0);
        check (std::memcmp (programs, h.pristineBank.begin(), slot) == 0);
        check (std::memcmp (programs + slot + ProgramRecord::size, h.pristineBank.begin() + slot + ProgramRecord::size,
                            (size_t) Bank_Program::bankSize - slot - ProgramRecord::size) == 0);

        std::memcpy (bank.bank.getRawDataPointer() + slot, h.pristineBank.begin() + slot, ProgramRecord::size);
        std::memcpy (bank.editBuffer.getRawDataPointer(), h.pristineEditBuffer.begin(), ProgramRecord::size);
        state.takeStateEvents (h.events); // the editor would take the reload notice
        h.events.clearQuick();
    }
    else
    {
        check (std::memcmp (programs, file.data() + 25, (size_t) Bank_Program::bankSize) == 0);
        check (std::memcmp (bank.editBuffer.begin(), h.pristineEditBuffer.begin(), ProgramRecord::size) == 0);
        std::memcpy (bank.bank.getRawDataPointer(), h.pristineBank.begin(), (size_t) Bank_Program::bankSize);
    }

    return 0;
}
