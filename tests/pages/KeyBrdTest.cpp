// The keyboard strip played with the mouse against the simulated synthesizer: which note and velocity a
// click sends at two window sizes, notes that end as they started, drags across the keys, the key
// pictures following the notes, the wheels' bytes and host values, the octave selector and velocity bar,
// the strip's drag and snap, and a picture of the whole strip.

#include "pages/KeyStripFixture.h"

#include "midi/MidiCntrState.h"
#include "ui/pages/KeyBrd.h"
#include "ui/pages/KeyOverlay.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/pages/KeyStripImages.h"
#include "ui/pages/OctaveKeyClass.h"
#include "ui/pages/PianoKey.h"
#include "ui/pages/PianoPad.h"
#include "ui/pages/VelIndClass.h"
#include "ui/pages/WheelCnt.h"

using namespace tessel::test;

namespace
{
const float largest = 1429.0f / 1191.0f;
const float smallest = 1012.0f / 1191.0f;

using Texts = std::vector<std::string>;

/** Where the test binary's build tree keeps the pictures that tests draw. */
juce::File snapshotFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getParentDirectory()
                      .getChildFile ("snapshots");
    folder.createDirectory();
    return folder;
}

void writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = snapshotFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}

/** The strip in a parent the size of the editor window, as the main component holds it. */
class StripRoad : public KeyStripRoad
{
protected:
    void SetUp() override
    {
        KeyStripRoad::SetUp();
        window.setSize (1191, 700);
        strip = std::make_unique<KeyBrd> (&state());
        window.addAndMakeVisible (*strip);
        strip->setAlwaysOnTop (true);
        strip->setUiScale (1.0f);
    }

    void tearDownParts() override { strip.reset(); }

    /** Lays the window and the strip out for the scale, as the main component's layout pass does. */
    void scaleTo (float s)
    {
        window.setSize ((int)(1191.0f * s), (int)(700.0f * s));
        strip->setUiScale (s);
    }

    KeyOverlay& overlay() { return *strip->getKeyboard().getOverlay(); }
    PianoKey& key (int index) { return *strip->getKeyboard().getKey (index); }

    /** Press and release at one point of the keyboard; returns what the synthesizer heard. */
    Texts click (int x, int y)
    {
        MouseDriver mouse (overlay());
        mouse.press (x, y);
        mouse.release (x, y);
        return takeSentHex();
    }

    /** One highlight tick on every key. */
    void tickKeys()
    {
        for (int i = 0; i < strip->getKeyboard().getNumKeys(); ++i)
            key (i).timerCallback();
    }

    juce::Component window;
    std::unique_ptr<KeyBrd> strip;
};
} // namespace

