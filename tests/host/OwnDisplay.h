#pragma once

#include <gtest/gtest.h>

#include "VirtualDisplay.h"

/**
    For the tests that read the screen and click on it: the test command runs several tests at once on one
    display, whose windows would cover, or be taken for, a test's own. Such a test calls this first. On a
    display of its own already, it returns true and the test goes on; otherwise the test binary is run again
    for just this test on a fresh virtual display with a window manager, its result becomes this test's, and
    it returns false.
*/
inline bool onOwnDisplay()
{
    constexpr const char* ownDisplayVariable = "TESSEL_TEST_OWN_DISPLAY";

    if (juce::SystemStats::getEnvironmentVariable (ownDisplayVariable, {}).isNotEmpty())
        return true;

    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const auto name = juce::String (info->test_suite_name()) + "." + info->name();

    VirtualDisplay display (1920, 1200);
    EXPECT_TRUE (display.isReady()) << "could not start a virtual display";

    if (! display.isReady())
        return false;

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess run;
    EXPECT_TRUE (run.start (juce::StringArray { "env", "DISPLAY=" + display.getName(),
                                                juce::String (ownDisplayVariable) + "=1", self.getFullPathName(),
                                                "--gtest_filter=" + name }));
    const auto output = run.readAllProcessOutput();
    EXPECT_TRUE (run.waitForProcessToFinish (120000));
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    return false;
}
