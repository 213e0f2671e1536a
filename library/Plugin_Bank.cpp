/*
 * Builds and lays out the preset-bank page: a preset list, six text buttons made from a table, and
 * a help line that shows each button's help text while the pointer is over it.
 * updateButtonVisibility reads the list's row count and selection; the constructor, resized and
 * every list report call it. Menus are built by adding ids and texts to two parallel arrays, then
 * shown with showItemMenu. The rename box and the chooser are created on first use and moved off
 * the page when hidden.
 */
#include "library/Plugin_Bank.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/toolkit/TesselFonts.h"

namespace
{
struct ButtonRow
{
    const char* text;
    int id;
    const char* help;
};

// Rows are in ButtonIndex order, so buttons[loadButton] through buttons[doneButton] index the
// right button.
const ButtonRow buttonRows[Plugin_Bank::numButtons] = {
    {"LOAD", libButLoadPreset, "Load preset or preset bank from files."},
    {"SAVE", libButSave, "Save th current preset or preset bank."},
    {"APPLY", libButApply, "Apply the current preset from the preset bank."},
    {"RENAME", libButRename, "Rename the current preset."},
    {"SET CURRENT", libButSetCurrent, "Import current preset to the preset bank."},
    {"DONE", libButDone, ""},
};

void setVisibleIfChanged (juce::Component& c, bool shouldBeVisible)
{
    if (c.isVisible() != shouldBeVisible)
        c.setVisible (shouldBeVisible);
}
} // namespace

Plugin_Bank::Plugin_Bank (TesselAudioProcessor* owner)
    : processor (owner)
{
    list = std::make_unique<Plugin_File> (processor);
    addAndMakeVisible (*list);
    list->addListener (this);

    for (const auto& row : buttonRows)
    {
        // Each button is added hidden; updateButtonVisibility decides which ones show.
        auto* button = buttons.add (new LibBut (row.text, row.id));
        button->helpText = row.help;
        addChildComponent (button);
        button->addListener (this);
    }

    buttons[applyButton]->setVisible (false);

    // setSize calls resized while helpLabel is still null, so the list must already exist here.
    setSize (500, 600);
    updateButtonVisibility();

    helpLabel = std::make_unique<juce::Label>();
    addAndMakeVisible (*helpLabel);
    helpLabel->setFont (TesselFonts::arial (15.0f));
    helpLabel->setJustificationType (juce::Justification::centredLeft);
    helpLabel->setEditable (false);
    helpLabel->setColour (juce::Label::textColourId, juce::Colour (0xffcebdbd));
    helpLabel->setSize (400, 24);
}

Plugin_Bank::~Plugin_Bank()
{
    // Buttons go first, the last one first; the remaining children are handled below.
    while (! buttons.isEmpty())
        buttons.removeLast();

    // The remaining children, the last added first.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);

        if (child == chooser.get())
            chooser.reset();
        else if (child == textBox.get())
            textBox.reset();
        else if (child == helpLabel.get())
            helpLabel.reset();
        else if (child == list.get())
            list.reset();
    }
}

//==============================================================================
void Plugin_Bank::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff373535));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, getWidth(), 2);
}

void Plugin_Bank::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // The list is 15 rows tall, whatever the page height.
    list->setBounds (20, 10, 334, 15 * list->rowHeight);
    list->rowAreaWidth = 302;

    // APPLY gets no bounds and stays hidden. With a 500 by 600 page, every button sits at x 380,
    // and SET CURRENT, RENAME and DONE sit at y 430, 470 and 560.
    const std::pair<int, int> places[] = {
        {loadButton, 10}, {saveButton, 50}, {setCurrentButton, h - 170}, {renameButton, h - 130}, {doneButton, h - 40}};

    for (const auto& [index, y] : places)
        buttons[index]->setBounds (w - 120, y, 100, 34);

    updateButtonVisibility();

    // The page takes its first size while it is still being built, before the help line exists.
    if (helpLabel != nullptr)
        helpLabel->setBounds (400, h - 30, 400, 24);

    // An open box keeps covering the whole page.
    for (auto* box : std::initializer_list<juce::Component*> {textBox.get(), chooser.get()})
        if (box != nullptr && box->isVisible())
            box->setBounds (getLocalBounds());
}

