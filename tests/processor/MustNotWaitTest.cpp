#include "processor/ProcessorFixture.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

/*
    The must-not-wait mark as the framework's VST3 wrapper on Linux moves the message thread: a thread of the
    framework's own runs the message loop until the host shows the first editor on its user-interface thread,
    which is the message thread from then on, and after the last editor the framework starts a thread of its
    own again. A host call on the message thread may wait; one on any other thread, or on any thread while
    the mark cannot tell, must not. No host call asks the framework or takes a lock to find out.
*/

// Every lock a thread takes while it counts, but a recursive lock it already holds and the clock's lock,
// which only one assignment outside audio blocks takes besides the audio callback.
namespace
{
using LockFunction = int (*) (pthread_mutex_t*);
std::atomic<LockFunction> systemLock { nullptr };
thread_local bool countingLocks = false;
std::atomic<int> locksCounted { 0 };
std::atomic<const void*> lockNotCounted { nullptr };
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (countingLocks && mutex != lockNotCounted.load() && mutex->__data.__owner != ::gettid())
        ++locksCounted;

    auto lock = systemLock.load();

    if (lock == nullptr)
    {
        lock = reinterpret_cast<LockFunction> (::dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        systemLock = lock;
    }

    return lock (mutex);
}

namespace
{
using namespace tessel::test;

/** The framework's own message thread, as the wrapper starts it: it takes the message loop over and runs
    it until it ends. Ending it leaves nobody as the message thread until another takes over. */
class FrameworkMessageThread
{
public:
    FrameworkMessageThread()
        : thread ([this]
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            started.signal();

            while (! quit.load())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        })
    {
        started.wait();
    }

    ~FrameworkMessageThread()
    {
        quit = true;
        thread.join();
    }

    /** Runs the function there, after every message posted before it; returns its answer. */
    bool run (std::function<bool()> function)
    {
        std::atomic<bool> answer { false };
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&]
        {
            answer = function();
            done.signal();
        });
        done.wait();
        return answer.load();
    }

private:
    juce::WaitableEvent started;
    std::atomic<bool> quit { false };
    std::thread thread;
};

bool markedHere()
{
    const MustNotWait::HostCall call;
    return MustNotWait::onThisThread();
}

bool markedOnANewThread()
{
    auto marked = false;
    std::thread ([&marked] { marked = markedHere(); }).join();
    return marked;
}

void takeTheMessageLoopBack()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}
} // namespace

