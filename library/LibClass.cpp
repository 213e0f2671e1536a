/*
 * The program library page: a list of program records (fileList), a category panel with a count
 * per category, a column of text buttons, a help line and a text or question box made on first
 * use. The page listens to all of them: list actions refresh the counts and buttons and apply the
 * selected record as the processor's current program, and button entries and exits drive the help
 * line. loadDefaultLibrary takes up changes an earlier page left in the processor's controller
 * state, or else reads the library file. The destructor writes the library back and, when that
 * fails, leaves the changes in the controller state for the next page.
 */
#include "library/LibClass.h"

#include "library/LibraryRecords.h"
#include "library/UnsavedLibrary.h"
#include "midi/settings/KeptFiles.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsNotices.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "model/ProgramRecord.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/toolkit/TesselFonts.h"

#include <array>

namespace
{
// One button's label, id and help text; the buttons are added in the order of buttonRows, so the
// index constants used with buttons[] must follow this order.
struct ButtonRow
{
    const char* text;
    int id;
    const char* help;
};

// "DONE" carries libButDone, the same id as "OK", and has no help text, so the help line is
// emptied while the mouse is over it.
const ButtonRow buttonRows[LibClass::numButtons] = {
    {"LOAD", libButLoadLibrary, "Load Library or Bank Files"},
    {"SAVE", libButSave, "Save Library File"},
    {"CLEAR ALL", libButClearAll, "Remove all items from Library"},
    {"APPLY", libButApply, "Apply selected program and set as the current program"},
    {"RENAME", libButRename, "Rename selected program in the Library"},
    {"DELETE", libButDelete, "Delete selected program from the Library"},
    {"ADD CURRENT", libButAddCurrent, "Add the current program to the Library"},
    {"DONE", libButDone, ""},
};

// The title the page's notices are shown under.
const juce::String libraryTitle ("Dirad Program Library");

// Used by updateButtonStates, which runs after every list action and every resize.
void setVisibleIfChanged (juce::Component& c, bool shouldBeVisible)
{
    if (c.isVisible() != shouldBeVisible)
        c.setVisible (shouldBeVisible);
}
} // namespace

// The list and the buttons must exist before setSize, which calls resized and through it
// updateButtonStates on them; the category panel, its title and the help line are placed after it.
LibClass::LibClass (TesselAudioProcessor* owner)
    : processor (owner)
{
    fileList = std::make_unique<QhsFile>();
    fileList->backgroundColour = pageColour;
    addAndMakeVisible (*fileList);
    // The page hears the list's actions (fileListAction) and double-clicks
    // (fileListDoubleClicked).
    fileList->addListener (this);

    categoryTitle = std::make_unique<SimpleLabel>();
    categoryTitle->fillColour = pageColour;
    categoryTitle->textColour = juce::Colour (0xffffffff);
    categoryTitle->fontHeight = 16.0f;
    categoryTitle->fontStyle = juce::Font::bold;
    categoryTitle->justification = juce::Justification::left;
    categoryTitle->setSize (100, 20);
    addChildComponent (*categoryTitle);

    // Buttons are added hidden, then shown and listened to in a second pass; APPLY is hidden again
    // and updateButtonStates settles the rest by the list's contents.
    for (const auto& row : buttonRows)
    {
        auto* button = buttons.add (new LibBut (row.text, row.id));
        addChildComponent (button);
        button->helpText = row.help;
    }

    for (auto* button : buttons)
    {
        button->setVisible (true);
        button->addListener (this);
    }

    // APPLY is never shown: updateButtonStates keeps it hidden, and a selection in the list
    // applies its program through fileListAction instead.
    buttons[applyButton]->setVisible (false);

    setSize (500, 600);
    updateButtonStates();

    categoryPanel = std::make_unique<CatContainer>();
    categoryPanel->panelColour = pageColour;
    addChildComponent (*categoryPanel);
    categoryPanel->addListener (this);
    // Fixed bounds; resized does not move the panel.
    categoryPanel->setBounds (400, 140, 440, 380);

    categoryTitle->setBounds (400, 16, 200, 20);
    categoryTitle->setVisible (true);
    categoryPanel->setVisible (true);

    helpLabel = std::make_unique<juce::Label>();
    helpLabel->setVisible (true);
    addChildComponent (*helpLabel);
    helpLabel->setFont (TesselFonts::arial (15.0f));
    helpLabel->setJustificationType (juce::Justification::centredLeft);
    helpLabel->setEditable (false);
    helpLabel->setColour (juce::Label::textColourId, juce::Colour (0xffcebdbd));
    helpLabel->setSize (400, 24);
}

