#include "HostFixture.h"

#include "support/TempHome.h"

// Puts the instance's editor in a real window on the (virtual) display, as a DAW does, and closes it again
// while the instance lives on. The test command starts Xvfb with a window manager for this.
TEST_P (HostedEdition, OpensAndClosesItsEditorInARealWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";

    auto* editor = host.openEditorWindow();
    ASSERT_NE (editor, nullptr);
    tessel::test::runMessageLoopFor (200);

    EXPECT_TRUE (editor->isShowing());
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);

    host.closeEditorWindow();
    tessel::test::runMessageLoopFor (50);

    // The instance keeps working after its editor is gone.
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    host.processBlock (audio, midi);
    EXPECT_EQ (plugin().getTotalNumOutputChannels(), 2);
}
