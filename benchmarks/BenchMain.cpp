#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "support/TempHome.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace
{
/** As in the tests' entry point: a host keeps an X error handler of its own, and the benchmarks that put an
    editor in a window let a window manager's race (a frame destroyed between a window's move and the
    framework's look at its parents) pass instead of ending the process. */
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

// The benchmarks' entry point: the framework is initialised on this thread (the host's message thread
// in a real host) and HOME points at a fresh temporary folder, so settings files written by the processors
// the benchmarks build never reach the machine's own.
int main (int argc, char** argv)
{
    tessel::test::TempHome home;
    ignoreWindowSystemErrorsAsAHostDoes();
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
