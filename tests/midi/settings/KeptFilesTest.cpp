// The files of ours beside the user's settings files: made under a name that no other writer takes, with
// the permissions of the file they come from, told of once, and their temporaries removed once their
// writer is gone.

#include <gtest/gtest.h>

#include "support/OrdinaryUser.h"
#include "support/LockWaits.h"
#include "support/TempHome.h"

#include "midi/settings/EditorSettingsFile.h"
#include "midi/settings/KeptFiles.h"
#include "midi/settings/PortSettingsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsFolderLock.h"
#include "midi/settings/SettingsNotices.h"
#include "midi/settings/UserBankFile.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <latch>
#include <set>
#include <thread>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using tessel::test::OrdinaryUser;
using tessel::test::temporariesIn;

namespace
{
/** The bytes of a file of ours, under whichever of its names it has. */
std::string bytesIn (const juce::File& file)
{
    juce::MemoryBlock block;
    KeptFiles::whereIs (file).loadFileAsData (block);
    return block.toString().toStdString();
}

KeptFiles::Keeping keepText (const juce::File& original, const std::string& text)
{
    return KeptFiles::keep (original, {{ text.data(), text.size() }});
}

/** A file of the user's put under the name at which the session's claim stands, between its writer's look and its
    write, by one who takes no lock: the write fails and the user's file stays as it is. */
void expectAFileOfTheUsersPutUnderItsNameToStay (const juce::File& claim, const juce::String& users)
{
    const SettingsFolderLock lock (claim.getParentDirectory());
    const auto where = KeptFiles::whereToWrite (claim);
    ASSERT_TRUE (where.replaceWithText (users));
    const std::string text ("written over the user's");
    EXPECT_FALSE (KeptFiles::replace (claim, where, {{ text.data(), text.size() }}));
    EXPECT_EQ (where.loadFileAsString(), users);
}

mode_t modeOf (const juce::File& file)
{
    struct stat info {};
    ::stat (KeptFiles::whereIs (file).getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 0777;
}
} // namespace

TEST (KeptFiles, WritersKeepingAtOnceKeepAFileEach)
{
    const auto original = EditorSettingsFile::getFile();
    const auto folder = original.getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());

    // A file the user put at the first name is never replaced.
    const auto users = folder.getChildFile ("mphedqvx_kept.dat");
    ASSERT_TRUE (users.replaceWithText ("the user's own"));

    constexpr int rounds = 20, writers = 4;
    int shared = 0;

    for (int round = 0; round < rounds; ++round)
    {
        std::vector<KeptFiles::Keeping> kept (writers);
        std::latch start (writers);
        std::vector<std::thread> threads;

        for (int w = 0; w < writers; ++w)
            threads.emplace_back ([&, w]
            {
                const auto text = "round " + std::to_string (round) + " writer " + std::to_string (w);
                start.arrive_and_wait();
                kept[(size_t) w] = keepText (original, text);
            });

        for (auto& thread : threads)
            thread.join();

        std::set<juce::String> names;

        for (int w = 0; w < writers; ++w)
        {
            const auto& k = kept[(size_t) w];
            ASSERT_NE (k.file, juce::File()) << k.whyNotBeside;
            EXPECT_FALSE (k.outside);
            EXPECT_EQ (bytesIn (k.file), "round " + std::to_string (round) + " writer " + std::to_string (w));
            shared += names.insert (k.file.getFullPathName()).second ? 0 : 1;
        }
    }

    EXPECT_EQ (shared, 0) << "two writers kept into one file";
    EXPECT_EQ (bytesIn (users), "the user's own");
    EXPECT_TRUE (temporariesIn (folder).isEmpty()) << temporariesIn (folder).joinIntoString (", ");
    EXPECT_TRUE (folder.getChildFile (".mphedqvx_kept_81.dat").existsAsFile()) << "untold until its message was shown";
    EXPECT_FALSE (folder.getChildFile (".mphedqvx_kept_82.dat").exists());
}

