/*
 * Builds a dark panel holding the rename field's OK and Cancel buttons and a 16-character editor.
 * The children are created with new and added as children, and the destructor deletes them all.
 * confirmName turns editor text into the fixed 16-character form.
 */
#include "ui/toolkit/RenameCnt.h"

#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/TesselFonts.h"

RenameCnt::RenameCnt() = default;

RenameCnt::~RenameCnt()
{
    // The members are plain pointers into the children, so they are cleared before
    // deleteAllChildren frees those children.
    okButton = nullptr;
    cancelButton = nullptr;
    nameEditor = nullptr;
    deleteAllChildren();
}

void RenameCnt::buildRenameField (const juce::String& confirmedName)
{
    // A second call would add a duplicate set of children; this debug check catches it.
    jassert (okButton == nullptr);

    okButton = new QhsBut ("OK", 1111, 140);
    okButton->setupButton (130, 26, 50, 18, true);
    addAndMakeVisible (okButton);

    cancelButton = new QhsBut ("Cancel", 1113, 140);
    cancelButton->setupButton (0, 26, 50, 18, true);
    addAndMakeVisible (cancelButton);

    nameEditor = new juce::TextEditor();
    nameEditor->setMultiLine (false);
    nameEditor->setReadOnly (false);
    nameEditor->setCaretVisible (true);
    nameEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40ffffff));
    nameEditor->setFont (TesselFonts::arial (14.0f));
    nameEditor->setBounds (0, 0, 180, 24);
    nameEditor->setInputRestrictions (16, {});
    // setText does not pass the input filter: a longer name is cut here.
    nameEditor->setText (confirmedName.trimEnd().substring (0, 16), false);
    addAndMakeVisible (nameEditor);
}

juce::String RenameCnt::confirmName (const juce::String& editorText)
{
    // Example: "Bass" becomes "Bass" followed by 12 blanks, and a 20-character text keeps only its
    // first 16 characters.
    return editorText.substring (0, 16).paddedRight (' ', 16);
}

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff221414));
}
