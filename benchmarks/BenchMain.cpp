#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "support/TempHome.h"
#include "support/WindowSystemAsHost.h"

// The benchmarks' entry point: the framework is initialised on this thread (the host's message thread
// in a real host) and HOME points at a fresh temporary folder, so settings files written by the processors
// the benchmarks build never reach the machine's own.
int main (int argc, char** argv)
{
    tessel::test::TempHome home;
    tessel::test::ignoreWindowSystemErrorsAsAHostDoes();
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
