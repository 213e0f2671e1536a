#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CatContainer.h"
#include "library/LibBut.h"
#include "library/QhsFile.h"
#include "library/SimpleLabel.h"
#include "library/TextInputCont.h"

class TesselAudioProcessor;

/**
    The LIBRARY page of the library window: the library list beside the category panel, a title naming the
    category shown, the command buttons with a help line, and the text and question box through which the
    commands ask and name.

    Selecting a record in the list makes it the current program at once, through the processor's
    program-state entry; the host is then told every program parameter that changed. The APPLY button
    exists but is never shown. DONE does nothing here: the window listens to it and hides itself.

    The commands (LOAD, SAVE, CLEAR ALL, RENAME, DELETE, ADD CURRENT and the answers of the box) live in
    LibClass_Commands.cpp. A command that asks leaves the box open with its contexts; the answer finishes
    it. A save that is cancelled or fails counts as CANCEL: the library is never cleared or replaced after a
    save that did not happen.

    Going away writes the default library file "x4Lib.m_l" when the library changed, merged into what other
    instances left there (an emptied library as an empty library file). Changes that cannot be written then
    (the settings folder busy, the disk full) stay with the plug-in and the user is told; the next page
    starts from them. A default file that could not be read whole is never written over: the page says so
    when it is first shown, naming the file beside it in which the session's library is kept. A damaged one
    is repaired at once: a copy of it is kept beside it and its whole programs are the library. Programs of
    this session that no longer fit because another instance filled the library meanwhile go to the kept
    file as well; that is said once the page has gone. A full library takes no ADD CURRENT and says so at
    once.

    Threads: message thread only. The synthesizer's banks, the working bank and the edit buffer are read
    under the controller state's lock, so a host saving or loading state meanwhile never hands over half a
    program.
*/
class LibClass : public juce::Component,
                 public LibButListener,
                 public textmsgListener,
                 public QhsFileListener,
                 public CatListener
{
public:
    /** The contexts of the box's questions (contextA). */
    enum BoxCode
    {
        noticeBox = 0,
        loadedRecordsBox = 256,
        clearBox = 768,
        deleteBox = 1024,
        renameBox = 1280,
        addCurrentBox = 1536
    };

    /** contextB of the questions about loaded records and clearing. */
    enum BoxQuestion
    {
        noQuestion = 0,
        appendQuestion = 5,
        saveFirstQuestion = 6
    };

    /** Indices of buttons. */
    enum ButtonIndex
    {
        loadButton,
        saveButton,
        clearAllButton,
        applyButton,
        renameButton,
        deleteButton,
        addCurrentButton,
        doneButton,
        numButtons
    };

    /** Builds the page for the processor (not owned). */
    explicit LibClass (TesselAudioProcessor* owner);

    /** Writes the default library file, then deletes the children. */
    ~LibClass() override;

    /** The default library file "x4Lib.m_l" in the settings folder. */
    static juce::File getLibraryFile();

    /** Reads the default library file into the list (done once, when the window first shows the page). */
    void loadDefaultLibrary();

    /** When the default library file was refused: the message saying so, with the file, the reason and
        the file in which the session's library is kept (or why no such file can be made); when it was
        damaged and repaired: the message naming the copy kept of it. Empty otherwise. */
    juce::String refusedLibraryMessage() const;

    /** Shows refusedLibraryMessage in a message box, modally, when there is one, and marks the file it
        names as told of; a copy another editor told already is not told again. */
    void tellAboutRefusedLibrary();

    /** Shows or hides each button as the list's current view and selection allow. */
    void updateButtonStates();

    /** Makes the selected record the current program (nothing without a valid selection). */
    void applySelectedProgram();

    /** Opens the box with its text field and category field. */
    void showTextBox (const juce::String& title, const juce::String& text, int category, const juce::String& cancelText,
                      const juce::String& okText, int contextA);

    /** Opens the box as a question; an empty label hides its answer. */
    void showQuestionBox (const juce::String& title, const juce::String& cancelText, const juce::String& yesText,
                          const juce::String& noText, int contextA, int contextB);

    /** Hides the box. */
    void hideTextBox();

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    void textAnswer1 (int contextA, int contextB) override;
    void textAnswer2 (int contextA, int contextB) override;
    void textAnswer3 (int contextA, int contextB) override;
    void libButClicked (LibBut* source, int id) override;
    void libButMouseEnter (LibBut* source, int id) override;
    void libButMouseExit (LibBut* source, int id) override;
    void fileListAction (int code, int value) override;
    void fileListDoubleClicked() override;
    void categorySelected (int index) override;

    //==============================================================================
    TesselAudioProcessor* processor = nullptr;
    juce::Colour pageColour { 0xff373535 };
    juce::OwnedArray<LibBut> buttons;
    std::unique_ptr<QhsFile> fileList;
    std::unique_ptr<SimpleLabel> categoryTitle;
    std::unique_ptr<CatContainer> categoryPanel;
    std::unique_ptr<juce::Label> helpLabel;
    std::unique_ptr<TextInputCont> textBox;   ///< made on first use

private:
    // The commands (LibClass_Commands.cpp).
    void showLoadMenu();
    void loadFromBank (int bankIndex);
    void loadFromWorkingBank();
    void loadFromProgramBankFile();
    void loadFromLibraryFile();
    void appendStep();
    void clearAll();
    void askRename();
    void askDelete();
    void askAddCurrent();
    void deleteSelectedRecord();
    void renameSelectedRecord();
    void addCurrentProgram();
    void emptyLibrary();
    bool saveLibrary();
    juce::MemoryBlock editBufferCopy() const;
    void writeLibraryAsThePageGoes();

    bool isOwnButton (LibBut* source) const;
    void showBox (bool withText, const juce::String& title, const juce::String& text, int category,
                  const juce::String& cancelText, const juce::String& okText, const juce::String& noText,
                  int contextA, int contextB);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibClass)
};
