// The control edition's callback takes the same road to the controller state as the instrument's: host
// changes that found the state busy land in the host's order, before any later change.

#include "processor/HostCallOrder.h"

namespace
{
using namespace tessel::test;

class ControlHostOrder : public ProcessorWithSynth
{
protected:
    /** A program parameter that holds 120 and whose byte in program 5 of bank U1 and in the edit buffer is
        below 119. */
    int chooseParameter()
    {
        const auto start = editBuffer();
        const auto program5 = ourProgram (0, 5);

        for (int i = 0; i < HostParameterTable::numProgramParameters; ++i)
            if (processor->midiState.parameterTables.maxValue (i) >= 120 && start.bytes[(size_t) i] < 119
                && program5.bytes[(size_t) i] < 119)
                return i;

        return -1;
    }

    HostProcessCall::Change write (int value) const { return { parameter, (float) value / (float) max }; }

    void SetUp() override
    {
        ProcessorWithSynth::SetUp();
        parameter = chooseParameter();
        ASSERT_GE (parameter, 0);
        max = processor->midiState.parameterTables.maxValue (parameter);
    }

    int parameter = -1, max = 0;
    AudioThread worker;
};
} // namespace

TEST_F (ControlHostOrder, AWriteThatWaitedNeverUndoesTheNextOne)
{
    auto expected = editBuffer();
    expected.bytes[(size_t) parameter] = 119;

    ASSERT_TRUE (runHostProcessCall (*processor, worker, { { write (120) }, {}, {}, true }));
    ASSERT_TRUE (runHostProcessCall (*processor, worker, { { write (119) }, {}, {}, false }));
    ASSERT_TRUE (runHostProcessCall (*processor, worker, { {}, {}, {}, false }));

    EXPECT_EQ (editBuffer().bytes, expected.bytes);
}

TEST_F (ControlHostOrder, AWaitingSelectionGoesBeforeTheWriteAfterIt)
{
    auto expected = ourProgram (0, 5);
    expected.bytes[(size_t) parameter] = 119;

    ASSERT_TRUE (runHostProcessCall (*processor, worker,
                                     { { { HostParameterTable::programIndex, 5.0f / 127.0f } }, {}, {}, true }));
    ASSERT_TRUE (runHostProcessCall (*processor, worker, { { write (119) }, {}, {}, false }));

    EXPECT_EQ (editBuffer().bytes, expected.bytes);
    EXPECT_EQ (processor->midiState.currentProgram.load(), 5);
}
