#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/LibBut.h"
#include "library/PlugFileListener.h"
#include "library/Plugin_File.h"
#include "library/TextInputCont.h"
#include "library/TextSetCurCont.h"
#include "library/textSetCurListener.h"
#include "library/textmsgListener.h"

class TesselAudioProcessor;

/**
    The PRESET BANK page of the library window: the processor's working bank (the 128 programs the host
    keeps as the plug-in's presets) in the preset list, and its commands as text buttons: LOAD a preset, a
    preset bank, a SysEx program bank or one of the synthesizer's eight banks into the working bank; SAVE
    the current program as a preset or the working bank as a preset bank; RENAME the selected program; SET
    CURRENT, which stores the sound being edited under a name into a chosen slot; and DONE, to which the
    window listens to hide itself. A click on a row makes that program the current one.

    Nothing the page does is sent to the synthesizer: a program made current reaches the editor through
    the edit buffer only. A file that is refused on loading is answered in a message box with its name and
    the reason, and changes nothing; so is a file that cannot be written, whose old content stays.

    The commands (LOAD, SAVE, RENAME, SET CURRENT and the answers of the boxes) live in
    Plugin_Bank_Commands.cpp.

    Threads: message thread only. The working bank, the synthesizer's banks and the edit buffer are read
    and written under the controller state's lock, or through the processor's operations, which take it;
    so a host saving or loading state meanwhile never sees half a program.
*/
class Plugin_Bank : public juce::Component,
                    public LibButListener,
                    public textmsgListener,
                    public PlugFileListener,
                    public juce::ChangeBroadcaster,
                    public textSetCurListener
{
public:
    /** Indices of buttons. */
    enum ButtonIndex
    {
        loadButton,
        saveButton,
        applyButton,
        renameButton,
        setCurrentButton,
        doneButton,
        numButtons
    };

    /** Items of the LOAD and SAVE menus; -1 is a separator. */
    enum MenuItem
    {
        separatorItem = -1,
        loadPresetBankItem = 10,
        loadPresetItem = 11,
        loadSysexBankItem = 14,
        savePresetBankItem = 20,
        savePresetItem = 21,
        firstBankItem = 100,
        lastBankItem = 107
    };

    /** contextA of the box: the rename question. */
    enum BoxCode
    {
        renameBox = libButRename
    };

    /** Builds the page for the processor (not owned): the list, the six buttons, the help line. */
    explicit Plugin_Bank (TesselAudioProcessor* owner);

    /** Deletes the buttons (the last first), then the other children. */
    ~Plugin_Bank() override;

    /** Shows each button as the list allows: LOAD, SET CURRENT and DONE always, SAVE when the list has
        rows, RENAME when a program is selected as well, APPLY never. */
    void updateButtonVisibility();

    /** Appends an item to the menu being built. */
    void addMenuItem (int id, const juce::String& text);

    /** Shows the items added since the last clear as a menu attached to the button; returns the chosen
        id, 0 when the menu was dismissed. */
    int showItemMenu (LibBut* button);

    /** Stores the name (when not empty) and the box's category as those of the program. Nothing for an
        index outside 0 to 127. */
    void renameProgram (int index);

    /** Hides the box: invisible, at (-100, -100, 50, 50). */
    void hideTextBox();

    /** Hides the current-program chooser the same way. */
    void hideChooser();

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    void textAnswer1 (int contextA, int contextB) override;
    void textAnswer2 (int contextA, int contextB) override;
    void textAnswer3 (int contextA, int contextB) override;
    void programChosen (int index) override;
    void choiceCancelled() override;
    void libButClicked (LibBut* source, int id) override;
    void libButMouseEnter (LibBut* source, int id) override;
    void libButMouseExit (LibBut* source, int id) override;
    void plugFileAction (int code, int value) override;
    void plugFileDoubleClicked() override;

    //==============================================================================
    TesselAudioProcessor* processor = nullptr;
    std::unique_ptr<TextSetCurCont> chooser;   ///< made at the first SET CURRENT
    std::unique_ptr<juce::Label> helpLabel;
    juce::OwnedArray<LibBut> buttons;
    std::unique_ptr<Plugin_File> list;
    juce::StringArray menuTexts;
    juce::Array<int> menuIds;
    std::unique_ptr<TextInputCont> textBox;    ///< made at the first RENAME

private:
    // The commands (Plugin_Bank_Commands.cpp).
    void load();
    void loadPresetFile (int dialogType);
    void loadSysexBank();
    void loadFromBank (int bankIndex);
    void save();
    void savePresetFile (int dialogType, const juce::String& defaultName);
    void askRename();
    void openChooser();
    void makeSelectedProgramCurrent();
    void tellHostProgramsChanged();

    bool hasSelectedProgram() const;
    juce::String workingProgramName (int index) const;
    TextInputCont& getTextBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