void Plugin_Bank::updateButtonVisibility()
{
    // RENAME needs rows and a selected program; a selectedProgram of -1 hides it.
    const bool hasRows = list->rowCount > 0;

    for (auto index : {loadButton, setCurrentButton, doneButton})
        setVisibleIfChanged (*buttons[index], true);

    setVisibleIfChanged (*buttons[saveButton], hasRows);
    setVisibleIfChanged (*buttons[renameButton], hasRows && list->selectedProgram >= 0);
    setVisibleIfChanged (*buttons[applyButton], false);
}

bool Plugin_Bank::hasSelectedProgram() const
{
    // A selectedProgram of -1 or 128 gives false, as does an empty list.
    return list->rowCount > 0 && juce::isPositiveAndBelow (list->selectedProgram, Bank_Program::numPrograms);
}

juce::String Plugin_Bank::workingProgramName (int index) const
{
    // The name is read under the controller state's lock; without a working bank the name is
    // empty.
    auto& state = processor->midiState;
    const juce::ScopedLock sl (state.lock);
    return state.workingBank != nullptr ? state.workingBank->programNameAt (index) : juce::String();
}

//==============================================================================
void Plugin_Bank::addMenuItem (int id, const juce::String& text)
{
    // Ids and texts share an index; callers clear both before building a menu.
    menuIds.add (id);
    menuTexts.add (text);
}

int Plugin_Bank::showItemMenu (LibBut* button)
{
    // Declared before the menu so that it outlives it.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel.get());

    for (int i = 0; i < menuIds.size(); ++i)
    {
        // Any id of 0 or less becomes a separator.
        if (menuIds[i] > 0)
            menu.addItem (menuIds[i], menuTexts[i], true, false);
        else
            menu.addSeparator();
    }

    return ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (button));
}

//==============================================================================
void Plugin_Bank::libButMouseEnter (LibBut* source, int)
{
    // A null source leaves the current help text.
    if (source != nullptr)
        helpLabel->setText (source->helpText, juce::dontSendNotification);
}

void Plugin_Bank::libButMouseExit (LibBut*, int)
{
    helpLabel->setText ({}, juce::dontSendNotification);
}

// Both codes and the value are ignored: a row press and a right-click report alike refresh the
// buttons and reload the selected program.
void Plugin_Bank::plugFileAction (int, int)
{
    updateButtonVisibility();
    makeSelectedProgramCurrent();
}

void Plugin_Bank::plugFileDoubleClicked()
{
    // As a press on DONE: the window hides itself first (its listener came last), then the page.
    buttons[doneButton]->notifyClicked();
}

void Plugin_Bank::makeSelectedProgramCurrent()
{
    // Also when it is current already: its stored version replaces what the edit buffer holds.
    if (hasSelectedProgram())
        processor->setCurrentProgram (list->selectedProgram);
}

//==============================================================================
TextInputCont& Plugin_Bank::getTextBox()
{
    if (textBox == nullptr)
    {
        // Created hidden with the page as its listener, so its answers reach textAnswer1 to
        // textAnswer3.
        textBox = std::make_unique<TextInputCont>();
        addChildComponent (*textBox);
        textBox->addListener (this);
    }

    return *textBox;
}

void Plugin_Bank::hideTextBox()
{
    if (textBox == nullptr)
        return;

    textBox->setVisible (false);
    // resized only covers the page with visible boxes, so a hidden box stays off the page.
    textBox->setBounds (-100, -100, 50, 50);
}

void Plugin_Bank::hideChooser()
{
    if (chooser == nullptr)
        return;

    chooser->setVisible (false);
    chooser->setBounds (-100, -100, 50, 50);
}

void Plugin_Bank::textAnswer1 (int contextA, int contextB)
{
    hideTextBox();

    // The box was set up with renameBox and the row index, which come back here as contextA and
    // contextB.
    if (contextA == renameBox)
        renameProgram (contextB);
}

void Plugin_Bank::textAnswer2 (int, int)
{
    // Any answer other than the first only closes the box.
    hideTextBox();
}

void Plugin_Bank::textAnswer3 (int, int)
{
    hideTextBox();
}
