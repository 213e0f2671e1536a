// Both editions in one host process, as a host that keeps many plug-ins in one process has them: their editors
// opened in either order, one edition released and its library unloaded, as a host may do when a bundle's last
// instance goes. An X error on another connection of the process then still reaches the handler the host had
// installed, and the process lives: nothing of ours is left in the process's error handling.

#include "HostFixture.h"

#include "support/TempHome.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

/** The host's handler: it counts the errors it hears. */
int hostHandlerCalls = 0;

int hostHandler (Display*, XErrorEvent*)
{
    ++hostHandlerCalls;
    return 0;
}

XErrorHandler installedHandler()
{
    const auto current = XSetErrorHandler (nullptr);
    XSetErrorHandler (current);
    return current;
}

/** One X error on a connection of the host's own: a question about a window that does not exist. */
void causeAnErrorOnAnotherConnection()
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, (Window) 0x1fffff3, &attributes);
    XSync (display, False);
    XCloseDisplay (display);
}

/** The shared library inside a bundle, where a Linux host finds it. */
juce::File libraryOf (const juce::File& bundle)
{
    utsname machine {};
    uname (&machine);
    return bundle.getChildFile ("Contents")
        .getChildFile (juce::String (machine.machine) + "-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

/** Unloads a bundle's library as a host does once its last instance is gone: the module is told, and every
    reference to the library is let go (the framework's hosting keeps its own for the rest of the process, so
    that one goes here too). True when the library is no longer in the process. */
bool unloadLibraryOf (const juce::File& bundle)
{
    const auto path = libraryOf (bundle).getFullPathName();
    auto* handle = dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);

    if (handle == nullptr)
        return false;

    using ModuleExit = bool (*)();

    if (auto* moduleExit = reinterpret_cast<ModuleExit> (dlsym (handle, "ModuleExit")))
        moduleExit();

    dlclose (handle); // ours
    dlclose (handle); // the framework's hosting's
    return dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_NOLOAD) == nullptr;
}

struct OneProcess
{
    const char* name;
    bool instrumentFirst;   ///< whose editor opens first
    bool releaseInstrument; ///< which edition goes, with its library
};

std::ostream& operator<< (std::ostream& os, const OneProcess& c) { return os << c.name; }

constexpr const char* caseVariable = "TESSEL_TEST_ONE_PROCESS";

class BothEditionsInOneProcess : public testing::TestWithParam<OneProcess>
{
protected:
    /** The whole road, in a process of its own: a library unloaded under the framework's hosting leaves the
        process unfit to end normally, so this process ends at once when the road is done, with the result as
        its exit code. */
    void runInThisProcess()
    {
        const auto& c = GetParam();
        const juce::File instrumentBundle (instrumentEdition.bundlePath), controlBundle (controlEdition.bundlePath);

        XSetErrorHandler (hostHandler);

        TestHost instrument, control;
        ASSERT_EQ (instrument.load (instrumentBundle), juce::String());
        ASSERT_EQ (control.load (controlBundle), juce::String());

        for (auto* host : c.instrumentFirst ? std::array<TestHost*, 2> { &instrument, &control }
                                            : std::array<TestHost*, 2> { &control, &instrument })
        {
            auto* editor = host->openEditorWindow();
            ASSERT_NE (editor, nullptr);
            ASSERT_TRUE (tessel::test::runMessageLoopUntil ([&] { return editor->isShowing(); }, 5000));
            tessel::test::runMessageLoopFor (500); // the editor watches the windows around its own by now
        }

        EXPECT_EQ (installedHandler(), hostHandler);

        auto& goes = c.releaseInstrument ? instrument : control;
        auto& stays = c.releaseInstrument ? control : instrument;
        goes.unload();
        tessel::test::runMessageLoopFor (200);
        ASSERT_TRUE (unloadLibraryOf (c.releaseInstrument ? instrumentBundle : controlBundle))
            << "the library stayed in the process: the road would not show a handler left behind";

        causeAnErrorOnAnotherConnection();
        EXPECT_EQ (hostHandlerCalls, 1);
        EXPECT_EQ (installedHandler(), hostHandler);

        // The edition that stays still works, and its going leaves the host's handler as well.
        tessel::test::runMessageLoopFor (200);
        stays.closeEditorWindow();
        ASSERT_NE (stays.openEditorWindow(), nullptr);
        tessel::test::runMessageLoopFor (500);
        stays.unload();
        causeAnErrorOnAnotherConnection();
        EXPECT_EQ (hostHandlerCalls, 2);
        EXPECT_EQ (installedHandler(), hostHandler);
    }
};
} // namespace

TEST_P (BothEditionsInOneProcess, AnXErrorAfterOneEditionsLibraryWentReachesTheHostsHandler)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    if (juce::SystemStats::getEnvironmentVariable (caseVariable, {}).isNotEmpty())
    {
        runInThisProcess();
        const auto failed = HasFailure();
        std::printf ("one process: %s\n", failed ? "failed" : "lived");
        std::fflush (stdout);

        // The test's own home folder, which the listener that made it can no longer remove.
        if (const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
            home.getFileName().startsWith ("tessel-home-"))
            home.deleteRecursively();

        std::_Exit (failed ? 1 : 0);
    }

    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { "env", juce::String (caseVariable) + "=1", self.getFullPathName(),
                                                "--gtest_filter=" + juce::String (info->test_suite_name()) + "."
                                                    + info->name() }));
    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (120000));
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("one process: lived")) << output;
}

INSTANTIATE_TEST_SUITE_P (Orders, BothEditionsInOneProcess,
                          testing::Values (OneProcess { "InstrumentFirstInstrumentGoes", true, true },
                                           OneProcess { "InstrumentFirstControlGoes", true, false },
                                           OneProcess { "ControlFirstInstrumentGoes", false, true },
                                           OneProcess { "ControlFirstControlGoes", false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });
