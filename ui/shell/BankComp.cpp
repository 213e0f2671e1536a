/*
 * Builds and runs the program-list page. The constructor creates every button with the page as its
 * listener, and it listens for change messages from the switch and the list. Button presses arrive
 * in handleButtonChange, and list reports go through changeListenerCallback to
 * handleProgramCommand. Each either acts on the processor's MidiCntrState directly (selecting a
 * program, filling the edit buffer, setting a category under the state's lock) or leaves a
 * MenuCode through askFor for the main component. The bank, menu and OK buttons are built hidden
 * and only become visible in applyLayout.
 */
#include "ui/shell/BankComp.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ParDes.h"
#include "model/ProgramCategoryNames.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/shell/ProgramListStyle.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsGrid.h"
#include "ui/toolkit/SwitchLED.h"

namespace
{
constexpr int buttonStyle = 130;
// The three menu buttons share this id, so handleButtonChange tells them apart by pointer, not by
// id.
constexpr int menuButtonId = 6;
constexpr const char* bankCaptions[] = {"BANK U1", "BANK U2", "BANK U3", "BANK U4",
                                        "BANK F1", "BANK F2", "BANK F3", "BANK F4"};
} // namespace

BankComp::BankComp (TesselAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    jassert (processor != nullptr);

    // addChildComponent leaves each button hidden until applyLayout gives it a place. The caller's
    // unique_ptr owns the button.
    auto addButton = [this] (const juce::String& caption, int id)
    {
        auto button = std::make_unique<QhsBut> (caption, id, buttonStyle);
        addChildComponent (*button);
        button->addListener (this);
        return button;
    };

    // The array index is both the button's id and the bank number that a press selects.
    for (int b = 0; b < (int)bankButtons.size(); ++b)
        bankButtons[(size_t)b] = addButton (bankCaptions[b], b);

    fileButton = addButton ("FILE", menuButtonId);
    midiButton = addButton ("MIDI", menuButtonId);
    presetsButton = addButton ("PRESETS", menuButtonId);
    // The page listens to OK too, but handleButtonChange has no branch for it, so a press finds
    // nothing and does nothing here.
    okButton = addButton ("OK", 0);

    loadedDataSwitch = std::make_unique<SwitchLED>();
    loadedDataSwitch->label = "Use Loaded Data";
    loadedDataSwitch->labelColour = juce::Colour (0xfffefefe);
    loadedDataSwitch->labelFontHeight = 10.0f;
    loadedDataSwitch->isOn = false;
    loadedDataSwitch->setBounds (10, 10, 100, 30);
    addAndMakeVisible (*loadedDataSwitch);
    loadedDataSwitch->addChangeListener (this);

    programList = std::make_unique<QhsGrid> (&state());
    addAndMakeVisible (*programList);
    programList->addChangeListener (this);
    ProgramListStyle::apply (*programList);
    // Mode 0 with bank 0: the list opens on U1.
    programList->fillProgramList (0, 0);

    for (int c = 0; c < numCategoryButtons; ++c)
    {
        // OwnedArray::add takes ownership, so these buttons are deleted through categoryButtons.
        auto* button = new QhsBut ({}, 0, buttonStyle);
        categoryButtons.add (button);
        addChildComponent (button);
        button->addListener (this);
    }

    categoryButtons[0]->caption = "-----";

    // Only the buttons below ProgramCategoryNames::count get a caption and are shown. The buttons
    // from count up to 27 stay captionless and hidden.
    for (int c = 1; c < ProgramCategoryNames::count; ++c)
        categoryButtons[c]->caption = ProgramCategoryNames::nameFor (c);

    for (int c = 0; c < ProgramCategoryNames::count; ++c)
        categoryButtons[c]->setVisible (true);
}

