#pragma once

#include <deque>

#include "model/ChooserSeam.h"

namespace tessel::test
{
/**
    A chooser that answers menus and file dialogs from a script and records what was shown.
    Installs itself for its lifetime.
*/
class ScriptedChooser : public ChooserSeam
{
public:
    ScriptedChooser() { ChooserSeam::install (this); }
    ~ScriptedChooser() override { ChooserSeam::install (nullptr); }

    /** One menu as it was shown: its items' ids and texts, in order (separators and headers left out). */
    struct ShownMenu
    {
        std::vector<int> ids;
        juce::StringArray texts;
        std::vector<bool> ticked;              ///< per item, in the order of ids
        juce::Component* target = nullptr;     ///< what the menu was attached to; nullptr: at the mouse
    };

    /** Answers the next menu with this item id (0 dismisses it). */
    void answerMenu (int itemId) { menuAnswers.push_back (itemId); }

    /** Answers the next file dialog with this file (a default File cancels it). */
    void answerFile (const juce::File& file) { fileAnswers.push_back (file); }

    /** Answers the next replace question (none scripted: the user agrees). */
    void answerReplace (bool replace) { replaceAnswers.push_back (replace); }

    /** Called while a menu is "open", before it returns; lets a test close the editor meanwhile. */
    std::function<void()> whileOpen;

    std::vector<ShownMenu> menus;
    juce::StringArray dialogTitles;
    juce::Array<juce::File> dialogStarts;   ///< the file or folder each dialog started at
    juce::StringArray dialogPatterns;       ///< each dialog's patterns as given
    juce::Array<juce::File> replaceQuestions;
    juce::StringArray messages;   ///< each message shown, as "title: text"

    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        ShownMenu shown;
        shown.target = options.getTargetComponent();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();

            if (item.itemID != 0)
            {
                shown.ids.push_back (item.itemID);
                shown.texts.add (item.text);
                shown.ticked.push_back (item.isTicked);
            }
        }

        menus.push_back (shown);

        if (whileOpen)
            whileOpen();

        if (menuAnswers.empty())
            return 0;

        const auto answer = menuAnswers.front();
        menuAnswers.pop_front();
        return answer;
    }

    juce::File browseForFile (const juce::String& title, const juce::File& start, const juce::String& patterns, bool,
                              bool) override
    {
        dialogTitles.add (title);
        dialogStarts.add (start);
        dialogPatterns.add (patterns);

        if (whileOpen)
            whileOpen();

        if (fileAnswers.empty())
            return {};

        const auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }

    bool confirmReplace (const juce::File& file) override
    {
        replaceQuestions.add (file);

        if (whileOpen)
            whileOpen();

        if (replaceAnswers.empty())
            return true;

        const auto answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }

    void showMessage (const juce::String& title, const juce::String& message) override
    {
        messages.add (title + ": " + message);

        if (whileOpen)
            whileOpen();
    }

private:
    std::deque<bool> replaceAnswers;
    std::deque<int> menuAnswers;
    std::deque<juce::File> fileAnswers;
};
} // namespace tessel::test
