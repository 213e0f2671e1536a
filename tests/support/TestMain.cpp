#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TempHome.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace
{
/** Gives every test a fresh, empty HOME so settings files never leak between tests or onto the machine. */
class FreshHomeListener : public testing::EmptyTestEventListener
{
public:
    void OnTestStart (const testing::TestInfo&) override { home = std::make_unique<tessel::test::TempHome>(); }
    void OnTestEnd (const testing::TestInfo&) override { home.reset(); }

private:
    std::unique_ptr<tessel::test::TempHome> home;
};
/** The framework loads its X11 extension libraries at run time and unloads them at shut-down, while the
    records they keep for the open display are still in their lists. Keeping the libraries mapped for the
    life of the process leaves those records reachable, so the leak checker reports only our own leaks. */
void keepWindowSystemLibrariesLoaded()
{
   #if JUCE_LINUX
    for (const auto* name : { "libX11.so.6", "libXext.so.6", "libXrender.so.1", "libXcursor.so.1",
                              "libXinerama.so.1", "libXrandr.so.2" })
        dlopen (name, RTLD_LAZY | RTLD_NODELETE);
   #endif
}

/** A host keeps an X error handler of its own; the framework installs one only in a standalone application.
    Without one, Xlib's default handler ends the process on the first error, such as the window manager
    destroying a frame between a window's move and the framework's look at its parents. Like a host, the tests
    let such errors pass. */
void ignoreWindowSystemErrorsAsAHostDoes()
{
   #if JUCE_LINUX
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE))
        if (auto* set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
   #endif
}
} // namespace

int main (int argc, char** argv)
{
    keepWindowSystemLibrariesLoaded();
    ignoreWindowSystemErrorsAsAHostDoes();
    testing::InitGoogleTest (&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append (new FreshHomeListener());

    // A message manager on this thread: timers, async updates and components work as on the host's
    // message thread. Tests pump it with tessel::test::runMessageLoopFor.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
