/*
 * Checks how the processor saves and restores state. The bank chunk holds a 25-byte header, 128
 * program records of 256 bytes, a current-program record and an index byte. The preset chunk holds
 * a 29-byte header followed by one record. Saving commits the edit buffer into the current program
 * after the records are written. Restoring needs only the header and the programs, and ignores the
 * header's content. Tests build chunks from a second processor or by hand and compare them record
 * by record through recordAt and byteAt.
 */
#include "ProcessorFixture.h"

#include "processor/PluginBankChunk.h"
#include "processor/PluginSettingsChunk.h"

using namespace tessel::test;

namespace
{
// Reads one 256-byte record at offset. The caller must keep offset plus 256 inside the chunk.
ProgramRecord recordAt (const juce::MemoryBlock& chunk, int offset)
{
    return ProgramRecord::fromBytes (static_cast<const juce::uint8*> (chunk.getData()) + offset, ProgramRecord::size);
}

juce::uint8 byteAt (const juce::MemoryBlock& chunk, int offset)
{
    // Reads the raw byte with no bounds check.
    return static_cast<const juce::uint8*> (chunk.getData())[offset];
}

/** Gives every program of the working bank a name and bytes of its own. */
void makeProgramsDistinct (Bank_Program& bank, int seed)
{
    for (int p = 0; p < 128; ++p)
    {
        auto record = bank.programAt (p);
        // Byte 20 follows program and seed modulo 165, byte 150 follows the seed, and the name
        // carries both. No two programs of one bank, or of two seeds, compare equal.
        record.bytes[20] = (juce::uint8) ((p + seed) % 165);
        record.bytes[150] = (juce::uint8) (seed & 127);
        record.setName ("Prog " + juce::String (p) + " s" + juce::String (seed));
        bank.setProgramData (p, record.bytes.data(), ProgramRecord::size);
    }
}
} // namespace

TEST_F (ProcessorWithSynth, BankChunkWhileNoProgramIsSelectedCarriesTheEditBuffer)
{
    auto& bank = *processor->midiState.workingBank;
    const auto storedProgram0 = bank.programAt (0);
    // hostProgram is still -1 here, so the edit buffer belongs to no selected program.
    processor->midiState.setEditBufferByte (20, 99);
    const auto edited = bank.getEditBufferRecord();
    ASSERT_NE (edited, storedProgram0);

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    ASSERT_EQ ((int) chunk.getSize(), PluginBankChunk::chunkSize);
    // The header is 25 bytes, so program 0 starts at offset 25.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()), 25), "DiradPluginBankVersion100");
    EXPECT_EQ (recordAt (chunk, 25), storedProgram0);          // the programs were written before the commit
    // With no program selected, the current block holds the edited buffer and the index byte reads
    // 0.
    EXPECT_EQ (recordAt (chunk, PluginBankChunk::currentProgramOffset), edited);
    EXPECT_EQ (byteAt (chunk, PluginBankChunk::indexOffset), 0);

    EXPECT_EQ (processor->midiState.hostProgram.load(), 0);
    EXPECT_EQ (bank.programAt (0), edited);                     // and stored as program 0 afterwards
}

TEST_F (ProcessorWithSynth, BankChunkCarriesTheStoredProgramAndThePresetTheEditedOne)
{
    auto& bank = *processor->midiState.workingBank;
    makeProgramsDistinct (bank, 1);
    processor->setCurrentProgram (5);
    const auto stored5 = bank.programAt (5);
    processor->midiState.setEditBufferByte (21, 111);
    const auto edited = bank.getEditBufferRecord();

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    // When a program is selected, the bank chunk's current block holds the stored program 5, not
    // the edit, and program 5 is left unchanged.
    EXPECT_EQ (recordAt (chunk, PluginBankChunk::currentProgramOffset), stored5);
    EXPECT_EQ (byteAt (chunk, PluginBankChunk::indexOffset), 5);
    EXPECT_EQ (bank.programAt (5), stored5);

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (recordAt (chunk, 25 + 256 * p), bank.programAt (p)) << p;

    juce::MemoryBlock preset;
    processor->getCurrentProgramStateInformation (preset);
    ASSERT_EQ ((int) preset.getSize(), PluginSettingsChunk::chunkSize);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (preset.getData()), 29), "DiradPluginSettingsVersion100");
    // The preset chunk carries the edit at offset 29. Saving it commits the edit into program 5.
    EXPECT_EQ (recordAt (preset, 29), edited);
    EXPECT_EQ (bank.programAt (5), edited);
}

TEST_F (ProcessorWithSynth, RestoringAStateReplacesAllProgramsAndNothingElse)
{
    TesselAudioProcessor other (hostFactsWithDisplayWidth (1440));
    makeProgramsDistinct (*other.midiState.workingBank, 7);
    // The bank is copied first because saving may overwrite program 0 with the edit buffer.
    const auto otherPrograms = other.midiState.workingBank->bank; // saving may store the edit buffer as program 0
    juce::MemoryBlock saved;
    other.getStateInformation (saved);

    processor->setCurrentProgram (9);
    processor->midiState.setEditBufferByte (30, 3);
    const auto editBuffer = processor->midiState.workingBank->getEditBufferRecord();
    takeEvents();

    // Restoring replaces all 128 programs but keeps the selection and the edit buffer, and sends
    // nothing.
    processor->setStateInformation (saved.getData(), (int) saved.getSize());

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (processor->midiState.workingBank->programAt (p),
                   ProgramRecord::fromBytes (otherPrograms.getRawDataPointer() + 256 * p, 256)) << p;

    EXPECT_EQ (processor->getProgramName (3), "Prog 3 s7       ");
    EXPECT_EQ (processor->getCurrentProgram(), 9);
    EXPECT_EQ (processor->midiState.workingBank->getEditBufferRecord(), editBuffer);
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_TRUE (receivesNothingWithin (100));
}