TEST (KeptFiles, TheSearchForAFreeNameIsBoundedAndThenKeepingGoesOutside)
{
    const auto original = getStateDataFile();
    const auto folder = original.getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());

    for (int n = 1; n <= KeptFiles::mostNames; ++n)
        ASSERT_TRUE (folder.getChildFile (KeptFiles::nameFor (original.getFileName(), KeptFiles::Kind::kept, n)).create());

    juce::String whyNot;
    EXPECT_EQ (KeptFiles::writeBeside (original, KeptFiles::Kind::kept, {{ "x", 1 }}, &whyNot), juce::File());
    EXPECT_EQ (whyNot, "every one of its 999 names is taken");

    const auto kept = keepText (original, "the banks");
    ASSERT_TRUE (kept.outside) << kept.whyNotOutside;
    EXPECT_EQ (kept.file, KeptFiles::getOutsideFolder().getChildFile ("data_X4m_kept.mph"));
    EXPECT_EQ (kept.whyNotBeside, whyNot);
    EXPECT_EQ (bytesIn (kept.file), "the banks");
    EXPECT_EQ (modeOf (KeptFiles::getOutsideFolder()), 0700u) << "the outside folder is this user's alone";
    EXPECT_TRUE (temporariesIn (folder).isEmpty());
}

TEST (KeptFiles, AFolderThatCannotBeLookedIntoIsAFailureAtOnce)
{
    // The settings folder is there but closed to this user: every name in it looks taken.
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    OrdinaryUser user (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    user.become();
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0), 0);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::String whyNot;
    EXPECT_EQ (UserBankFile::keptFileBeside (getStateDataFile(), &whyNot), juce::File());
    EXPECT_EQ (whyNot, "its folder cannot be looked into");

    const auto kept = keepText (getStateDataFile(), "the banks");
    EXPECT_EQ (kept.whyNotBeside, "its folder cannot be looked into");
    EXPECT_TRUE (kept.outside);
    EXPECT_EQ (bytesIn (kept.file), "the banks");
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0) << "the search did not end";

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
}

TEST (KeptFiles, TakeThePermissionsOfTheFileTheyComeFrom)
{
    struct Case
    {
        const char* what;
        int sourceMode; ///< -1: no source file
        mode_t umask;
        mode_t expected;
    };

    const Case cases[] = {
        { "a private file", 0600, 022, 0600 },
        { "a file its group may read", 0640, 077, 0640 },
        { "a file everyone may read", 0644, 077, 0644 },
        { "no file: the umask", -1, 022, 0644 },
        { "no file: a strict umask", -1, 077, 0600 },
    };

    const auto original = SettingsFolder::getFile (PortSettingsFile::fileName);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        original.deleteFile();

        if (c.sourceMode >= 0)
        {
            ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("ports", 5), original));
            ASSERT_EQ (::chmod (original.getFullPathName().toRawUTF8(), (mode_t) c.sourceMode), 0);
        }

        const auto previous = ::umask (c.umask);
        const auto kept = keepText (original, "kept ports");
        ::umask (previous);

        ASSERT_NE (kept.file, juce::File()) << kept.whyNotBeside;
        EXPECT_EQ (modeOf (kept.file), c.expected);
        KeptFiles::whereIs (kept.file).deleteFile();
    }
}

