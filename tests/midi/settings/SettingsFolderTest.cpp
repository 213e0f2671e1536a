/*
 * Tests how the settings folder stores files: where it lies, how writeBlockToFile replaces a file
 * whole, how links, folders, loops and pipes are handled, how readWholeFile and readFile tell a
 * missing file from an unreadable one, and how SettingsFolderLock and KeptFiles::tidy share the
 * folder. The helpers build byte patterns that give away truncation or stale bytes. They also
 * count what a folder holds, so a leftover temporary copy shows up. The link tests go through
 * std::filesystem to make links and look at them without following them.
 */
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

#include "midi/settings/KeptFiles.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsFolderLock.h"

#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
// Byte i is (i * 7 + seed) & 0xff, so blocks of different seed differ at every byte and a copy cut
// short fails the comparison; with seed 2, byte 3 is 23.
juce::MemoryBlock patternBlock (size_t size, int seed)
{
    juce::MemoryBlock block (size);

    for (size_t i = 0; i < size; ++i)
        block[i] = (char) ((i * 7 + (size_t) seed) & 0xff);

    return block;
}

using tessel::test::FileSizeLimit;

// Visible entries plus hidden files (names starting with a dot, matched by ".*"), so a hidden
// temporary copy beside the target is counted too; hidden folders are not counted.
int filesInFolder (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
         + (int) folder.findChildFiles (juce::File::findFiles, false, ".*").size();
}

// Asking for the folder only names a path: the folder sits beside the application data folder, not
// inside it, and the state data file is a fixed child of it.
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

    // 20,000 bytes first, so a write that only overwrote the start in place would leave 19,700
    // stale bytes after the 300 new ones.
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

    // An empty block is still a successful write: the 100-byte file is cut to zero bytes rather
    // than deleted.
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
        // The failed write must report false. Reading back the 5,000 old bytes shows the partial
        // new copy never took the file's place.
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

    // A folder at the file's path makes the write fail, and the folder is left as it was.
    EXPECT_FALSE (writeBlockToFile (patternBlock (10, 6), file));
    EXPECT_TRUE (file.isDirectory());
}

TEST (SettingsFolder, ReadsOnlyRegularFilesUpToTheLimit)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("data.bin");
    ASSERT_TRUE (writeBlockToFile (patternBlock (1000, 7), file));

    // The block starts with stale bytes, so the test sees that a good read replaces them and a
    // refused read empties the block.
    juce::MemoryBlock block ("stale", 5);
    // The limit is inclusive: a 1,000-byte file passes at 1,000 and is refused at 999.
    EXPECT_TRUE (SettingsFolder::readWholeFile (file, block, 1000));
    EXPECT_EQ (block, patternBlock (1000, 7));

    EXPECT_FALSE (SettingsFolder::readWholeFile (file, block, 999));
    EXPECT_EQ (block.getSize(), 0u);

    EXPECT_FALSE (SettingsFolder::readWholeFile (folder, block, 1000));
    EXPECT_FALSE (SettingsFolder::readWholeFile (folder.getChildFile ("missing"), block, 1000));
    // /dev/zero is a character device, not a regular file, so it is refused even though it can be
    // read without end.
    EXPECT_FALSE (SettingsFolder::readWholeFile (juce::File ("/dev/zero"), block, 1000));
}

//==============================================================================
namespace fs = std::filesystem;

// Bridges juce::File to std::filesystem, which the tests use to make links and to inspect them
// without following them.
fs::path pathOf (const juce::File& file)
{
    return fs::path (file.getFullPathName().toStdString());
}

// Reads through any link. A file that cannot be read yields an empty block, which differs from
// every non-empty pattern the tests expect.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Names a way of making the link, so each failure message says which shape of link went wrong.
struct LinkCase
{
    const char* name;
    std::function<void (const juce::File& link, const juce::File& target)> makeLink;
};

