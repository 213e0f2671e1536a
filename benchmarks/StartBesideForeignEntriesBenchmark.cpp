// What a host pays to load the plug-in (the processor built and released, as in ProcessorCreateAndDestroy)
// when others have put many entries into the shared temporary folder: the start finds the folder it keeps in
// outside the settings folder by its name, so the figure is the same beside 200,000 foreign entries as beside
// none. Only where another user's folder stands under that name (the second argument, run as root) is the
// temporary folder walked, for a fresh folder of the user's.

#include <benchmark/benchmark.h>

#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/TempHome.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static void StartBesideForeignEntries (benchmark::State& state)
{
    const tessel::test::TempHome home;
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (int i = 0; i < (int) state.range (0); ++i)
        ::close (::open (temporary.getChildFile ("theirs-" + juce::String (i)).getFullPathName().toRawUTF8(),
                         O_WRONLY | O_CREAT | O_CLOEXEC, 0600));

    if (state.range (1) != 0 && ::geteuid() == 0)
    {
        const auto theirs = temporary.getChildFile ("TesselKept-0").getFullPathName();
        ::mkdir (theirs.toRawUTF8(), 0700);
        ::chown (theirs.toRawUTF8(), 65533, 65533);
    }

    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use (midi);
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };

    for (auto _ : state)
    {
        auto processor = std::make_unique<TesselAudioProcessor> (facts);
        benchmark::DoNotOptimize (processor.get());
        processor.reset();
    }
}
BENCHMARK (StartBesideForeignEntries)->Args ({ 0, 0 })->Args ({ 200000, 0 })->Args ({ 200000, 1 })->Unit (benchmark::kMillisecond);

// The same start where others flooded the shared temporary folder (sticky, as /tmp) with 1,000,000 entries
// (TESSEL_FLOOD_ENTRIES sets another number) and another user's file stands under the folder's name, so that the
// start walks every entry for a fresh folder of the user's (run as root, which stands for both users). "pass_ms" is
// one plain pass over the same entries (read, nothing asked of any of them), "aim_ms" what the start is to stay
// within: twice that pass and 150 ms.
static void StartBesideAFloodedTemporaryFolder (benchmark::State& state)
{
    if (::geteuid() != 0)
    {
        state.SkipWithError ("run as root: another user's file stands under the folder's name");
        return;
    }

    const tessel::test::TempHome home;
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();
    const auto folder = ::open (temporary.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fchmod (folder, 01777);

    const auto* setting = std::getenv ("TESSEL_FLOOD_ENTRIES");
    const auto entries = setting != nullptr ? std::atoi (setting) : 1000000;

    for (int i = 0; i < entries; ++i)
        ::close (::openat (folder, ("theirs-" + std::to_string (i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));

    ::close (::openat (folder, "TesselKept-0", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ::fchownat (folder, "TesselKept-0", 65533, 65533, 0);

    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use (midi);
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };
    double passSeconds = 0;

    for (auto _ : state)
    {
        auto processor = std::make_unique<TesselAudioProcessor> (facts);
        benchmark::DoNotOptimize (processor.get());
        processor.reset();

        state.PauseTiming();
        const auto started = std::chrono::steady_clock::now();
        auto* pass = ::fdopendir (::fcntl (folder, F_DUPFD_CLOEXEC, 0));
        ::rewinddir (pass);
        size_t seen = 0;

        while (::readdir (pass) != nullptr)
            ++seen;

        ::closedir (pass);
        benchmark::DoNotOptimize (seen);
        passSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        state.ResumeTiming();
    }

    ::close (folder);
    const auto passMs = passSeconds * 1000.0 / (double) state.iterations();
    state.counters["entries"] = entries;
    state.counters["pass_ms"] = passMs;
    state.counters["aim_ms"] = 2.0 * passMs + 150.0;
}
// One set of entries, made once: a few starts are enough for a figure of this size.
BENCHMARK (StartBesideAFloodedTemporaryFolder)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
