// What a host pays for the editor:
//   - opening it: the editor window with its main component and every page built, laid out for the
//     window's size and painted once into an image (as the first paint on screen), then closed again;
//   - one full refresh: every page and display set from the edit buffer, as after a program dump, and
//     painted again.
//
// The machine has no MIDI devices: an in-process MIDI service stands in, with one output whose messages go
// nowhere (the global request each opening sends).

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "processor/TesselAudioProcessor.h"
#include "processor/TesselAudioProcessorEditor.h"
#include "support/InProcessMidi.h"
#include "ui/shell/MainComp.h"

namespace
{
ProcessorHostFacts editorBenchmarkHostFacts()
{
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };
    return facts;
}

/** A processor as a host holds it, with its output to the synthesizer open. */
struct ProcessorForEditor
{
    ProcessorForEditor()
    {
        midi.addOutput ("BENCH SINK");
        auto& ports = *processor->midiState.portHandler;
        ports.updateDeviceList (false);
        processor->midiState.openDevice (false, ports.getAvailableNames (false).indexOf ("BENCH SINK"));
        processor->prepareToPlay (48000.0, 512);
    }

    std::unique_ptr<juce::AudioProcessorEditor> open()
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditorIfNeeded());
    }

    void close (std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    std::unique_ptr<TesselAudioProcessor> processor { std::make_unique<TesselAudioProcessor> (editorBenchmarkHostFacts()) };
};

/** Paints the whole component into an image, as its first appearance on screen would. */
void paintOnce (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelData());
}
} // namespace

static void EditorOpenLayOutPaintAndClose (benchmark::State& state)
{
    ProcessorForEditor held;

    // The first editor of a processor greets with the about box; every later one opens plainly.
    auto first = held.open();
    held.close (first);

    for (auto _ : state)
    {
        auto editor = held.open();
        paintOnce (*editor);
        held.close (editor);
    }
}
BENCHMARK (EditorOpenLayOutPaintAndClose)->Unit (benchmark::kMillisecond);

static void EditorFullRefresh (benchmark::State& state)
{
    ProcessorForEditor held;
    auto editor = held.open();
    auto* comp = dynamic_cast<TesselAudioProcessorEditor&> (*editor).mainComp;

    for (auto _ : state)
    {
        comp->refreshFromEditBuffer();
        paintOnce (*editor);
    }

    held.close (editor);
}
BENCHMARK (EditorFullRefresh)->Unit (benchmark::kMillisecond);
