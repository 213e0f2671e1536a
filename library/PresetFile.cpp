#include "library/PresetFile.h"

#include "midi/SettingsFolder.h"
#include "processor/PluginBankChunk.h"
#include "processor/PluginSettingsChunk.h"
#include "processor/TesselAudioProcessor.h"

int PresetFile::wholeSize (Kind kind) noexcept
{
    return kind == Kind::presetBank ? PluginBankChunk::chunkSize : PluginSettingsChunk::chunkSize;
}

PresetFile::LoadResult PresetFile::load (TesselAudioProcessor& processor, Kind kind, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! SettingsFolder::isRegularFile (file))
        return LoadResult::notAFile;

    juce::MemoryBlock bytes;

    // A file too big to read is no file of ours either: nothing is read past the cap.
    if (! SettingsFolder::readWholeFile (file, bytes, maxFileSize))
        return file.getSize() > (juce::int64) maxFileSize ? LoadResult::refused : LoadResult::notAFile;

    if ((int) bytes.getSize() < wholeSize (kind))
        return LoadResult::refused;

    if (kind == Kind::presetBank)
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    else
        processor.setCurrentProgramStateInformation (bytes.getData(), (int) bytes.getSize());

    return LoadResult::loaded;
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
