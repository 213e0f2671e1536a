// The instrument edition's editor at the frame sizes that matter: every panel and dialog inside it, nothing
// of the keyboard strip at rest but its title bar.

#include "EditorSizesFixture.h"

using namespace tessel::test;

namespace
{
class InstrumentEditorSizes : public EditorSizesFixture
{
protected:
    juce::String editionName() const override { return "Instrument"; }
};
} // namespace

TEST_F (InstrumentEditorSizes, EveryPanelLiesInsideTheEditorAtEverySize)
{
    for (const auto size : frameSizes)
        checkEverythingInsideAt (size);

    // The size the next editor opens at keeps to the limits.
    EXPECT_EQ (processor->editorWidth, 1429);
    EXPECT_EQ (processor->editorHeight, 966);
}
