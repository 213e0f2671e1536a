/*
 * A modal write dialog in which the user picks where a program is stored and under which category
 * and name. The LCD display is its only record of that choice: a clicked list row sets its bank
 * and program, the category menu sets its value, and the rename field sets its name text. The
 * getters and buildProgram read those values back. The four bank buttons only refill the list.
 * layoutControls places every child and sets the panel fields that paint draws from, so paint
 * relies on it having run.
 */
#include "ui/shell/WriteSnd.h"

#include "midi/MidiCntrState.h"
#include "model/ParDes.h"
#include "model/ProgramCategoryNames.h"
#include "ui/shell/ProgramListStyle.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsGrid.h"
#include "ui/toolkit/RenameCnt.h"
#include "ui/toolkit/TesselFonts.h"

namespace
{
constexpr int numUserBanks = 4;
// The list and display accept any of eight banks, while the buttons and destinationIsUserBank
// cover only the first four.
constexpr int numBanks = 8;
constexpr int numPrograms = 128;
constexpr int buttonWidth = 70;
constexpr int buttonHeight = 18;
constexpr int displayWidth = 180;
constexpr int displayHeight = 43;
constexpr int listTop = 87;
constexpr int listWidth = 350;
// Indexed by bank button 0 to 3, each caption naming the bank that its button lists.
constexpr const char* bankCaptions[] = {"BANK U1", "BANK U2", "BANK U3", "BANK U4"};
} // namespace

// Out-of-range input is clamped for showing: bank 9 lists and shows bank 7, and program 200 shows
// as 127. Category and name pass through unchanged.
WriteSnd::WriteSnd (MidiCntrState* stateToUse, int bank, int program, int category, const juce::String& name)
    : state (stateToUse)
{
    jassert (state != nullptr);

    // Bank and program may have come from the synthesizer or the host: the list only ever shows a real bank.
    const auto listedBank = juce::jlimit (0, numBanks - 1, bank);

    for (int b = 0; b < numUserBanks; ++b)
    {
        // Each bank button's identifier is its bank index; handleButtonChange tells the buttons
        // apart by pointer, not by identifier.
        bankButtons[(size_t)b] = std::make_unique<QhsBut> (bankCaptions[b], b, 135);
        addAndMakeVisible (*bankButtons[(size_t)b]);
        bankButtons[(size_t)b]->addListener (this);
    }

    writeButton = std::make_unique<QhsBut> ("WRITE", 999, 140);
    addAndMakeVisible (*writeButton);
    cancelButton = std::make_unique<QhsBut> ("CANCEL", 999, 140);
    addAndMakeVisible (*cancelButton);

    programList = std::make_unique<QhsGrid> (state);
    addAndMakeVisible (*programList);
    programList->addChangeListener (this);
    // apply clears the list's selection, so it runs before the list is filled.
    ProgramListStyle::apply (*programList);
    programList->fillProgramList (0, listedBank);

    display = std::make_unique<LCD_Comp> (state);
    addAndMakeVisible (*display);
    display->setProgramDisplay (listedBank, juce::jlimit (0, numPrograms - 1, program), category, name,
                                ProgramCategoryNames::nameFor (category));
    display->addChangeListener (this);
}

// Children go in the reverse of the order they were built, the rename field (if open) first and
// the bank buttons last, U4 down to U1.
WriteSnd::~WriteSnd()
{
    renameField.reset();
    display.reset();
    programList.reset();
    cancelButton.reset();
    writeButton.reset();

    for (auto it = bankButtons.rbegin(); it != bankButtons.rend(); ++it)
        it->reset();
}

//==============================================================================
int WriteSnd::getDestinationBank() const noexcept
{
    // These getters read the display, so they return whatever the list, the category menu and the
    // rename field last wrote there.
    return display->bank;
}

int WriteSnd::getDestinationProgram() const noexcept
{
    return display->program;
}

int WriteSnd::getCategory() const noexcept
{
    return display->value;
}

juce::String WriteSnd::getName() const
{
    return display->nameText;
}