TEST (KeptFiles, AFileIsToldByItsNameOnceItsMessageWasShownAndANumberIsFreeOnlyWithoutEither)
{
    const auto original = EditorSettingsFile::getFile();
    const auto folder = original.getParentDirectory();
    const auto first = keepText (original, "first").file;
    ASSERT_EQ (first.getFileName(), "mphedqvx_kept.dat");
    EXPECT_TRUE (folder.getChildFile (".mphedqvx_kept.dat").existsAsFile()) << "made untold";
    EXPECT_FALSE (first.exists());

    // Found untold until its message has been shown; told once, and the second editor finds it told.
    auto untold = KeptFiles::tidy (folder);
    ASSERT_EQ (untold.size(), 1u);
    EXPECT_EQ (untold[0].file, first);
    EXPECT_EQ (untold[0].originalName, "mphedqvx.dat");
    EXPECT_TRUE (KeptFiles::isUntold (first));
    EXPECT_EQ (KeptFiles::markTold (first), KeptFiles::Telling::told);
    EXPECT_EQ (KeptFiles::markTold (first), KeptFiles::Telling::toldBefore);
    EXPECT_EQ (bytesIn (first), "first");
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (KeptFiles::tidy (folder).empty());

    // A number is taken while either of its names stands; the user deletes the told file, and it is free.
    EXPECT_EQ (keepText (original, "second").file.getFileName(), "mphedqvx_kept_2.dat");
    ASSERT_TRUE (first.deleteFile());
    EXPECT_EQ (keepText (original, "third").file, first);

    // A told name that stands (the user's own file, say) is never told over.
    ASSERT_TRUE (folder.getChildFile ("mphedqvx_kept_3.dat").replaceWithText ("the user's"));
    EXPECT_EQ (keepText (original, "fourth").file.getFileName(), "mphedqvx_kept_4.dat");

    untold = KeptFiles::tidy (folder);
    ASSERT_EQ (untold.size(), 3u);
    EXPECT_EQ (untold[0].number, 1);
    EXPECT_EQ (untold[1].number, 2);
    EXPECT_EQ (untold[2].number, 4);
}

TEST (KeptFiles, ASessionWritesOnlyIntoTheFileItHoldsWhereverItStands)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::mkfifo (getStateDataFile().getFullPathName().toRawUTF8(), 0600), 0);
    const auto claim = UserBankFile::keptFileBeside (getStateDataFile());
    const auto untold = folder.getChildFile (".data_X4m_kept.mph");
    ASSERT_EQ (claim, folder.getChildFile ("data_X4m_kept.mph"));
    ASSERT_TRUE (untold.existsAsFile());

    // Another start finds it empty and held: it stays.
    EXPECT_TRUE (KeptFiles::tidy (folder).empty());
    EXPECT_TRUE (untold.existsAsFile());

    // A write as the session's writers make it: where the file it holds stands, under the folder's lock.
    const auto write = [&] (const std::string& text)
    {
        const SettingsFolderLock lock (folder);
        const auto where = KeptFiles::whereToWrite (claim);
        return where != juce::File() && KeptFiles::replace (claim, where, {{ text.data(), text.size() }}) ? where : juce::File();
    };

    const struct
    {
        const char* what;
        std::function<void()> before;
        juce::File expected;
    } steps[] = {
        { "the claim where it was made", [] {}, untold },
        { "a file of the user's under its told name, and a start that moves it to the next free number",
          [&] { ASSERT_TRUE (claim.replaceWithText ("the user's own")); ASSERT_EQ (KeptFiles::tidy (folder).size(), 1u); },
          folder.getChildFile (".data_X4m_kept_2.mph") },
        { "told there", [&] { ASSERT_EQ (KeptFiles::markTold (folder.getChildFile ("data_X4m_kept_2.mph")), KeptFiles::Telling::told); },
          folder.getChildFile ("data_X4m_kept_2.mph") },
        { "removed by the user: a new file of the session's own", [&] { ASSERT_TRUE (folder.getChildFile ("data_X4m_kept_2.mph").deleteFile()); },
          folder.getChildFile (".data_X4m_kept_2.mph") },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.before();
        EXPECT_EQ (write (step.what), step.expected);
        EXPECT_EQ (bytesIn (step.expected), step.what);
        EXPECT_EQ (KeptFiles::whereIs (claim), step.expected);
        EXPECT_FALSE (claim.exists() && claim.loadFileAsString() != "the user's own") << "the user's file written";
    }

    // A file of the user's put under its name between the writer's look and its write, by one who takes no
    // lock: it stays as it is, the write fails, and the next goes to a new file of the session's own.
    expectAFileOfTheUsersPutUnderItsNameToStay (claim, "the user's, just now");

    const auto third = folder.getChildFile (".data_X4m_kept_3.mph");
    EXPECT_EQ (write ("after the user's"), third);

    // Released with something in it, it stays for the next start to tell; a claim that nothing filled goes.
    KeptFiles::release (claim);
    EXPECT_EQ (bytesIn (third), "after the user's");
    const auto empty = UserBankFile::keptFileBeside (getStateDataFile());
    ASSERT_EQ (empty, folder.getChildFile ("data_X4m_kept_4.mph")) << "the first number free of both names";
    KeptFiles::release (empty);
    EXPECT_FALSE (folder.getChildFile (".data_X4m_kept_4.mph").exists());

    // Empty claims that nobody holds go at a start, told or not (a kill right after the message); a held one stays.
    ASSERT_TRUE (folder.getChildFile ("mphedqvx_kept.dat").create());
    ASSERT_TRUE (folder.getChildFile (".mphedqvx_kept_2.dat").create());
    const auto held = KeptFiles::sessionFileBeside (EditorSettingsFile::getFile(), EditorSettingsFile::fileName);
    ASSERT_EQ (held, folder.getChildFile ("mphedqvx_kept_3.dat"));
    ASSERT_EQ (KeptFiles::markTold (held), KeptFiles::Telling::told);
    KeptFiles::tidy (folder);
    EXPECT_FALSE (folder.getChildFile ("mphedqvx_kept.dat").exists());
    EXPECT_FALSE (folder.getChildFile (".mphedqvx_kept_2.dat").exists());
    EXPECT_TRUE (held.existsAsFile());
    KeptFiles::release (held);
    EXPECT_FALSE (held.exists());
}

