/*
 * Builds the GLOBALS window that both editions share. Labels and buttons are child components made
 * in the constructor, but the two port boxes are painted directly from the name lists, selected
 * indices and lamp flags, and mouseDown hit-tests them. A user's choice is stored in actionCode
 * and actionValue and announced with a change message for the owner to act on; only the SysEx
 * buffer mode is written here. The global settings editor is created on demand in place of the
 * help text. It is closed either by GLOBALS again or by a short timer that starts after its close
 * box is clicked.
 */
#include "ui/shell/MIDI_Setup.h"

#include "midi/MIDI_PORTS_Control.h"
#include "midi/MidiCntrState.h"
#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "ui/shell/Global_Container.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsLabel.h"
#include "ui/toolkit/TesselFonts.h"

namespace
{
constexpr const char* noneItem = "NONE";
// Delay between the editor's close-box event and its removal in timerCallback.
constexpr int closeEditorDelayMs = 100;

/** The colours of the window's rounded panels. */
const juce::Colour panelFill (0xdd15222a);
const juce::Colour panelOutline (0xdd457089);

// Fills first and outlines second, so the 3-pixel outline stays visible over the fill's edge.
void paintPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (panelFill);
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (panelOutline);
    g.drawRoundedRectangle (area, 10.0f, 3.0f);
}

/** The item to show for a direction: "NONE" while its port is closed, else the open device's name,
    looked up among the items (the same position first), so a device list that changed since the port
    was opened never shows another device as the open one. */
int selectionForOpenPort (const juce::StringArray& items,
                          const juce::ReferenceCountedArray<MidiDeviceListEntry>& entries, int openIndex, bool isOpen)
{
    // A closed port, or one with no open index, shows item 0, "NONE".
    if (!isOpen || openIndex < 0)
        return 0;

    // An index past the entries gives a null pointer here, and the position alone is then trusted.
    const auto* entry = entries[openIndex].get();

    if (entry == nullptr)
        return openIndex + 1;

    const auto& name = entry->deviceInfo.name;

    // Items are offset by one because "NONE" comes first: open entry 2 named "C" in
    // {"NONE","A","B","C"} gives 3. If "C" has moved to position 1, the search below returns 1.
    if (items[openIndex + 1] == name)
        return openIndex + 1;

    for (int i = 1; i < items.size(); ++i)
        if (items[i] == name)
            return i;

    // The open device is no longer listed: an empty name with a lit lamp.
    return items.size();
}
} // namespace

MIDI_Setup::MIDI_Setup (MidiCntrState* state)
    : midiState (state)
{
    jassert (midiState != nullptr);
    // With no port handler the label shows mode 0.
    const auto mode = midiState->portHandler != nullptr ? midiState->portHandler->sysExBufferMode : 0;

    sysExSizeLabel = std::make_unique<QhsLabel>();
    sysExSizeLabel->text = sysExSizeText (mode);
    sysExSizeLabel->fontName = "Arial";
    sysExSizeLabel->fontHeight = 12.0f;
    sysExSizeLabel->fontStyle = juce::Font::plain;
    sysExSizeLabel->textColour = juce::Colour (0xffffffff);
    sysExSizeLabel->justification = juce::Justification::centred;
    sysExSizeLabel->frameMode = 2;
    sysExSizeLabel->fillColour = juce::Colour (0xff000000);
    sysExSizeLabel->frameColour = juce::Colour (0xff9f9f9f);
    sysExSizeLabel->setOpaque (true);
    // The label's change message opens the SysEx size menu through changeListenerCallback.
    sysExSizeLabel->addChangeListener (this);
    addAndMakeVisible (*sysExSizeLabel);
    sysExSizeLabel->setBounds (190, 172, 100, 16);

    okButton = std::make_unique<QhsBut> ("OK", 1111, 140);
    okButton->setupButton (690, 240, 74, 18, true);
    // Clicks on both buttons arrive at handleButtonChange.
    okButton->addListener (this);
    addAndMakeVisible (*okButton);

    globalsButton = std::make_unique<QhsBut> ("GLOBALS", 999, 140);
    globalsButton->setupButton (690, 200, 74, 18, true);
    globalsButton->addListener (this);
    addAndMakeVisible (*globalsButton);

    statusLabel = std::make_unique<QhsLabel>();
    statusLabel->text = "------";
    statusLabel->fontName = "Arial";
    statusLabel->fontHeight = 13.0f;
    statusLabel->fontStyle = juce::Font::plain;
    statusLabel->textColour = juce::Colour (0xffffffff);
    statusLabel->justification = juce::Justification::centred;
    statusLabel->frameMode = 0;
    addAndMakeVisible (*statusLabel);
    statusLabel->setBounds (40, 30, 400, 14);

    helpLabel = std::make_unique<juce::Label> (juce::String(), helpText());
    helpLabel->setFont (TesselFonts::arial (14.0f));
    helpLabel->setJustificationType (juce::Justification::centredLeft);
    helpLabel->setEditable (false, false, false);
    helpLabel->setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
    addAndMakeVisible (*helpLabel);
    helpLabel->setBounds (40, 310, 750, 160);
}

