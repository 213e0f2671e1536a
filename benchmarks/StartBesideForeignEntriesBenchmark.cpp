// What a host pays to load the plug-in (the processor built and released, as in ProcessorCreateAndDestroy)
// when others have put many entries into the shared temporary folder: the start finds the folder it keeps in
// outside the settings folder by its name, so the figure is the same beside 200,000 foreign entries as beside
// none. Only where another user's folder stands under that name (the second argument, run as root) is the
// temporary folder walked, for a fresh folder of the user's.

#include <benchmark/benchmark.h>

#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/TempHome.h"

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
