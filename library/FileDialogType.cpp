/*
 * Holds the table of file dialog kinds, with each kind's title and file patterns, and looks a kind
 * up by its type number.
 */
#include "library/FileDialogType.h"

const std::vector<FileDialogType::Row>& FileDialogType::rows()
{
    // A function-local static, so the table is built once on first use; the language makes that
    // first build thread-safe.
    static const std::vector<Row> table {
        {loadSingleProgram, "Load Single Dirad Program", {"*.m_p", "*.syx"}},
        {loadProgramBank, "Load Dirad Program Bank", {"*.m_b", "*.syx"}},
        {loadLibrary, "Load Program Library", {"*.m_l"}},
        {loadPresetBank, "Load FX Preset Bank", {"*.fxb"}},
        {loadPreset, "Load FX Preset", {"*.fxp"}},
        {saveSingleProgram, "Save Dirad Program", {"*.m_p", "*.syx"}},
        {saveProgramBank, "Save Dirad Program Bank", {"*.m_b", "*.syx"}},
        {saveLibrary, "Save Dirad Program Library", {"*.m_l"}},
        {savePresetBank, "Save FX Preset Bank", {"*.fxb"}},
        {savePreset, "Save FX Preset", {"*.fxp"}},
    };

    return table;
}

// Linear search; the returned pointer points into the static table, so it stays valid for the
// program's life.
const FileDialogType::Row* FileDialogType::find (int type)
{
    for (const auto& row : rows())
        if (row.type == type)
            return &row;

    return nullptr;
}
