/*
 * Builds, reads and merges the bytes of the user-bank file. createBlock lays the four banks
 * between header and trailer, and readContent with loadBanks turns what is on disk back into
 * banks, falling back to factory programs. writeChanges re-reads the file under the folder's lock
 * and writes back only the 256-byte programs that differ between the session's current and saved
 * blocks. blockForContent runs any content through loadBanks and createBlock, so a missing, short
 * or partial file still becomes a whole block to merge into.
 */
#include "midi/settings/UserBankFile.h"

#include "midi/settings/KeptFiles.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsFolderLock.h"
#include "model/Bank_Program.h"
#include "model/ProgramRecord.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{
const char* const header = "*Dirad  Data >";
const char* const trailer = "< Dirad  Data";

/** The banks end here; the trailer after them is never examined. */
constexpr int contentNeeded = UserBankFile::headerLength + UserBankFile::numBanks * UserBankFile::bankSize;

// Bank_Program::loadUserBank finds each bank by these same numbers, so these checks stop the two
// layouts from drifting apart at compile time.
static_assert (UserBankFile::headerLength == Bank_Program::userBankFileHeaderLength);
static_assert (UserBankFile::bankSize == Bank_Program::bankSize);
} // namespace

juce::MemoryBlock UserBankFile::createBlock (const Bank_Program& u1, const Bank_Program& u2,
                                             const Bank_Program& u3, const Bank_Program& u4)
{
    // The block starts zero-filled, so a bank shorter than 32,768 bytes leaves zeros behind it and
    // the next bank still begins at 14 + 32,768 b.
    juce::MemoryBlock block ((size_t) fileSize, true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    std::memcpy (bytes, header, (size_t) headerLength);

    const Bank_Program* banks[] = { &u1, &u2, &u3, &u4 };

    for (int b = 0; b < numBanks; ++b)
    {
        const auto& source = banks[b]->bank;
        // A bank longer than bankSize is cut here, and an empty one copies nothing.
        const auto count = (size_t) juce::jmin (source.size(), bankSize);

        if (count > 0)
            std::memcpy (bytes + headerLength + b * bankSize, source.begin(), count);
    }

    std::memcpy (bytes + headerLength + numBanks * bankSize, trailer, (size_t) trailerLength);
    return block;
}

bool UserBankFile::write (const Bank_Program& u1, const Bank_Program& u2, const Bank_Program& u3,
                          const Bank_Program& u4, const juce::File& file)
{
    const SettingsFolderLock lock (file.getParentDirectory());
    // Without the lock nothing is written and false comes back, leaving the file as it was.
    return lock.isLocked() && writeBlockToFile (createBlock (u1, u2, u3, u4), file);
}

SettingsFolder::ReadOutcome UserBankFile::readContent (const juce::File& file, juce::MemoryBlock& content)
{
    // A longer file is fine: only the banks at its start are read.
    return SettingsFolder::readFile (file, content, (size_t) contentNeeded, true);
}

juce::MemoryBlock UserBankFile::readContent (const juce::File& file)
{
    juce::MemoryBlock content;
    // The outcome is dropped: a missing or unreadable file leaves content empty, which loadBanks
    // turns into factory banks.
    readContent (file, content);
    return content;
}

juce::MemoryBlock UserBankFile::blockForContent (const juce::MemoryBlock& content)
{
    Bank_Program u1 ("U1"), u2 ("U2"), u3 ("U3"), u4 ("U4");
    // Loading into real banks fills in factory programs wherever the content lacks a whole one, so
    // the result is always fileSize bytes and can be merged program by program.
    loadBanks (content, u1, u2, u3, u4);
    return createBlock (u1, u2, u3, u4);
}

namespace
{
bool programDiffers (const juce::MemoryBlock& a, const juce::MemoryBlock& b, size_t offset)
{
    return std::memcmp (static_cast<const char*> (a.getData()) + offset,
                        static_cast<const char*> (b.getData()) + offset, (size_t) ProgramRecord::size) != 0;
}

constexpr int programsInFile = UserBankFile::numBanks * UserBankFile::bankSize / ProgramRecord::size;

size_t programOffset (int program)
{
    // Program p of the whole file: p 0-127 lie in U1, and p 128 starts at 14 + 32,768, the first
    // program of U2.
    return (size_t) (UserBankFile::headerLength + program * ProgramRecord::size);
}
} // namespace

int UserBankFile::countChangedPrograms (const juce::MemoryBlock& current, const juce::MemoryBlock& saved)
{
    // Blocks of another size cannot be compared by offset, so all 512 programs count as changed
    // and writeChanges never reads an unequal pair as unchanged.
    if (current.getSize() != (size_t) fileSize || saved.getSize() != (size_t) fileSize)
        return programsInFile;

    int changed = 0;

    for (int p = 0; p < programsInFile; ++p)
        if (programDiffers (current, saved, programOffset (p)))
            ++changed;

    return changed;
}

SettingsWrite UserBankFile::writeChanges (const juce::MemoryBlock& current, const juce::MemoryBlock& saved,
                                          const juce::File& named, int lockWaitMs)
{
    if (current.getSize() != (size_t) fileSize)
        return SettingsWrite::failed ("the banks held are not whole");

    // This returns before the lock is taken, so an unchanged session never touches the disk.
    if (countChangedPrograms (current, saved) == 0)
        return SettingsWrite::written();

    // Held from reading what is on disk until the merged banks have replaced it: without it, another
    // instance could write between the two and lose its changes, so nothing is written.
    const SettingsFolderLock lock (named.getParentDirectory(), lockWaitMs);

    if (! lock.isLocked())
        return SettingsWrite::notLocked (lock);

    // A session's kept file is written where the file it holds stands now that nobody can move it.
    juce::String whyNot;
    const auto file = KeptFiles::whereToWrite (named, &whyNot);

    if (file == juce::File())
        return SettingsWrite::failed (whyNot);

    juce::MemoryBlock content;

    // Only an unreadable file is refused; a missing one leaves content empty and merges into the
    // factory banks.
    if (readContent (file, content) == SettingsFolder::ReadOutcome::unreadable)
        return SettingsWrite::refused();

    auto merged = blockForContent (content);
    // When saved is not whole, every program of current replaces the file's own.
    const bool comparable = saved.getSize() == (size_t) fileSize;

    for (int p = 0; p < programsInFile; ++p)
        if (! comparable || programDiffers (current, saved, programOffset (p)))
            merged.copyFrom (static_cast<const char*> (current.getData()) + programOffset (p),
                             (int) programOffset (p), (size_t) ProgramRecord::size);

    // The lock is still held here and is released only when the function returns, after the
    // replacement.
    return KeptFiles::replace (named, file, {{ merged.getData(), merged.getSize() }}, &whyNot) ? SettingsWrite::written()
                                                                                               : SettingsWrite::failed (whyNot);
}

juce::File UserBankFile::keptFileBeside (const juce::File& refused, juce::String* whyNot)
{
    return KeptFiles::sessionFileBeside (refused, refused.getFileName(), whyNot);
}

void UserBankFile::loadBanks (const juce::MemoryBlock& content, Bank_Program& u1, Bank_Program& u2,
                              Bank_Program& u3, Bank_Program& u4)
{
    Bank_Program* banks[] = { &u1, &u2, &u3, &u4 };

    for (int b = 0; b < numBanks; ++b)
    {
        if (content.getSize() < (size_t) shortestUsableContent)
            banks[b]->loadFactoryBank (Bank_Program::factoryBankForUserBank (b));
        else
            banks[b]->loadUserBank (b, content);
    }
}

void UserBankFile::read (const juce::File& file, Bank_Program& u1, Bank_Program& u2, Bank_Program& u3,
                         Bank_Program& u4)
{
    loadBanks (readContent (file), u1, u2, u3, u4);
}
