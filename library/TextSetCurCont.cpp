/*
 * Shows the name under which the edited sound will be stored and the working-bank position it will
 * replace. The position can be changed through a popup menu of every program, and OK or CANCEL is
 * passed to the listeners. open fills both fields from the processor. choose keeps chosenIndex and
 * the drawn programText in step. programNameAt reads each name under the controller state's lock.
 */
#include "library/TextSetCurCont.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/toolkit/TesselFonts.h"

namespace
{
// Menu item ids start here, so position i is item 1000 + i. The result 0 of a dismissed menu
// therefore never matches a position.
constexpr int firstMenuItem = 1000;
} // namespace

TextSetCurCont::TextSetCurCont (TesselAudioProcessor* owner)
    : processor (owner)
{
    for (auto* button : {&okButton, &cancelButton})
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    // Set up as the text and question box's name field.
    textField.setMultiLine (false, true);
    textField.setReturnKeyStartsNewLine (false);
    textField.setReadOnly (false);
    textField.setCaretVisible (true);
    textField.setFont (TesselFonts::arial (16.0f));
    addAndMakeVisible (textField);

    setSize (600, 400);
}

TextSetCurCont::~TextSetCurCont()
{
    // Children go from the last added to the first.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);
}

void TextSetCurCont::addListener (textSetCurListener* listener)
{
    listeners.add (listener);
}

juce::String TextSetCurCont::proposedName (const juce::String& editBufferName)
{
    // "Pad  " gives "Pad"; "--- x" or all blanks give "Untitled".
    const auto name = editBufferName.trimEnd();

    if (name.isEmpty() || name.startsWith ("---"))
        return "Untitled";

    return name;
}

juce::String TextSetCurCont::programTextFor (int index, const juce::String& programName)
{
    // Position 0 with "Pad" gives "1    Pad".
    return juce::String (index + 1) + "    " + programName;
}

juce::String TextSetCurCont::programNameAt (int index) const
{
    // With no processor or no working bank the name is empty, so the program field shows only the
    // number.
    if (processor == nullptr)
        return {};

    auto& state = processor->midiState;
    const juce::ScopedLock sl (state.lock);
    return state.workingBank != nullptr ? state.workingBank->programNameAt (index) : juce::String();
}

void TextSetCurCont::open (juce::Rectangle<int> area)
{
    // Shown before the focus grab below, which only takes effect on a showing component.
    textField.setVisible (true);
    setBounds (area);
    setVisible (true);
    toFront (false);

    juce::String editBufferName;
    int current = 0;

    if (processor != nullptr)
    {
        {
            auto& state = processor->midiState;
            const juce::ScopedLock sl (state.lock);

            if (state.workingBank != nullptr)
                editBufferName = state.workingBank->getEditBufferName();
        }

        // Reading the current program stores a negative index back as 0.
        current = processor->getCurrentProgram();
    }

    textField.setText (proposedName (editBufferName), false);
    choose (current);
    resized();

    if (isShowing())
        textField.grabKeyboardFocus();
}

void TextSetCurCont::choose (int index)
{
    // Out-of-range input is clamped first: -3 becomes 0 and 500 becomes numPrograms - 1. The name
    // is then looked up for the clamped position.
    chosenIndex = juce::jlimit (0, Bank_Program::numPrograms - 1, index);
    programText = programTextFor (chosenIndex, programNameAt (chosenIndex));
    repaint();
}

void TextSetCurCont::libButClicked (LibBut*, int id)
{
    if (id != libButOk && id != libButCancel)
        return;

    // Taken at the click, so every listener gets the same position.
    const auto index = chosenIndex;

    listeners.call (*this, [id, index] (textSetCurListener& listener) {
        if (id == libButOk)
            listener.programChosen (index);
        else
            listener.choiceCancelled();
    });
}

//==============================================================================
void TextSetCurCont::resized()
{
    const int w = getWidth();
    textField.setBounds ((w - 280) / 2, 64, 280, 24);
    programBox.setX ((w - programBox.getWidth()) / 2);
    okButton.setBounds ((w - 220) / 2, 256, 100, 34);
    cancelButton.setBounds ((w - 220) / 2 + 120, 256, 100, 34);
    okButton.repaint();
    cancelButton.repaint();
}

void TextSetCurCont::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto& box = programBox;

    g.fillAll (backgroundColour);

    // One pixel wider than the box on each side and three pixels taller below it.
    const juce::Rectangle<int> frame (box.getX() - 1, box.getY() - 1, box.getWidth() + 2, box.getHeight() + 4);
    g.setColour (juce::Colours::black);
    g.fillRect (frame);
    g.setColour (juce::Colours::white);
    g.drawRect (frame, 1);

    g.setFont (TesselFonts::arial (20.0f));
    g.drawText (programText, box, juce::Justification::centred, true);

    g.setFont (TesselFonts::arial (24.0f));
    g.drawText ("Preset name:", 20, 24, w - 40, 30, juce::Justification::centred, false);
    // Both labels are centred vertically in areas starting at y 24. Height 30 puts "Preset name:"
    // near y 39, above the field at 64. Height 180 puts "Replace:" near y 114, above the program
    // box at 140.
    g.drawText ("Replace:", 20, 24, w - 40, 180, juce::Justification::centred, false);
}

void TextSetCurCont::mouseDown (const juce::MouseEvent& e)
{
    const auto& box = programBox;

    // Strictly inside: a press on the edge does not open the menu.
    if (! (e.x > box.getX() && e.x < box.getRight() && e.y > box.getY() && e.y < box.getBottom()))
        return;

    // Declared before the menu so that it outlives it.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel.get());

    // Each name is read under the lock while the menu is built, so the menu shows the bank as it
    // is now.
    for (int i = 0; i < Bank_Program::numPrograms; ++i)
        menu.addItem (firstMenuItem + i, programTextFor (i, programNameAt (i)), true, false);

    // The menu returns only with a choice, so the box may have been deleted meanwhile. In that
    // case the SafePointer is null and nothing further is done.
    juce::Component::SafePointer<TextSetCurCont> self (this);
    const auto result = ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withMousePosition());

    if (self == nullptr)
        return;

    if (result >= firstMenuItem && result < firstMenuItem + Bank_Program::numPrograms)
        choose (result - firstMenuItem);
}
