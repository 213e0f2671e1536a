// What drawing the editor costs, beside what a host's own generic editor of the same size costs: 115 of the
// framework's sliders, each with its label, built in this same program.
//   - the whole editor painted into an image (the software renderer, as a window's first paint);
//   - a full refresh to pixels: every page and display set from the edit buffer, as after a program dump, then
//     painted; the edit buffer alternates between two programs that differ in every control, so every
//     control shows a new value each time; the generic editor sets all 115 sliders to new values and paints;
//   - an idle editor: put in a window on the desktop and left alone for ten seconds, nothing arriving and no
//     mouse; the counters report how often any part of it was painted, how many timer callbacks its
//     components would have run meanwhile (each running timer's period into the elapsed time; a timer the
//     framework keeps privately is not seen there) and how often the message thread had anything at all
//     to do (timers of every kind, posted messages, window-system events; the window's own refresh timer,
//     the framework's for every window, is in both editors' counts). This one needs a display (DISPLAY
//     set, as the test command's virtual one); without one it is skipped.
// Compare the medians (--benchmark_repetitions=9): PaintWholeEditor against PaintWholeGenericEditor, and
// FullRefreshToPixels against FullRefreshGenericToPixels.

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "processor/TesselAudioProcessor.h"
#include "processor/TesselAudioProcessorEditor.h"
#include "support/InProcessMidi.h"
#include "ui/pages/EditorPanel.h"
#include "ui/shell/MainComp.h"

#include <array>
#include <cstdlib>

namespace
{
ProcessorHostFacts paintBenchmarkHostFacts()
{
    ProcessorHostFacts facts;
    facts.mainDisplayUsableWidth = [] { return 1440; };
    facts.hostIsLogic = [] { return false; };
    return facts;
}

/** A processor as a host holds it, with its output to the synthesizer open, and its editor open. */
struct OpenEditor
{
    OpenEditor()
    {
        midi.addOutput ("BENCH SINK");
        auto& ports = *processor->midiState.portHandler;
        ports.updateDeviceList (false);
        processor->midiState.openDevice (false, ports.getAvailableNames (false).indexOf ("BENCH SINK"));
        processor->prepareToPlay (48000.0, 512);

        // The first editor of a processor shown on screen greets with the about box, which closes by itself
        // a little later: not what is measured here.
        processor->midiState.editorOpened = true;
        editor = open();
    }

    ~OpenEditor() { close (editor); }

    std::unique_ptr<juce::AudioProcessorEditor> open()
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditorIfNeeded());
    }

    void close (std::unique_ptr<juce::AudioProcessorEditor>& e)
    {
        if (e != nullptr)
            processor->editorBeingDeleted (e.get());
        e.reset();
    }

    MainComp& mainComp() { return *dynamic_cast<TesselAudioProcessorEditor&> (*editor).mainComp; }

    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use{midi};
    std::unique_ptr<TesselAudioProcessor> processor{std::make_unique<TesselAudioProcessor> (paintBenchmarkHostFacts())};
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** What a host shows for a plug-in without an editor of its own: a slider and a label per parameter. */
struct GenericEditor : juce::Component
{
    static constexpr int count = 115;

    GenericEditor (int width, int height)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* slider =
                sliders.add (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow));
            slider->setRange (0.0, 127.0, 1.0);
            slider->setValue ((double)(i % 128), juce::dontSendNotification);
            addAndMakeVisible (slider);

            auto* label = labels.add (new juce::Label ({}, "Parameter " + juce::String (i + 1)));
            label->setJustificationType (juce::Justification::centred);
            addAndMakeVisible (label);
        }

        setSize (width, height);
    }

    void resized() override
    {
        // A grid of equal cells, as many columns as fit 12 rows.
        const int columns = (count + 11) / 12;
        const int cellWidth = getWidth() / columns;
        const int cellHeight = getHeight() / 12;

        for (int i = 0; i < count; ++i)
        {
            const juce::Rectangle<int> cell ((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth,
                                             cellHeight);
            labels[i]->setBounds (cell.withHeight (16));
            sliders[i]->setBounds (cell.withTrimmedTop (16));
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    }

    void setAll (int offset)
    {
        for (int i = 0; i < count; ++i)
            sliders[i]->setValue ((double)((i + offset) % 128), juce::dontSendNotification);
    }

    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::Label> labels;
};

/** Paints the whole component into an image, as its first appearance on screen would. */
void paintOnce (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelData());
}

/** The editor's size, for the generic editor beside it. */
juce::Rectangle<int> editorSize()
{
    static const auto size = []
    {
        OpenEditor held;
        return held.editor->getLocalBounds();
    }();
    return size;
}
} // namespace

static void PaintWholeEditor (benchmark::State& state)
{
    OpenEditor held;
    paintOnce (*held.editor);

    for (auto _ : state)
        paintOnce (*held.editor);
}
BENCHMARK (PaintWholeEditor)->Unit (benchmark::kMillisecond);

static void PaintWholeEditorWithSectionView (benchmark::State& state)
{
    OpenEditor held;
    auto& comp = held.mainComp();

    // The amplifier section enlarged over the page, as after a pop-up click on it.
    comp.editorPanel->actionCode = 101;
    comp.handleSectionViewChange (comp.editorPanel.get());
    paintOnce (*held.editor);

    for (auto _ : state)
        paintOnce (*held.editor);
}
BENCHMARK (PaintWholeEditorWithSectionView)->Unit (benchmark::kMillisecond);

static void PaintWholeEditorWithProgramList (benchmark::State& state)
{
    OpenEditor held;
    held.mainComp().showProgramListPage (true);
    paintOnce (*held.editor);

    for (auto _ : state)
        paintOnce (*held.editor);
}
BENCHMARK (PaintWholeEditorWithProgramList)->Unit (benchmark::kMillisecond);