TEST (SettingsFolder, ALinkedFileIsReplacedWhereTheLinkPoints)
{
    // The relative link resolves from the link's own folder: ../kept/real.bin leads from the
    // settings folder into its sibling kept. The chain case goes link to middle.bin, then to the
    // absolute target, so the whole chain must be followed.
    const LinkCase cases[] = {
        { "absolute link", [] (const juce::File& link, const juce::File& target)
          { fs::create_symlink (pathOf (target), pathOf (link)); } },
        { "relative link", [] (const juce::File& link, const juce::File& target)
          { fs::create_symlink (fs::path ("..") / "kept" / pathOf (target).filename(), pathOf (link)); } },
        { "two links in a row", [] (const juce::File& link, const juce::File& target)
          {
              const auto middle = link.getSiblingFile ("middle.bin");
              fs::create_symlink (pathOf (target), pathOf (middle));
              fs::create_symlink ("middle.bin", pathOf (link));
          } },
    };

    // Each case makes both folders and deletes them at the end, so the next case starts without
    // leftovers.
    for (const auto& c : cases)
    {
        const auto folder = SettingsFolder::getFolder();
        const auto kept = folder.getSiblingFile ("kept");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (kept.createDirectory());

        const auto link = folder.getChildFile ("data.bin");
        const auto target = kept.getChildFile ("real.bin");
        ASSERT_TRUE (target.replaceWithData ("old", 3));
        c.makeLink (link, target);

        ASSERT_TRUE (writeBlockToFile (patternBlock (500, 8), link)) << c.name;

        // The link itself must not be swapped for a regular file; the new bytes land in the
        // target.
        EXPECT_TRUE (fs::is_symlink (fs::symlink_status (pathOf (link)))) << c.name << ": the link stays";
        EXPECT_EQ (contentOf (target), patternBlock (500, 8)) << c.name;
        // Only the target may remain in kept; a second file there would be a leftover copy of the
        // write.
        EXPECT_EQ (kept.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << c.name << ": no copy left behind";

        ASSERT_TRUE (folder.deleteRecursively());
        ASSERT_TRUE (kept.deleteRecursively());
    }
}

// A dangling link still names its target, here later.bin beside it. The write creates that file
// and keeps the link.
TEST (SettingsFolder, ALinkToNothingGetsItsTargetWritten)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto link = folder.getChildFile ("data.bin");
    const auto target = folder.getChildFile ("later.bin");
    fs::create_symlink ("later.bin", pathOf (link));

    ASSERT_TRUE (writeBlockToFile (patternBlock (20, 9), link));
    EXPECT_TRUE (fs::is_symlink (fs::symlink_status (pathOf (link))));
    EXPECT_EQ (contentOf (target), patternBlock (20, 9));
}

TEST (SettingsFolder, ALinkLoopOrAPipeIsNeverReplaced)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());

    const auto loop = folder.getChildFile ("loop.bin");
    fs::create_symlink ("loop.bin", pathOf (loop));
    // A link that points to itself never resolves, so the write is refused and the link survives.
    EXPECT_FALSE (writeBlockToFile (patternBlock (10, 1), loop));
    EXPECT_TRUE (fs::is_symlink (fs::symlink_status (pathOf (loop))));

    const auto pipe = folder.getChildFile ("pipe.bin");
    // mkfifo returns 0 on success; a fifo is not a regular file, so it is neither written through
    // nor replaced.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_FALSE (writeBlockToFile (patternBlock (10, 1), pipe));
    EXPECT_TRUE (fs::is_fifo (fs::symlink_status (pathOf (pipe))));
}