TEST_F (StripRoad, AClickPlaysTheKeyUnderThePointerAtTheStoredOctaveAndVelocity)
{
    struct Case
    {
        float scale;
        int octave, velocity, channel;
        int x, y;
        Texts heard;
        const char* what;
    };
    const Case cases[] = {
        {1.0f, 2, 100, 1, 10, 130, {"90 18 64", "80 18 00"}, "C of octave 2 at the fixed velocity"},
        {1.0f, 2, 100, 1, 20, 50, {"90 19 64", "80 19 00"}, "C#"},
        {1.0f, 2, 5, 1, 10, 130, {"90 18 63", "80 18 00"}, "white key at y 130: velocity 99"},
        {1.0f, 2, 5, 1, 20, 50, {"90 19 3F", "80 19 00"}, "black key at y 50: velocity 63"},
        {1.0f, 2, 5, 1, 10, 40, {"90 18 05", "80 18 00"}, "white key at y 40: velocity 5"},
        {1.0f, 2, 0, 1, 10, 52, {"90 18 05", "80 18 00"}, "velocity 0 on the bar still plays at 5"},
        {1.0f, 6, 100, 1, 810, 130, {"90 7F 64", "80 7F 00"}, "key 55 at octave 6 is note 127"},
        {1.0f, 6, 100, 1, 820, 50, {}, "key 56 at octave 6 would be 128: silent"},
        {1.0f, 6, 100, 1, 940, 130, {}, "the top E at octave 6 would be 136: silent"},
        {1.0f, 0, 100, 1, 940, 130, {"90 40 64", "80 40 00"}, "the top E at octave 0"},
        {1.0f, 2, 100, 5, 10, 130, {"94 18 64", "84 18 00"}, "on channel 5"},
        {largest, 2, 5, 1, 10, 156, {"90 18 63", "80 18 00"}, "y 156 at the largest size is y 130 unscaled"},
        {largest, 2, 5, 1, 20, 60, {"90 19 3F", "80 19 00"}, "y 60 there is y 50 unscaled"},
        {largest, 3, 100, 1, 1080, 170, {"90 64 64", "80 64 00"}, "the top E at the largest size"},
        {smallest, 2, 5, 1, 10, 111, {"90 18 63", "80 18 00"}, "y 111 at the smallest size is y 130 unscaled"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        scaleTo (c.scale);
        state().keyboardOctave = c.octave;
        state().keyboardVelocity = c.velocity;
        state().midiChannel = c.channel;
        EXPECT_EQ (click (c.x, c.y), c.heard);
    }
}

TEST_F (StripRoad, AKeyEndsTheNoteItStartedWhenOctaveOrChannelChangeWhileItIsHeld)
{
    MouseDriver mouse (overlay());
    mouse.press (10, 130);
    EXPECT_EQ (takeSentHex(), Texts ({"90 18 64"}));

    // The octave selector moves the range to octave 5 while the key is down.
    MouseDriver octave (strip->getOctaveSelector());
    octave.click (100, 5);
    EXPECT_EQ (state().keyboardOctave.load(), 5);
    state().midiChannel = 3;

    mouse.release (10, 130);
    EXPECT_EQ (takeSentHex(), Texts ({"80 18 00"}));

    // The next press plays at the new octave and channel.
    EXPECT_EQ (click (10, 130), Texts ({"92 3C 64", "82 3C 00"}));
}

TEST_F (StripRoad, ADragFollowsThePointerOneEventLateAndEndsEveryNoteItLeaves)
{
    MouseDriver mouse (overlay());
    struct Step
    {
        char action; // p press, d drag, r release
        int x, y;
        Texts heard;
    };
    const Step steps[] = {
        {'p', 10, 130, {"90 18 64"}},                               // C
        {'d', 12, 130, {}},                                         // still on C
        {'d', 35, 130, {"80 18 00"}},                               // onto D: C ends first
        {'d', 36, 130, {"90 1A 64"}},                               // then D plays
        {'d', 37, 130, {}},           {'d', 20, 50, {"80 1A 00"}},  // up onto C#
        {'d', 21, 50, {"90 19 64"}},  {'d', 21, 100, {"80 19 00"}}, // straight down below the black keys: C
        {'d', 21, 101, {"90 18 64"}}, {'r', 21, 101, {"80 18 00"}},
        {'p', 60, 130, {"90 1C 64"}},                     // a new press on E starts a new drag
        {'d', 80, 130, {"80 1C 00"}}, {'r', 80, 130, {}}, // nothing was down any more
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (std::string (1, s.action) + " " + std::to_string (s.x) + "," + std::to_string (s.y));

        if (s.action == 'p')
            mouse.press (s.x, s.y);
        else if (s.action == 'd')
            mouse.drag (s.x, s.y);
        else
            mouse.release (s.x, s.y);

        EXPECT_EQ (takeSentHex(), s.heard);
    }
}

TEST_F (StripRoad, AKeyShowsPressed20MsAfterItsNoteAndReleased30MsAfterItsEnd)
{
    MouseDriver mouse (overlay());
    mouse.press (10, 130);
    EXPECT_TRUE (key (0).isPressed());
    EXPECT_FALSE (key (0).isShownPressed());

    advance (19);
    tickKeys();
    EXPECT_FALSE (key (0).isShownPressed());
    advance (1);
    tickKeys();
    EXPECT_TRUE (key (0).isShownPressed());
    EXPECT_FALSE (key (0).isTimerRunning());

    mouse.release (10, 130);
    EXPECT_FALSE (key (0).isPressed());
    advance (29);
    tickKeys();
    EXPECT_TRUE (key (0).isShownPressed());
    advance (1);
    tickKeys();
    EXPECT_FALSE (key (0).isShownPressed());

    // Press and release within 20 ms: the picture never shows the key down.
    mouse.press (10, 130);
    advance (5);
    mouse.release (10, 130);
    advance (30);
    tickKeys();
    EXPECT_FALSE (key (0).isShownPressed());

    // A silent key (above note 127) does not show pressed.
    state().keyboardOctave = 6;
    mouse.press (940, 130);
    advance (50);
    tickKeys();
    EXPECT_FALSE (key (64).isPressed());
    EXPECT_FALSE (key (64).isShownPressed());
    mouse.release (940, 130);
    EXPECT_EQ (takeSentHex(), Texts ({"90 18 64", "80 18 00", "90 18 64", "80 18 00"}));
}

TEST_F (StripRoad, ClosingTheEditorEndsTheNotesOfKeysStillDown)
{
    MouseDriver mouse (overlay());
    mouse.press (10, 130);
    strip->getNotePlayer().isKeyDown = [] (int) { return true; };
    strip->getNotePlayer().keyPressed (juce::KeyPress ('v'));
    EXPECT_EQ (takeSentHex(), Texts ({"90 18 64", "90 29 64"}));

    strip.reset();
    auto heard = takeSentHex();
    std::sort (heard.begin(), heard.end());
    EXPECT_EQ (heard, Texts ({"80 18 00", "80 29 00"}));
}

TEST_F (StripRoad, WheelsSendTheirValueAtOnceAndReportItToTheHost)
{
    auto& bend = strip->getPitchBendWheel();
    auto& mod = strip->getModulationWheel();
    EXPECT_EQ (bend.getValue(), 64);
    EXPECT_EQ (bend.getFrame(), 17);
    EXPECT_EQ (mod.getValue(), 0);
    EXPECT_EQ (takeSentHex(), Texts()); // a new strip sends nothing

    // Ten pixels up, one event per pixel: ten pitch-bend messages, then the spring back on release.
    MouseDriver bendMouse (bend);
    bendMouse.press (15, 50);
    for (int dy = 1; dy <= 10; ++dy)
        bendMouse.drag (15, 50 - dy);
    EXPECT_EQ (bend.getValue(), 74);
    EXPECT_EQ (bend.getFrame(), 19);
    bendMouse.release (15, 40);
    EXPECT_EQ (bend.getValue(), 64);

    Texts expected;
    for (int v = 65; v <= 74; ++v)
        expected.push_back (hexOf (Bytes{0xe0, 0x00, (juce::uint8)v}));
    expected.push_back ("E0 00 40");
    EXPECT_EQ (takeSentHex(), expected);

    drainHostQueue();
    std::vector<float> reported;
    for (const auto& change : host.changes)
        if (change.index == WheelCnt::pitchBendHostParameter)
            reported.push_back (change.value);
    ASSERT_EQ (reported.size(), 11u);
    EXPECT_FLOAT_EQ (reported.front(), 8320.0f / 16363.0f);
    EXPECT_FLOAT_EQ (reported[9], 9472.0f / 16363.0f);
    EXPECT_FLOAT_EQ (reported.back(), 8192.0f / 16363.0f);
    EXPECT_EQ (processor->hostParameterValues[441].load(), 8192);

    // Two hundred pixels up in one move stops at the top.
    bendMouse.press (15, 50);
    bendMouse.drag (15, -150);
    EXPECT_EQ (bend.getValue(), 127);
    EXPECT_EQ (bend.getFrame(), 34);
    drainHostQueue();
    EXPECT_EQ (processor->hostParameterValues[441].load(), 16256);
    bendMouse.release (15, -150);
    EXPECT_EQ (takeSentHex(), Texts ({"E0 00 7F", "E0 00 40"}));

    // The modulation wheel on channel 2: controller 1, host parameter 186, and it stays where it is left.
    state().midiChannel = 2;
    MouseDriver modMouse (mod);
    modMouse.press (15, 100);
    modMouse.drag (15, -100);
    EXPECT_EQ (mod.getValue(), 127);
    EXPECT_EQ (mod.getFrame(), 34);
    modMouse.release (15, -100);
    EXPECT_EQ (mod.getValue(), 127);
    modMouse.wheel (15, 50, 1.0f); // already at the top: nothing
    modMouse.wheel (15, 50, -0.5f);
    modMouse.wheel (15, 50, -0.5f);
    modMouse.wheel (15, 50, 0.0f); // no movement: nothing
    EXPECT_EQ (mod.getValue(), 125);
    EXPECT_EQ (takeSentHex(), Texts ({"B1 01 7F", "B1 01 7E", "B1 01 7D"}));
    drainHostQueue();
    EXPECT_EQ (processor->hostParameterValues[186].load(), 125);

    // Values the synthesizer reports move the wheels without sending anything.
    mod.setWheelValue (3, false);
    bend.setWheelValue (100, false);
    EXPECT_EQ (mod.getValue(), 3);
    EXPECT_EQ (mod.getFrame(), 0);
    EXPECT_EQ (bend.getValue(), 100);
    EXPECT_EQ (takeSentHex(), Texts());
}

TEST_F (StripRoad, WheelsMoveOneStepPerPixelAtEveryWindowSize)
{
    scaleTo (largest);
    auto& bend = strip->getPitchBendWheel();
    EXPECT_EQ (bend.getBounds(), juce::Rectangle<int> (107, 53, 37, 134));

    MouseDriver mouse (bend);
    mouse.press (10, 60);
    mouse.drag (10, 50);
    EXPECT_EQ (bend.getValue(), 74);
    mouse.release (10, 50);
    EXPECT_EQ (takeSentHex(), Texts ({"E0 00 4A", "E0 00 40"}));
}

TEST_F (StripRoad, VelocityBarSetsTheKeysVelocityFromADragOnTheBar)
{
    auto& bar = strip->getVelocityBar();
    EXPECT_EQ (bar.getValue(), 100);

    struct Case
    {
        int pressX, dragY, velocity;
    };
    const Case cases[] = {
        {10, 27, 100}, {10, 122, 5}, {10, -50, 127},
        {10, 300, 0},  {39, 60, 67}, {40, 27, 67}, // a drag that starts right of the bar changes nothing
    };

    for (const auto& c : cases)
    {
        MouseDriver mouse (bar);
        const auto before = bar.getValue();
        mouse.press (c.pressX, 30);
        EXPECT_EQ (bar.getValue(), before); // a press alone changes nothing
        mouse.drag (c.pressX, c.dragY);
        mouse.release (c.pressX, c.dragY);
        EXPECT_EQ (state().keyboardVelocity.load(), c.velocity) << "press x " << c.pressX << ", drag to " << c.dragY;
        EXPECT_EQ (bar.getValue(), c.velocity);
    }

    // At 5 the keys take their velocity from the click height.
    MouseDriver mouse (bar);
    mouse.press (10, 30);
    mouse.drag (10, 122);
    EXPECT_EQ (click (10, 130), Texts ({"90 18 63", "80 18 00"}));

    // A new strip shows the stored velocity.
    strip.reset();
    strip = std::make_unique<KeyBrd> (&state());
    EXPECT_EQ (strip->getVelocityBar().getValue(), 5);
}

TEST_F (StripRoad, OctaveSelectorPicksTheRangeTheKeysPlay)
{
    auto& selector = strip->getOctaveSelector();
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (14, 25, 188, 11));
    EXPECT_EQ (selector.getStartNote(), 24); // matches the stored octave 2

    struct Case
    {
        char action;
        int x, octave;
    };
    const Case cases[] = {
        {'p', 100, 5}, {'p', 10, 0}, {'d', 48, 2}, {'d', 188, 6}, {'d', 189, 6}, // right of the selector: ignored
        {'p', 30, 1},  {'d', -1, 1},                                             // left of it: ignored
    };

    MouseDriver mouse (selector);
    for (const auto& c : cases)
    {
        if (c.action == 'p')
            mouse.press (c.x, 5);
        else
            mouse.drag (c.x, 5);

        EXPECT_EQ (state().keyboardOctave.load(), c.octave) << c.action << " " << c.x;
        EXPECT_EQ (selector.getStartNote(), c.octave * 12);
    }
    mouse.release (-1, 5);

    EXPECT_EQ (click (10, 130), Texts ({"90 0C 64", "80 0C 00"}));

    // A new strip shows the octave the keys play.
    strip.reset();
    strip = std::make_unique<KeyBrd> (&state());
    EXPECT_EQ (strip->getOctaveSelector().getStartNote(), 12);
}

