#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TempHome.h"
#include "support/WindowSystemAsHost.h"

namespace
{
/** Gives every test a fresh, empty HOME so settings files never leak between tests or onto the machine. */
class FreshHomeListener : public testing::EmptyTestEventListener
{
public:
    void OnTestStart (const testing::TestInfo&) override { home = std::make_unique<tessel::test::TempHome>(); }
    void OnTestEnd (const testing::TestInfo&) override { home.reset(); }

private:
    std::unique_ptr<tessel::test::TempHome> home;
};
} // namespace

int main (int argc, char** argv)
{
    tessel::test::keepWindowSystemLibrariesLoaded();
    tessel::test::ignoreWindowSystemErrorsAsAHostDoes();
    testing::InitGoogleTest (&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append (new FreshHomeListener());

    // A message manager on this thread: timers, async updates and components work as on the host's
    // message thread. Tests pump it with tessel::test::runMessageLoopFor.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
