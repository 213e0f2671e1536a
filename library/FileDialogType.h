#pragma once

#include <vector>

#include <juce_core/juce_core.h>

/**
    The kinds of file dialog the system shows, each with its title and file patterns. A save dialog's type
    is its open dialog's type plus 100. The first pattern of a save type gives the extension that a save
    adds to a name typed without one.

    Threads: constant data; any thread.
*/
struct FileDialogType
{
    enum Type
    {
        loadSingleProgram = 1,
        loadProgramBank = 3,
        loadLibrary = 4,
        loadPresetBank = 10,
        loadPreset = 11,
        saveSingleProgram = 101,
        saveProgramBank = 103,
        saveLibrary = 104,
        savePresetBank = 110,
        savePreset = 111
    };

    /** One row of the table. */
    struct Row
    {
        int type;
        const char* title;
        juce::StringArray patterns;
    };

    /** The row of a type, or nullptr for a type outside the table. */
    static const Row* find (int type);

    /** Every row, in type order. */
    static const std::vector<Row>& rows();
};
