#pragma once

#include <juce_core/juce_core.h>

class TesselAudioProcessor;

/**
    Preset bank files (".fxb") and preset files (".fxp"): the processor's two state chunks byte for byte.
    A save writes what the processor's chunk writer produces; a load hands the file's bytes unchanged to
    the chunk reader, the header not compared.

    A load takes only a regular file holding at least a whole chunk as a save writes it (33,050 bytes for
    a preset bank, 285 for a preset): a shorter file is a damaged one and is refused with nothing changed.
    Reads are size-capped; saves replace the file atomically, so a failed save leaves the old file.

    Threads: message thread (the processor's chunk operations take the controller state's lock).
*/
class PresetFile
{
public:
    enum class Kind
    {
        presetBank,   ///< ".fxb": the 128 programs of the working bank
        preset        ///< ".fxp": the current program
    };

    enum class LoadResult
    {
        loaded,
        notAFile,     ///< no path, missing, a folder or a special file: ignored
        refused       ///< shorter than a whole chunk, or too big to be one: nothing changed
    };

    /** The size of a whole file of the kind. */
    static int wholeSize (Kind kind) noexcept;

    /** The largest file a load reads. */
    static constexpr size_t maxFileSize = 1024 * 1024;

    /** Loads the file into the processor: a preset bank replaces the working bank's 128 programs (the
        current program index and the edit buffer stay); a preset replaces the current program's slot and
        the edit buffer. */
    static LoadResult load (TesselAudioProcessor& processor, Kind kind, const juce::File& file);

    /** Replaces the file with the processor's chunk of the kind (a preset first stores the edit buffer
        into the current program's slot). True when the file now holds the whole chunk. */
    static bool save (TesselAudioProcessor& processor, Kind kind, const juce::File& file);

private:
    PresetFile() = delete;
};
