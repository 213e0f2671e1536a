// Arbitrary bytes read as a single-program file (".m_p" or ".syx"), as a user may pick any file in the
// "Load Single Dirad Program" dialog.
//
// After each input: a program was taken exactly when the file's first F0 begins a whole dump of ours (checked
// here byte by byte: maker 01, device 29, command 03 and 298 bytes or command 02 and 300 bytes, data bytes
// only, F7 last); then it is the program that dump carries, and it survives a save and a read back; otherwise
// a reason was given.

#include "model/DRD_Program.h"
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

/** Whether the bytes at offset are a whole dump of ours of this command and length. */
bool wholeDumpAt (const std::vector<juce::uint8>& file, size_t offset, juce::uint8 command, size_t length)
{
    if (offset + length > file.size())
        return false;

    const auto* m = file.data() + offset;

    if (m[0] != 0xf0 || m[1] != 0x01 || m[2] != 0x29 || m[3] != command || m[length - 1] != 0xf7)
        return false;

    return std::all_of (m + 1, m + length - 1, [] (juce::uint8 b) { return b < 0x80; });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The file in storage of exactly its own size, so that any read past it is caught.
    const std::vector<juce::uint8> file (data, data + size);
    const auto read = SysexFileReader::readProgram (file.empty() ? nullptr : file.data(), file.size());

    const auto first = std::find (file.begin(), file.end(), (juce::uint8) 0xf0);
    const auto offset = (size_t) (first - file.begin());
    const bool editBuffer = size >= 10 && wholeDumpAt (file, offset, 0x03, 298);
    const bool program = size >= 10 && wholeDumpAt (file, offset, 0x02, 300);

    check (read.loaded == (editBuffer || program));
    check (read.reason.isEmpty() == read.loaded);

    if (! read.loaded)
        return 0;

    // The program the dump carries, as the synthesizer's own dump loader unpacks it.
    DRD_Program expected;
    check (expected.loadFromSysex (file.data() + offset, editBuffer ? 298 : 300));
    check (expected.getRecord() == read.record);

    // What a program save writes from it reads back as the same program.
    const auto saved = DiradSysex::buildEditBufferDump (read.record.bytes.data(), ProgramRecord::size);
    const auto again = SysexFileReader::readProgram (saved.data(), saved.size());
    check (again.loaded && again.record == read.record);
    return 0;
}