/** Runs work on a thread of its own on which every rename with flags (the exchange, the rename that never
    replaces) is refused with the error, as a system without them or a sandbox's filter refuses it; the process's
    other threads are left as they are. False where no such filter can be set up. */
bool withRenameFlagsRefused (int error, const std::function<void()>& work)
{
    bool filtered = false;

    std::thread ([&]
    {
        sock_filter filter[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, args[4])),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ((unsigned) error & SECCOMP_RET_DATA)),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program { (unsigned short) std::size (filter), filter };
        filtered = ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;

        if (filtered)
            work();
    }).join();

    return filtered;
}

TEST (KeptFiles, WhereTheExchangeIsNotOfferedASessionStillWritesItsFileAfterLookingAtIt)
{
    const auto folder = SettingsFolder::getFolder();
    const auto untold = folder.getChildFile (".data_X4m_kept.mph");

    for (const auto error : { EINVAL, ENOSYS, EOPNOTSUPP, EPERM })
    {
        SCOPED_TRACE (std::strerror (error));
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::mkfifo (getStateDataFile().getFullPathName().toRawUTF8(), 0600), 0);

        const auto filtered = withRenameFlagsRefused (error, [&]
        {
            SCOPED_TRACE (std::strerror (error));  // (a trace is the thread's own)
            const auto claim = UserBankFile::keptFileBeside (getStateDataFile());
            const auto write = [&] (const std::string& text)
            {
                const SettingsFolderLock lock (folder);
                const auto where = KeptFiles::whereToWrite (claim);
                juce::String whyNot;
                EXPECT_TRUE (KeptFiles::replace (claim, where, {{ text.data(), text.size() }}, &whyNot)) << whyNot;
                return where;
            };

            // Every save goes through the rename that looks at the name first.
            for (const std::string text : { "the first save", "the second save" })
            {
                EXPECT_EQ (write (text), untold);
                EXPECT_EQ (bytesIn (claim), text);
            }

            // What the look is for: a file of the user's under the name stays as it is.
            expectAFileOfTheUsersPutUnderItsNameToStay (claim, "the user's own");

            // A new file is put under a free name without replacing anything all the same.
            const auto kept = keepText (getStateDataFile(), "kept");
            EXPECT_EQ (kept.file, folder.getChildFile ("data_X4m_kept_2.mph")) << kept.whyNotBeside;
            EXPECT_EQ (bytesIn (kept.file), "kept");
            KeptFiles::release (claim);
        });

        if (! filtered)
            GTEST_SKIP() << "no filter of system calls can be set up here";

        EXPECT_TRUE (temporariesIn (folder).isEmpty()) << temporariesIn (folder).joinIntoString (", ");
    }
}