BankComp::~BankComp()
{
    // Children are released explicitly: the category buttons first, then the other children in
    // reverse order of construction.
    categoryButtons.clear();

    programList.reset();
    loadedDataSwitch.reset();
    okButton.reset();
    presetsButton.reset();
    midiButton.reset();
    fileButton.reset();

    for (auto it = bankButtons.rbegin(); it != bankButtons.rend(); ++it)
        it->reset();
}

MidiCntrState& BankComp::state() const noexcept
{
    // The processor pointer is checked only by the jassert in the constructor.
    return processor->midiState;
}

QhsBut* BankComp::getBankButton (int bank) const noexcept
{
    // std::array's operator[] does no bounds check, so the index is tested here. For example, bank
    // 8 gives nullptr.
    return juce::isPositiveAndBelow (bank, (int)bankButtons.size()) ? bankButtons[(size_t)bank].get() : nullptr;
}

QhsBut* BankComp::getCategoryButton (int index) const noexcept
{
    // OwnedArray's operator[] returns nullptr for an index out of range, so no check is needed
    // here.
    return categoryButtons[index];
}

//==============================================================================
void BankComp::paint (juce::Graphics& g)
{
    // Dims the whole page. The panel is drawn at the rectangle set by applyLayout and has zero
    // size before that is called.
    g.fillAll (juce::Colour (0x66000000));

    const juce::Rectangle<float> panel ((float)panelX, (float)panelY, (float)panelWidth, (float)panelHeight);
    g.setColour (juce::Colour (0xff212326));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xffe4e4e4));
    g.drawRoundedRectangle (panel, 10.0f, 2.0f);
}

bool BankComp::keyPressed (const juce::KeyPress&)
{
    // Reporting the key as unhandled makes JUCE offer it to the parent components.
    return false;
}

void BankComp::applyLayout (const MainCompLayout::ProgramList& layout)
{
    panelX = layout.frame.getX();
    panelY = layout.frame.getY();
    panelWidth = layout.frame.getWidth();
    panelHeight = layout.frame.getHeight();

    const auto w = MainCompLayout::programListButtonWidth;
    const auto h = MainCompLayout::programListButtonHeight;

    // layout.bankButtons must hold one entry per bank button, in order U1 to F4.
    for (size_t k = 0; k < bankButtons.size(); ++k)
    {
        bankButtons[k]->setupButton (layout.bankButtons[k].x, layout.bankButtons[k].y, w, h, true);
        bankButtons[k]->setVisible (true);
    }

    // The order FILE, MIDI, PRESETS matches indexes 0 to 2 of layout.menuButtons.
    QhsBut* menuButtons[] = {fileButton.get(), midiButton.get(), presetsButton.get()};

    for (size_t i = 0; i < 3; ++i)
    {
        menuButtons[i]->setupButton (layout.menuButtons[i].x, layout.menuButtons[i].y, w, h, true);
        menuButtons[i]->setVisible (true);
    }

    loadedDataSwitch->setTopLeftPosition (layout.loadedDataSwitch);

    // Their visibility stays as built: 0 to 25 shown, the two spare ones hidden.
    for (int c = 0; c < categoryButtons.size(); ++c)
        categoryButtons[c]->setupButton (layout.categoryButtons[(size_t)c].x, layout.categoryButtons[(size_t)c].y, w, h,
                                         true);

    okButton->setupButton (layout.okButton.x, layout.okButton.y, w, h, true);
    okButton->setVisible (true);

    programList->setBounds (layout.list);
    // resized is empty, so setting the page's own bounds after the children does not move them
    // again.
    setBounds (layout.page);
    repaint();
}

void BankComp::showCurrentBank()
{
    auto& s = state();
    // isOn is written directly and then repainted explicitly.
    loadedDataSwitch->isOn = s.useLoadedData.load();
    loadedDataSwitch->repaint();

    // The current bank and program may have come from the synthesizer or the host: only a real bank is
    // listed, and only a row of the list is selected.
    const auto bank = juce::jlimit (0, MidiCntrState::numBanks - 1, s.currentBank.load());
    // For example, a current bank of 9 lists bank numBanks - 1, and a current bank of -1 lists
    // bank 0.
    programList->fillProgramList (0, bank);
    ProgramListStyle::showProgram (*programList, s.currentProgram.load());
}

