/*
 * Holds a bank's programs and edit buffer in arrays that the caller's lock guards, and mirrors
 * each into atomic byte arrays for readers that do not take the lock. Each write of the bank ends
 * by refreshing the touched range of bankCopy, and each write of the edit buffer also stores into
 * editBufferCopy. showProgramAsEditBuffer and showEditBufferByte set only that mirror. Loading
 * either replaces the whole array or goes through setProgramData. User banks start from a factory
 * bank and take each program the file holds whole.
 */
#include "model/Bank_Program.h"

#include <cstring>

#include "model/DRD_Program.h"
#include "model/DiradSysex.h"
#include "model/FactoryBankData.h"

Bank_Program::Bank_Program (const juce::String& bankName)
    : name (bankName)
{
}

Bank_Program::~Bank_Program() = default;

juce::uint8 Bank_Program::bankByte (int position) const noexcept
{
    // Positions past the bank's end read as 0, so a short or empty bank still gives whole,
    // zero-filled records.
    return juce::isPositiveAndBelow (position, bank.size()) ? bank.getUnchecked (position) : (juce::uint8) 0;
}

void Bank_Program::initWithDefaultProgram()
{
    const DRD_Program defaultProgram;
    const auto record = defaultProgram.getRecord();

    setEditBuffer (record.bytes.data(), ProgramRecord::size);

    bank.clearQuick();
    // Room for all 32,768 bytes is reserved once, so the 128 appends below do not reallocate.
    bank.ensureStorageAllocated (bankSize);

    for (int i = 0; i < numPrograms; ++i)
        bank.addArray (record.bytes.data(), ProgramRecord::size);

    refreshBankCopy (0, bankSize);
}

void Bank_Program::refreshBankCopy (int start, int count) noexcept
{
    // The range is clamped to the 128 programs, and positions past the bank's end are stored as 0,
    // just as bankByte reads them.
    for (int position = juce::jmax (0, start); position < juce::jmin (bankSize, start + count); ++position)
        bankCopy[(size_t) position].store (bankByte (position), std::memory_order_relaxed);
}

juce::uint8 Bank_Program::programByteNow (int program, int index) const noexcept
{
    if (! isProgramIndex (program) || ! juce::isPositiveAndBelow (index, ProgramRecord::size))
        return 0;

    // Program p's byte i sits at 256 p + i, as in the bank; for example, program 2's byte 184 is
    // position 696.
    return bankCopy[(size_t) (program * ProgramRecord::size + index)].load (std::memory_order_relaxed);
}

void Bank_Program::showProgramAsEditBuffer (const Bank_Program& source, int program) noexcept
{
    for (int i = 0; i < ProgramRecord::size; ++i)
        editBufferCopy[(size_t) i].store (source.programByteNow (program, i), std::memory_order_relaxed);
}

void Bank_Program::showEditBufferByte (int index, juce::uint8 value) noexcept
{
    if (juce::isPositiveAndBelow (index, ProgramRecord::size))
        editBufferCopy[(size_t) index].store (value, std::memory_order_relaxed);
}

void Bank_Program::setEditBuffer (const juce::uint8* bytes, int numBytes)
{
    // fromBytes gives a full 256-byte record, so the loop below always has every byte to copy.
    const auto record = ProgramRecord::fromBytes (bytes, numBytes);

    // Resized in place: the working bank's edit buffer is written on the MIDI and audio threads, where
    // it must not allocate once it has its 256 bytes.
    editBuffer.resize (ProgramRecord::size);

    for (int i = 0; i < ProgramRecord::size; ++i)
    {
        editBuffer.setUnchecked (i, record.bytes[(size_t) i]);
        editBufferCopy[(size_t) i].store (record.bytes[(size_t) i], std::memory_order_relaxed);
    }
}

void Bank_Program::setEditBuffer (const juce::Array<juce::uint8>& bytes)
{
    setEditBuffer (bytes.begin(), bytes.size());
}

void Bank_Program::setEditBufferByte (int index, juce::uint8 value)
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::size))
        return;

    // An edit buffer that was never set is empty; it grows to 256 bytes once, so any single byte
    // can then be written by its index.
    if (editBuffer.size() < ProgramRecord::size)
        editBuffer.resize (ProgramRecord::size);

    editBuffer.setUnchecked (index, value);
    editBufferCopy[(size_t) index].store (value, std::memory_order_relaxed);
}

ProgramRecord Bank_Program::getEditBufferRecord() const noexcept
{
    return ProgramRecord::fromArray (editBuffer);
}

juce::String Bank_Program::getEditBufferName() const
{
    return ProgramRecord::readName (editBuffer.begin(), editBuffer.size());
}

ProgramRecord Bank_Program::programAt (int index) const noexcept
{
    ProgramRecord record;

    if (isProgramIndex (index))
        for (int i = 0; i < ProgramRecord::size; ++i)
            record.bytes[(size_t) i] = bankByte (index * ProgramRecord::size + i);

    return record;
}

juce::String Bank_Program::programNameAt (int index) const
{
    if (! isProgramIndex (index))
        return {};

    // The name is read from the bank itself, from the program's first byte, with the bank's size
    // as the limit.
    return ProgramRecord::readName (bank.begin(), bank.size(), index * ProgramRecord::size);
}

