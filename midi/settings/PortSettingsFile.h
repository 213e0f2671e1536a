#pragma once

#include <juce_core/juce_core.h>

/**
    The port-settings file "mhxkvports.dat": four texts (input device name, output device name, a third
    port name, the SysEx buffer mode in decimal), each followed by its separator byte 0F, 10, 11 or 12
    hexadecimal, with no header and no line ending. The defaults give the 17 bytes
    "NONE" 0F "NONE" 10 "NONE" 11 "0" 12.

    Threads: any thread; the functions keep no state. The caller guards its strings.
*/
class PortSettingsFile
{
public:
    /** The file's name inside the settings folder. */
    static constexpr const char* fileName = "mhxkvports.dat";

    /** Largest file that reading accepts; a larger one is left alone as foreign. */
    static constexpr size_t maxFileSize = 1 << 16;

    /** The file in the settings folder beside the user's application-data folder. */
    static juce::File getFile();

    /** The four default strings: "NONE", "NONE", "NONE", "0". */
    static juce::StringArray createDefaults();

    /** The file's bytes for four strings (a missing string counts as empty). */
    static juce::MemoryBlock compose (const juce::StringArray& strings);

    /** Loads a file's bytes (of more than 2 bytes) into the strings: the last position of each separator
        counts, a missing one as position 0; string 0 is taken when 0F stands above position 0, strings 1
        and 2 when 11 does; string 3 becomes "0", or, when 12 stands above position 0, the number that the
        field before it starts with (read as the C library's atoi reads). A non-zero number also becomes
        the SysEx buffer mode. Strings whose separators are missing keep their values. */
    static void parse (const juce::MemoryBlock& bytes, juce::StringArray& strings, int& sysExBufferMode);

    /** The leading decimal number of the bytes as atoi reads it: leading white space, an optional sign,
        the digits up to the first other character; 0 when there are none. Clamped to the int range. */
    static int leadingInteger (const char* text, size_t length) noexcept;

private:
    PortSettingsFile() = delete;
};