TEST (MustNotWaitMark, FollowsTheMessageThreadAsTheFrameworkMovesItWithTheEditors)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    // Before any editor the framework's thread runs the loop; the host makes the processor on a thread of
    // its own (this one, no longer the message thread). Until the loop has run the callback the processor
    // posted, every host call is marked.
    InProcessMidi midi;
    InProcessMidi::Installed use (midi);
    auto framework = std::make_unique<FrameworkMessageThread>();
    auto processor = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    EXPECT_TRUE (markedHere());

    EXPECT_FALSE (framework->run (markedHere)) << "the framework's thread was not taken for the message thread";
    EXPECT_TRUE (markedHere());

    // The host makes the editor on its user-interface thread under the framework's lock, as the wrapper
    // does: the message thread will move to that thread when the host shows the editor, so the framework's
    // thread is no longer taken for it, even by its own callbacks.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    {
        const juce::MessageManagerLock lock;
        editor.reset (processor->createEditor());
    }

    EXPECT_TRUE (framework->run (markedHere));
    EXPECT_TRUE (framework->run ([] { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); return markedHere(); }));
    EXPECT_TRUE (markedHere());

    // The host shows the editor: the framework's thread ends, this thread becomes the message thread, and the
    // editor is put in the host's window.
    framework.reset();
    takeTheMessageLoopBack();
    juce::Component window;
    window.addAndMakeVisible (*editor);

    EXPECT_FALSE (markedHere());
    EXPECT_TRUE (markedOnANewThread()) << "a new thread (perhaps with the ended thread's id) was taken for it";

    // The host closes the editor. The framework leaves this thread once the host lets go of its last window:
    // a processor made here meanwhile does not take it.
    window.removeChildComponent (editor.get());
    editor.reset();
    EXPECT_TRUE (markedHere());

    auto another = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    EXPECT_TRUE (markedHere());

    // The framework's new thread takes the loop over and runs what was posted.
    framework = std::make_unique<FrameworkMessageThread>();
    EXPECT_FALSE (framework->run (markedHere));
    EXPECT_TRUE (markedHere()) << "the thread the message thread left was taken for it";
    EXPECT_TRUE (markedOnANewThread());

    // The instances go, the framework's thread ends; the next first instance made on the message thread
    // takes it at once.
    another.reset();
    processor.reset();
    framework.reset();
    takeTheMessageLoopBack();
    processor = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440));
    EXPECT_FALSE (markedHere());
    EXPECT_TRUE (markedOnANewThread());

    // A host that keeps one message thread: an editor made and closed there, and the loop runs on.
    editor.reset (processor->createEditor());
    EXPECT_FALSE (markedHere());
    editor.reset();
    EXPECT_TRUE (markedHere());
    runMessageLoopFor (20);
    EXPECT_FALSE (markedHere());

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST (MustNotWaitMark, NoMarkedHostCallTakesALockInAnyState)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    // The counter counts: a lock taken by a thread that counts.
    {
        juce::CriticalSection section;
        countingLocks = true;
        locksCounted = 0;
        section.enter();
        section.exit();
        countingLocks = false;
        ASSERT_EQ (locksCounted.load(), 1) << "locks are not counted: the test proves nothing";
    }

    InProcessMidi midi;
    InProcessMidi::Installed use (midi);

    // Made off the message thread before the message loop ran: the mark cannot tell the message thread yet.
    std::unique_ptr<TesselAudioProcessor> processor;
    std::thread ([&processor] { processor = std::make_unique<TesselAudioProcessor> (hostFactsWithDisplayWidth (1440)); }).join();
    processor->prepareToPlay (48000.0, 64);
    lockNotCounted = &processor->clockLock;

    const auto parameter = 0;
    const auto max = processor->midiState.parameterTables.maxValue (parameter);

    // The host calls one round makes: parameter and program writes, a selection, reads and a block with a
    // program change; each marked, none taking a lock.
    const auto round = [&] (int k)
    {
        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;
        const juce::uint8 programChange[] = { 0xc0, (juce::uint8) (k % 128) };

        countingLocks = true;
        locksCounted = 0;

        processor->setParameter (parameter, (float) (k % (max + 1)) / (float) max);
        processor->setParameter (HostParameterTable::volumeIndex, (float) (k % 128) / 127.0f);
        processor->setParameter (HostParameterTable::programIndex, (float) ((k + 3) % 128) / 127.0f);
        processor->setCurrentProgram ((k + 5) % 128);
        processor->getParameter (parameter);

        midi.addEvent (programChange, 2, 0);
        audio.clear();
        processor->processBlock (audio, midi);

        countingLocks = false;
        return locksCounted.load();
    };

    const auto onWorker = [&round] (int k)
    {
        int locks = 0;
        std::thread ([&] { locks = round (k); }).join();
        return locks;
    };

    struct Case
    {
        const char* state;
        std::function<int (int)> calls;
    };

    std::vector<Case> cases {
        { "no message thread known yet, a host worker", onWorker },
        { "no message thread known yet, the message thread itself", round },
    };

    for (const auto& c : cases)
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ (c.calls (k), 0) << c.state << ", round " << k;

    EXPECT_TRUE (markedHere());

    // Once the loop has run, the message thread is known; a worker's calls stay marked, with the state free
    // and while the message thread holds it.
    runMessageLoopFor (20);
    ASSERT_FALSE (markedHere());

    for (int k = 0; k < 20; ++k)
        EXPECT_EQ (onWorker (k), 0) << "the message thread known, the state free, round " << k;

    {
        const juce::ScopedLock sl (processor->midiState.lock);

        for (int k = 0; k < 20; ++k)
            EXPECT_EQ (onWorker (k), 0) << "the message thread known, the state busy, round " << k;
    }

    // An editor made off the message thread (the host's thread, before it shows it): nothing is known until
    // the host shows it.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::atomic<bool> made { false };
    std::thread host ([&]
    {
        const juce::MessageManagerLock lock;
        editor.reset (processor->createEditor());
        made = true;
    });

    while (! made.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();

    for (int k = 0; k < 20; ++k)
        EXPECT_EQ (onWorker (k), 0) << "an editor not yet shown, round " << k;

    editor.reset();
    runMessageLoopFor (20);
    lockNotCounted = nullptr;

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