LibClass::~LibClass()
{
    // Written only when it changed, merged into what other instances left there; a file that was not read
    // whole is left alone and the library kept beside it. What cannot be written now outlives the page.
    writeLibraryAsThePageGoes();

    // What the write has to tell is shown once the page (and most likely its editor) has gone; the file it
    // names is told once the message has been on screen. A process that ends first leaves it untold, and the
    // next editor names it.
    if (const auto notice = fileList->writeNotice; notice.isNotEmpty())
        juce::MessageManager::callAsync ([notice, file = fileList->writeNoticeFile]
                                         { SettingsNotices::show ({ "Dirad Program Library", notice, { file } }); });

    // The array owns the buttons, so each removeLast deletes one, the last added first, before the
    // other children go.
    while (! buttons.isEmpty())
        buttons.removeLast();

    // The remaining children, the last added first.
    textBox.reset();
    helpLabel.reset();
    categoryPanel.reset();
    categoryTitle.reset();
    fileList.reset();
}

// The library file under LibraryFile::defaultFileName in the settings folder.
juce::File LibClass::getLibraryFile()
{
    return SettingsFolder::getFile (LibraryFile::defaultFileName);
}

// Without a processor there is no controller state, so the library file is always read.
void LibClass::loadDefaultLibrary()
{
    // Changes an earlier page could not write are taken back up: the user goes on from where they left.
    if (processor != nullptr)
    {
        auto& state = processor->midiState;

        // The unsaved changes are held through a base pointer; anything held that is not an
        // UnsavedLibrary is left in place and the file is read instead.
        if (auto* unsaved = dynamic_cast<UnsavedLibrary*> (state.unsavedLibrary.get()))
        {
            // The target is passed only when the reading was refused; otherwise an empty File
            // goes.
            fileList->takeUpUnsaved (unsaved->baseline, unsaved->current, unsaved->reading,
                                     LibraryFile::isRefused (unsaved->reading) ? unsaved->target : juce::File(),
                                     unsaved->repairFirst);
            // Dropped once taken up, so the same changes are never taken up twice.
            state.unsavedLibrary.reset();
            return;
        }
    }

    fileList->readDefaultLibrary (getLibraryFile());
}

