// The computer-keyboard player against the simulated synthesizer: held notes that end exactly as they
// started through octave, velocity and channel changes, auto-repeat, the space bar, focus loss and
// destruction; the key commands it posts; its status texts and their time; its drag reports.

#include "pages/KeyStripFixture.h"

#include "midi/MidiCntrState.h"
#include "ui/pages/KeyPlayClass.h"

using namespace tessel::test;

namespace
{
using Texts = std::vector<std::string>;

/** Counts the controller state's key-command announcements. */
struct KeyCommandCounter : public stateListener
{
    void stateChanged() override { ++calls; }
    int calls = 0;
};

/** Remembers the drag reports of a handle, in order. */
struct DragJournal : public KeyPlayListener
{
    explicit DragJournal (juce::String n)
        : name (std::move (n))
    {
    }

    void dragStarted (int x, int y) override
    {
        log.push_back (name + " start " + juce::String (x) + "," + juce::String (y));
    }
    void dragMoved (int x, int y) override
    {
        log.push_back (name + " move " + juce::String (x) + "," + juce::String (y));
    }
    void dragEnded (int x, int y) override
    {
        log.push_back (name + " end " + juce::String (x) + "," + juce::String (y));
    }

    static inline std::vector<juce::String> log;
    juce::String name;
};

/** A player of the main window, with keys that the test holds down and lets go. */
class PlayerRoad : public KeyStripRoad
{
protected:
    void SetUp() override
    {
        KeyStripRoad::SetUp();
        player = makePlayer (KeyPlayClass::mainWindowMode);
    }

    void tearDownParts() override { player.reset(); }

    std::unique_ptr<KeyPlayClass> makePlayer (int mode)
    {
        auto p = std::make_unique<KeyPlayClass> (&state(), mode);
        p->isKeyDown = [this] (int code) { return down.count (code) > 0; };
        return p;
    }

    /** The key goes down: the framework reports the press, then the changed key state. */
    bool press (int code)
    {
        down.insert (code);
        const auto used = player->keyPressed (juce::KeyPress (code));
        player->keyStateChanged (true);
        return used;
    }

    /** The key comes up: the framework reports only the changed key state. */
    void release (int code)
    {
        down.erase (code);
        player->keyStateChanged (false);
    }

    /** Key-command values posted since the last call. */
    std::vector<juce::uint32> takeKeyCommands()
    {
        std::vector<juce::uint32> values;
        for (auto word : takeEvents())
            if (StateEvent::getType (word) == keyCommandEvent)
                values.push_back (StateEvent::getValue (word));
        return values;
    }

    std::set<int> down;
    std::unique_ptr<KeyPlayClass> player;
};
} // namespace

TEST_F (PlayerRoad, HeldKeysEndExactlyTheNotesTheyStarted)
{
    struct Step
    {
        const char* action; // "press", "release", "focus lost", "channel"
        int key;
        Texts heard;
        const char* status;
    };
    // Keys arrive as lower-case letters on Linux, and upper case elsewhere: both must play and release.
    const Step steps[] = {
        {"press", 'z', {"90 24 64"}, "Play Chn: 1 Key: C3 Vel: 100"},
        {"press", 'z', {}, "Play Chn: 1 Key: C3 Vel: 100"}, // auto-repeat: nothing
        {"press", 'V', {"90 29 64"}, "Play Chn: 1 Key: F3 Vel: 100"},
        {"release", 'V', {"80 29 00"}, nullptr}, // only V's note ends
        {"press", 'p', {}, "Octave 2"},          // one octave up while Z is held
        {"press", 'z', {}, "Octave 2"},          // Z's auto-repeat at the new octave
        {"release", 'z', {"80 24 00"}, nullptr}, // Z ends 36, not 48
        {"press", 'x', {"90 32 64"}, "Play Chn: 1 Key: D4 Vel: 100"},
        {"press", 'o', {}, "Octave 1"},
        {"release", 'x', {"80 32 00"}, nullptr},
        {"press", 'i', {}, "Note Velocity: 105"},
        {"press", 'c', {"90 28 69"}, "Play Chn: 1 Key: E3 Vel: 105"},
        {"channel", 4, {}, nullptr},
        {"press", 'M', {"93 2F 69"}, "Play Chn: 4 Key: B3 Vel: 105"},
        {"focus lost", 0, {"80 28 00", "83 2F 00"}, nullptr}, // each on the channel it began on
        {"release", 'c', {}, nullptr},
        {"release", 'M', {}, nullptr},
        {"press", 'Z', {"93 24 69"}, "Play Chn: 4 Key: C3 Vel: 105"},
        {"release", 'Z', {"83 24 00"}, nullptr},
    };

    for (const auto& s : steps)
    {
        const std::string action (s.action);
        SCOPED_TRACE (action + " " + std::string (1, (char)s.key));

        if (action == "press")
            EXPECT_TRUE (press (s.key));
        else if (action == "release")
            release (s.key);
        else if (action == "focus lost")
            player->focusLost (juce::Component::focusChangedDirectly);
        else
            state().midiChannel = s.key;

        EXPECT_EQ (takeSentHex(), s.heard);

        if (s.status != nullptr)
            EXPECT_EQ (player->getStatusText(), juce::String (s.status));
    }

    EXPECT_EQ (player->getNumHeldNotes(), 0);
}