MIDI_Setup::~MIDI_Setup()
{
    // Stopped first so that a pending close cannot fire on a half-destroyed window.
    stopTimer();

    // The editor leaves its listener list before it is deleted, so it cannot call back into this
    // window.
    if (globalContainer != nullptr)
        globalContainer->removeGlobalListener (this);

    globalContainer.reset();
    removeAllChildren();
}

juce::String MIDI_Setup::sysExSizeText (int mode)
{
    // Mode 0 reads "SySex Size" and any other mode reads "256". The menu's items are built from
    // these same texts.
    return mode != 0 ? "256" : "SySex Size";
}

juce::String MIDI_Setup::helpText()
{
    return "  Dirad global settings should be set manually as follows:\n"
           "\n"
           "  MIDI Channel = All channels\n"
           "  MIDI sysex send/receive = ON\n"
           "  MIDI Controller Send = ON\n"
           "  MIDI Controller Receive = ON\n"
           "  Parameter send = NRPN\n"
           "  Parameter Receive = ALL\n"
           "  MIDI Out select = OUT\n";
}

//==============================================================================
void MIDI_Setup::refreshPortLists()
{
    auto* ports = midiState->portHandler.get();

    // With no port handler, both boxes offer only "NONE" with their lamps off.
    if (ports == nullptr)
    {
        inputNames = juce::StringArray (noneItem);
        outputNames = juce::StringArray (noneItem);
        showPortChoice (true, 0, false);
        showPortChoice (false, 0, false);
        return;
    }

    // The fresh lists are written back into the port handler as well as copied into the boxes
    // below.
    ports->inputNames = ports->getAvailableNames (true);
    ports->outputNames = ports->getAvailableNames (false);

    // "NONE" is prepended, so box item i stands for the handler's name i - 1.
    inputNames = juce::StringArray (noneItem);
    inputNames.addArray (ports->inputNames);
    outputNames = juce::StringArray (noneItem);
    outputNames.addArray (ports->outputNames);

    const bool inOpen = ports->inputOpen.load();
    const bool outOpen = ports->outputOpen.load();
    showPortChoice (true, selectionForOpenPort (inputNames, ports->inputEntries, ports->openInputIndex.load(), inOpen),
                    inOpen);
    showPortChoice (false,
                    selectionForOpenPort (outputNames, ports->outputEntries, ports->openOutputIndex.load(), outOpen),
                    outOpen);
}

void MIDI_Setup::showPortChoice (bool isInput, int selection, bool lampLit)
{
    (isInput ? inputIndex : outputIndex) = selection;
    (isInput ? inputOpen : outputOpen) = lampLit;
    // Only the port panel is repainted, clipped to the window when the window is smaller.
    repaint (portPanelArea().getIntersection (getLocalBounds()));
}

void MIDI_Setup::showStatus (const juce::String& text)
{
    statusLabel->text = text;
    statusLabel->repaint();
}