// Writes the list to the library file, then reports through the controller state: a copy made by a
// repair at the write, a file damaged by something else while open here (only when the write was
// done), and the write's outcome. A done write releases the kept file; a failed one stores an
// UnsavedLibrary in the controller state, replacing any earlier one, for loadDefaultLibrary to
// take up.
void LibClass::writeLibraryAsThePageGoes()
{
    const auto file = getLibraryFile();
    const auto result = fileList->writeDefaultLibrary (file);

    if (processor == nullptr)
        return;

    auto& state = processor->midiState;

    // The notice is keyed by the copy's path with a tag.
    if (const auto copy = fileList->repairedAtWrite; copy != juce::File())
        state.notices.tell (copy.getFullPathName() + "|repaired", libraryTitle, SettingsNotices::damagedText (file, { copy }),
                            { copy });

    if (fileList->refusedAtWrite && result.done())
        state.notices.tell (file.getFullPathName() + "|refusedAtWrite", libraryTitle,
                            "The program library \"" + file.getFullPathName() + "\" was damaged by something "
                            "else while it was open here. It is left as it is. The library as you left it in "
                            "that session was kept in \"" + fileList->keptFile.getFullPathName() + "\".",
                            { fileList->keptFile });

    // The size the write needs: the records plus the file's head and tail.
    const auto numBytes = fileList->records.getSize() + (size_t) (LibraryFile::headLength + LibraryFile::tailLength);

    if (result.done())
    {
        state.tellAboutWrite (file, file, "The program library", result, numBytes, libraryTitle);
        KeptFiles::release (fileList->keptFile);
        return;
    }

    // The changes stay with the plug-in: written at the next chance, kept in a file of their own at the close.
    const bool refused = LibraryFile::isRefused (fileList->defaultReading);
    // When the reading was refused the changes go to the kept file beside the library, else to the
    // library file itself.
    const auto target = refused ? fileList->keptFile : file;
    state.unsavedLibrary = std::make_unique<UnsavedLibrary> (file, target, fileList->defaultReading,
                                                             fileList->getSavedRecords(), fileList->records,
                                                             fileList->repairPending);
    // A refused reading without a kept file leaves target empty, so the notice names the library
    // file.
    state.tellAboutWrite (target != juce::File() ? target : file, file, "The program library", result, numBytes,
                          libraryTitle);
}

// The cases in order: a damaged copy beside a readable library gives the damaged-file text; an
// unrefused library gives nothing; a refused one gives the refusal followed by where this
// session's library will go, the kept file when the library's folder has room for it, else a place
// outside, else the text that it will be lost.
juce::String LibClass::refusedLibraryMessage() const
{
    const auto file = getLibraryFile();

    if (fileList->damagedCopy != juce::File() && ! LibraryFile::isRefused (fileList->defaultReading))
        return SettingsNotices::damagedText (file, { fileList->damagedCopy });

    if (! LibraryFile::isRefused (fileList->defaultReading))
        return {};

    const auto refusal = "The program library \"" + file.getFullPathName() + "\" "
                       + LibraryFile::refusalText (fileList->defaultReading) + ". It is left as it is.";

    // Nothing is promised that cannot be kept: the file beside it is named only when it can be written now.
    const auto numBytes = fileList->records.getSize() + (size_t) (LibraryFile::headLength + LibraryFile::tailLength);
    // Starts as the kept file's own reason and may be replaced by the room check below.
    auto whyNot = fileList->keptFileWhyNot;

    if (fileList->keptFile != juce::File()
        && SettingsFolder::hasRoomFor (file.getParentDirectory(), fileList->keptFile.getFileName(), numBytes, &whyNot))
        return refusal + " The library as you leave it in this session will be kept in \""
             + fileList->keptFile.getFullPathName() + "\".";

    juce::String whyNotOutside;
    juce::File outside;

    // Fills whyNotOutside and the outside place when there is room elsewhere.
    if (! KeptFiles::hasRoomOutside (file, numBytes, &whyNotOutside, &outside))
        return refusal + SettingsNotices::lostText (whyNot, whyNotOutside);

    return refusal + SettingsNotices::keptOutsideText (whyNot, "the library as you leave it in this session", outside);
}

// Shows refusedLibraryMessage, if any, as a settings notice naming the kept file and the damaged
// copy.
void LibClass::tellAboutRefusedLibrary()
{
    const auto message = refusedLibraryMessage();

    if (message.isEmpty())
        return;

    // A copy that a repair cut short by a kill left, and that this one used again, may have been told
    // already.
    const auto copy = fileList->damagedCopy;

    if (copy != juce::File() && ! LibraryFile::isRefused (fileList->defaultReading) && ! KeptFiles::isUntold (copy))
        return;

    // The files it names (the kept file claimed, empty, when it was chosen) are told once it has been on
    // screen; the page may be gone by then.
    SettingsNotices::show ({ libraryTitle, message, { fileList->keptFile, copy } });
}

//==============================================================================
void LibClass::paint (juce::Graphics& g)
{
    // A 2-pixel dark line across the page at y 4 over the page colour.
    g.fillAll (pageColour);
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, getWidth(), 2);
}