//==============================================================================
void BankComp::askFor (int code)
{
    // menuCode is written before the message is sent. JUCE coalesces change messages, so if askFor
    // is called twice before delivery, only the last code is seen.
    menuCode = code;
    sendChangeMessage();
}

void BankComp::handleButtonChange (QhsBut* button)
{
    if (button == nullptr)
        return;

    if (button == fileButton.get())
    {
        askFor (bankFileMenuCode);
        return;
    }

    if (button == midiButton.get())
    {
        askFor (bankTransferMenuCode);
        return;
    }

    if (button == presetsButton.get())
    {
        askFor (presetsMenuCode);
        return;
    }

    // For example, pressing "BANK F1" (index 4) while current program 17 is selected selects bank
    // 4, program 17, then lists bank 4.
    for (int b = 0; b < (int)bankButtons.size(); ++b)
    {
        if (button == bankButtons[(size_t)b].get())
        {
            // The same slot of the other bank goes into the edit buffer and to the synthesizer, then the list
            // shows the bank.
            state().selectProgram (b, state().currentProgram.load(), true, true);
            programList->fillProgramList (0, b);
            return;
        }
    }

    // indexOf gives -1 for a button outside the array, so nothing happens then. Otherwise the list
    // switches to mode 1 for that category.
    const auto category = categoryButtons.indexOf (button);

    if (category >= 0)
        programList->fillProgramList (1, category);
}

void BankComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages from any other source are ignored.
    if (source == programList.get())
        handleProgramCommand();
    else if (source == loadedDataSwitch.get())
        askFor (useLoadedDataCode);
}

void BankComp::handleProgramCommand()
{
    // The list's rows only ever hold real banks and programs; a row is still bounded before it picks one.
    const auto bank = programList->selectedBank;
    const auto program = programList->selectedProgram;

    // Only the bank is checked here. The program is not range-checked before selectProgram or
    // setProgramCategory; only the edit-buffer copy raises a negative program to 0.
    if (!juce::isPositiveAndBelow (bank, MidiCntrState::numBanks))
        return;

    auto& s = state();

    // 91 is a click on a row, 90 a pop-up click, and 88 a pop-up click on the category column.
    switch (programList->actionCode)
    {
        case 91:
        {
            if (!s.useLoadedData.load())
            {
                s.selectProgram (bank, program, true, true);
                break;
            }

            // The program only goes into the edit buffer: nothing is sent, the host is not told, and the
            // current bank and program stay those of the last real selection.
            const juce::ScopedLock sl (s.lock);

            // If either the source bank or the working bank is missing, the edit buffer is left as
            // it was, but the event below is still posted.
            if (auto* source = s.banks[bank]; source != nullptr && s.workingBank != nullptr)
            {
                const auto record = source->programAt (juce::jmax (0, program));
                s.workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);
            }

            // Posted while the lock is still held, whether or not a record was copied.
            s.postStateEvent (editBufferReplacedEvent, 0, 0, 0);
            break;
        }

        case 90:
            askFor (programMenuCode);
            break;

        case 88:
        {
            // The SafePointer becomes null if the page is deleted during the menu.
            juce::Component::SafePointer<BankComp> alive (this);
            // A negative result means no category was picked.
            const auto category = ParDes::showCategoryMenu();

            // The editor may have been closed while the menu was open.
            if (alive == nullptr || category < 0)
                break;

            {
                // The lock covers only the write; it is released before the repaint.
                const juce::ScopedLock sl (s.lock);

                if (auto* target = s.banks[bank])
                    target->setProgramCategory (program, category);
            }

            programList->repaint();
            break;
        }

        default:
            break;
    }
}
