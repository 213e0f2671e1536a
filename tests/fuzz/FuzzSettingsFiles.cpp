// Arbitrary bytes handed to the three readers of the settings folder's files, as a damaged disk, another
// program or another version would leave them there: the user-bank file, the port-settings file and the
// editor-settings file.
//
// Input layout: the first byte chooses (bits 0-1) the reader: 0 user banks, 1 port settings, 2 editor
// settings, 3 all three; bit 2 sends the bytes through a file in the settings folder and the reader's own
// file handling; bit 3 repeats them up to the user-bank file's full size, so that a short input reaches the
// reading of whole files. The rest are the file's bytes.
//
// After each input:
// - user banks: each of U1 to U4 is exactly 128 programs; a content under 1,001 bytes gives factory banks
//   0, 1, 2 and 0; otherwise every program the content holds whole is taken as it is and every other one is
//   the factory's;
// - port settings: four strings; the fourth is a decimal number, which is the SysEx buffer mode when it is
//   not 0;
// - editor settings: 50 elements; the fields are those of the scan rule as written (checked against a
//   plain copy of the rule for shorter texts), taken when there are at least three; a file over the size
//   limit is refused.

#include "midi/settings/EditorSettingsFile.h"
#include "midi/settings/PortSettingsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/UserBankFile.h"
#include "model/Bank_Program.h"
#include "model/FactoryBankData.h"
#include "support/SettingsSplitRule.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

struct Harness
{
    Harness()
    {
        SettingsFolder::getFolder().createDirectory();

        for (int b = 0; b < 4; ++b)
            factory[b].loadFactoryBank (Bank_Program::factoryBankForUserBank (b));
    }

    tessel::test::TempHome home;
    Bank_Program banks[4] { Bank_Program ("U1"), Bank_Program ("U2"), Bank_Program ("U3"), Bank_Program ("U4") };
    Bank_Program factory[4] { Bank_Program ("F1"), Bank_Program ("F2"), Bank_Program ("F3"), Bank_Program ("F1") };
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

/** Puts the bytes in the file as they are (no copy and rename: the readers are what is tested); no bytes
    leave an empty file. */
void putFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.deleteFile();
    check (file.create().wasOk());

    if (bytes.getSize() > 0)
        check (file.appendData (bytes.getData(), bytes.getSize()));
}

//==============================================================================
void checkUserBanks (const juce::MemoryBlock& bytes, bool throughFile)
{
    auto& h = harness();
    auto& [u1, u2, u3, u4] = h.banks;
    juce::MemoryBlock content;

    if (throughFile)
    {
        putFile (getStateDataFile(), bytes);
        UserBankFile::read (getStateDataFile(), u1, u2, u3, u4);
        check (UserBankFile::readContent (getStateDataFile(), content) == SettingsFolder::ReadOutcome::read);
    }
    else
    {
        content = juce::MemoryBlock (bytes); // (assigning an empty block hands null data to memcpy)
        UserBankFile::loadBanks (content, u1, u2, u3, u4);
    }

    const auto size = (int) content.getSize();
    check (size <= UserBankFile::headerLength + UserBankFile::numBanks * UserBankFile::bankSize || ! throughFile);

    for (int b = 0; b < 4; ++b)
    {
        const auto& bank = h.banks[b];
        check (bank.bank.size() == Bank_Program::bankSize);

        for (int p = 0; p < 128; ++p)
        {
            const auto offset = UserBankFile::headerLength + b * UserBankFile::bankSize + p * ProgramRecord::size;
            const bool whole = size >= UserBankFile::shortestUsableContent && offset + ProgramRecord::size <= size;
            const auto* expected = whole ? static_cast<const juce::uint8*> (content.getData()) + offset
                                         : h.factory[b].bank.begin() + p * ProgramRecord::size;
            check (std::memcmp (bank.bank.begin() + p * ProgramRecord::size, expected, ProgramRecord::size) == 0);
        }
    }

    // What a shut-down merges into: always a whole file.
    check (UserBankFile::blockForContent (content).getSize() == (size_t) UserBankFile::fileSize);
}

