// Arbitrary bytes taken as one received SysEx message: the dump and global-dump parsers and the dump loader
// must read nothing past the message, write nothing past the global block, and keep the packed form lossless.

#include <cstdlib>

#include "model/DRD_Program.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto length = (int) juce::jmin (size, (size_t) 1 << 20);
    const auto* bytes = static_cast<const juce::uint8*> (data);

    const auto parsed = DiradSysex::parse (bytes, length);
    const auto record = DiradSysex::recordOf (parsed);

    if ((parsed.kind == DiradSysex::Kind::programDump || parsed.kind == DiradSysex::Kind::editBufferDump)
        != (parsed.packed != nullptr))
        std::abort();

    std::array<juce::uint8, 100> block {};
    const auto written = DiradSysex::decodeGlobalDump (bytes, length, block.data(), (int) block.size());
    const auto values = DiradSysex::decodeGlobalDumpValues (bytes, length);

    if (written != juce::jmin ((int) values.size(), (int) block.size()))
        std::abort();

    for (int i = 0; i < written; ++i)
        if (block[(size_t) i] != (juce::uint8) values[(size_t) i])
            std::abort();

    DRD_Program program;
    const auto loaded = program.loadFromSysex (bytes, length);

    if (loaded != (length == 300 || length == 298 || length == 256))
        std::abort();

    if (loaded && program.data.size() != ProgramRecord::size)
        std::abort();

    if (parsed.packed != nullptr && program.getRecord() != record)
        std::abort();

    // Any 256 bytes pack into seven-bit bytes and unpack to themselves.
    const auto anyRecord = ProgramRecord::fromBytes (bytes, length);
    const auto packed = PackedProgram::pack (anyRecord);

    for (auto b : packed.bytes)
        if (b >= 0x80)
            std::abort();

    if (packed.unpack() != anyRecord)
        std::abort();

    (void) ProgramRecord::readName (bytes, length, 0);
    return 0;
}
