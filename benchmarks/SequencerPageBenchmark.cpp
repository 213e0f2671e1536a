// What the sequencer page costs the editor window:
//   - opening it: building the page with its eight controls and four tracks, laying it out and drawing it
//     once at the window's full size;
//   - drawing it whole in the normal and in the expanded layout (the value boxes and step cells are
//     rebuilt on every drawing);
//   - one step of a drag on the large track: the change through the processor to the synthesizer's output
//     and the redrawing of the one column the model's value then changes.
//
// The machine has no MIDI devices: an in-process MIDI service stands in, with one output whose messages go
// nowhere.

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "ui/pages/SeqPanel.h"

namespace
{
ProcessorHostFacts sequencerBenchmarkHostFacts()
{
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };
    return facts;
}

/** A processor with its output open, and a page whose tracks hold a spread of values. */
struct PageOnProcessor
{
    PageOnProcessor()
    {
        midi.addOutput ("BENCH SINK");
        auto& ports = *processor->midiState.portHandler;
        ports.updateDeviceList (false);
        processor->midiState.openDevice (false, ports.getAvailableNames (false).indexOf ("BENCH SINK"));
    }

    static void fill (SeqPanel& page)
    {
        for (size_t t = 0; t < page.tracks.size(); ++t)
        {
            std::array<juce::uint8, 16> steps{};

            for (size_t s = 0; s < steps.size(); ++s)
                steps[s] = (juce::uint8) ((s * 17 + t * 31) % 128);

            page.tracks[t]->showAllSteps (steps.data(), steps.size());
        }
    }

    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use{midi};
    std::unique_ptr<TesselAudioProcessor> processor{
        std::make_unique<TesselAudioProcessor> (sequencerBenchmarkHostFacts())};
};

juce::Image draw (juce::Component& c, juce::Rectangle<int> area)
{
    return c.createComponentSnapshot (area, true, 1.0f);
}
} // namespace

static void SequencerPageOpen (benchmark::State& state)
{
    PageOnProcessor held;

    for (auto _ : state)
    {
        auto page = std::make_unique<SeqPanel> (held.processor.get());
        PageOnProcessor::fill (*page);
        page->setBounds (0, 23, 1191, 520);
        page->setUiScale (1.0f);
        benchmark::DoNotOptimize (draw (*page, page->getLocalBounds()));
    }
}
BENCHMARK (SequencerPageOpen)->Unit (benchmark::kMillisecond);

static void SequencerPageDraw (benchmark::State& state)
{
    PageOnProcessor held;
    SeqPanel page (held.processor.get());
    PageOnProcessor::fill (page);
    page.setBounds (0, 23, 1191, 520);

    if (state.range (0) != 0)
        page.layoutExpanded (1);

    for (auto _ : state)
        benchmark::DoNotOptimize (draw (page, page.getLocalBounds()));

    state.SetLabel (state.range (0) != 0 ? "expanded" : "normal");
}
BENCHMARK (SequencerPageDraw)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void SequencerLargeTrackDragStep (benchmark::State& state)
{
    PageOnProcessor held;
    SeqPanel page (held.processor.get());
    PageOnProcessor::fill (page);
    page.setBounds (0, 23, 1191, 520);
    page.layoutExpanded (2);
    auto& track = *page.tracks[2];

    const auto event = [&] (int y, bool dragged)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {300.0f, (float)y}, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &track, &track, juce::Time(), {300.0f, 300.0f},
                                 juce::Time(), 1, dragged);
    };

    track.mouseDown (event (300, false));
    int y = 100;

    for (auto _ : state)
    {
        // Alternating values, so that every step is a change that goes out.
        y = y == 100 ? 400 : 100;
        track.mouseDrag (event (y, true));

        // The model's value comes back and only its column is drawn again.
        const int step = track.currentStep;
        track.showStepValue (step, track.sendSteps[(size_t)step]);
        benchmark::DoNotOptimize (draw (track, track.columnArea (step)));
    }
}
BENCHMARK (SequencerLargeTrackDragStep)->Unit (benchmark::kMicrosecond);
