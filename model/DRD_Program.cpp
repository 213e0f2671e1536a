/*
 * Holds one program's record in data and its name, and moves the record between dump messages,
 * packed bytes and raw bytes through DiradSysex and PackedProgram. Every path that replaces the
 * record ends in setData, which clips to 256 bytes. loadFromSysex then rereads name from the
 * record, while unpackSysexData leaves name as it was. setName keeps name and record bytes 184-199
 * in step.
 */
#include "model/DRD_Program.h"

#include "model/DefaultProgramDump.h"

DRD_Program::DRD_Program()
{
    // The 298-byte default takes loadFromSysex's edit-buffer branch. The rename that follows also
    // overwrites the stored name inside data.
    const auto& dump = DefaultProgramDump::get();
    loadFromSysex (dump.data(), (int) dump.size());
    setName ("Untitled ");
}

DRD_Program::~DRD_Program() = default;

bool DRD_Program::loadFromSysex (const juce::uint8* bytes, int length)
{
    // Only the length picks the branch. For example, 300 unpacks from offset 6, while 299 gives
    // nullopt, so data and name stay unchanged.
    const auto record = DiradSysex::recordOfDump (bytes, length);

    if (! record)
        return false;

    setRecord (*record);
    readName();
    return true;
}

void DRD_Program::unpackSysexData (const PackedProgram& packed)
{
    // name is not reread here, so call readName afterwards if the record's name matters.
    setRecord (packed.unpack());
}

void DRD_Program::unpackSysexData (const juce::uint8* packed, int numBytes)
{
    unpackSysexData (PackedProgram::fromBytes (packed, numBytes));
}

PackedProgram DRD_Program::packSysexData (const juce::uint8* record, int numBytes) noexcept
{
    return PackedProgram::pack (record, numBytes);
}

PackedProgram DRD_Program::packSysexData (const juce::Array<juce::uint8>& record) noexcept
{
    return PackedProgram::pack (record.begin(), record.size());
}

EditBufferDumpMessage DRD_Program::buildEditBufferDump (const juce::uint8* record, int numBytes) noexcept
{
    return DiradSysex::buildEditBufferDump (record, numBytes);
}

EditBufferDumpMessage DRD_Program::buildEditBufferDump (const juce::Array<juce::uint8>& record) noexcept
{
    return DiradSysex::buildEditBufferDump (record.begin(), record.size());
}

ProgramDumpMessage DRD_Program::buildProgramDump (int bank, int program, const juce::Array<juce::uint8>& record) noexcept
{
    return DiradSysex::buildProgramDump (bank, program, record.begin(), record.size());
}

void DRD_Program::setName (const juce::String& text)
{
    // The text is fitted first so that name and the record bytes hold exactly the same 16
    // characters.
    name = ProgramRecord::fitName (text);
    ProgramRecord::writeName (data, 0, name);
}

juce::String DRD_Program::readName()
{
    name = ProgramRecord::readName (data.begin(), data.size());
    return name;
}

void DRD_Program::setData (const juce::uint8* bytes, int numBytes)
{
    // Built aside first: the bytes may be this program's own.
    juce::Array<juce::uint8> replacement;

    // A null pointer or a count of zero or less leaves replacement empty, so data ends up empty. A
    // 300-byte input keeps bytes 0-255 only.
    if (bytes != nullptr && numBytes > 0)
        replacement.addArray (bytes, juce::jmin (numBytes, ProgramRecord::size));

    // After the swap the old bytes sit in replacement and are freed when it goes out of scope,
    // after the new record is in place.
    data.swapWith (replacement);
}

void DRD_Program::setData (const juce::Array<juce::uint8>& bytes)
{
    setData (bytes.begin(), bytes.size());
}

void DRD_Program::setDataFromBlock (const juce::MemoryBlock& block)
{
    // Unlike setData, this does not clip: a 257-byte block is ignored entirely.
    if (block.getSize() == (size_t) ProgramRecord::size)
        setData (static_cast<const juce::uint8*> (block.getData()), ProgramRecord::size);
}

void DRD_Program::setRecord (const ProgramRecord& record)
{
    setData (record.bytes.data(), ProgramRecord::size);
}