void LibClass::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    fileList->scrollBarX = 302;
    // The list is 15 rows tall, with its scroll bar at x 302 inside it.
    fileList->setBounds (20, 10, 334, 15 * fileList->rowHeight);

    // LOAD, SAVE and CLEAR ALL are placed from the top and the rest from the bottom: with the
    // page's 600-pixel height, ADD CURRENT is at 390, DELETE 430, RENAME 470 and DONE 560, each
    // 100 by 34 at x = width - 120.
    const std::pair<int, int> places[] = {{loadButton, 10},
                                          {saveButton, 50},
                                          {clearAllButton, 90},
                                          {addCurrentButton, h - 210},
                                          {deleteButton, h - 170},
                                          {renameButton, h - 130},
                                          {doneButton, h - 40}};

    for (const auto& [index, y] : places)
        buttons[index]->setBounds (w - 120, y, 100, 34);

    updateButtonStates();

    // The page takes its first size while it is still being built, before the help line exists.
    if (helpLabel != nullptr)
        helpLabel->setBounds (400, h - 30, 400, 24);

    // An open box always covers the whole page.
    if (textBox != nullptr && textBox->isVisible())
        textBox->setBounds (getLocalBounds());
}

// A click on the page background runs categorySelected again with the list's stored category,
// redoing its title and filtered view.
void LibClass::mouseDown (const juce::MouseEvent&)
{
    categorySelected (fileList->currentCategory);
}

// LOAD, ADD CURRENT and DONE are always shown; SAVE and CLEAR ALL need rows in the list; RENAME
// and DELETE also need a selectedRecord within the records; APPLY stays hidden.
void LibClass::updateButtonStates()
{
    const bool hasRows = fileList->rowCount > 0;
    const bool hasSelection = hasRows && juce::isPositiveAndBelow (fileList->selectedRecord, fileList->getNumRecords());

    for (auto index : {loadButton, addCurrentButton, doneButton})
        setVisibleIfChanged (*buttons[index], true);

    for (auto index : {saveButton, clearAllButton})
        setVisibleIfChanged (*buttons[index], hasRows);

    for (auto index : {renameButton, deleteButton})
        setVisibleIfChanged (*buttons[index], hasSelection);

    setVisibleIfChanged (*buttons[applyButton], false);
}

//==============================================================================
void LibClass::applySelectedProgram()
{
    // Nothing happens without a processor, a valid selection or a record at the selection.
    if (processor == nullptr || ! fileList->hasValidSelection())
        return;

    const auto* record = recordAt (fileList->records, fileList->selectedRecord);

    if (record == nullptr)
        return;

    juce::MemoryBlock chunk;
    // The chunk handed to the program-state entry: the settings header, then the
    // ProgramRecord::size bytes of the selected record.
    TesselAudioProcessor::appendStringToBlock (TesselAudioProcessor::buildSettingsHeader(), chunk);
    chunk.append (record, (size_t) ProgramRecord::size);

    // A snapshot of the edit buffer's parameters, taken under the controller lock, so the
    // comparison below sees the program as it was before the entry replaced it.
    std::array<juce::uint8, ProgramRecord::numParameters> before {};

    {
        const juce::ScopedLock sl (processor->midiState.lock);
        const auto current = processor->midiState.workingBank->getEditBufferRecord();
        std::copy_n (current.bytes.begin(), before.size(), before.begin());
    }

    // The program-state entry takes the controller state's lock while it writes the slot and the edit
    // buffer, so a host reading the state meanwhile sees the old program or the new one, whole.
    processor->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());

    // The host is shown every program parameter that the new program changed, each as a finished
    // gesture; nothing goes to the synthesizer.
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
        if (record[i] != before[(size_t) i])
            processor->setParameterFromEditor (i, record[i], true, false);

    // Tells the host that state other than parameters changed too.
    processor->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    updateButtonStates();
}