TEST (SettingsFolder, AReplacedFileKeepsItsPermissions)
{
    const auto file = SettingsFolder::getFile ("private.bin");
    ASSERT_TRUE (writeBlockToFile (patternBlock (10, 1), file));
    // The first write made the file with the default mode. Narrowing it to owner read and write
    // (0600) lets the test see whether the replacement carries that mode or a fresh default.
    fs::permissions (pathOf (file), fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_TRUE (writeBlockToFile (patternBlock (30, 2), file));
    // Masking with perms::all drops set-uid, set-gid and sticky bits, so only the nine permission
    // bits are compared.
    EXPECT_EQ (fs::status (pathOf (file)).permissions() & fs::perms::all,
               fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ (contentOf (file), patternBlock (30, 2));
}

struct OutcomeCase
{
    const char* name;
    std::function<juce::File (const juce::File& folder)> make;
    SettingsFolder::ReadOutcome expected;
};

// Limit 100 throughout: a folder and a dangling link count as missing, but a link loop counts as
// unreadable.
TEST (SettingsFolder, ReadingTellsAMissingFileFromOneThatCannotBeRead)
{
    using Outcome = SettingsFolder::ReadOutcome;

    // Tests run as root, for whom permissions never stop a read: what cannot be read here is a pipe, a
    // device, a link loop or a file over the limit.
    const OutcomeCase cases[] = {
        { "no file", [] (const juce::File& f) { return f.getChildFile ("none"); }, Outcome::missing },
        { "a folder", [] (const juce::File& f) { return f; }, Outcome::missing },
        { "a link to nothing", [] (const juce::File& f)
          {
              fs::create_symlink ("nothing", pathOf (f.getChildFile ("dangling")));
              return f.getChildFile ("dangling");
          }, Outcome::missing },
        { "a regular file", [] (const juce::File& f)
          {
              writeBlockToFile (patternBlock (100, 1), f.getChildFile ("ok"));
              return f.getChildFile ("ok");
          }, Outcome::read },
        { "an empty file", [] (const juce::File& f)
          {
              writeBlockToFile ({}, f.getChildFile ("empty"));
              return f.getChildFile ("empty");
          }, Outcome::read },
        { "a file over the limit", [] (const juce::File& f)
          {
              // This 101-byte file is read again after the loop, with cutting allowed.
              writeBlockToFile (patternBlock (101, 1), f.getChildFile ("big"));
              return f.getChildFile ("big");
          }, Outcome::unreadable },
        { "a pipe", [] (const juce::File& f)
          {
              ::mkfifo (f.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644);
              return f.getChildFile ("pipe");
          }, Outcome::unreadable },
        { "a link loop", [] (const juce::File& f)
          {
              fs::create_symlink ("loop", pathOf (f.getChildFile ("loop")));
              return f.getChildFile ("loop");
          }, Outcome::unreadable },
        { "a device", [] (const juce::File&) { return juce::File ("/dev/zero"); }, Outcome::unreadable },
    };

    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& c : cases)
    {
        juce::MemoryBlock block ("stale", 5);
        EXPECT_EQ (SettingsFolder::readFile (c.make (folder), block, 100), c.expected) << c.name;

        // Any outcome but read must leave the block empty, not holding the stale five bytes.
        if (c.expected != SettingsFolder::ReadOutcome::read)
            EXPECT_EQ (block.getSize(), 0u) << c.name;
    }

    // Cut at the limit, a longer file gives its start.
    juce::MemoryBlock block;
    EXPECT_EQ (SettingsFolder::readFile (folder.getChildFile ("big"), block, 100, true), SettingsFolder::ReadOutcome::read);
    // Only the 101st byte is cut; its value is (100 * 7 + 1) & 0xff = 189.
    EXPECT_EQ (block, juce::MemoryBlock (patternBlock (101, 1).getData(), 100));
}

TEST (SettingsFolder, StaleCopiesAreRemovedOnlyUnderTheLock)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());

    const juce::StringArray stale { ".mphedqvx_temp1a2b.dat", ".data_X4m_tempdeadbeef.mph" };
    // Each kept name looks like a stale copy but breaks its form in one respect: an unfamiliar
    // original name, no leading dot, or a suffix that is not hexadecimal.
    const juce::StringArray kept { ".notes_temp12.txt", "mphedqvx.dat", ".mphedqvx_tempzz.dat" };

    for (const auto& name : stale)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("half"));

    for (const auto& name : kept)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("mine"));

    {
        // Another writer is at work: its copy may be one of these, so nothing goes.
        const SettingsFolderLock other (folder);
        ASSERT_TRUE (other.isLocked());
        KeptFiles::tidy (folder);

        for (const auto& name : stale)
            EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
    }

    // Once the other holder is gone, the same call removes both stale copies.
    KeptFiles::tidy (folder);

    for (const auto& name : stale)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;

    for (const auto& name : kept)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
}

TEST (SettingsFolderLock, ExcludesEveryOtherHolderUntilReleased)
{
    const auto folder = SettingsFolder::getFolder();
    const auto elsewhere = folder.getSiblingFile ("Other");

    {
        const SettingsFolderLock first (folder, 0);
        ASSERT_TRUE (first.isLocked());
        EXPECT_TRUE (folder.getChildFile (SettingsFolderLock::lockFileName).existsAsFile());

        // A second holder in this thread, in another thread: both refused while the first holds it.
        EXPECT_FALSE (SettingsFolderLock (folder, 0).isLocked());

        bool lockedInThread = true;
        // The flag starts true, so a thread that failed to store its result would make the test
        // fail rather than pass.
        std::thread other ([&] { lockedInThread = SettingsFolderLock (folder, 0).isLocked(); });
        other.join();
        EXPECT_FALSE (lockedInThread);

        // A lock belongs to its own folder: a sibling folder can be locked while this one is held.
        EXPECT_TRUE (SettingsFolderLock (elsewhere, 0).isLocked()) << "another folder has its own lock";
    }

    // The first holder's scope has ended, which releases the lock for a new holder.
    EXPECT_TRUE (SettingsFolderLock (folder, 0).isLocked());
}

TEST (SettingsFolderLock, AFolderThatCannotHoldALockFileGivesNoLock)
{
    const auto file = SettingsFolder::getFile ("plain.bin");
    ASSERT_TRUE (writeBlockToFile (patternBlock (10, 1), file));

    // With a regular file where the folder should be, no lock file can be made inside it, so the
    // lock is refused.
    EXPECT_FALSE (SettingsFolderLock (file, 0).isLocked()); // a file where the folder should be
}
} // namespace