TEST_F (PlayerRoad, KeysReleasedTogetherEachEndTheirOwnNote)
{
    press ('z');
    press ('v');
    press ('m');
    EXPECT_EQ (takeSentHex(), Texts ({"90 24 64", "90 29 64", "90 2F 64"}));

    // Z and M come up before the player hears of it: one report ends both, V sounds on.
    down.erase ('z');
    down.erase ('m');
    EXPECT_TRUE (player->keyStateChanged (false));
    EXPECT_EQ (takeSentHex(), Texts ({"80 24 00", "80 2F 00"}));
    EXPECT_TRUE (player->isNoteHeld (41));

    // A report with nothing to end is not used, so the key travels on.
    EXPECT_FALSE (player->keyStateChanged (false));
    release ('v');
    EXPECT_EQ (takeSentHex(), Texts ({"80 29 00"}));
}

TEST_F (PlayerRoad, TheTopOctaveStopsAtNote127)
{
    for (int i = 0; i < 8; ++i)
    {
        press ('p');
        release ('p');
    }
    EXPECT_EQ (player->getBaseNote(), 120);
    EXPECT_EQ (player->getStatusText(), "Octave 8");

    // F# and G (keys G and B) are notes 126 and 127; G# to B (H to M) would be 128 to 131 and play nothing.
    for (const int key : {'g', 'b', 'h', 'n', 'j', 'm'})
        EXPECT_TRUE (press (key));
    EXPECT_EQ (takeSentHex(), Texts ({"90 7E 64", "90 7F 64"}));
    EXPECT_EQ (player->getStatusText(), "Play Chn: 1 Key: G10 Vel: 100");
    for (const int key : {'g', 'b', 'h', 'n', 'j', 'm'})
        release (key);
    EXPECT_EQ (takeSentHex(), Texts ({"80 7E 00", "80 7F 00"}));

    for (int i = 0; i < 12; ++i)
    {
        press ('o');
        release ('o');
    }
    EXPECT_EQ (player->getBaseNote(), 0);
    EXPECT_EQ (player->getStatusText(), "Octave -2");
}

TEST_F (PlayerRoad, VelocityStepsByFiveAndANoteOnNeverCarriesZero)
{
    for (int i = 0; i < 6; ++i)
    {
        press ('I');
        release ('I');
    }
    EXPECT_EQ (player->getVelocity(), 125);
    EXPECT_EQ (player->getStatusText(), "Note Velocity: 125");

    for (int i = 0; i < 30; ++i)
    {
        press ('u');
        release ('u');
    }
    EXPECT_EQ (player->getVelocity(), 0);
    EXPECT_EQ (player->getStatusText(), "Note Velocity: 0");

    press ('z');
    EXPECT_EQ (takeSentHex(), Texts ({"90 24 01"}));
    EXPECT_EQ (player->getStatusText(), "Play Chn: 1 Key: C3 Vel: 1");
    release ('z');
    EXPECT_EQ (takeSentHex(), Texts ({"80 24 00"}));
}

TEST_F (PlayerRoad, SpaceEndsAllNotesOnTheChannel)
{
    press ('z');
    press ('b');
    takeSent();

    EXPECT_TRUE (press (' '));
    const auto heard = takeSent();
    ASSERT_EQ (heard.size(), 128u);
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (heard[(size_t)note], Bytes ({0x80, (juce::uint8)note, 0x00}));
    EXPECT_EQ (player->getStatusText(), "All Notes OFF");
    EXPECT_EQ (player->getNumHeldNotes(), 0);

    // The keys' releases afterwards send nothing more; a new press plays again.
    release ('z');
    release ('b');
    release (' ');
    EXPECT_EQ (takeSentHex(), Texts());
    press ('z');
    release ('z');
    EXPECT_EQ (takeSentHex(), Texts ({"90 24 64", "80 24 00"}));

    // With nothing held, still 128 note offs.
    press (' ');
    EXPECT_EQ (takeSent().size(), 128u);
}