//==============================================================================
void LibClass::libButMouseEnter (LibBut* source, int)
{
    // The help text shows while the mouse is over a button; libButMouseExit empties it.
    if (source != nullptr)
        helpLabel->setText (source->helpText, juce::dontSendNotification);
}

void LibClass::libButMouseExit (LibBut*, int)
{
    helpLabel->setText ({}, juce::dontSendNotification);
}

// On countsChanged the category counts and the "Size" label are refreshed; every action, whatever
// its code, then updates the buttons and applies the selected record, so a counts change with a
// valid selection applies it again.
void LibClass::fileListAction (int code, int)
{
    if (code == QhsFileListener::countsChanged)
    {
        for (int i = 0; i < ProgramRecord::numCategories; ++i)
        {
            const auto count = fileList->categoryCounts[i];
            // A count of 0 shows nothing, 12 shows "12".
            const auto text = count == 0 ? juce::String() : juce::String (count);
            auto* label = categoryPanel->countLabels[i];

            // Labels are set only when their text changes.
            if (label->text != text)
                label->setText (text);
        }

        const auto sizeText = "Size: " + juce::String (fileList->getNumRecords());
        auto* sizeLabel = categoryPanel->countLabels[CatContainer::listAllIndex];

        if (sizeLabel->text != sizeText)
            sizeLabel->setText (sizeText);
    }

    updateButtonStates();
    applySelectedProgram();
}

void LibClass::fileListDoubleClicked()
{
    // A double-click in the list acts as a press of DONE, telling its listeners, the last added
    // first.
    buttons[doneButton]->notifyClicked();
}

void LibClass::categorySelected (int index)
{
    // "All" clears the title and rebuilds the whole view, leaving the list's stored category as it
    // was.
    if (index == CatContainer::listAllIndex)
    {
        categoryTitle->setText ({});
        fileList->rebuildView (0);
        return;
    }

    // Any index other than "all" and the category names is ignored.
    if (! juce::isPositiveAndBelow (index, ProgramCategoryNames::count))
        return;

    categoryTitle->setText (ProgramCategoryNames::nameFor (index));
    fileList->currentCategory = index;
    fileList->rebuildView (1);
}

//==============================================================================
void LibClass::showBox (bool withText, const juce::String& title, const juce::String& text, int category,
                        const juce::String& cancelText, const juce::String& okText, const juce::String& noText,
                        int contextA, int contextB)
{
    // The box is made and listened to on first use only, and reused after.
    if (textBox == nullptr)
    {
        textBox = std::make_unique<TextInputCont>();
        addChildComponent (*textBox);
        textBox->addListener (this);
    }

    // The text field shows only for a text box, not for a question.
    textBox->textField.setVisible (withText);
    textBox->setBounds (getLocalBounds());
    textBox->setVisible (true);
    textBox->toFront (false);
    // Trailing blanks are trimmed from the title before the box shows it.
    textBox->setupBox (title.trimEnd(), text, cancelText, okText, noText, category, contextA, contextB);

    // Keyboard focus is taken only when the box is on screen, since a component that is not
    // showing cannot take it.
    if (withText && textBox->isShowing())
        textBox->textField.grabKeyboardFocus();
}

void LibClass::showTextBox (const juce::String& title, const juce::String& text, int category,
                            const juce::String& cancelText, const juce::String& okText, int contextA)
{
    // A text box has no third button and no second context.
    showBox (true, title, text, category, cancelText, okText, {}, contextA, noQuestion);
}

void LibClass::showQuestionBox (const juce::String& title, const juce::String& cancelText, const juce::String& yesText,
                                const juce::String& noText, int contextA, int contextB)
{
    // A question box has no text, no field and no category (-1).
    showBox (false, title, {}, -1, cancelText, yesText, noText, contextA, contextB);
}

void LibClass::hideTextBox()
{
    if (textBox == nullptr)
        return;

    // Hidden and moved off the page; showBox reuses it.
    textBox->setVisible (false);
    textBox->setBounds (-100, -100, 50, 50);
}