bool WriteSnd::destinationIsUserBank() const noexcept
{
    // True only for banks 0 to 3 and programs 0 to 127. For example, a dialog opened on bank 6
    // reports false until a row of a user bank is clicked.
    return juce::isPositiveAndBelow (getDestinationBank(), numUserBanks) &&
           juce::isPositiveAndBelow (getDestinationProgram(), numPrograms);
}

ProgramRecord WriteSnd::buildProgram (const ProgramRecord& editBuffer) const
{
    // A copy of the edit buffer in which only the name and the category byte change; the category
    // keeps only its low eight bits, so 260 is stored as 4.
    auto record = editBuffer;
    record.setName (getName());
    record.bytes[(size_t)ProgramRecord::categoryByte] = (juce::uint8) (getCategory() & 0xff);
    return record;
}

juce::String WriteSnd::destinationText (int bank, int program)
{
    return LCD_Comp::formatBankProgram (bank, program);
}

//==============================================================================
void WriteSnd::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x55221e1f));

    // The panel fields come from layoutControls; before it has run, the panel would be drawn with
    // whatever values they hold.
    const juce::Rectangle<float> panel ((float)panelX, (float)panelY, (float)panelWidth, (float)panelHeight);
    g.setColour (juce::Colour (0xff212326));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xffe4e4e4));
    g.drawRoundedRectangle (panel, 10.0f, 2.0f);

    g.setColour (juce::Colour (0xfff0e8e8));
    g.setFont (TesselFonts::arial (13.0f, juce::Font::bold));
    g.drawText ("Destination:", panelX + 105, panelY + 15, 100, 20, juce::Justification::topLeft, true);
}

void WriteSnd::layoutControls (int width, int height)
{
    const auto scale = state->uiScale.load();

    // Only the side margin follows the UI scale, truncated to whole pixels: a scale of 1.5 gives
    // 49.
    panelX = (int)(33.0f * scale);
    panelY = 2;
    panelWidth = width - 2 * panelX;
    panelHeight = height - 8;

    // Centres the list: a width of 600 gives d = 125, so the bank buttons stand at x 25, rows 36
    // pixels apart from y 93.
    const auto d = (width - listWidth) / 2;

    for (int b = 0; b < numUserBanks; ++b)
    {
        auto& button = *bankButtons[(size_t)b];
        button.setupButton (d - 100, 93 + 36 * b, buttonWidth, buttonHeight, true);
        button.setVisible (true);
    }

    display->setBounds (d, panelY + 10, displayWidth, displayHeight);
    display->uiScale = 1.0f;
    display->repaint();
    display->setVisible (true);

    // Whole rows only; a dialog too low for one row has an empty list.
    const auto listHeight =
        juce::jmax (0, ((panelY + panelHeight - 103) / ProgramListStyle::rowHeight) * ProgramListStyle::rowHeight);
    programList->setBounds (d, listTop, listWidth, listHeight);
    programList->setVisible (true);

    const auto listBottom = listTop + listHeight;
    // Both buttons sit right of the list: WRITE ends at the list's bottom and CANCEL stands 36
    // pixels above it.
    cancelButton->setupButton (d + 380, listBottom - 54, buttonWidth, buttonHeight, true);
    cancelButton->setVisible (true);
    writeButton->setupButton (d + 380, listBottom - 18, buttonWidth, buttonHeight, true);
    writeButton->setVisible (true);

    // An open rename field follows the display when the dialog is laid out again.
    if (renameField != nullptr)
        renameField->setBounds (display->getX(), display->getY() + 10, displayWidth, displayHeight);

    setBounds (0, 23, width, height);
}

//==============================================================================
void WriteSnd::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == programList.get())
    {
        chooseDestination();
    }
    else if (source == display.get())
    {
        // Zone 3 opens the category menu and zone 2 the rename field; a second zone-2 click while
        // the field is open does nothing.
        if (display->clickZone == 3)
            chooseCategory();
        else if (display->clickZone == 2 && !renameOpen)
            openRenameField();
    }
}

