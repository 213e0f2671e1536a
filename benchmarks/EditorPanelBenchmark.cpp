// What the program editor page costs the host's message thread:
//   - opening it: building the page with its 115 controls, three envelope graphs, button and display, laying
//     it out at the 1191-pixel editor's scale and drawing it once;
//   - one full refresh: every control given its edit-buffer byte after its shown value was cleared (as the
//     main component does when a program arrives), the graphs following, then the page drawn again.
// Drawing goes into an image (the software renderer), as a snapshot does; no window is needed.

#include <benchmark/benchmark.h>

#include "model/Bank_Program.h"
#include "processor/TesselAudioProcessor.h"
#include "support/InProcessMidi.h"
#include "ui/pages/EditorPanel.h"
#include "ui/toolkit/QhsCont.h"

namespace
{
ProcessorHostFacts pageHostFacts()
{
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };
    return facts;
}

void drawOnce (EditorPanel& page)
{
    auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
    benchmark::DoNotOptimize (image.getPixelData());
}
} // namespace

static void EditorPanelOpenLayOutAndDraw (benchmark::State& state)
{
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use (midi);
    TesselAudioProcessor processor (pageHostFacts());

    for (auto _ : state)
    {
        EditorPanel page (&processor);
        page.setBounds (0, 23, 1191, 657);
        page.setUiScale (1.0f);
        drawOnce (page);
    }
}
BENCHMARK (EditorPanelOpenLayOutAndDraw)->Unit (benchmark::kMillisecond);

static void EditorPanelFullRefreshAndDraw (benchmark::State& state)
{
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use (midi);
    TesselAudioProcessor processor (pageHostFacts());
    EditorPanel page (&processor);
    page.setBounds (0, 23, 1191, 657);
    page.setUiScale (1.0f);

    const auto record = processor.midiState.workingBank->getEditBufferRecord();

    for (auto _ : state)
    {
        for (int slot = 0; slot < page.getControls().size(); ++slot)
        {
            auto* control = page.getControl (slot);
            control->value = -1;
            page.setControlValue (control, record.bytes[(size_t)slot]);
        }

        drawOnce (page);
    }
}
BENCHMARK (EditorPanelFullRefreshAndDraw)->Unit (benchmark::kMillisecond);