//==============================================================================
void MIDI_Setup::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();

    if (inputBoxHitArea().contains (position))
        showPortMenu (inputChosen);
    else if (outputBoxHitArea().contains (position))
        showPortMenu (outputChosen);
}

void MIDI_Setup::showPortMenu (int code)
{
    if (code != inputChosen && code != outputChosen)
        return;

    // The menu's result is checked against this copy, the items it actually showed.
    const auto items = code == inputChosen ? inputNames : outputNames;

    // Only "NONE": there is nothing to choose.
    if (items.size() < 2)
        return;

    juce::PopupMenu menu;

    // Item ids are indices plus one, because a PopupMenu result of 0 means it was dismissed.
    for (int k = 0; k < items.size(); ++k)
        menu.addItem (k + 1, items[k], true, false);

    // A look made for this menu, alive until it has closed.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    menu.setLookAndFeel (lookAndFeel.get());

    juce::Component::SafePointer<MIDI_Setup> alive (this);
    const auto result = ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options());
    // The menu drops its look before the local look-and-feel is deleted at the end of the scope.
    menu.setLookAndFeel (nullptr);

    // The window (or the whole editor) may have closed while the menu was open.
    if (alive == nullptr || result < 1 || result > items.size())
        return;

    // Choosing "B" from {"NONE","A","B"} returns 3, leaving index and actionValue at 2. The lamp
    // is left unchanged; the owner opens the port and shows the outcome.
    const auto index = result - 1;
    (code == inputChosen ? inputIndex : outputIndex) = index;
    actionCode = code;
    actionValue = index;
    repaint (portPanelArea().getIntersection (getLocalBounds()));
    sendChangeMessage();
}

void MIDI_Setup::showSysExSizeMenu()
{
    juce::PopupMenu menu;
    // Ids 1 and 2 map to buffer modes 0 and 1 through result - 1.
    menu.addItem (1, sysExSizeText (0), true, false);
    menu.addItem (2, sysExSizeText (1), true, false);

    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    menu.setLookAndFeel (lookAndFeel.get());

    juce::Component::SafePointer<MIDI_Setup> alive (this);
    const auto result =
        ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (sysExSizeLabel.get()));
    menu.setLookAndFeel (nullptr);

    if (alive == nullptr)
        return;

    auto* ports = midiState->portHandler.get();

    // A dismissed menu returns 0 and leaves the mode unchanged.
    if (ports != nullptr && (result == 1 || result == 2))
        ports->sysExBufferMode = result - 1;

    // Shown again from the mode whether or not anything was chosen; the mode reaches the port-settings
    // file when the window closes.
    sysExSizeLabel->text = sysExSizeText (ports != nullptr ? ports->sysExBufferMode : 0);
    sysExSizeLabel->repaint();
}

void MIDI_Setup::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == sysExSizeLabel.get())
        showSysExSizeMenu();
}

void MIDI_Setup::handleButtonChange (QhsBut* button)
{
    // Only the code is set here; actionValue keeps whatever the last report left.
    if (button == okButton.get())
    {
        actionCode = okPressed;
        sendChangeMessage();
    }
    else if (button == globalsButton.get())
    {
        openGlobalsEditor();
    }
}

//==============================================================================
void MIDI_Setup::openGlobalsEditor()
{
    // GLOBALS works as a toggle: pressed while the editor is open, it closes the editor.
    if (globalsEditorOpen)
    {
        removeGlobalListener();
        return;
    }

    // The dump is requested before the editor is built.
    midiState->requestGlobalDump();
    globalsEditorOpen = true;
    helpLabel->setVisible (false);

    globalContainer = std::make_unique<Global_Container> (midiState);
    addAndMakeVisible (*globalContainer);
    // The bounds depend on the current height, and resized keeps them up to date.
    globalContainer->setBounds (globalSettingsBounds (getHeight()));
    globalContainer->addGlobalListener (this);
    globalContainer->toFront (false);
    // Always on top, so that the editor stays above the window's other children, such as an
    // edition's tick boxes.
    globalContainer->setAlwaysOnTop (true);

    // The help text's backdrop goes with it.
    repaint();
}

