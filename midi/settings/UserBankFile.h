#pragma once

#include "midi/settings/SettingsFolder.h"

#include <juce_core/juce_core.h>

class Bank_Program;

/**
    The user-bank file "data_X4m.mph" in the settings folder, which keeps the synthesizer's user banks U1
    to U4 between sessions: the text "*Dirad  Data >" (14 bytes), the four banks of exactly 32,768 bytes
    each in the order U1 to U4, and the text "< Dirad  Data" (13 bytes): 131,099 bytes.

    Reading falls back to the factory banks: a missing, unreadable or short file (under 1,001 bytes)
    gives factory banks 0, 1, 2 and 0; a longer file gives every program it holds whole, and the
    programs it lacks come from those factory banks. Nothing past the banks' 131,086 bytes is read.

    Writing replaces the file only once the new one is complete, so a failed write keeps the old banks.
    Several instances share the file: each writes back only the programs it changed, merged into the file
    as it is on disk then, and a file that is there but cannot be read is never replaced.

    Threads: called by the MIDI controller state's set-up and shut-down (the thread that creates and
    destroys the processor); it keeps no state.
*/
class UserBankFile
{
public:
    static constexpr int headerLength = 14;
    static constexpr int trailerLength = 13;
    static constexpr int bankSize = 32768;
    static constexpr int numBanks = 4;
    static constexpr int fileSize = headerLength + numBanks * bankSize + trailerLength;

    /** Content shorter than this gives the factory banks. */
    static constexpr int shortestUsableContent = 1001;

    /** The bytes of the file for four banks: header, each bank as exactly 32,768 bytes (cut, or filled
        up with zeros, so that U2 to U4 always keep their place), trailer. */
    static juce::MemoryBlock createBlock (const Bank_Program& u1, const Bank_Program& u2,
                                          const Bank_Program& u3, const Bank_Program& u4);

    /** Writes the four banks to the file, replacing the old one only once the new one is complete (under
        the folder's lock). Returns false, keeping the old file, when it could not be written or the lock
        could not be had. */
    static bool write (const Bank_Program& u1, const Bank_Program& u2, const Bank_Program& u3,
                       const Bank_Program& u4, const juce::File& file);

    /** Reads the file's content: at most the 131,086 bytes that hold the banks, from a regular file.
        A missing or unreadable file gives an empty block. */
    static juce::MemoryBlock readContent (const juce::File& file);

    /** The same, telling a missing file from one that is there but cannot be read. */
    static SettingsFolder::ReadOutcome readContent (const juce::File& file, juce::MemoryBlock& content);

    /** The file's bytes (see createBlock) for the banks that a content gives (see loadBanks). */
    static juce::MemoryBlock blockForContent (const juce::MemoryBlock& content);

    /** How many programs of the four banks differ between two blocks made by createBlock. */
    static int countChangedPrograms (const juce::MemoryBlock& current, const juce::MemoryBlock& saved);

    /** Writes back the programs in which `current` differs from `saved` (both made by createBlock): the file
        is re-read under the folder's lock, those programs replace its own, and the result replaces the
        file; every other program stays as another instance left it. A missing file counts as the factory
        banks that reading it would give. Nothing changed: nothing is written. Nothing is written either
        when the lock cannot be had within lockWaitMs (busy) or the file is there but cannot be read
        (refused: it is never replaced). */
    static SettingsWrite writeChanges (const juce::MemoryBlock& current, const juce::MemoryBlock& saved,
                                       const juce::File& file,
                                       int lockWaitMs = SettingsFolderLock::defaultTimeoutMs);

    /** Where a session's banks are kept when the user-bank file beside it cannot be read: a new file of the
        session's own, "data_X4m_kept.mph" or the first free of "data_X4m_kept_2.mph", ... (see
        KeptFiles::sessionFileBeside). A default File, with whyNot set, when none can be (the folder cannot be
        looked into, every name is taken). */
    static juce::File keptFileBeside (const juce::File& refused, juce::String* whyNot = nullptr);

    /** Fills the four user banks from a content (see the class notes). */
    static void loadBanks (const juce::MemoryBlock& content, Bank_Program& u1, Bank_Program& u2,
                           Bank_Program& u3, Bank_Program& u4);

    /** readContent, then loadBanks. */
    static void read (const juce::File& file, Bank_Program& u1, Bank_Program& u2, Bank_Program& u3,
                      Bank_Program& u4);

private:
    UserBankFile() = delete;
};