//==============================================================================
void checkPortSettings (const juce::MemoryBlock& bytes, bool throughFile)
{
    juce::MemoryBlock content = bytes;

    if (throughFile)
    {
        putFile (PortSettingsFile::getFile(), bytes);
        const auto outcome = SettingsFolder::readFile (PortSettingsFile::getFile(), content, PortSettingsFile::maxFileSize);
        check ((outcome == SettingsFolder::ReadOutcome::read) == (bytes.getSize() <= PortSettingsFile::maxFileSize));

        if (outcome != SettingsFolder::ReadOutcome::read)
            return;

        // (Two empty blocks are not compared: the framework hands their null data to memcmp.)
        check (content.getSize() == bytes.getSize());
        check (bytes.getSize() == 0 || content == bytes);
    }

    auto strings = PortSettingsFile::createDefaults();
    int mode = 0;
    PortSettingsFile::parse (content, strings, mode);

    check (strings.size() == 4);
    check (strings[3] == juce::String (strings[3].getIntValue()));
    check (mode == 0 || mode == strings[3].getIntValue());

    // Composing and parsing again keeps the strings that hold no separator byte.
    const auto again = PortSettingsFile::compose (strings);
    auto reread = PortSettingsFile::createDefaults();
    int mode2 = 0;
    PortSettingsFile::parse (again, reread, mode2);
    check (reread[3] == strings[3]);
}

//==============================================================================
/** Texts up to this length are also split by the plain copy of the rule, which takes quadratic time. */
constexpr size_t longestComparedText = 4096;

void checkEditorSettings (const juce::MemoryBlock& bytes, bool throughFile)
{
    juce::StringArray elements;
    bool usable = false;

    if (throughFile)
    {
        putFile (EditorSettingsFile::getFile(), bytes);
        const auto outcome = EditorSettingsFile::readFile (elements);

        if (bytes.getSize() > EditorSettingsFile::maxFileSize)
        {
            check (outcome == EditorSettingsFile::ReadOutcome::unreadable);
            check (elements == EditorSettingsFile::createDefaults());
            return;
        }

        check (outcome != EditorSettingsFile::ReadOutcome::unreadable);
        usable = outcome == EditorSettingsFile::ReadOutcome::usable;
    }
    else
    {
        usable = EditorSettingsFile::parse (bytes, elements);
    }

    check (elements.size() == EditorSettingsFile::numElements);

    auto text = EditorSettingsFile::textOf (bytes);

    if (text.length() < 6)
        text.clear();

    const auto fields = EditorSettingsFile::splitFields (text);
    check (usable == (fields.size() >= 3));

    if (! usable)
    {
        check (elements == EditorSettingsFile::createDefaults());
        return;
    }

    for (int i = 0; i < EditorSettingsFile::numElements; ++i)
        check (elements[i] == (i < fields.size() ? fields[i] : juce::String ("0")));

    const std::string utf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (utf8.size() <= longestComparedText)
    {
        const auto expected = tessel::test::splitByTheRule (utf8);
        check ((int) expected.size() == fields.size());

        for (size_t i = 0; i < expected.size(); ++i)
            check (fields[(int) i] == juce::String::fromUTF8 (expected[i].data(), (int) expected[i].size()));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    harness();

    const auto flags = data[0];
    const auto reader = flags & 3;
    const bool throughFile = (flags & 4) != 0;

    juce::MemoryBlock bytes (data + 1, size - 1);

    if ((flags & 8) != 0 && bytes.getSize() > 0)
    {
        juce::MemoryBlock whole ((size_t) UserBankFile::fileSize);

        for (size_t i = 0; i < whole.getSize(); ++i)
            whole[i] = bytes[i % bytes.getSize()];

        bytes = whole;
    }

    if (reader == 0 || reader == 3)
        checkUserBanks (bytes, throughFile);

    if (reader == 1 || reader == 3)
        checkPortSettings (bytes, throughFile);

    if (reader == 2 || reader == 3)
        checkEditorSettings (bytes, throughFile);

    return 0;
}