void WriteSnd::chooseDestination()
{
    const auto bank = programList->selectedBank;
    const auto program = programList->selectedProgram;

    // A list without rows reports nothing worth taking.
    if (!juce::isPositiveAndBelow (bank, numBanks) || !juce::isPositiveAndBelow (program, numPrograms))
        return;

    display->bank = bank;
    display->program = program;
    // The display's first line is kept in step with its bank and program fields.
    display->firstLineLeftText = destinationText (bank, program);
    display->repaint();
}

void WriteSnd::chooseCategory()
{
    juce::Component::SafePointer<WriteSnd> alive (this);
    const auto category = ParDes::showCategoryMenu();

    // The editor, and this dialog with it, may have been closed while the menu was open.
    if (alive == nullptr || category < 0)
        return;

    // A negative menu result has already returned, so the category only ever changes to a chosen
    // entry.
    display->value = category;
    display->firstLineRightText = ProgramCategoryNames::nameFor (category);
    display->repaint();
}

void WriteSnd::openRenameField()
{
    // The field starts from at most the first 16 characters of the current name.
    confirmedName = display->nameText.substring (0, 16);

    renameField = std::make_unique<RenameCnt>();
    renameField->buildRenameField (confirmedName);
    renameField->setBounds (display->getX(), display->getY() + 10, displayWidth, displayHeight);
    addAndMakeVisible (*renameField);
    renameField->okButton->addListener (this);
    renameField->cancelButton->addListener (this);
    renameOpen = true;

    // The field takes the keyboard while it is open, its whole text chosen so that typing replaces it.
    // Return confirms like "OK", Escape leaves like "Cancel"; both act after the key's own handling,
    // since they delete the field.
    auto* field = renameField->nameEditor;
    const juce::Component::SafePointer<WriteSnd> safeThis (this);

    // The lambdas hold a SafePointer rather than this, because the dialog may be gone by the time
    // the deferred call runs.
    field->onReturnKey = [safeThis]
    {
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->confirmRename();
        });
    };

    field->onEscapeKey = [safeThis]
    {
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->cancelRename();
        });
    };

    field->grabKeyboardFocus();
    field->selectAll();
}

// The caller must have checked that the field exists; every caller here checks both renameOpen and
// renameField.
void WriteSnd::closeRenameField()
{
    // The field gives the keyboard back to nobody rather than to the dialog's list (what hiding it would
    // do), so that the main component's player takes it again.
    if (renameField->hasKeyboardFocus (true))
        juce::Component::getCurrentlyFocusedComponent()->giveAwayKeyboardFocus();

    // Called from the field's own button: the button finds itself deleted and touches nothing more.
    renameField->setVisible (false);
    renameField.reset();
    // Cleared after the field is gone, so a later zone-2 click can open a new one.
    renameOpen = false;
}

void WriteSnd::handleButtonChange (QhsBut* button)
{
    if (button == nullptr)
        return;

    for (int b = 0; b < numUserBanks; ++b)
    {
        if (button == bankButtons[(size_t)b].get())
        {
            // Only the list follows; the destination stays until a row of this bank is clicked.
            programList->fillProgramList (0, b);
            return;
        }
    }

    // Any other button matters only while the rename field is open, and then only its own OK and
    // Cancel.
    if (!renameOpen || renameField == nullptr)
        return;

    if (button == renameField->cancelButton)
        cancelRename();
    else if (button == renameField->okButton)
        confirmRename();
}

void WriteSnd::confirmRename()
{
    // This guard makes a second confirm do nothing, for example Return's deferred call arriving
    // after OK has already closed the field.
    if (!renameOpen || renameField == nullptr)
        return;

    // The typed text passes through RenameCnt::confirmName before it becomes both the confirmed
    // name and the display's name.
    confirmedName = RenameCnt::confirmName (renameField->nameEditor->getText());
    display->nameText = confirmedName;
    display->repaint();
    closeRenameField();
}

void WriteSnd::cancelRename()
{
    // Leaves the display's name and confirmedName exactly as they were before the field opened.
    if (renameOpen && renameField != nullptr)
        closeRenameField();
}
