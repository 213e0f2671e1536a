#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The texts of the program parameters: a value's text for each display type, note names, modulation
    destination names and the names the host is shown; and the look of every pop-up menu with the category menu.

    Every operation is static and keeps no state; MidiCntrState and several pages hold an instance only as a
    handle.

    Threads: the text operations are called on the host's threads and the message thread without a lock;
    createMenuLookAndFeel and showCategoryMenu on the message thread only.
*/
class ParDes
{
public:
    ParDes() = default;
    ~ParDes() = default;

    /** The text of a value (0-255) for a display type; an unknown display type gives the number. "*" "/" "*"
        marks a value without meaning for its display type. */
    static juce::String valueText (int displayType, int value);

    /** The note name of n: the pitch class ("C" ... "B") followed by n div 12, so 60 is "C5". Empty below 0. */
    static juce::String noteName (int noteNumber);

    /** The name of modulation destination 0-47; any other number gives the empty text. */
    static juce::String modDestinationName (int destination);

    /** The name the host is shown for a program parameter: the table's name for 0-110, "Seq t Step s" for
        120-183, and the empty text for 99, 100, 111-119 and every other index. */
    static juce::String hostParameterName (int parameterIndex);

    /** A new look-and-feel for one pop-up menu: white text on black with a grey highlight. The caller owns it
        and keeps it alive until the menu it was given to has closed. */
    static std::unique_ptr<juce::LookAndFeel_V2> createMenuLookAndFeel();

    /** Shows the menu of the 26 program categories modally (through ChooserSeam) and returns the chosen
        category 0-25, or -1 when the menu was dismissed. */
    static int showCategoryMenu();

    /** The text that marks a value without meaning for its display type. */
    static const char* const noMeaningText;

private:
    JUCE_LEAK_DETECTOR (ParDes)
};
