#pragma once

#include "RealInput.h"
#include "shell/ShellFixture.h"

#include "ui/pages/KeyBrd.h"
#include "ui/pages/KeyPlayClass.h"

namespace tessel::test
{
/** An editor of a processor that talks to the simulated synthesizer, opened and on-line, with real keys and
    clicks through the display's test extension. Skips where there is no display or no test extension. A
    test puts the editor on the desktop its own way after SetUp; TearDown takes it off again. */
class EditorWithRealInput : public EditorWithSynth
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (the test command starts Xvfb)";

        input = std::make_unique<RealInput>();

        if (! input->isAvailable())
            GTEST_SKIP() << "the display has no test extension";

        EditorWithSynth::SetUp();

        // The first editor's greeting box is not what these tests are about.
        processor->midiState.editorOpened = true;
        openEditor();
        ASSERT_TRUE (statusBecomes (MainComp::onlineText));
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();

        EditorWithSynth::TearDown();
    }

    /** True when SetUp skipped or failed: the derived SetUp has nothing to add then. */
    bool setUpStopped() const { return IsSkipped() || HasFatalFailure(); }

    KeyPlayClass& player() { return mainComp().keyboardStrip->getNotePlayer(); }

    std::unique_ptr<RealInput> input;
};
} // namespace tessel::test