static void PaintWholeGenericEditor (benchmark::State& state)
{
    GenericEditor generic (editorSize().getWidth(), editorSize().getHeight());
    paintOnce (generic);

    for (auto _ : state)
        paintOnce (generic);
}
BENCHMARK (PaintWholeGenericEditor)->Unit (benchmark::kMillisecond);

static void FullRefreshToPixels (benchmark::State& state)
{
    OpenEditor held;
    auto& comp = held.mainComp();
    auto& midiState = held.processor->midiState;
    paintOnce (*held.editor);

    // Two programs that differ in every control's byte, shown in turn: every control has a new value.
    const auto first = midiState.workingBank->getEditBufferRecord();
    std::array<juce::uint8, 115> second{};

    for (size_t i = 0; i < second.size(); ++i)
        second[i] = (juce::uint8) (first.bytes[i] > 0 ? first.bytes[i] - 1 : first.bytes[i] + 1);

    bool showSecond = true;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < second.size(); ++i)
            midiState.setEditBufferByte ((int)i, showSecond ? second[i] : first.bytes[i]);
        showSecond = !showSecond;
        state.ResumeTiming();

        comp.refreshFromEditBuffer();
        paintOnce (*held.editor);
    }
}
BENCHMARK (FullRefreshToPixels)->Unit (benchmark::kMillisecond);

static void FullRefreshGenericToPixels (benchmark::State& state)
{
    GenericEditor generic (editorSize().getWidth(), editorSize().getHeight());
    paintOnce (generic);
    int offset = 0;

    for (auto _ : state)
    {
        generic.setAll (++offset);
        paintOnce (generic);
    }
}
BENCHMARK (FullRefreshGenericToPixels)->Unit (benchmark::kMillisecond);

//==============================================================================
namespace juce
{
// The framework's own step of its message loop (what runDispatchLoopUntil calls): handles one batch of
// posted messages, timer callbacks or window-system events and returns true, or returns false when nothing
// was waiting. Called here directly to count how often the message thread has anything to do.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** A host's frame around an editor: counts every paint that reaches any part of what it holds. */
struct CountingFrame : juce::Component
{
    explicit CountingFrame (juce::Component& content)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // Called whenever any region of the frame is painted, whoever asked for it.
    void paintOverChildren (juce::Graphics&) override { ++paints; }

    int paints = 0;
};

/** The timers of a component tree that are running now, with their periods. */
void collectRunningTimers (juce::Component& component, juce::Array<int>& periods)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&component); timer != nullptr && timer->isTimerRunning())
        periods.add (timer->getTimerInterval());

    for (auto* child : component.getChildren())
        collectRunningTimers (*child, periods);
}

struct IdleCounts
{
    int paints = 0;
    double timerCallbacks = 0.0;
    int wakeUps = 0;
};

/** Puts the component in a window, lets it settle, then leaves it alone for the given time and counts. */
IdleCounts idleFor (juce::Component& content, int idleMs)
{
    CountingFrame frame (content);
    frame.setTopLeftPosition (0, 0);
    frame.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    frame.setVisible (true);

    // No mouse: the pointer rests outside the window, at the far corner of the screen, until the end.
    const auto pointerWas = juce::Desktop::getMousePosition();
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));

    int wakeUps = 0;
    auto runFor = [&wakeUps] (int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)ms;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (juce::dispatchNextMessageOnSystemQueue (true))
                ++wakeUps;
            else
                juce::Thread::sleep (1);
        }
    };

    // The first paints of a new window, and whatever the opening posted.
    runFor (1000);

    IdleCounts counts;
    const auto paintsBefore = frame.paints;
    wakeUps = 0;
    const int sampleMs = 50;

    for (int elapsed = 0; elapsed < idleMs; elapsed += sampleMs)
    {
        juce::Array<int> periods;
        collectRunningTimers (content, periods);

        for (auto period : periods)
            counts.timerCallbacks += (double)sampleMs / (double)juce::jmax (1, period);

        runFor (sampleMs);
    }

    counts.paints = frame.paints - paintsBefore;
    counts.wakeUps = wakeUps;
    juce::Desktop::setMousePosition (pointerWas);
    frame.removeChildComponent (&content);
    frame.removeFromDesktop();
    return counts;
}

bool haveDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}
} // namespace

static void IdleEditorTenSeconds (benchmark::State& state)
{
    if (!haveDisplay())
    {
        state.SkipWithError ("no display (set DISPLAY)");
        return;
    }

    OpenEditor held;
    IdleCounts counts;

    for (auto _ : state)
        counts = idleFor (*held.editor, 10000);

    state.counters["repaints"] = counts.paints;
    state.counters["timerCallbacks"] = counts.timerCallbacks;
    state.counters["wakeUps"] = counts.wakeUps;
}
BENCHMARK (IdleEditorTenSeconds)->Unit (benchmark::kSecond)->Iterations (1);

static void IdleGenericEditorTenSeconds (benchmark::State& state)
{
    if (!haveDisplay())
    {
        state.SkipWithError ("no display (set DISPLAY)");
        return;
    }

    GenericEditor generic (editorSize().getWidth(), editorSize().getHeight());
    IdleCounts counts;

    for (auto _ : state)
        counts = idleFor (generic, 10000);

    state.counters["repaints"] = counts.paints;
    state.counters["timerCallbacks"] = counts.timerCallbacks;
    state.counters["wakeUps"] = counts.wakeUps;
}
BENCHMARK (IdleGenericEditorTenSeconds)->Unit (benchmark::kSecond)->Iterations (1);