TEST (KeptFiles, EarlierVersionsMarksGoAndTheirFilesCountAsTold)
{
    // An earlier version marked a told file with ".<name>.told" beside it, sometimes before the file was
    // written; its notice files held messages for a next session.
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto told = folder.getChildFile ("x4Lib_kept.m_l");
    ASSERT_TRUE (told.replaceWithText ("told by an earlier version"));
    ASSERT_TRUE (folder.getChildFile (".x4Lib_kept.m_l.told").create());
    ASSERT_TRUE (folder.getChildFile (".data_X4m_kept_2.mph.told").create());
    ASSERT_TRUE (folder.getChildFile (".notes.txt.told").create());

    EXPECT_TRUE (KeptFiles::tidy (folder).empty());
    EXPECT_FALSE (folder.getChildFile (".x4Lib_kept.m_l.told").exists());
    EXPECT_FALSE (folder.getChildFile (".data_X4m_kept_2.mph.told").exists());
    EXPECT_TRUE (folder.getChildFile (".notes.txt.told").exists()) << "not ours";
    EXPECT_EQ (told.loadFileAsString(), "told by an earlier version");

    // The number a mark held alone is free again.
    EXPECT_EQ (KeptFiles::writeBeside (getStateDataFile(), KeptFiles::Kind::kept, {{ "b", 1 }}).getFileName(),
               "data_X4m_kept.mph");
    EXPECT_EQ (KeptFiles::writeBeside (getStateDataFile(), KeptFiles::Kind::kept, {{ "b", 1 }}).getFileName(),
               "data_X4m_kept_2.mph");
}

TEST (KeptFiles, RecognisesOnlyItsOwnNames)
{
    struct Case
    {
        const char* name;
        const char* original; ///< nullptr: not ours
        int number;
    };

    const Case cases[] = {
        { "x4Lib_kept.m_l", "x4Lib.m_l", 1 },
        { "x4Lib_kept_2.m_l", "x4Lib.m_l", 2 },
        { "x4Lib_damaged_13.m_l", "x4Lib.m_l", 13 },
        { "data_X4m_kept_999.mph", "data_X4m.mph", 999 },
        { "mphedqvx_kept.dat", "mphedqvx.dat", 1 },
        { "mhxkvports_kept_7.dat", "mhxkvports.dat", 7 },
        { "mphedqvx_damaged.dat", nullptr, 0 },  // settings files are never repaired
        { "x4Lib_kept_1.m_l", nullptr, 0 },
        { "x4Lib_kept_02.m_l", nullptr, 0 },
        { "x4Lib_kept_x.m_l", nullptr, 0 },
        { "x4Lib_kept.m_l.told", nullptr, 0 },
        { "other_kept.m_l", nullptr, 0 },
        { "x4Lib.m_l", nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        const auto found = KeptFiles::recognise (c.name);
        EXPECT_EQ (found.has_value(), c.original != nullptr) << c.name;

        if (found && c.original != nullptr)
        {
            EXPECT_EQ (found->originalName, c.original) << c.name;
            EXPECT_EQ (found->number, c.number) << c.name;
        }
    }
}

TEST (KeptFiles, RecognisesTheHiddenTemporariesOfItsNames)
{
    struct Case
    {
        const char* name;
        bool isTemporary;
    };

    const Case cases[] = {
        { ".mphedqvx_temp1a2b3c4d.dat", true },
        { ".mphedqvx_tempFFFF0.dat", true },
        { ".mphedqvx_temp1a2b3c4d2.dat", true },  // a clash adds a digit
        { ".x4Lib_kept_12_temp1a2b3c4d.m_l", true },
        { "..data_X4m_kept_2_temp0badf00d.mph", true }, // of an untold name
        { "mphedqvx_temp1a2b3c4d.dat", false },   // not hidden
        { ".mphedqvx_temp.dat", false },          // no digits
        { ".mphedqvx_tempxyz.dat", false },
        { ".mphedqvx_temp12.txt", false },        // another extension
        { ".other_temp12.dat", false },
        { ".mphedqvx.dat", false },
        { ".x4Lib_kept_2.m_l", false },           // an untold kept file
        { ".x4Lib_kept_01_temp12.m_l", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KeptFiles::isTemporaryOfOurs (c.name), c.isTemporary) << c.name;
}

//==============================================================================
TEST (SettingsFolder, TemporariesThatNoWriterHoldsAreRemoved)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());

    const juce::StringArray leftByKills { ".mphedqvx_temp1a2b3c4d.dat", ".x4Lib_kept_temp12345678.m_l",
                                          ".x4Lib_damaged_temp00000001.m_l", ".data_X4m_kept_tempabcdef01.mph",
                                          ".mhxkvports_kept_tempffffffff.dat", ".data_X4m_kept_2_temp1a2b3c4d.mph",
                                          ".x4Lib_damaged_999_temp12345678.m_l", "..x4Lib_kept_5_tempabcdef01.m_l" };
    const juce::StringArray notOurs { "x4Lib_kept_temp12.m_l", ".notes_temp12.txt", ".x4Lib_kept_tempzz.m_l",
                                      ".x4Lib_kept_1_temp12.m_l", ".mphedqvx_damaged_temp12.dat" };
    const auto held = folder.getChildFile (".x4Lib_kept_temp0badf00d.m_l");

    for (const auto& name : leftByKills)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("half a file"));

    for (const auto& name : notOurs)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("not ours to remove"));

    // A writer at work holds its temporary.
    ASSERT_TRUE (held.replaceWithText ("being written"));
    const auto handle = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (handle, 0);
    ASSERT_EQ (::flock (handle, LOCK_EX), 0);

    KeptFiles::tidy (folder);

    for (const auto& name : leftByKills)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;

    for (const auto& name : notOurs)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    EXPECT_TRUE (held.existsAsFile()) << "removed under its writer";
    ::close (handle);
    KeptFiles::tidy (folder);
    EXPECT_FALSE (held.exists()) << "its writer went";
}

