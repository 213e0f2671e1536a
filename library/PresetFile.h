#pragma once

#include <juce_core/juce_core.h>

class TesselAudioProcessor;

/**
    Preset bank files (".fxb") and preset files (".fxp"): the processor's two state chunks byte for byte.
    A save writes what the processor's chunk writer produces; a load hands the file's bytes unchanged to
    the chunk reader.

    A load takes only what a save writes: a regular file of exactly the chunk's size (33,050 bytes for a
    preset bank, 285 for a preset) that begins with the chunk's header ("DiradPluginBank" or
    "DiradPluginSettings", then "Version100"), which names this plug-in's chunks. Anything else is refused
    with nothing changed and the reason given. (The host's own state goes to the processor unchecked; only
    files a user picks are held to this.) Reads are size-capped; saves replace the file atomically, so a
    failed save leaves the old file.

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

    /** What a load did. */
    struct LoadOutcome
    {
        bool loaded = false;
        juce::String reason;   ///< why it was refused, as the end of a sentence ("it is a folder.")
    };

    /** The size of a whole file of the kind. */
    static int wholeSize (Kind kind) noexcept;

    /** The header a file of the kind begins with. */
    static juce::String headerOf (Kind kind);

    /** Why the bytes are not a file of the kind as a save writes it (size, then header), as the end of a
        sentence; empty when they are one. */
    static juce::String check (Kind kind, const void* data, size_t size);

    /** Loads the file into the processor when it is one a save wrote: a preset bank replaces the working
        bank's 128 programs (the current program index and the edit buffer stay); a preset replaces the
        current program's slot and the edit buffer. Anything refused changes nothing. */
    static LoadOutcome load (TesselAudioProcessor& processor, Kind kind, const juce::File& file);

    /** The same for bytes already read: checked, then handed to the processor's chunk reader. */
    static LoadOutcome loadBytes (TesselAudioProcessor& processor, Kind kind, const void* data, size_t size);

    /** Replaces the file with the processor's chunk of the kind (a preset first stores the edit buffer
        into the current program's slot). True when the file now holds the whole chunk. */
    static bool save (TesselAudioProcessor& processor, Kind kind, const juce::File& file);

private:
    PresetFile() = delete;
};
