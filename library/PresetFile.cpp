/*
 * Moves the processor's state chunks between files and the processor. load first needs a regular
 * file of exactly the chunk's size, then reads at most that many bytes. It passes them to
 * loadBytes, which runs check (size, then header) before handing them to the processor's chunk
 * reader. save asks the processor for the chunk of the kind and writes it out. A refusal comes
 * back as a reason string, and the processor is left untouched.
 */
#include "library/PresetFile.h"

#include "library/FileMan.h"
#include "midi/settings/SettingsFolder.h"
#include "processor/ChunkHeader.h"
#include "processor/PluginBankChunk.h"
#include "processor/PluginSettingsChunk.h"
#include "processor/TesselAudioProcessor.h"

#include <cstring>

namespace
{
const char* kindName (PresetFile::Kind kind)
{
    // Names the kind inside refusal sentences.
    return kind == PresetFile::Kind::presetBank ? "a preset bank file" : "a preset file";
}
} // namespace

int PresetFile::wholeSize (Kind kind) noexcept
{
    return kind == Kind::presetBank ? PluginBankChunk::chunkSize : PluginSettingsChunk::chunkSize;
}

juce::String PresetFile::headerOf (Kind kind)
{
    return kind == Kind::presetBank ? ChunkHeader::bankHeader() : ChunkHeader::settingsHeader();
}

juce::String PresetFile::check (Kind kind, const void* data, size_t size)
{
    // Size is tested first. A 1-byte input gives "it is 1 byte long, and a preset file is …", with
    // that kind's whole size.
    if (size != (size_t) wholeSize (kind))
        return "it is " + juce::String ((juce::int64) size) + (size == 1 ? " byte" : " bytes") + " long, and "
             + kindName (kind) + " is " + juce::String (wholeSize (kind)) + ".";

    juce::MemoryBlock header;
    ChunkHeader::appendText (headerOf (kind), header);

    // Compares only the header's own bytes, after the size has already matched; null data is
    // refused here too.
    if (data == nullptr || std::memcmp (data, header.getData(), header.getSize()) != 0)
        return "it does not begin with \"" + headerOf (kind) + "\", the header of " + kindName (kind) + ".";

    return {};
}

PresetFile::LoadOutcome PresetFile::load (TesselAudioProcessor& processor, Kind kind, const juce::File& file)
{
    LoadOutcome outcome;
    outcome.reason = FileMan::whyNotARegularFile (file);

    if (outcome.reason.isNotEmpty())
        return outcome;

    // A file of another size is refused before anything of it is read.
    const auto size = file.getSize();

    if (size != (juce::int64) wholeSize (kind))
    {
        // A negative reported size becomes 0, so the cast to size_t cannot wrap into a huge number
        // in the message.
        outcome.reason = check (kind, nullptr, (size_t) juce::jmax ((juce::int64) 0, size));
        return outcome;
    }

    juce::MemoryBlock bytes;
    // The read is capped at the whole size the file was just found to have.
    outcome.reason = FileMan::readChosenFile (file, bytes, (size_t) wholeSize (kind));

    if (outcome.reason.isNotEmpty())
        return outcome;

    // The bytes are checked again, now for the header as well, before any of them reach the
    // processor.
    return loadBytes (processor, kind, bytes.getData(), bytes.getSize());
}

PresetFile::LoadOutcome PresetFile::loadBytes (TesselAudioProcessor& processor, Kind kind, const void* data, size_t size)
{
    LoadOutcome outcome;
    outcome.reason = check (kind, data, size);

    if (outcome.reason.isNotEmpty())
        return outcome;

    // A bank goes to the whole-state reader, and a preset to the current-program reader.
    if (kind == Kind::presetBank)
        processor.setStateInformation (data, (int) size);
    else
        processor.setCurrentProgramStateInformation (data, (int) size);

    outcome.loaded = true;
    return outcome;
}

bool PresetFile::save (TesselAudioProcessor& processor, Kind kind, const juce::File& file)
{
    juce::MemoryBlock chunk;

    if (kind == Kind::presetBank)
        processor.getStateInformation (chunk);
    else
        processor.getCurrentProgramStateInformation (chunk);

    return writeBlockToFile (chunk, file);
}
