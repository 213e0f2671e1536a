#pragma once

#include "support/Snapshot.h"

#include "processor/ProcessorFixture.h"

#include "processor/TesselAudioProcessorEditor.h"
#include "ui/shell/MainComp.h"
#include "ui/toolkit/QhsLabel.h"

namespace tessel::test
{
/**
    A processor with the simulated synthesizer behind its ports, and its editor opened and closed as a host
    does (createEditorIfNeeded, shown, then deleted), without a window: the editor is told that it is on
    screen.
*/
class EditorWithSynth : public ProcessorWithSynth
{
protected:
    void TearDown() override
    {
        closeEditor();
        ProcessorWithSynth::TearDown();
    }

    /** Builds the editor and tells it that it is on screen, as it is once a host shows its window. */
    TesselAudioProcessorEditor& openEditor()
    {
        auto& built = buildEditor();

        if (editor != nullptr)
            editor->mainComp->editorOnScreenChanged (true);

        return built;
    }

    /** Builds the editor as a host does, without showing it anywhere. */
    TesselAudioProcessorEditor& buildEditor()
    {
        closeEditor();
        editor.reset (dynamic_cast<TesselAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    MainComp& mainComp() { return *editor->mainComp; }

    /** Runs the message loop until the main component's status label shows the text. */
    bool statusBecomes (const juce::String& text)
    {
        return runMessageLoopUntil ([&] { return mainComp().statusLabel->text == text; }, 3000);
    }

    /** How often the listener is in each of the controller state's two lists. */
    std::pair<int, int> registrations (MainComp* comp)
    {
        auto& state = processor->midiState;
        const juce::ScopedLock sl (state.lock);
        int events = 0, keys = 0;

        for (auto* l : state.eventListeners)
            events += l == comp ? 1 : 0;

        for (auto* l : state.stateListeners)
            keys += l == comp ? 1 : 0;

        return { events, keys };
    }

    std::unique_ptr<TesselAudioProcessorEditor> editor;
};

} // namespace tessel::test