void Bank_Program::setProgramCategory (int index, int category)
{
    if (isProgramIndex (index))
    {
        ProgramRecord::writeByte (bank, index * ProgramRecord::size + ProgramRecord::categoryByte,
                                  (juce::uint8) category);
        refreshBankCopy (index * ProgramRecord::size, ProgramRecord::size);
    }
}

void Bank_Program::setProgramName (int index, const juce::String& programName)
{
    if (isProgramIndex (index))
    {
        ProgramRecord::writeName (bank, index * ProgramRecord::size, programName);
        refreshBankCopy (index * ProgramRecord::size, ProgramRecord::size);
    }
}

void Bank_Program::setProgramData (int index, const juce::uint8* bytes, int numBytes)
{
    if (! isProgramIndex (index) || bytes == nullptr || numBytes <= 0)
        return;

    const int start = index * ProgramRecord::size;
    // The count stops at the end of program 127: index 127 with 300 bytes gives start 32,512 and
    // count 256, so the last 44 bytes are dropped.
    const int count = juce::jmin (numBytes, bankSize - start);

    // Inside the bank the bytes are copied at once; past its end each one is appended in turn.
    if (start + count <= bank.size())
        std::memcpy (bank.getRawDataPointer() + start, bytes, (size_t) count);
    else
        for (int k = 0; k < count; ++k)
            ProgramRecord::writeByte (bank, start + k, bytes[k]);

    // Bytes appended past the end may have filled a gap before start with zeros, which read as 0 anyway.
    refreshBankCopy (start, count);
}

void Bank_Program::setProgramData (int index, const juce::Array<juce::uint8>& bytes)
{
    setProgramData (index, bytes.begin(), bytes.size());
}

void Bank_Program::setProgramDataFromBlock (int index, const juce::MemoryBlock& block)
{
    setProgramData (index, static_cast<const juce::uint8*> (block.getData()),
                    (int) juce::jmin (block.getSize(), (size_t) bankSize));
}

ProgramRecord Bank_Program::commitEditBuffer (int index)
{
    const auto record = getEditBufferRecord();
    // An index outside 0-127 leaves the bank alone, but the edit buffer's record is still
    // returned.
    setProgramData (index, record.bytes.data(), ProgramRecord::size);
    return record;
}

void Bank_Program::loadSysexBank (const juce::uint8* fileData, size_t numBytes)
{
    if (fileData == nullptr || numBytes < (size_t) programDumpLength)
        return;

    // Any 300 bytes are taken as a program dump: only a slice's position decides its slot.
    DRD_Program parser;
    const auto parseSlice = [&] (int slice)
    {
        parser.loadFromSysex (fileData + (size_t) slice * programDumpLength, programDumpLength);
        return parser.getRecord();
    };

    // 128 dumps are 38,400 bytes, and up to 299 bytes more still count as a full bank; only the
    // first 128 slices are parsed, so the bank ends exactly 32,768 bytes long.
    if (numBytes >= (size_t) fullSysexBankMin && numBytes <= (size_t) fullSysexBankMax)
    {
        bank.clearQuick();

        for (int i = 0; i < numPrograms; ++i)
            bank.addArray (parseSlice (i).bytes.data(), ProgramRecord::size);

        refreshBankCopy (0, bankSize);
        return;
    }

    // A bank holds 128 programs: dumps past the 128th are not read, so the bank (and with it the
    // user-bank file) keeps its size.
    const int slices = (int) juce::jmin (numBytes / (size_t) programDumpLength, (size_t) numPrograms);

    for (int k = 0; k < slices; ++k)
        setProgramData (k, parseSlice (k).bytes.data(), ProgramRecord::size);
}

void Bank_Program::loadSysexBank (const juce::MemoryBlock& fileData)
{
    loadSysexBank (static_cast<const juce::uint8*> (fileData.getData()), fileData.getSize());
}

void Bank_Program::loadFactoryBank (int factoryBank)
{
    if (! juce::isPositiveAndBelow (factoryBank, FactoryBankData::numBanks))
        return;

    if (const auto* data = FactoryBankData::getBank (factoryBank))
    {
        bank.clearQuick();
        // Exactly 32,768 bytes are copied, so the bank is full afterwards.
        bank.addArray (data, bankSize);
        refreshBankCopy (0, bankSize);
    }
    else
    {
        // Only a broken build embeds no factory data; the default programs still give a usable bank.
        initWithDefaultProgram();
    }
}

void Bank_Program::loadUserBank (int userBank, const juce::uint8* fileData, size_t numBytes)
{
    if (! juce::isPositiveAndBelow (userBank, numUserBanks))
        return;

    loadFactoryBank (factoryBankForUserBank (userBank));

    if (fileData == nullptr)
        return;

    // Bank b's first byte in the file: 14 for U1, 32,782 for U2.
    const size_t start = (size_t) userBankFileHeaderLength + (size_t) userBank * bankSize;

    for (int p = 0; p < numPrograms; ++p)
    {
        const size_t offset = start + (size_t) p * ProgramRecord::size;

        // The first program not held whole ends the loop: with 1,001 bytes and bank 0, programs
        // 0-2 load (up to byte 782), and program 3, which needs bytes up to 1,038, stays factory.
        if (offset + ProgramRecord::size > numBytes)
            break;

        setProgramData (p, fileData + offset, ProgramRecord::size);
    }
}

void Bank_Program::loadUserBank (int userBank, const juce::MemoryBlock& fileData)
{
    loadUserBank (userBank, static_cast<const juce::uint8*> (fileData.getData()), fileData.getSize());
}
