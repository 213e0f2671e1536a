// The GLOBALS window as both editions have it: putting a built window over the main component and taking it
// away again, OK and the port choices it reports, and the window following the connection state.
//
// Threads: message thread only.

#include "ui/shell/MainComp.h"

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/GlbCont.h"
#include "ui/shell/Global_Container.h"
#include "ui/shell/MIDI_Setup.h"
#include "ui/shell/MainCompLayout.h"

namespace
{
constexpr const char* noPortSetting = "NONE";

/** The entry to open for a box item the user chose: the entry at the item's own position when it still
    carries the name the user saw, else the first entry of that name; -1 when no device of that name is
    listed any more. */
int entryForName (const juce::ReferenceCountedArray<MidiDeviceListEntry>& entries, int position,
                  const juce::String& name)
{
    if (auto* entry = entries[position].get(); entry != nullptr && entry->deviceInfo.name == name)
        return position;

    for (int i = 0; i < entries.size(); ++i)
        if (entries.getUnchecked (i)->deviceInfo.name == name)
            return i;

    return -1;
}
} // namespace

void MainComp::showGlobalsWindow (bool open)
{
    if (!open)
    {
        closeGlobalsPanel();
        return;
    }

    // A window that is open already stays the one window.
    if (globalsWindow != nullptr)
    {
        globalsWindowOpen = true;
        globalsWindow->toFront (false);
        return;
    }

    openGlobalsPanel (createGlobalsPanel());
}

void MainComp::openGlobalsPanel (std::unique_ptr<MIDI_Setup> panel)
{
    jassert (panel != nullptr && globalsWindow == nullptr);

    globalsWindowOpen = true;
    globalsWindow = std::move (panel);
    globalsWindow->addChangeListener (this);
    addChildComponent (*globalsWindow);

    // The port boxes show the devices available now and the ports open now.
    globalsWindow->refreshPortLists();

    // In front of every other child, the keyboard strip included, and kept at this component's size below
    // the title bar by the layout.
    globalsWindow->setAlwaysOnTop (false);
    globalsWindow->setAlwaysOnTop (true);
    globalsWindow->toFront (false);
    globalsWindow->setBounds (globalsWindowBounds());
    globalsWindow->setVisible (true);

    // The status shows whether the synthesizer answers on the ports open now.
    getMidiState().requestGlobalDump();
}

void MainComp::closeGlobalsPanel()
{
    globalsWindowOpen = false;

    // The port names and the SysEx buffer mode chosen in the window reach their file now.
    getMidiState().readPortSettings (1);

    if (globalsWindow == nullptr)
        return;

    globalsWindow->setVisible (false);
    globalsWindow->removeChangeListener (this);
    removeChildComponent (globalsWindow.get());
    globalsWindow.reset();
}

bool MainComp::applyGlobalsAction (int code, int value)
{
    auto& state = getMidiState();

    switch (code)
    {
        case MIDI_Setup::inputChosen:
        case MIDI_Setup::outputChosen:
            choosePort (code == MIDI_Setup::inputChosen, value);
            state.requestGlobalDump();
            state.syncEditorSettings (1);
            return true;

        case MIDI_Setup::okPressed:
            state.requestGlobalDump();
            state.syncEditorSettings (1);

            // With the write dialog open the window stays, and so does its flag: the "MIDI" button closes
            // it later, and no second window is ever built over it.
            if (!writeDialogOpen)
                showGlobalsWindow (false);

            return true;

        default:
            return false;
    }
}

void MainComp::choosePort (bool isInput, int itemIndex)
{
    auto& state = getMidiState();
    auto* ports = state.portHandler.get();

    if (ports == nullptr || globalsWindow == nullptr)
        return;

    const auto& items = isInput ? globalsWindow->inputNames : globalsWindow->outputNames;

    // An index past the items the window showed changes nothing.
    if (!juce::isPositiveAndBelow (itemIndex, items.size()))
        return;

    while (state.portSettings.size() < 4)
        state.portSettings.add ({});

    const auto settingIndex = isInput ? 0 : 1;

    // The port of that direction is closed first, whatever comes next.
    if (const auto open = (isInput ? ports->openInputIndex : ports->openOutputIndex).load(); open >= 0)
        ports->closeDevice (isInput, open);

    auto shown = itemIndex;

    if (itemIndex == 0)
    {
        state.portSettings.set (settingIndex, noPortSetting);
    }
    else
    {
        // Opened by the name the user saw, wherever that device is listed now.
        const auto name = items[itemIndex];
        ports->updateDeviceList (isInput);
        const auto entry = entryForName (isInput ? ports->inputEntries : ports->outputEntries, itemIndex - 1, name);

        if (entry >= 0)
        {
            // Saved even when the device refuses to open: it is the user's choice.
            state.portSettings.set (settingIndex, name);
            state.openDevice (isInput, entry);
        }
        else
        {
            // The device has gone since the menu was built: nothing is opened and the box says so.
            state.portSettings.set (settingIndex, noPortSetting);
            shown = 0;
        }
    }

    globalsWindow->showPortChoice (isInput, shown, (isInput ? ports->inputOpen : ports->outputOpen).load());
}

//==============================================================================
void MainComp::showGlobalsStatus (const juce::String& text)
{
    if (globalsWindowOpen && globalsWindow != nullptr)
        globalsWindow->showStatus (text);
}

void MainComp::repaintGlobalSetting (int row)
{
    if (globalsWindow == nullptr || globalsWindow->globalContainer == nullptr)
        return;

    if (auto* control = globalsWindow->globalContainer->getControl (row))
        control->repaint();
}

void MainComp::repaintGlobalsEditor()
{
    if (globalsWindowOpen && globalsWindow != nullptr && globalsWindow->globalContainer != nullptr)
        globalsWindow->globalContainer->repaint();
}

juce::Rectangle<int> MainComp::globalsWindowBounds() const noexcept
{
    return { 0, MainCompLayout::titleBarHeight, getWidth(), juce::jmax (0, getHeight() - MainCompLayout::titleBarHeight) };
}