void MIDI_Setup::globalEditorEvent (int code, int value)
{
    // Only the close box is handled here; other editor events are ignored.
    juce::ignoreUnused (value);

    // The click runs inside the editor's own mouse handler: it is closed a moment later, not from here.
    if (code == closeBoxClicked)
        startTimer (closeEditorDelayMs);
}

void MIDI_Setup::timerCallback()
{
    // Stopped first, so the close runs once per click.
    stopTimer();
    removeGlobalListener();
}

void MIDI_Setup::removeGlobalListener()
{
    // With no editor open, this only clears the flag and shows the help text again.
    globalsEditorOpen = false;

    if (globalContainer != nullptr)
    {
        globalContainer->removeGlobalListener (this);
        removeChildComponent (globalContainer.get());
        globalContainer.reset();
    }

    helpLabel->setVisible (true);
    repaint();
}

//==============================================================================
void MIDI_Setup::paintEditionLabels (juce::Graphics&) {}

void MIDI_Setup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x88000000));

    // The help text's panel is drawn only while the help text is visible, that is, while no editor
    // covers it.
    if (helpLabel->isVisible())
    {
        const auto help = helpLabel->getBounds();
        paintPanel (g, help.withWidth (help.getWidth() - 1).toFloat());
    }

    paintPanel (g, {40.0f, 20.0f, 749.0f, 250.0f});

    g.setColour (juce::Colour (0xfff3f3f3));
    g.setFont (TesselFonts::arial (14.0f));
    g.drawSingleLineText ("MIDI In Port", 60, 74);
    g.drawSingleLineText ("MIDI Out Port", 60, 124);
    g.drawSingleLineText ("SysEx Buffer Size:", 60, 184);

    g.setColour (juce::Colour (0xff888888));
    g.setFont (TesselFonts::arial (12.0f));
    g.drawSingleLineText ("Change only if receiving causes an error (Receiving SysEx).", 60, 204);

    // Drawn after the panel's texts and before the port boxes, so edition labels lie between the
    // two.
    paintEditionLabels (g);

    paintPortBox (g, 80, inputNames, inputIndex, inputOpen);
    paintPortBox (g, 130, outputNames, outputIndex, outputOpen);
}

void MIDI_Setup::paintPortBox (juce::Graphics& g, int y, const juce::StringArray& items, int selection, bool lampLit)
{
    g.setColour (juce::Colour (0xff282626));
    g.fillRect (60, y, 290, 24);
    g.setColour (juce::Colour (0xfffbffff));
    g.drawRect (60, y, 290, 24, 1);

    // An index outside the items draws no name; a long name stops short of the lamp.
    if (juce::isPositiveAndBelow (selection, items.size()))
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (61, y + 1, 266, 22);
        g.setColour (juce::Colour (0xffffffff));
        g.setFont (TesselFonts::arial (14.0f));
        g.drawSingleLineText (items[selection], 64, y + 16);
    }

    // The lamp is bright red while the port is open and dark while it is closed; its outline swaps
    // colours to match.
    const juce::Rectangle<float> lamp (330.0f, (float)y + 8.0f, 10.0f, 8.0f);
    g.setColour (juce::Colour (lampLit ? 0xffff0000 : 0xff432d24));
    g.fillRect (lamp);
    g.setColour (juce::Colour (lampLit ? 0xff432d24 : 0xff000000));
    g.drawRoundedRectangle (lamp, 2.0f, 1.0f);
}

juce::Rectangle<int> MIDI_Setup::globalSettingsBounds (int windowHeight) noexcept
{
    // Raised only as far as needed to end at the window's bottom edge, never above the window's top.
    const auto y = juce::jlimit (0, Global_Container::panelY, windowHeight - Global_Container::panelHeight);
    return { Global_Container::panelX, y, Global_Container::panelWidth, Global_Container::panelHeight };
}

void MIDI_Setup::resized()
{
    // Without an open editor there is nothing to lay out, because every other child has fixed
    // bounds.
    if (globalContainer != nullptr)
        globalContainer->setBounds (globalSettingsBounds (getHeight()));
}
