// What a host pays to load the plug-in (the processor built and released, as in ProcessorCreateAndDestroy)
// when others have put many entries into the shared temporary folder: the start finds the folder it keeps in
// outside the settings folder by its name, so the figure is the same beside 200,000 foreign entries as beside
// none.

#include <benchmark/benchmark.h>

#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "support/TempHome.h"

#include <fcntl.h>
#include <unistd.h>

static void StartBesideForeignEntries (benchmark::State& state)
{
    const tessel::test::TempHome home;
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (int i = 0; i < (int) state.range (0); ++i)
        ::close (::open (temporary.getChildFile ("theirs-" + juce::String (i)).getFullPathName().toRawUTF8(),
                         O_WRONLY | O_CREAT | O_CLOEXEC, 0600));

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
BENCHMARK (StartBesideForeignEntries)->Arg (0)->Arg (200000)->Unit (benchmark::kMillisecond);