TEST_F (ProcessorWithSynth, AnyHeaderIsAcceptedButAShortChunkChangesNothing)
{
    TesselAudioProcessor other (hostFactsWithDisplayWidth (1440));
    makeProgramsDistinct (*other.midiState.workingBank, 3);
    const auto otherPrograms = other.midiState.workingBank->bank;
    juce::MemoryBlock saved;
    other.getStateInformation (saved);

    const auto before = processor->midiState.workingBank->bank;

    // Each size below readableSize, including 0 and one byte short, leaves the bank unchanged.
    for (int size : { 0, 1, 25, 26, 1000, PluginBankChunk::readableSize - 1 })
    {
        processor->setStateInformation (saved.getData(), size);
        ASSERT_EQ (processor->midiState.workingBank->bank, before) << size;
    }

    // A null pointer is ignored even with a large size.
    processor->setStateInformation (nullptr, 40000);
    ASSERT_EQ (processor->midiState.workingBank->bank, before);

    juce::MemoryBlock foreign (saved);
    // The header is overwritten with 0xee bytes to show that its content is not checked.
    for (int i = 0; i < 25; ++i)
        foreign[i] = (char) 0xee;

    // Only the header and the programs are needed: the current block and the index are not read.
    processor->setStateInformation (foreign.getData(), PluginBankChunk::readableSize);
    EXPECT_EQ (processor->midiState.workingBank->bank, otherPrograms);
}

TEST_F (ProcessorWithSynth, PresetChunkReplacesTheCurrentProgramAndTheEditBuffer)
{
    processor->setCurrentProgram (4);
    takeEvents();

    auto record = processor->midiState.workingBank->programAt (4);
    record.bytes[20] = 42;
    record.setName ("From the library");

    // What the library builds: the settings header, then the 256 program bytes.
    juce::MemoryBlock chunk;
    // An empty-free header plus the 256 record bytes must add up to exactly chunkSize.
    TesselAudioProcessor::appendStringToBlock (TesselAudioProcessor::buildSettingsHeader(), chunk);
    chunk.append (record.bytes.data(), record.bytes.size());
    ASSERT_EQ ((int) chunk.getSize(), PluginSettingsChunk::chunkSize);

    // Loading a preset writes both program 4 and the edit buffer, and raises one event of type 33.
    processor->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (processor->midiState.workingBank->programAt (4), record);
    EXPECT_EQ (processor->midiState.workingBank->getEditBufferRecord(), record);
    EXPECT_EQ (processor->getProgramName (4), "From the library");
    EXPECT_EQ (typesOf (takeEvents()), (std::vector<juce::uint32> { 33 }));
    EXPECT_TRUE (receivesNothingWithin (100));

    // A chunk one byte short, or none at all, changes nothing.
    auto other = record;
    other.bytes[20] = 7;
    juce::MemoryBlock shortChunk (chunk);
    // The short chunk carries a different byte 20, so accepting it by mistake would show in
    // program 4.
    shortChunk.copyFrom (other.bytes.data(), PluginSettingsChunk::programOffset, ProgramRecord::size);
    processor->setCurrentProgramStateInformation (shortChunk.getData(), PluginSettingsChunk::chunkSize - 1);
    processor->setCurrentProgramStateInformation (nullptr, PluginSettingsChunk::chunkSize);
    EXPECT_EQ (processor->midiState.workingBank->programAt (4), record);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (ProcessorWithSynth, PresetChunkWhileNoProgramIsSelectedGoesToProgramZero)
{
    // The chunk is zero-filled apart from byte 20 of its record, at 29 + 20 = 49.
    juce::MemoryBlock chunk (PluginSettingsChunk::chunkSize, true);
    chunk[29 + 20] = 5;

    processor->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    // With nothing selected, the preset selects program 0 and stores itself there.
    EXPECT_EQ (processor->midiState.hostProgram.load(), 0);
    EXPECT_EQ (processor->midiState.workingBank->programAt (0).bytes[20], 5);
    EXPECT_EQ (processor->midiState.workingBank->editBuffer[20], 5);
}

TEST (TesselAudioProcessorChunks, HeaderBuilders)
{
    EXPECT_EQ (TesselAudioProcessor::buildBankHeader(), "DiradPluginBankVersion100");
    EXPECT_EQ (TesselAudioProcessor::buildSettingsHeader(), "DiradPluginSettingsVersion100");

    juce::MemoryBlock block;
    // An empty string appends nothing.
    TesselAudioProcessor::appendStringToBlock ({}, block);
    EXPECT_EQ (block.getSize(), 0u);
    TesselAudioProcessor::appendStringToBlock ("Ab", block);
    EXPECT_EQ (block.toString(), "Ab");
}
