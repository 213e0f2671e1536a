#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QhsBut;

/**
    The plain dark panel behind the write dialog's rename field. It deletes every child it holds when
    it is destroyed.

    buildRenameField fills it with the field's usual contents (an "OK" and a "Cancel" button and a
    single-line editor limited to 16 characters), so that every owner builds the same field.

    Threads: message thread only.
*/
class RenameCnt : public juce::Component
{
public:
    RenameCnt();
    ~RenameCnt() override;

    /** Adds, in this order, "OK" (QhsBut 1111, style 140) at (130, 26, 50, 18), "Cancel" (QhsBut 1113,
        style 140) at (0, 26, 50, 18) and a single-line editor at (0, 0, 180, 24) holding the name with its
        trailing blanks removed, its input limited to 16 characters of any kind. Call once. */
    void buildRenameField (const juce::String& confirmedName);

    /** The 16-character name a rename gives for an editor text: cut to 16, padded with blanks. */
    static juce::String confirmName (const juce::String& editorText);

    /** The children made by buildRenameField (owned by the panel; nullptr before). */
    QhsBut* okButton = nullptr;
    QhsBut* cancelButton = nullptr;
    juce::TextEditor* nameEditor = nullptr;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
};
