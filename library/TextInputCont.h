#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/LibBut.h"
#include "library/LibraryListeners.h"
#include "library/textmsgListener.h"

/**
    The box in which the library and preset-bank pages ask for a program name and category, or ask a
    question with up to three answers. It is a child laid over the opener's whole page, not a window: a
    message line, an optional one-line text field, an optional category field that opens a menu of the 26
    categories, and up to three answer buttons. An answer calls the textmsgListeners with the opener's two
    context values; the box stays as it is, and the opener reads the text and category and hides it.

    Threads: message thread only. The lock guards additions to the listener list; answers walk a copy.
*/
class TextInputCont : public juce::Component, public LibButListener, public juce::ChangeBroadcaster
{
public:
    /** A 600 by 400 box with its label, text field and "OK" shown, "NO" and "Cancel" hidden. */
    TextInputCont();
    ~TextInputCont() override;

    /** Adds a listener unless it is already there. */
    void addListener (textmsgListener* listener);

    /** Shows the title and text, stores the contexts and category (below 0: no category field) and labels
        the answer buttons 1202, 1201 and 1200 (an empty label hides its button), then lays the box out. */
    void setupBox (const juce::String& title, const juce::String& text, const juce::String& answer3Label,
                   const juce::String& answer1Label, const juce::String& answer2Label, int category, int newContextA,
                   int newContextB);

    /** The name of a category 0 to 25; empty otherwise. */
    static juce::String categoryNameFor (int category);

    void libButClicked (LibBut* source, int id) override;
    void libButMouseEnter (LibBut*, int) override {}
    void libButMouseExit (LibBut*, int) override {}

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    //==============================================================================
    juce::Label messageLabel;
    juce::TextEditor textField;
    LibBut answer1Button { "OK", libButOk };
    LibBut answer2Button { "NO", libButNo };
    LibBut answer3Button { "Cancel", libButCancel };
    juce::Colour backgroundColour { 0xff191919 };
    bool categoryShown = false;
    int categoryIndex = -1;
    juce::String categoryName;
    juce::Rectangle<int> categoryBox { 0, 0, 150, 30 };
    float categoryFontHeight = 15.0f;
    int contextA = 0;
    int contextB = 0;

private:
    LibraryListeners<textmsgListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputCont)
};
