#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace tessel::test
{
/**
    Lets a test act as an ordinary user, whom permissions bind: run as root, become() takes the user and
    group "nobody" (65534) for every file access of the process (all its threads) after handing the folder
    tree to that user, until the object goes. Run as anybody else, the process is an ordinary user already
    and nothing changes.

    What "another user" left is made with foreignFile before become(): as root it belongs to root; as an
    ordinary user it is our own, which its mode then binds as well (an owner without the read bit cannot
    read either).
*/
class OrdinaryUser
{
public:
    static constexpr uid_t nobody = 65534;

    explicit OrdinaryUser (const juce::File& ownTree)
    {
        if (::geteuid() == 0)
            handOver (ownTree, nobody);
    }

    ~OrdinaryUser() { leave(); }

    /** Acts as the ordinary user from here on. */
    void become()
    {
        if (::geteuid() == 0 && ::getuid() == 0)
        {
            switched = ::setegid (nobody) == 0 && ::seteuid (nobody) == 0;
            EXPECT_TRUE (switched) << "could not act as user nobody";
        }
    }

    /** Acts as the one who started the test again. */
    void leave()
    {
        if (switched)
        {
            EXPECT_EQ (::seteuid (0), 0);
            EXPECT_EQ (::setegid (0), 0);
            switched = false;
        }
    }

    /** A file with these bytes and this mode that belongs to someone else (see the class notes). */
    static void foreignFile (const juce::File& file, const juce::MemoryBlock& bytes, int mode)
    {
        file.getParentDirectory().createDirectory();
        // (replaceWithData deletes the file for no bytes)
        if (bytes.isEmpty())
            EXPECT_TRUE (file.create().wasOk());
        else
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode);

        if (::geteuid() == 0)
            EXPECT_EQ (::chown (file.getFullPathName().toRawUTF8(), 0, 0), 0);
    }

    /** Hands every file and folder of the tree to the user (root only). */
    static void handOver (const juce::File& tree, uid_t user)
    {
        namespace fs = std::filesystem;
        const fs::path root (tree.getFullPathName().toStdString());
        std::error_code error;
        ::lchown (root.c_str(), user, user);

        for (auto it = fs::recursive_directory_iterator (root, error); ! error && it != fs::recursive_directory_iterator();
             it.increment (error))
            ::lchown (it->path().c_str(), user, user);
    }

private:
    bool switched = false;
};
} // namespace tessel::test
