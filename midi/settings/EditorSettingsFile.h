#pragma once

#include "midi/settings/SettingsFolder.h"

#include <juce_core/juce_core.h>

/**
    The editor-settings file "mphedqvx.dat" in the settings folder: a list of 50 texts, each kept in the
    file as "^|", the text and "|^", one after the other (UTF-8, no byte-order mark).

    This class holds the file's rules: the default list, the splitting of the file text into fields,
    reading with its fall-backs and writing. The list itself lives with the MIDI controller state, which
    reads it once at set-up and writes it whenever an element that must survive changes.

    Threads: any thread; the functions keep no state. The caller guards its list.
*/
class EditorSettingsFile
{
public:
    /** The number of elements the list holds after any reading. */
    static constexpr int numElements = 50;

    /** The elements that have a meaning (all others are kept as read and written back unchanged). */
    enum Element
    {
        settingsVersion = 0,
        checkOuterAttempt = 1,
        checkInnerAttempt = 2,
        editorWidth = 6,
        editorHeight = 7,
        thruHostToSynth = 8,
        latencyMarker = 10,
        firstUserLatency = 11,
        latencyMode = 17,
        seventhUserLatency = 18,
        midiChannel = 42,
        clockOn = 44,
        thruSynthToHost = 47
    };

    /** The text of element latencyMarker once elements 11 to 18 hold latency settings. */
    static constexpr int latencyMarkerValue = 333;

    /** The file's name inside the settings folder. */
    static constexpr const char* fileName = "mphedqvx.dat";

    /** The editor-settings file in the settings folder. */
    static juce::File getFile();

    /** Empties the list and fills it with the defaults: "3.0.0", "-1", "-1", "-1", "100", "0", two
        empty texts, "1", then "0" up to 50 elements. */
    static void setDefaults (juce::StringArray& elements);

    /** The default list (see setDefaults). */
    static juce::StringArray createDefaults();

    /** Splits a file text into its fields. From position i = 0: s is the first "^|" at or after i, e the
        first "|^" at or after i; the scan stops when s is negative or e is 0 or less; otherwise the
        field is the text from s + 2 up to e (empty when e comes first) and the scan goes on from
        e + 1 while that lies inside the text. Fields are not trimmed. Takes one pass over the text, so a
        damaged file of any size is split at once. */
    static juce::StringArray splitFields (const juce::String& text);

    /** What reading the file found. */
    enum class ReadOutcome
    {
        usable,     ///< at least three fields: the list holds them
        damaged,    ///< read, but too short or with fewer than three fields: the list holds the defaults
        unreadable  ///< there but not readable, or far larger than any list written here: the list holds
                    ///< the defaults, and the file is never to be replaced
    };

    /** Reads the file into the list. A missing file (or a folder in its place) is first written with
        the defaults and then read back, without waiting for the folder's lock: when they cannot be
        written now the defaults are the list (usable) and the file stays missing. A text that cannot be read, is shorter than 6 characters or
        gives fewer than 3 fields yields the defaults in the list: the first-run case, in which reading
        does not rewrite the file. Otherwise the list becomes the first 50 fields, filled up with "0" to
        50 elements. */
    static ReadOutcome readFile (juce::StringArray& elements, const juce::File& file = getFile());

    /** readFile, true when the outcome is usable (false: the first-run case). */
    static bool read (juce::StringArray& elements, const juce::File& file = getFile());

    /** The list that a file's bytes give (see readFile): true with the fields when there are at least
        three, false with the defaults otherwise. */
    static bool parse (const juce::MemoryBlock& content, juce::StringArray& elements);

    /** The text of a file's bytes: UTF-8 (a leading byte-order mark dropped), UTF-16 after its byte-order
        mark, or else one character per byte (Windows-1252). Reads nothing outside the block. */
    static juce::String textOf (const juce::MemoryBlock& content);

    /** Writes the list (every element held, joined by joinSettingsFields) as the file's whole text,
        replacing the old file only once the new one is complete. Returns false when it could not be
        written or the folder's lock could not be had within lockWaitMs; the old file then stays as it was. */
    static bool write (const juce::StringArray& elements, const juce::File& file = getFile(),
                       int lockWaitMs = SettingsFolderLock::defaultTimeoutMs);

    /** Writes what changed since the list was last read or written: each element that differs from
        `saved` is set in the list that the file holds now, re-read under the folder's lock, and that list
        replaces the file; elements this instance did not change stay as another instance left them. When
        the file is missing or damaged the whole list is written. Nothing changed: nothing is written.
        Nothing is written either when the lock cannot be had within lockWaitMs (busy) or the file is
        there but cannot be read (refused: it is never replaced). */
    static SettingsWrite writeChanges (const juce::StringArray& elements, const juce::StringArray& saved,
                                       const juce::File& file = getFile(),
                                       int lockWaitMs = SettingsFolderLock::defaultTimeoutMs);

    /** True when any element differs from `saved` or the list holds elements past its end. */
    static bool differs (const juce::StringArray& elements, const juce::StringArray& saved);

    /** Sets one element; a list shorter than the index gets the text appended at its end instead. */
    static void setElement (juce::StringArray& elements, int index, const juce::String& text);

    /** The decimal value of one element (leading blanks skipped); a missing element reads as 0. */
    static int elementValue (const juce::StringArray& elements, int index);

    /** Largest file that reading accepts. A list written here takes well under one kilobyte, so only a
        damaged or foreign file is refused: it is treated as unreadable and never replaced. */
    static constexpr size_t maxFileSize = 16 * 1024;

private:
    EditorSettingsFile() = delete;
};

/** The file text of a list: "^|" + element + "|^" for each element in order (the empty text for an
    empty list). */
juce::String joinSettingsFields (const juce::StringArray& elements);
