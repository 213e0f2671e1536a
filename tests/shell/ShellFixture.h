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
    does (createEditorIfNeeded, then delete), without a window.
*/
class EditorWithSynth : public ProcessorWithSynth
{
protected:
    void TearDown() override
    {
        closeEditor();
        ProcessorWithSynth::TearDown();
    }

    TesselAudioProcessorEditor& openEditor()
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
