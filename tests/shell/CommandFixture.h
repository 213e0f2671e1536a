#pragma once

#include "ShellFixture.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/DRD_Program.h"
#include "support/ScriptedChooser.h"
#include "ui/MouseDriver.h"
#include "ui/toolkit/QhsBut.h"

namespace tessel::test
{
/**
    An opened editor against the simulated synthesizer, with menus and file dialogs answered from a script.
    The editor opens as a later editor of its processor (no greeting box) unless a test asks for the first
    one, and the global request of its opening has reached the synthesizer before the test goes on.
*/
class EditorWithChooser : public EditorWithSynth
{
protected:
    /** Opens the editor as the processor's first (greeting box and all) or as a later one. */
    MainComp& openWithChooser (bool asFirstEditor = false)
    {
        processor->midiState.editorOpened = ! asFirstEditor;
        openEditor();
        sent();
        return mainComp();
    }

    /** Presses and releases a toolbar button as the mouse does. */
    void press (int buttonId)
    {
        auto* button = mainComp().findToolbarButton (buttonId);
        ASSERT_NE (button, nullptr) << buttonId;
        MouseDriver mouse (*button->getChildButton());
        mouse.press (5, 5);
        mouse.release (5, 5);
    }

    /** Everything the synthesizer received since the last call, each message as its bytes. */
    std::vector<Bytes> sent()
    {
        return synth.receivedBeforeMarker ([this] { processor->midiState.sendNoteOn (1, 0x7f, 1); });
    }

    /** Replaces the working bank's edit buffer without telling anyone. */
    void setEditBuffer (const ProgramRecord& record)
    {
        auto& state = processor->midiState;
        const juce::ScopedLock sl (state.lock);
        state.workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);
    }

    /** A record whose bytes follow the seed, with the given name (16 characters, blank-padded). */
    static ProgramRecord recordNamed (int seed, const juce::String& name)
    {
        ProgramRecord record;

        for (int i = 0; i < ProgramRecord::size; ++i)
            record.bytes[(size_t) i] = (juce::uint8) ((i * 7 + seed * 13) & 0x7f);

        const auto padded = name.paddedRight (' ', 16).substring (0, 16);

        for (int i = 0; i < 16; ++i)
            record.bytes[(size_t) (184 + i)] = (juce::uint8) padded[i];

        return record;
    }

    /** The 298-byte edit-buffer dump of a record. */
    static Bytes dumpOf (const ProgramRecord& record)
    {
        const auto dump = DRD_Program::buildEditBufferDump (record.bytes.data(), ProgramRecord::size);
        return { dump.begin(), dump.end() };
    }

    ScriptedChooser chooser;
};
} // namespace tessel::test
