/*
 * Builds and reads the user banks file: a header, the four banks at fixed offsets of bankSize
 * bytes each, then a trailer. createBlock lays the banks out in a zero-filled block and write
 * saves it. read chains readContent, which takes only the bytes up to the end of the banks, into
 * loadBanks, which falls back to factory banks when too little was read.
 */
#include "midi/UserBankFile.h"

#include "midi/SettingsFolder.h"
#include "model/Bank_Program.h"

namespace
{
const char* const header = "*Dirad  Data >";
const char* const trailer = "< Dirad  Data";

/** The banks end here; the trailer after them is never examined. */
constexpr int contentNeeded = UserBankFile::headerLength + UserBankFile::numBanks * UserBankFile::bankSize;

// These asserts keep the offsets written here the same as the ones Bank_Program works with.
static_assert (UserBankFile::headerLength == Bank_Program::userBankFileHeaderLength);
static_assert (UserBankFile::bankSize == Bank_Program::bankSize);
} // namespace

juce::MemoryBlock UserBankFile::createBlock (const Bank_Program& u1, const Bank_Program& u2,
                                             const Bank_Program& u3, const Bank_Program& u4)
{
    // The block starts zeroed, so a bank shorter than bankSize leaves zeros after its own bytes.
    juce::MemoryBlock block ((size_t) fileSize, true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    std::memcpy (bytes, header, (size_t) headerLength);

    const Bank_Program* banks[] = { &u1, &u2, &u3, &u4 };

    for (int b = 0; b < numBanks; ++b)
    {
        const auto& source = banks[b]->bank;
        // A bank longer than bankSize is cut to bankSize, so it never runs into the next bank's
        // bytes.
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
    return writeBlockToFile (createBlock (u1, u2, u3, u4), file);
}

juce::MemoryBlock UserBankFile::readContent (const juce::File& file)
{
    juce::MemoryBlock content;

    if (! SettingsFolder::isRegularFile (file))
        return content;

    juce::FileInputStream stream (file);

    if (stream.openedOk())
        stream.readIntoMemoryBlock (content, contentNeeded);

    // A stream error empties the content, so the short-content check in loadBanks then gives
    // factory banks.
    if (stream.getStatus().failed())
        content.reset();

    return content;
}

void UserBankFile::loadBanks (const juce::MemoryBlock& content, Bank_Program& u1, Bank_Program& u2,
                              Bank_Program& u3, Bank_Program& u4)
{
    Bank_Program* banks[] = { &u1, &u2, &u3, &u4 };

    for (int b = 0; b < numBanks; ++b)
    {
        // The check is the same for every bank, so short content turns all four into their factory
        // banks together.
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