TEST (SettingsFolderLock, ABatchWaitsOnceForAllItsWriters)
{
    const auto folder = SettingsFolder::getFolder();

    {
        // Another holder keeps the lock throughout: four writers of one batch wait once.
        std::atomic<bool> release { false };
        std::latch held (1);
        std::thread holder ([&]
        {
            const SettingsFolderLock lock (folder, 0);
            held.count_down();

            while (! release)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        });
        held.wait();

        tessel::test::LockWaits waits;

        {
            const SettingsFolderLock::Batch batch (folder);

            for (int writer = 0; writer < 4; ++writer)
                EXPECT_TRUE (SettingsFolderLock (folder, SettingsFolderLock::defaultTimeoutMs).busy());
        }

        // One wait (at most 250 ms) for the four of them.
        EXPECT_EQ (waits.take(), 1);
        release = true;
        holder.join();
    }

    const auto takenElsewhere = [&] { bool taken = false; std::thread ([&] { taken = SettingsFolderLock (folder, 0).isLocked(); }).join(); return taken; };

    {
        // Nothing asked yet: nothing held.
        const SettingsFolderLock::Batch batch (folder);
        EXPECT_TRUE (takenElsewhere());

        // The first writer takes the hold, the later ones share it, and it lasts as long as the batch.
        EXPECT_TRUE (SettingsFolderLock (folder, 0).isLocked());
        EXPECT_TRUE (SettingsFolderLock (folder, 0).isLocked());
        EXPECT_FALSE (takenElsewhere());

        {
            const SettingsFolderLock::Batch inner (folder);
            EXPECT_TRUE (SettingsFolderLock (folder, 0).isLocked());
        }

        EXPECT_FALSE (takenElsewhere());
    }

    EXPECT_TRUE (takenElsewhere());
}

