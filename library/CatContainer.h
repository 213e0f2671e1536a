#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CatListener.h"
#include "library/LibraryListeners.h"
#include "library/QhBut.h"
#include "library/SimpleLabel.h"

/**
    The category panel of the library page: 27 buttons in a grid of four columns, one for each program
    category 0 to 25 (category 0 shows "-----") and "LIST ALL" (26) in the fourth column of the seventh row,
    each with a count label under it that the page fills. A released press tells the CatListeners the
    button's index. The panel keeps no selection.

    Threads: message thread only. The lock guards additions to the listener list; notifications walk a
    copy, the last added listener first.
*/
class CatContainer : public juce::Component, public juce::ChangeListener
{
public:
    static constexpr int numButtons = 27;
    static constexpr int listAllIndex = 26;

    /** Builds the 27 buttons and count labels and lays them out. */
    CatContainer();
    ~CatContainer() override;

    /** Adds a listener unless it is already there. */
    void addListener (CatListener* listener);

    /** A button's press, delivered by the message loop: tells the listeners its index. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override {}

    juce::OwnedArray<QhBut> buttons;           ///< index = category 0 to 25, 26 = "LIST ALL"
    juce::OwnedArray<SimpleLabel> countLabels; ///< label i under button i
    juce::Colour panelColour { 0xff373535 };

private:
    LibraryListeners<CatListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatContainer)
};
