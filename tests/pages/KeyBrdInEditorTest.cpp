// The keyboard strip inside the editor the processor opens: in front of the pages and home at every
// window size, brought to the front after each move, its wheels following what the synthesizer sends,
// the player's key commands reaching the main component, and its notes ended when the editor closes.

#include "pages/KeyStripFixture.h"
#include "shell/ShellFixture.h"

#include "midi/MidiCntrState.h"
#include "support/AudioThread.h"
#include "ui/pages/KeyBrd.h"
#include "ui/pages/KeyOverlay.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/pages/PianoPad.h"
#include "ui/pages/WheelCnt.h"

using namespace tessel::test;

namespace
{
using Texts = std::vector<std::string>;

class StripInEditor : public NoteJournal<EditorWithSynth>
{
protected:
    void SetUp() override
    {
        NoteJournal<EditorWithSynth>::SetUp();
        openEditor();
        takeSent(); // the global-dump request of the opening
    }

    void tearDownParts() override { closeEditor(); }

    KeyBrd& strip() { return *mainComp().keyboardStrip; }
};
} // namespace

TEST_F (StripInEditor, TheStripIsInFrontOfThePagesAndHomeAtEveryWindowSize)
{
    ASSERT_NE (mainComp().keyboardStrip, nullptr);
    EXPECT_EQ (strip().getParentComponent(), &mainComp());
    EXPECT_TRUE (strip().isVisible());
    EXPECT_TRUE (strip().isAlwaysOnTop());

    struct Case
    {
        int width, height;
        juce::Rectangle<int> bounds;
    };
    // At home only the strip's title bar (20 s high) shows, at the bottom of the window, whatever its height.
    const Case cases[] = {
        {1012, 595, {0, 579, 1012, 146}},
        {1429, 1046, {0, 1023, 1429, 206}},
        {1191, 700, {0, 680, 1191, 172}},
    };

    for (const auto& c : cases)
    {
        // A strip left half open goes home with the next layout.
        strip().setTopLeftPosition (0, 300);
        editor->setSize (c.width, c.height);
        EXPECT_EQ (strip().getBounds(), c.bounds) << c.width;
        EXPECT_FLOAT_EQ (strip().getScale(), state().uiScale.load());
        EXPECT_EQ (mainComp().getKeyboardTop(), c.bounds.getY());
    }

    writeSnapshot (mainComp(), "KeyBrdInEditor");

    // Pulled up to the second rest position, the whole strip shows at the bottom of the window.
    MouseDriver mouse (strip());
    mouse.press (300, 5);
    mouse.drag (300, 5 - 150);
    mouse.release (300, 5 - 150);
    EXPECT_EQ (strip().getY(), 528);
    writeSnapshot (mainComp(), "KeyBrdInEditor_open");
}

TEST_F (StripInEditor, AMoveEndsWithTheStripInFrontOfEveryOtherChild)
{
    // Another always-on-top child added later lies in front of the strip ...
    juce::Component other;
    other.setAlwaysOnTop (true);
    mainComp().addAndMakeVisible (other);
    ASSERT_LT (mainComp().getIndexOfChildComponent (&strip()), mainComp().getIndexOfChildComponent (&other));

    // ... until the strip is dragged and let go.
    MouseDriver mouse (strip());
    mouse.press (300, 5);
    mouse.drag (300, 5 - 200);
    mouse.release (300, 5 - 200);
    EXPECT_EQ (strip().getY(), 528); // let go at 480: the second rest position
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return mainComp().getIndexOfChildComponent (&strip()) > mainComp().getIndexOfChildComponent (&other); }));

    mainComp().removeChildComponent (&other);
}

TEST_F (StripInEditor, WheelsFollowTheSynthesizerWithoutSendingAnythingBack)
{
    synth.send (juce::MidiMessage::controllerEvent (1, 1, 90));
    synth.send (juce::MidiMessage::pitchWheel (1, 12000));
    synth.send (juce::MidiMessage::controllerEvent (1, 7, 20)); // not a wheel
    ASSERT_TRUE (synth.waitUntilIdle());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return strip().getPitchBendWheel().getValue() == 12000 / 128; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return strip().getModulationWheel().getValue() == 90; }));
    EXPECT_EQ (strip().getModulationWheel().getFrame(), 24);
    EXPECT_EQ (takeSentHex(), Texts());
}

TEST_F (StripInEditor, KeyCommandsOfThePlayerReachTheMainComponent)
{
    auto& player = strip().getNotePlayer();
    EXPECT_TRUE (player.keyPressed (juce::KeyPress (juce::KeyPress::F7Key)));
    EXPECT_TRUE (player.keyPressed (juce::KeyPress ('5')));

    // The main component drains them on the message thread and does nothing else with them.
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            const juce::ScopedLock sl (state().lock);
            return state().eventList.isEmpty();
        }));
    EXPECT_EQ (takeSentHex(), Texts());
}

TEST_F (StripInEditor, ClosingTheEditorEndsEveryNoteStillHeld)
{
    MouseDriver mouse (*strip().getKeyboard().getOverlay());
    mouse.press (10, 130);
    auto& player = strip().getNotePlayer();
    player.isKeyDown = [] (int) { return true; };
    player.keyPressed (juce::KeyPress ('x'));
    EXPECT_EQ (takeSentHex(), Texts ({"90 18 64", "90 26 64"}));

    closeEditor();
    auto heard = takeSentHex();
    std::sort (heard.begin(), heard.end());
    EXPECT_EQ (heard, Texts ({"80 18 00", "80 26 00"}));
}

TEST_F (StripInEditor, WheelsFollowTheHostsMidiFromTheAudioThread)
{
    AudioThread audio;
    processor->prepareToPlay (48000.0, 64);

    // The host's pitch bend and modulation wheel reach the strip although their events call no listener
    // on the audio thread: the open editor finds them on the message thread.
    ASSERT_TRUE (audio.run ([this]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer host;
        host.addEvent (juce::MidiMessage::pitchWheel (1, 4000), 0);
        host.addEvent (juce::MidiMessage::controllerEvent (1, 1, 33), 10);
        processor->processBlock (buffer, host);
    }));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return strip().getPitchBendWheel().getValue() == 4000 / 128; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return strip().getModulationWheel().getValue() == 33; }));
    EXPECT_FALSE (state().hasRealtimeEvents());
}
