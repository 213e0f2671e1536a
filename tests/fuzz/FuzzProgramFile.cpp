// Arbitrary bytes read as a single-program file (".m_p" or ".syx"), as a user may pick any file in the
// "Load Single Dirad Program" dialog.
//
// After each input: a program was taken exactly when the file has at least 10 bytes and the message from its
// first F0 to the first F7 after it is 300, 298 or 256 bytes long, whatever lies inside; then it is the
// program that message carries (decoded here on its own: the packed program at offset 6 or 4, or the 256
// bytes themselves), and it survives a save and a read back; otherwise a reason was given.

#include "model/DiradSysex.h"
#include "model/SysexFileReader.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

/** The record packed at the given bytes: each group of seven bytes follows the byte of their top bits, and a
    data byte with its own top bit set is counted up by the group's bit, as it came. */
ProgramRecord unpacked (const juce::uint8* packed)
{
    ProgramRecord record;

    for (int group = 0, i = 0; group < 37; ++group)
    {
        const auto* g = packed + group * 8;

        for (int k = 0; k < 7 && i < 256; ++k, ++i)
            record.bytes[(size_t) i] = (juce::uint8) (g[1 + k] + (((g[0] >> k) & 1) << 7));
    }

    return record;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The file in storage of exactly its own size, so that any read past it is caught.
    const std::vector<juce::uint8> file (data, data + size);
    const auto read = SysexFileReader::readProgram (file.empty() ? nullptr : file.data(), file.size());

    const auto f0 = std::find (file.begin(), file.end(), (juce::uint8) 0xf0);
    const auto f7 = f0 == file.end() ? file.end() : std::find (f0 + 1, file.end(), (juce::uint8) 0xf7);
    const auto length = f7 == file.end() ? 0 : (size_t) (f7 - f0) + 1;
    const bool program = size >= 10 && (length == 300 || length == 298 || length == 256);

    check (read.loaded == program);
    check (read.reason.isEmpty() == read.loaded);

    if (! read.loaded)
        return 0;

    const auto* message = file.data() + (f0 - file.begin());
    const auto expected = length == 256 ? ProgramRecord::fromBytes (message, 256)
                                        : unpacked (message + (length == 300 ? 6 : 4));
    check (expected == read.record);

    // What a program save writes from it reads back as the same program.
    const auto saved = DiradSysex::buildEditBufferDump (read.record.bytes.data(), ProgramRecord::size);
    const auto again = SysexFileReader::readProgram (saved.data(), saved.size());
    check (again.loaded && again.record == read.record);
    return 0;
}
