#include "HostFixture.h"
#include "VirtualDisplay.h"

#include "support/TempHome.h"

namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

/** The size the editor opens at, the first time, on a main display of the given usable width. */
juce::Point<int> firstSizeFor (int usableWidth)
{
    return usableWidth < 1191 ? juce::Point<int> { 1012, 595 } : juce::Point<int> { 1191, 700 };
}

/** The fields of an editor-settings file: each stored as "^|" text "|^". */
juce::StringArray settingsFields (const juce::File& file)
{
    const auto text = file.loadFileAsString();
    juce::StringArray fields;

    for (int i = 0;;)
    {
        const auto start = text.indexOf (i, "^|");
        const auto end = text.indexOf (i, "|^");

        if (start < 0 || end <= 0)
            break;

        fields.add (start + 2 <= end ? text.substring (start + 2, end) : juce::String());
        i = end + 1;

        if (i >= text.length())
            break;
    }

    return fields;
}

/** Runs the message loop until the editor has the size, or the time is up; returns its size then. */
juce::Point<int> sizeSettlesAt (juce::Component& editor, juce::Point<int> expected)
{
    tessel::test::runMessageLoopUntil ([&] { return editor.getWidth() == expected.x && editor.getHeight() == expected.y; },
                                       2000);
    return { editor.getWidth(), editor.getHeight() };
}

/** The environment variable through which a test on another display learns the size to expect. */
constexpr const char* expectedSizeVariable = "TESSEL_TEST_EXPECTED_EDITOR_SIZE";
} // namespace

// Puts the instance's editor in a real window on the (virtual) display, as a DAW does, and closes it again
// while the instance lives on. The test command starts Xvfb with a window manager for this.
TEST_P (HostedEdition, OpensAndClosesItsEditorInARealWindow)
{
    if (! haveDisplay())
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

// The first editor's size follows the usable width of the display the host runs on. Run on whatever
// display the test command gives, and by the test below on displays of chosen sizes.
TEST_P (HostedEdition, OpensAtTheFirstSizeForItsDisplay)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto expected = firstSizeFor (display->userArea.getWidth());

    // On a display chosen by the test below, its expectation must agree with what the display reports.
    const auto given = juce::SystemStats::getEnvironmentVariable (expectedSizeVariable, {});

    if (given.isNotEmpty())
        EXPECT_EQ (given, juce::String (expected.x) + "x" + juce::String (expected.y))
            << "usable width " << display->userArea.getWidth();

    auto* editor = host.openEditorWindow();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (sizeSettlesAt (*editor, expected), expected) << "usable width " << display->userArea.getWidth();
    EXPECT_TRUE (editor->isShowing());
}

// The same check on a full-HD display and on one just 1012 pixels wide, each a virtual display of its own
// with the test binary run again on it.
TEST (EditorOnDisplaysOfOtherSizes, OpensAtTheFirstSizeForEach)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    struct Case
    {
        int width, height;
        const char* expected;
    };

    const Case cases[] = { { 1920, 1080, "1191x700" }, { 1012, 768, "1012x595" } };
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        VirtualDisplay display (c.width, c.height);
        ASSERT_TRUE (display.isReady()) << "could not start a virtual display";

        juce::ChildProcess run;
        ASSERT_TRUE (run.start (juce::StringArray { "env", "DISPLAY=" + display.getName(),
                                                    juce::String (expectedSizeVariable) + "=" + c.expected,
                                                    self.getFullPathName(),
                                                    "--gtest_filter=Editions/HostedEdition.OpensAtTheFirstSizeForItsDisplay/*" }));
        const auto output = run.readAllProcessOutput();
        ASSERT_TRUE (run.waitForProcessToFinish (60000));
        EXPECT_EQ (run.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 2 tests")) << output;
    }
}

// A host that resizes the window is held to the same limits as the resize corner.
TEST_P (HostedEdition, ResizesOnlyWithinItsLimits)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    auto* editor = host.openEditorWindow();
    ASSERT_NE (editor, nullptr);
    tessel::test::runMessageLoopFor (100);

    struct Case
    {
        int width, height;
        juce::Point<int> expected;
    };

    const Case cases[] = {
        { 1300, 800, { 1300, 800 } }, { 2000, 2000, { 1429, 1046 } }, { 100, 100, { 452, 150 } },
        { 452, 150, { 452, 150 } },   { 1429, 1046, { 1429, 1046 } }, { 300, 900, { 452, 900 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        editor->setSize (c.width, c.height);
        EXPECT_EQ (sizeSettlesAt (*editor, c.expected), c.expected);
    }
}

// The size survives the closing of the editor in the instance, and reaches the editor-settings file when
// the instance is released.
TEST_P (HostedEdition, RemembersItsSizeForTheNextEditorAndInTheSettingsFile)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    auto* editor = host.openEditorWindow();
    ASSERT_NE (editor, nullptr);
    tessel::test::runMessageLoopFor (100);
    editor->setSize (1300, 800);
    ASSERT_EQ (sizeSettlesAt (*editor, { 1300, 800 }), juce::Point<int> (1300, 800));
    host.closeEditorWindow();
    tessel::test::runMessageLoopFor (50);

    editor = host.openEditorWindow();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (sizeSettlesAt (*editor, { 1300, 800 }), juce::Point<int> (1300, 800));
    host.closeEditorWindow();

    host.unload();

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile ("TesselSettings")
                          .getChildFile ("mphedqvx.dat");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    const auto fields = settingsFields (file);
    ASSERT_GE (fields.size(), 8);
    EXPECT_EQ (fields[6], "1300");
    EXPECT_EQ (fields[7], "800");
}

// Editors come and go while the host keeps changing parameters: every change is announced to the
// listeners registered at that moment, so an editor that stayed registered after closing would be called
// after its deletion.
TEST_P (HostedEdition, ClosesAndReopensWhileTheHostAutomates)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    auto& parameters = plugin().getParameters();
    ASSERT_GT (parameters.size(), 20);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto* editor = host.openEditorWindow();
        ASSERT_NE (editor, nullptr);
        tessel::test::runMessageLoopFor (50);

        for (int i = 0; i < 20; ++i)
            parameters[i]->setValueNotifyingHost ((float) ((i + round) % 10) / 10.0f);

        tessel::test::runMessageLoopFor (50);
        EXPECT_TRUE (editor->isShowing());
        host.closeEditorWindow();

        for (int i = 0; i < 20; ++i)
            parameters[i]->setValueNotifyingHost ((float) ((i + round + 5) % 10) / 10.0f);

        tessel::test::runMessageLoopFor (20);
    }

    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    host.processBlock (audio, midi);
}
