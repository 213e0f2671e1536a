/*
 * Builds the built-in default program once. The table becomes a ProgramRecord, the stored name is
 * written into it, and that record is packed into a 298-byte edit-buffer dump whose device byte is
 * then replaced. storedRecord and get each keep a function-local static. get calls storedRecord,
 * so the record is always built before the dump, and both are only read afterwards. Both accessors
 * return references to these statics, which live until the program exits.
 */
#include "model/DefaultProgramDump.h"

const char* const DefaultProgramDump::storedName = "Tessel Basic";

namespace
{
// The default program, 16 bytes a row. Bytes 184-199 (the name) are written from storedName below.
constexpr juce::uint8 defaultRecordBytes[ProgramRecord::size] = {
    24, 49, 1,   0, 1,   0, 24,  51, 1,   0, 1,   0, 0,   0, 2,   4,     //   0-15
    64, 0,  0,   0, 148, 0, 0,   0,  1,   127, 0, 0, 0,   0, 0,   0,     //  16-31
    0,  127, 0,  0, 0,   0, 64,  64, 0,   120, 80, 0, 0,  0, 0,   80,    //  32-47
    0,  0,  0,   0, 80,  0, 0,   0,  0,   80, 0,  0, 0,   0, 0,   127,   //  48-63
    0,  0,  0,   0, 0,   0, 0,   0,  127, 0,  0,  127, 0, 0, 127, 0,    //  64-79
    0,  127, 0,  127, 0, 127, 0, 127, 0,  127, 0, 127, 0,  0, 0,   0,     //  80-95
    60, 100, 0,  60, 0,  120, 2, 0,  0,   0,  0,  1, 2,   9, 0,   5,     //  96-111
    11, 44, 23,  0, 0,   0, 0,   0,  0,   0,  0,  0, 0,   0, 0,   0,     // 112-127
    0,  0,  0,   0, 0,   0, 0,   0,  0,   0,  0,  0, 0,   0, 0,   0,     // 128-143
    0,  0,  0,   0, 0,   0, 0,   0,  0,   0,  0,  0, 0,   0, 0,   0,     // 144-159
    0,  0,  0,   0, 0,   0, 0,   0,  0,   0,  0,  0, 0,   0, 0,   0,     // 160-175
    0,  0,  0,   0, 0,   0, 0,   0,                                      // 176-183
    32, 32, 32,  32, 32, 32, 32, 32, 32,  32, 32, 32, 32, 32, 32, 32,    // 184-199: the name
    16, 32, 64, 128, 1,  0, 0,   0,  2,   0,  0,  0, 4,   0, 0,   0,     // 200-215
    8,  0,  0,   0, 16,  0, 0,   0,  32,  0,  0,  0, 64,  0, 0,   0,     // 216-231
    128, 0, 0,   0, 0,   1, 0,   0,  0,   2,  0,  0, 0,   4, 0,   0,     // 232-247
    0,  8,  0,   0, 0,   16, 0,  0                                       // 248-255
};

ProgramRecord makeStoredRecord()
{
    // The table holds exactly ProgramRecord::size bytes, so nothing is filled with zeros.
    auto record = ProgramRecord::fromBytes (defaultRecordBytes, ProgramRecord::size);
    // setName overwrites bytes 184-199, so the blanks the table holds there do not survive.
    record.setName (DefaultProgramDump::storedName);
    return record;
}

EditBufferDumpMessage makeDump (const ProgramRecord& record)
{
    // The builder writes deviceId at byte 2. Only that header byte is replaced afterwards, so the
    // packed bytes and the closing F7 stay as built.
    auto dump = DiradSysex::buildEditBufferDump (record.bytes.data(), ProgramRecord::size);
    dump[2] = DefaultProgramDump::storedDeviceByte;
    return dump;
}
} // namespace

const ProgramRecord& DefaultProgramDump::storedRecord() noexcept
{
    // C++ runs a function-local static's initialiser once, even when first calls race on several
    // threads.
    static const ProgramRecord record = makeStoredRecord();
    return record;
}

const EditBufferDumpMessage& DefaultProgramDump::get() noexcept
{
    // storedRecord() is called inside this initialiser, so the record's static exists before the
    // dump is packed from it.
    static const EditBufferDumpMessage dump = makeDump (storedRecord());
    return dump;
}