//==============================================================================
TEST (SettingsNotices, NoticeFilesOfEarlierVersionsAreRemovedWhateverTheyAre)
{
    const auto folder = SettingsFolder::getFolder();
    ASSERT_TRUE (folder.createDirectory());

    juce::MemoryBlock garbage (4096);

    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) (i * 131 + 7);

    ASSERT_TRUE (folder.getChildFile (".tessel-notice-1.txt").replaceWithData (garbage.getData(), garbage.getSize()));
    ASSERT_TRUE (folder.getChildFile (".tessel-notice-2.txt").replaceWithText (juce::String::repeatedString ("x", 65536)));
    ASSERT_TRUE (folder.getChildFile (".tessel-notice-3.txt").replaceWithText ("Dirad Settings\nkept", true, true));
    ASSERT_TRUE (folder.getChildFile (".tessel-notice-4.txt").getChildFile ("inside").create());
    ASSERT_EQ (::mkfifo (folder.getChildFile (".tessel-notice-5.txt").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (folder.getChildFile (".tessel-notice-6.txt").replaceWithText ("Dirad Settings\nunreadable"));
    ::chmod (folder.getChildFile (".tessel-notice-6.txt").getFullPathName().toRawUTF8(), 0);
    ASSERT_TRUE (folder.getChildFile ("..tessel-notice-7_temp1a2b.txt").replaceWithText ("half"));
    ASSERT_TRUE (folder.getChildFile ("tessel-notice-8.txt").replaceWithText ("not ours"));

    KeptFiles::tidy (folder);

    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE (folder.getChildFile (".tessel-notice-" + juce::String (n) + ".txt").exists()) << n;

    EXPECT_FALSE (folder.getChildFile ("..tessel-notice-7_temp1a2b.txt").exists());
    EXPECT_TRUE (folder.getChildFile ("tessel-notice-8.txt").existsAsFile());
}

TEST (SettingsNotices, KeptFilesAreToldByTheirNames)
{
    const auto folder = SettingsFolder::getFolder();
    const auto outside = KeptFiles::getOutsideFolder();
    const auto library = folder.getChildFile ("x4Lib.m_l");
    const auto banks = folder.getChildFile ("data_X4m.mph");
    const auto q = [] (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; };
    const auto keptBeside = [&] (const juce::File& original, int n)
    { return folder.getChildFile (KeptFiles::nameFor (original.getFileName(), KeptFiles::Kind::kept, n)); };

    EXPECT_EQ (SettingsNotices::keptText (library, { keptBeside (library, 1) }, false),
               "The program library " + q (library) + " could not be written when the plug-in closed. Your changes of "
               "that session were kept in " + q (keptBeside (library, 1)) + ".");

    EXPECT_EQ (SettingsNotices::keptText (banks, { keptBeside (banks, 1), keptBeside (banks, 2), keptBeside (banks, 3) }, false),
               "The user banks file " + q (banks) + " could not be written when the plug-in closed, in 3 sessions. Your "
               "changes of those sessions were kept in " + q (keptBeside (banks, 1)) + ", " + q (keptBeside (banks, 2))
               + " and " + q (keptBeside (banks, 3)) + ".");

    juce::Array<juce::File> seven;

    for (int n = 1; n <= 7; ++n)
        seven.add (keptBeside (banks, n));

    EXPECT_TRUE (SettingsNotices::keptText (banks, seven, false)
                     .endsWith (q (keptBeside (banks, 5)) + " and 2 more beside them."));

    const auto keptOutside = outside.getChildFile ("data_X4m_kept.mph");
    EXPECT_EQ (SettingsNotices::keptText (banks, { keptOutside }, true),
               "The user banks file " + q (banks) + " could not be written when the plug-in closed, nor a file beside "
               "it. Your changes of that session were kept in " + q (keptOutside) + ".");

    const auto copy = folder.getChildFile ("x4Lib_damaged.m_l"), copy2 = folder.getChildFile ("x4Lib_damaged_2.m_l");
    EXPECT_EQ (SettingsNotices::damagedText (library, { copy }),
               "The program library " + q (library) + " was damaged. Its whole programs are the library now, and the "
               "file as it was is kept in " + q (copy) + ".");
    EXPECT_EQ (SettingsNotices::damagedText (library, { copy, copy2 }),
               "The program library " + q (library) + " was found damaged 2 times. Its whole programs are the library "
               "now, and the file as it was each time is kept in " + q (copy) + " and " + q (copy2) + ".");
}
