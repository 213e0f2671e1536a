// The change messages of the main component's children, told apart in one fixed order, and the reactions
// the main component carries out itself: the MIDI channel menu and the display's category and bank and
// program menus.
//
// The menus are modal: while one is open the framework keeps dispatching messages, and the host may close
// the editor. Each reaction checks that this component still exists after its menu, and reads the model
// state it acts on only then.

#include "ui/shell/MainComp.h"

#include "midi/settings/EditorSettingsFile.h"
#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ChooserSeam.h"
#include "model/ProgramCategoryNames.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/KeyBrd.h"
#include "ui/shell/AboutPanel.h"
#include "ui/shell/MainCompCodes.h"
#include "ui/toolkit/AppSetBarBut.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/QhsLabel.h"

namespace
{
/** The click zones of the editor page's display. */
enum DisplayZone
{
    bankProgramZone = 1,
    nameZone = 2,
    categoryZone = 3
};

/** Item ids of the bank and program menu: a bank is 100000 + its number, a program 1000 + its number. */
constexpr int bankItemBase = 100000;
constexpr int programItemBase = 1000;

/** The editor page's display. */
LCD_Comp* displayOf (const MainComp& comp)
{
    return comp.editorPanel != nullptr ? comp.editorPanel->getDisplay() : nullptr;
}
} // namespace

//==============================================================================
int MainComp::showMenuAttachedTo (juce::PopupMenu& menu, juce::Component* target)
{
    // Declared before the menu is shown so that it outlives the menu.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    menu.setLookAndFeel (lookAndFeel.get());

    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target);

    const auto result = ChooserSeam::get().showMenu (menu, options);
    menu.setLookAndFeel (nullptr);
    return result;
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    // The first test that matches decides; a sender that matches none is ignored.
    if (source == menuButton.get())
    {
        openLibraryWindow();
        return;
    }

    if (source == chanLabel.get())
    {
        showChannelMenu();
        return;
    }

    if (auto* display = displayOf (*this); display != nullptr && source == display)
    {
        if (display->clickZone == categoryZone)
            showCategoryMenu();
        else if (display->clickZone == bankProgramZone)
            showBankProgramMenu();

        return;
    }

    // The sequencer page, the editor page and the enlarged view (the view's closing comes last in the order,
    // but no other sender is the view, so it is asked here with the other two).
    if (handleSectionViewChange (source))
        return;

    // A message from a box that is not open any more (its flag clear) is ignored, even while it exists.
    if (aboutShown && aboutPanel != nullptr && source == aboutPanel.get())
    {
        showPopup (MainCompCodes::aboutBoxPopup, false, 0);
        return;
    }

    if (handleGlobalsWindowMessage (source))
        return;

    if (handleProgramListMessage (source))
        return;

    if (handleConnectionCheckMessage (source))
        return;

    handleKeyboardStripMessage (source);
}

bool MainComp::handleKeyboardStripMessage (juce::ChangeBroadcaster* source)
{
    if (keyboardStrip == nullptr || source != keyboardStrip.get())
        return false;

    // The strip ended a move: in front of every other always-on-top child again.
    keyboardStrip->setAlwaysOnTop (false);
    keyboardStrip->setAlwaysOnTop (true);
    return true;
}

//==============================================================================
void MainComp::showChannelMenu()
{
    juce::PopupMenu menu;

    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem (channel, "Channel " + juce::String (channel), true, false);

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, chanLabel.get());

    if (alive == nullptr || choice < 1 || choice > 16)
        return;

    // Later messages use the new channel; nothing is sent now. The settings file gets it with the rest of
    // the list when it is next written.
    auto& state = getMidiState();
    state.midiChannel = choice;
    state.setEditorSetting (EditorSettingsFile::midiChannel, juce::String (choice));
    showChannel();
}

void MainComp::showCategoryMenu()
{
    juce::Component::SafePointer<MainComp> alive (this);
    const auto category = ParDes::showCategoryMenu();

    if (alive == nullptr || ! juce::isPositiveAndBelow (category, ProgramCategoryNames::count))
        return;

    // Stored, told to the host (the gesture ends at once) and sent to the synthesizer.
    processor->setParameterFromEditor (117, category, true, true);

    auto* display = displayOf (*this);

    if (display == nullptr)
        return;

    int byte117 = 0;

    {
        auto& state = getMidiState();
        const juce::ScopedLock sl (state.lock);

        if (state.workingBank != nullptr)
            byte117 = state.workingBank->getEditBufferRecord().bytes[117];
    }

    display->value = byte117;
    display->firstLineRightText = ProgramCategoryNames::nameFor (byte117);
    display->repaint();
}

void MainComp::showBankProgramMenu()
{
    juce::PopupMenu menu;

    {
        auto& state = getMidiState();
        const juce::ScopedLock sl (state.lock);
        const auto currentBank = state.currentBank.load();

        for (int bank = 0; bank < MidiCntrState::numBanks; ++bank)
        {
            const auto* b = state.banks[bank];
            menu.addItem (bankItemBase + bank, b != nullptr ? b->name : juce::String(), true, bank == currentBank);
        }

        menu.addSeparator();

        const auto* shown = juce::isPositiveAndBelow (currentBank, MidiCntrState::numBanks) ? state.banks[currentBank]
                                                                                           : nullptr;

        for (int program = 0; program < 128; ++program)
            menu.addItem (programItemBase + program, shown != nullptr ? shown->programNameAt (program) : juce::String(),
                          true, false);
    }

    juce::Component::SafePointer<MainComp> alive (this);
    const auto choice = showMenuAttachedTo (menu, nullptr);

    if (alive == nullptr)
        return;

    auto& state = getMidiState();
    auto bank = state.currentBank.load();
    auto program = state.currentProgram.load();

    if (juce::isPositiveAndBelow (choice - bankItemBase, MidiCntrState::numBanks))
        bank = choice - bankItemBase;
    else if (juce::isPositiveAndBelow (choice - programItemBase, 128))
        program = choice - programItemBase;
    else
        return;

    // Loads the slot from the system's own copy of the bank (event 33 refreshes the pages), tells the host
    // and sends bank select and the program change; nothing is asked of the synthesizer.
    state.selectProgram (bank, program, true, true);
}
