/*
 * Keeps the editor's settings as a list of strings, each written between ^| and |^ one after
 * another in a UTF-8 file in the settings folder. read parses the file back into exactly
 * numElements strings and falls back to the defaults when the file is missing, too short or has
 * fewer than three fields. setElement and elementValue work on the list in memory, and write saves
 * it whole.
 */
#include "midi/EditorSettingsFile.h"

#include "midi/SettingsFolder.h"

namespace
{
const juce::String fieldStart ("^|");
const juce::String fieldEnd ("|^");

/** Texts shorter than this are taken as an empty file. */
constexpr int shortestUsableText = 6;

/** A list with fewer fields than this is damaged: the defaults apply and the first-run flag is set. */
constexpr int fewestUsableFields = 3;
} // namespace

juce::File EditorSettingsFile::getFile()
{
    return SettingsFolder::getFile (fileName);
}

void EditorSettingsFile::setDefaults (juce::StringArray& elements)
{
    elements.clear();
    elements.add ("3.0.0");
    elements.add ("-1");
    elements.add ("-1");
    elements.add ("-1");
    elements.add ("100");
    elements.add ("0");
    elements.add ({}); // editor width: none saved yet
    elements.add ({}); // editor height
    elements.add ("1");

    // Every element after the nine listed defaults is "0".
    while (elements.size() < numElements)
        elements.add ("0");
}

juce::StringArray EditorSettingsFile::createDefaults()
{
    juce::StringArray elements;
    setDefaults (elements);
    return elements;
}

juce::StringArray EditorSettingsFile::splitFields (const juce::String& text)
{
    juce::StringArray fields;
    const int length = text.length();
    int i = 0;

    while (i < length)
    {
        const int s = text.indexOf (i, fieldStart);
        const int e = text.indexOf (i, fieldEnd);

        if (s < 0 || e <= 0)
            break;

        // "^|3.0.0|^^|-1|^" gives "3.0.0" then "-1"; "^||^" gives an empty field.
        fields.add (e > s + 2 ? text.substring (s + 2, e) : juce::String());

        // e is at or after i, so the scan always moves on.
        i = e + 1;
    }

    return fields;
}

bool EditorSettingsFile::read (juce::StringArray& elements, const juce::File& file)
{
    // A missing file is first created with the defaults and then read back like any other file.
    if (! file.existsAsFile())
    {
        setDefaults (elements);
        write (elements, file);
    }

    juce::String text;
    juce::MemoryBlock content;

    if (SettingsFolder::readWholeFile (file, content, maxFileSize))
        text = juce::String::createStringFromData (content.getData(), (int) content.getSize());

    // Fewer than six characters are treated as empty text, so the defaults apply below.
    if (text.length() < shortestUsableText)
        text.clear();

    const auto fields = splitFields (text);

    if (fields.size() < fewestUsableFields)
    {
        setDefaults (elements);
        return false;
    }

    elements.clear();

    // Fields beyond numElements are dropped, and missing ones are padded with "0".
    for (int i = 0; i < fields.size() && i < numElements; ++i)
        elements.add (fields[i]);

    while (elements.size() < numElements)
        elements.add ("0");

    return true;
}

bool EditorSettingsFile::write (const juce::StringArray& elements, const juce::File& file)
{
    const auto text = joinSettingsFields (elements);
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating null, which is not written.
    return SettingsFolder::replaceFileWith (file, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

void EditorSettingsFile::setElement (juce::StringArray& elements, int index, const juce::String& text)
{
    if (index < 0)
        return;

    // An index past the end appends, so the text lands at the current size and not at the index.
    if (index < elements.size())
        elements.set (index, text);
    else
        elements.add (text);
}

int EditorSettingsFile::elementValue (const juce::StringArray& elements, int index)
{
    // An out-of-range index and non-numeric text both give 0.
    if (index < 0 || index >= elements.size())
        return 0;

    return elements[index].getIntValue();
}

juce::String joinSettingsFields (const juce::StringArray& elements)
{
    juce::String text;

    for (const auto& element : elements)
        text << fieldStart << element << fieldEnd;

    return text;
}
