/*
 * Exercises the settings-folder helpers against the real file system: where the folder lies, how
 * writeBlockToFile replaces a file as a whole, and how readWholeFile accepts only a regular file
 * within a size limit. Each test builds its bytes with patternBlock, writes them, then checks both
 * the content read back and, through filesInFolder, that no extra file stays beside the target.
 * Several tests expect the folder or the file not to exist when they begin.
 */
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

#include "midi/SettingsFolder.h"

#include <csignal>
#include <sys/resource.h>

namespace
{
// Fills a block deterministically: byte i is (i * 7 + seed) & 0xff, so seed 2 gives 2, 9, 16, and
// so on, and blocks of different seeds or sizes compare unequal.
juce::MemoryBlock patternBlock (size_t size, int seed)
{
    juce::MemoryBlock block (size);

    for (size_t i = 0; i < size; ++i)
        block[i] = (char) ((i * 7 + (size_t) seed) & 0xff);

    return block;
}

using tessel::test::FileSizeLimit;

// Counts visible entries plus files whose names start with a dot, so a hidden temporary file left
// beside the target would still raise the count above one.
int filesInFolder (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
         + (int) folder.findChildFiles (juce::File::findFiles, false, ".*").size();
}

TEST (SettingsFolder, LiesBesideTheApplicationDataFolder)
{
    const auto folder = SettingsFolder::getFolder();
    EXPECT_EQ (folder.getFileName(), "TesselSettings");
    EXPECT_EQ (folder.getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getParentDirectory());
    EXPECT_FALSE (folder.exists()); // asking for it creates nothing
    EXPECT_EQ (getStateDataFile(), folder.getChildFile ("data_X4m.mph"));
}

TEST (SettingsFolder, WriteBlockCreatesTheFolderAndReplacesTheWholeFile)
{
    const auto file = SettingsFolder::getFile ("block.bin");

    ASSERT_TRUE (writeBlockToFile (patternBlock (20000, 1), file));
    ASSERT_TRUE (writeBlockToFile (patternBlock (300, 2), file)); // a shorter block leaves nothing behind

    juce::MemoryBlock readBack;
    ASSERT_TRUE (file.loadFileAsData (readBack));
    EXPECT_EQ (readBack, patternBlock (300, 2));
    EXPECT_EQ (filesInFolder (file.getParentDirectory()), 1); // no temporary sibling is left
}

TEST (SettingsFolder, AnEmptyBlockLeavesAnEmptyFile)
{
    const auto file = SettingsFolder::getFile ("block.bin");
    ASSERT_TRUE (writeBlockToFile (patternBlock (100, 3), file));

    // An empty block still succeeds and truncates the file to zero bytes instead of skipping the
    // write.
    EXPECT_TRUE (writeBlockToFile ({}, file));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
}

TEST (SettingsFolder, AWriteThatFailsHalfWayLeavesTheOldFileIntact)
{
    const auto file = SettingsFolder::getFile ("data.bin");
    const auto oldBytes = patternBlock (5000, 4);
    ASSERT_TRUE (writeBlockToFile (oldBytes, file));

    {
        const FileSizeLimit limit (10000); // the new copy breaks off after 10,000 of its 131,099 bytes
        // The write must report failure rather than leave a cut-off copy in place of the old file.
        EXPECT_FALSE (writeBlockToFile (patternBlock (131099, 5), file));
    }

    juce::MemoryBlock readBack;
    ASSERT_TRUE (file.loadFileAsData (readBack));
    EXPECT_EQ (readBack, oldBytes);
    EXPECT_EQ (filesInFolder (file.getParentDirectory()), 1); // the broken copy is cleaned away
}

TEST (SettingsFolder, NeverReplacesAFolder)
{
    const auto file = SettingsFolder::getFile ("data.bin");
    ASSERT_TRUE (file.createDirectory());

    // Writing to a path that is a directory fails and leaves the directory where it was.
    EXPECT_FALSE (writeBlockToFile (patternBlock (10, 6), file));
    EXPECT_TRUE (file.isDirectory());
}

TEST (SettingsFolder, ReadsOnlyRegularFilesUpToTheLimit)
{
    const auto folder = SettingsFolder::getFolder();
    // The folder is created here so that it can also be handed to readWholeFile as a directory
    // below.
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("data.bin");
    ASSERT_TRUE (writeBlockToFile (patternBlock (1000, 7), file));

    // Starting with stale bytes shows that a successful read replaces the block's content instead
    // of appending to it.
    juce::MemoryBlock block ("stale", 5);
    EXPECT_TRUE (SettingsFolder::readWholeFile (file, block, 1000));
    EXPECT_EQ (block, patternBlock (1000, 7));

    // The limit is inclusive: 1000 bytes pass a limit of 1000, while a limit of 999 fails and
    // leaves the block empty.
    EXPECT_FALSE (SettingsFolder::readWholeFile (file, block, 999));
    EXPECT_EQ (block.getSize(), 0u);

    EXPECT_FALSE (SettingsFolder::readWholeFile (folder, block, 1000));
    EXPECT_FALSE (SettingsFolder::readWholeFile (folder.getChildFile ("missing"), block, 1000));
    // /dev/zero exists but is not a regular file, and reading it would never reach an end, so it
    // is refused like a folder or a missing path.
    EXPECT_FALSE (SettingsFolder::readWholeFile (juce::File ("/dev/zero"), block, 1000));
}
} // namespace