TEST_F (PlayerRoad, FunctionKeysAndDigitsBecomeKeyCommandsInTheMainWindowOnly)
{
    KeyCommandCounter counter;
    state().addStateListener (&counter);
    takeEvents();

    struct Case
    {
        int mode;
        int key;
        bool used;
        std::vector<juce::uint32> commands;
    };
    const Case cases[] = {
        {KeyPlayClass::mainWindowMode, juce::KeyPress::F7Key, true, {624}},
        {KeyPlayClass::mainWindowMode, juce::KeyPress::F8Key, true, {625}},
        {KeyPlayClass::mainWindowMode, juce::KeyPress::F9Key, true, {623}},
        {KeyPlayClass::mainWindowMode, '3', true, {729}},
        {KeyPlayClass::mainWindowMode, '0', true, {726}},
        {KeyPlayClass::mainWindowMode, '9', true, {735}},
        {KeyPlayClass::mainWindowMode, juce::KeyPress::upKey, true, {}},
        {KeyPlayClass::mainWindowMode, juce::KeyPress::leftKey, true, {}},
        {KeyPlayClass::mainWindowMode, juce::KeyPress::F1Key, false, {}},
        {KeyPlayClass::mainWindowMode, 'q', false, {}},
        {KeyPlayClass::mainWindowMode, juce::KeyPress::returnKey, false, {}},
        {KeyPlayClass::libraryWindowMode, juce::KeyPress::F7Key, true, {624}},
        {KeyPlayClass::libraryWindowMode, '3', true, {}},
        {KeyPlayClass::libraryWindowMode, juce::KeyPress::downKey, true, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + " key " + juce::String (c.key));
        player = makePlayer (c.mode);
        const auto callsBefore = counter.calls;
        EXPECT_EQ (player->keyPressed (juce::KeyPress (c.key)), c.used);
        EXPECT_EQ (takeKeyCommands(), c.commands);
        EXPECT_EQ (counter.calls - callsBefore, (int)c.commands.size());
        EXPECT_EQ (player->getStatusText(), juce::String());
    }

    state().removeStateListener (&counter);
    EXPECT_EQ (takeSentHex(), Texts());
}

TEST_F (PlayerRoad, TheStatusShowsFor750MsAfterItsLastChange)
{
    press ('z');
    EXPECT_EQ (player->getStatusText(), "Play Chn: 1 Key: C3 Vel: 100");
    EXPECT_TRUE (player->isTimerRunning());

    advance (500);
    player->timerCallback();
    press ('i'); // a new status starts its own 750 ms
    advance (749);
    player->timerCallback();
    EXPECT_EQ (player->getStatusText(), "Note Velocity: 105");
    advance (1);
    player->timerCallback();
    EXPECT_EQ (player->getStatusText(), juce::String());
    EXPECT_FALSE (player->isTimerRunning());

    release ('z');
    release ('i');
    EXPECT_EQ (takeSentHex(), Texts ({"90 24 64", "80 24 00"}));
}

TEST_F (PlayerRoad, DestroyingThePlayerEndsTheNotesItHolds)
{
    press ('z');
    press ('n');
    EXPECT_EQ (takeSentHex(), Texts ({"90 24 64", "90 2D 64"}));
    player.reset();
    EXPECT_EQ (takeSentHex(), Texts ({"80 24 00", "80 2D 00"}));
}

TEST_F (PlayerRoad, PressDragAndReleaseAreReportedInTheParentsCoordinates)
{
    juce::Component parent;
    parent.setSize (300, 100);
    parent.addAndMakeVisible (*player);
    player->setBounds (40, 4, 200, 12);

    DragJournal::log.clear();
    DragJournal first ("first"), second ("second");
    player->addListener (&first);
    player->addListener (&second);
    player->addListener (&first); // only once

    MouseDriver mouse (*player);
    mouse.press (5, 6);
    mouse.drag (15, -20);
    mouse.release (15, -20);

    const std::vector<juce::String> expected{
        "second start 45,10", "first start 45,10", "second move 55,-16",
        "first move 55,-16",  "second end 55,-16", "first end 55,-16",
    };
    EXPECT_EQ (DragJournal::log, expected);
    parent.removeChildComponent (player.get());
}

TEST_F (PlayerRoad, LosingTheWindowsFocusEndsHeldNotes)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display (the test command starts Xvfb)";

    // The player and another focusable component in a real window, as in the editor.
    juce::Component content;
    content.setSize (400, 100);
    content.addAndMakeVisible (*player);
    player->setBounds (10, 10, 200, 12);
    juce::TextEditor other;
    other.setBounds (10, 40, 200, 24);
    content.addAndMakeVisible (other);

    content.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    content.setVisible (true);
    content.toFront (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.getPeer() != nullptr && content.getPeer()->isFocused(); }));

    player->grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return player->hasKeyboardFocus (false); }));
    press ('z');
    press ('c');
    EXPECT_EQ (takeSentHex(), Texts ({"90 24 64", "90 28 64"}));

    // The focus moves on while both keys are down: their releases will never reach the player.
    other.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return other.hasKeyboardFocus (false); }));
    EXPECT_EQ (takeSentHex(), Texts ({"80 24 00", "80 28 00"}));
    release ('z');
    release ('c');
    EXPECT_EQ (takeSentHex(), Texts());

    content.removeFromDesktop();
    content.removeChildComponent (player.get());
}