TEST_F (StripRoad, PartsAreLaidOutForEveryScaleAndTheStripGoesHome)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> strip, octave, velocity, bend, mod, pad;
    };
    const Case cases[] = {
        {1.0f,
         {0, 680, 1191, 172},
         {14, 25, 188, 11},
         {20, 38, 70, 120},
         {90, 45, 31, 112},
         {140, 45, 31, 112},
         {210, 20, 950, 151}},
        // Home is the window's height (839) less the title bar (23): the title bar alone shows.
        {largest,
         {0, 816, 1429, 206},
         {16, 31, 225, 13},
         {23, 45, 83, 143},
         {107, 53, 37, 134},
         {167, 53, 37, 134},
         {251, 23, 1102, 181}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        scaleTo (c.scale);
        EXPECT_EQ (strip->getBounds(), c.strip);
        EXPECT_EQ (strip->getOctaveSelector().getBounds(), c.octave);
        EXPECT_EQ (strip->getVelocityBar().getBounds(), c.velocity);
        EXPECT_EQ (strip->getPitchBendWheel().getBounds(), c.bend);
        EXPECT_EQ (strip->getModulationWheel().getBounds(), c.mod);
        EXPECT_EQ (strip->getKeyboard().getBounds(), c.pad);
        EXPECT_EQ (strip->getNotePlayer().getBounds(), juce::Rectangle<int> (400, 4, 200, 12));
        EXPECT_EQ (overlay().getBounds(), juce::Rectangle<int> (0, 0, c.pad.getWidth(), key (0).getHeight()));

        // The overlay lies over every key, the black keys over the white ones.
        auto& pad = strip->getKeyboard();
        EXPECT_EQ (pad.getIndexOfChildComponent (&overlay()), pad.getNumChildComponents() - 1);
        EXPECT_GT (pad.getIndexOfChildComponent (&key (1)), pad.getIndexOfChildComponent (&key (2)));
        EXPECT_EQ (window.getIndexOfChildComponent (strip.get()), window.getNumChildComponents() - 1);
    }
}

