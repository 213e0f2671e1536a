// The control edition's editor at the frame sizes that matter: every panel and dialog inside it, nothing of
// the keyboard strip at rest but its title bar.

#include "shell/EditorSizesFixture.h"

using namespace tessel::test;

namespace
{
class ControlEditorSizes : public EditorSizesFixture
{
protected:
    juce::String editionName() const override { return "Control"; }
};
} // namespace

TEST_F (ControlEditorSizes, EveryPanelLiesInsideTheEditorAtEverySize)
{
    for (const auto size : frameSizes)
        checkEverythingInsideAt (size);
}
