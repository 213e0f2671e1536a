#include "model/Bank_Program.h"
#include "processor/ProcessorFixture.h"
#include "processor/TesselAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <random>
#include <thread>

#include <pthread.h>
#include <sched.h>

/*
    What getParameter answers after a host thread was stopped anywhere in a call: the host's thread selects
    programs and writes a parameter while the message thread holds the controller state's lock, and is stopped
    at a random moment (a signal holds it in its handler, as a host thread preempted or suspended by the system
    would be). Meanwhile the message thread does the waiting work and the editor sets the parameter to 120;
    then the host thread goes on and ends its call. Once a holder of the lock has done what waits, the lock-free
    copy that getParameter reads holds the edit buffer byte for byte, and the host's write of the value that the
    host thread's own program holds (the one a stale copy would show, which the framework's wrapper would then
    skip) is applied. Run in the normal build and under ThreadSanitizer.
*/
namespace
{
constexpr int trials = 400;
constexpr int maxSpinBeforeStop = 20000;
constexpr int editorValue = 120;

/** The stopped thread waits in the signal handler until the test lets it go; only lock-free atomics there. */
std::atomic<bool> holdStopped { false };
std::atomic<bool> isStopped { false };

void waitWhileHeld (int)
{
    isStopped.store (true);

    while (holdStopped.load())
        ::sched_yield();

    isStopped.store (false);
}

/** Byte X of working-bank program p: p % 100, never the editor's 120; the other bytes differ per program too. */
juce::uint8 programByte (int program, int index, int parameter)
{
    return (juce::uint8) (index == parameter ? program % 100 : (program * 3 + index) & 0x7f);
}
} // namespace

TEST (EditBufferCopyThreads, GetParameterEndsAsTheEditBufferWhereverAHostThreadWasStopped)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    auto processor = std::make_unique<TesselAudioProcessor> (tessel::test::hostFactsWithDisplayWidth (1440));
    auto& state = processor->midiState;
    auto& bank = *state.workingBank;

    // A parameter that holds the editor's value and every program's byte.
    int parameter = -1;

    for (int index = 0; index < WaitingHostWork::numProgramParameters && parameter < 0; ++index)
        if (state.parameterTables.maxValue (index) >= 127)
            parameter = index;

    ASSERT_GE (parameter, 0);
    const auto max = state.parameterTables.maxValue (parameter);

    {
        const juce::ScopedLock sl (state.lock);

        for (int p = 0; p < Bank_Program::numPrograms; ++p)
        {
            ProgramRecord record;

            for (int i = 0; i < ProgramRecord::size; ++i)
                record.bytes[(size_t) i] = programByte (p, i, parameter);

            bank.setProgramData (p, record.bytes.data(), ProgramRecord::size);
        }
    }

    struct sigaction hold {}, previous {};
    hold.sa_handler = waitWhileHeld;
    sigemptyset (&hold.sa_mask);
    ASSERT_EQ (::sigaction (SIGUSR1, &hold, &previous), 0);

    std::mt19937 random (49);
    int stoppedInCall = 0;

    for (int trial = 0; trial < trials; ++trial)
    {
        std::atomic<bool> stop { false };
        std::atomic<int> calls { 0 }, inCall { 0 }, lastProgram { -1 };

        std::unique_ptr<std::thread> host;

        {
            // The state is busy: every call of the host thread leaves its work waiting.
            const juce::ScopedLock sl (state.lock);

            host = std::make_unique<std::thread> ([&]
            {
                for (int k = trial; ! stop.load(); ++k)
                {
                    inCall = 1;

                    if (k % 3 == 2)
                    {
                        processor->setParameter (parameter, (float) (k % 100) / (float) max);
                    }
                    else
                    {
                        lastProgram = k % Bank_Program::numPrograms;
                        processor->setCurrentProgram (k % Bank_Program::numPrograms);
                    }

                    inCall = 0;
                    ++calls;
                }
            });

            while (calls.load() == 0)
                std::this_thread::yield();

            const auto spin = std::uniform_int_distribution<int> (0, maxSpinBeforeStop) (random);

            for (int i = 0; i < spin; ++i)
                std::atomic_signal_fence (std::memory_order_seq_cst);

            holdStopped = true;
            ASSERT_EQ (::pthread_kill (host->native_handle(), SIGUSR1), 0);

            while (! isStopped.load())
                std::this_thread::yield();

            stoppedInCall += inCall.load();

            // While it is stopped: what waits is done, and the editor sets the parameter.
            processor->runWaitingHostWork();
            processor->setParameterFromEditor (parameter, editorValue, true, false);
        }

        // The host thread ends the call it was stopped in and makes no other.
        stop = true;
        holdStopped = false;
        host->join();

        {
            const juce::ScopedLock sl (state.lock);
            processor->runWaitingHostWork();

            for (int i = 0; i < ProgramRecord::size; ++i)
                ASSERT_EQ ((int) bank.editBufferByteNow (i), (int) bank.editBuffer[i])
                    << "trial " << trial << ": byte " << i << " of the copy differs from the edit buffer";
        }

        ASSERT_EQ (processor->getParameter (parameter), HostParameterTable::normalisedFor (bank.editBuffer[parameter], max));

        // The host writes the value its last program holds; the wrapper passes it on unless getParameter
        // already answers it.
        const auto value = lastProgram.load() >= 0 ? lastProgram.load() % 100 : 0;
        const auto normalised = (float) value / (float) max;

        std::thread writer ([&]
        {
            if (processor->getParameter (parameter) != normalised)
                processor->setParameter (parameter, normalised);
        });
        writer.join();

        const juce::ScopedLock sl (state.lock);
        processor->runWaitingHostWork();
        ASSERT_EQ ((int) bank.editBuffer[parameter], value) << "trial " << trial << ": the host's write was skipped";
    }

    ::sigaction (SIGUSR1, &previous, nullptr);

    // Most stops fall inside a call, where the waiting work is noted and shown.
    EXPECT_GT (stoppedInCall, trials / 4);

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