TEST_F (StripRoad, DraggingTheTitleBarOrTheHandleMovesTheStripAndLettingGoSnaps)
{
    ChangeCounter moves (*strip);
    struct Case
    {
        bool byHandle;
        int to, rest;
    };
    const Case cases[] = {
        {false, 600, 680}, {false, 500, 528}, {false, 300, 300}, {false, 10, 23}, {false, 900, 680},
        {true, 600, 680},  {true, 500, 528},  {true, 300, 300},  {true, 10, 23},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.byHandle ? "handle " : "title bar ") + juce::String (c.to));
        strip->setUiScale (1.0f);
        ASSERT_EQ (strip->getY(), 680);

        auto& grabbed = c.byHandle ? (juce::Component&)strip->getNotePlayer() : (juce::Component&)*strip;
        MouseDriver mouse (grabbed);
        mouse.press (50, 5);

        // Two moves, each given where the pointer is on the moving component.
        const int first = (680 + c.to) / 2;
        mouse.drag (50, 5 + first - strip->getY());
        EXPECT_EQ (strip->getY(), juce::jlimit (23, 680, first));
        mouse.drag (50, 5 + c.to - strip->getY());
        EXPECT_EQ (strip->getY(), juce::jlimit (23, 680, c.to));

        const auto before = moves.count;
        mouse.release (50, 5);
        EXPECT_EQ (strip->getY(), c.rest);
        strip->dispatchPendingMessages();
        EXPECT_EQ (moves.count, before + 1);
        EXPECT_EQ (strip->getX(), 0);
        EXPECT_EQ (strip->getWidth(), 1191);
    }

    // A press below the title bar moves nothing, but its release still snaps.
    strip->setTopLeftPosition (0, 600);
    MouseDriver mouse (*strip);
    mouse.press (50, 60);
    mouse.drag (50, 0);
    EXPECT_EQ (strip->getY(), 600);
    mouse.release (50, 0);
    EXPECT_EQ (strip->getY(), 680);

    // A layout pass puts the strip home.
    strip->setTopLeftPosition (0, 300);
    scaleTo (largest);
    EXPECT_EQ (strip->getY(), 816);
}

TEST_F (StripRoad, TheStripIsDrawnWithItsPicturesAtBothSizes)
{
    for (int id = 0; id < KeyStripImages::numImages; ++id)
    {
        const auto image = KeyStripImages::get ((KeyStripImages::Id)id);
        const auto& info = KeyStripImages::info ((KeyStripImages::Id)id);
        EXPECT_EQ (image.getWidth(), info.width) << info.fileName;
        EXPECT_EQ (image.getHeight(), info.height) << info.fileName;
    }
    EXPECT_EQ (KeyStripImages::info (KeyStripImages::wheelFilmstrip).width, 1888);
    EXPECT_EQ (KeyStripImages::info (KeyStripImages::wheelWell).height, 206);

    // A strip in use: two keys down and shown, the wheels moved, velocity and octave chosen.
    state().keyboardVelocity = 90;
    state().keyboardOctave = 3;
    strip.reset();
    strip = std::make_unique<KeyBrd> (&state());
    window.addAndMakeVisible (*strip);

    for (const float s : {1.0f, smallest})
    {
        scaleTo (s);
        const auto before = strip->createComponentSnapshot (strip->getLocalBounds(), true, 1.0f);

        MouseDriver mouse (overlay());
        mouse.press ((int)(60.0f * s), (int)(130.0f * s));
        strip->getNotePlayer().isKeyDown = [] (int) { return true; };
        strip->getNotePlayer().keyPressed (juce::KeyPress ('z'));
        advance (25);
        tickKeys();
        strip->getPitchBendWheel().setWheelValue (100, false);
        strip->getModulationWheel().setWheelValue (80, false);

        const auto image = strip->createComponentSnapshot (strip->getLocalBounds(), true, 1.0f);
        writePng (image, s == 1.0f ? "KeyBrd" : "KeyBrd_small");

        // The controls at the left, enlarged three times for review.
        if (s == 1.0f)
            writePng (strip->createComponentSnapshot ({0, 0, 240, 172}, true, 3.0f), "KeyBrd_controls_x3");
        EXPECT_EQ (image.getWidth(), (int)(1191.0f * s));
        EXPECT_EQ (image.getHeight(), (int)(172.0f * s));

        // The pressed key (E) is drawn differently from before the press; the key beside it is not.
        const auto padX = strip->getKeyboard().getX();
        const auto padY = strip->getKeyboard().getY();
        const auto e = key (4).getBounds().translated (padX, padY).getCentre().translated (0, key (4).getHeight() / 3);
        const auto f = key (5).getBounds().translated (padX, padY).getCentre().translated (0, key (5).getHeight() / 3);
        EXPECT_NE (image.getPixelAt (e.x, e.y), before.getPixelAt (e.x, e.y));
        EXPECT_EQ (image.getPixelAt (f.x, f.y), before.getPixelAt (f.x, f.y));

        mouse.release ((int)(60.0f * s), (int)(130.0f * s));
        strip->getNotePlayer().releaseHeldNotes();
        advance (40);
        tickKeys();
    }
}
