#include "midi/settings/EditorSettingsFile.h"

#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsFolderLock.h"

namespace
{
const juce::String fieldStart ("^|");
const juce::String fieldEnd ("|^");

/** Texts shorter than this are taken as an empty file. */
constexpr int shortestUsableText = 6;

/** A list with fewer fields than this is damaged: the defaults apply and the first-run flag is set. */
constexpr int fewestUsableFields = 3;

bool replaceWithList (const juce::StringArray& elements, const juce::File& file, juce::String* whyNot = nullptr)
{
    const auto text = joinSettingsFields (elements);
    const auto utf8 = text.toUTF8();
    return SettingsFolder::replaceFileWith (file, utf8.getAddress(), utf8.sizeInBytes() - 1, whyNot);
}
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
    // The markers are plain ASCII, which never occurs inside a longer UTF-8 sequence, so the scan runs over
    // the text's bytes; positions compare as character positions would.
    const auto* data = text.toRawUTF8();
    const auto length = (std::ptrdiff_t) text.getNumBytesAsUTF8();

    constexpr std::ptrdiff_t none = -1, notSearched = -2;

    const auto find = [data, length] (std::ptrdiff_t from, char first, char second)
    {
        for (auto k = from; k + 1 < length; ++k)
            if (data[k] == first && data[k + 1] == second)
                return k;

        return none;
    };

    // The last start and end marker found. A marker found at or after i is still the first at or after
    // i (nothing lay between), so each is searched for anew only once the scan has passed it: every byte
    // is looked at a bounded number of times, however the file is damaged.
    std::ptrdiff_t s = notSearched, e = notSearched;
    std::ptrdiff_t i = 0;
    juce::StringArray fields;

    while (i < length)
    {
        if (s != none && s < i)
            s = find (i, '^', '|');

        if (e != none && e < i)
            e = find (i, '|', '^');

        if (s < 0 || e <= 0)
            break;

        fields.add (e > s + 2 ? juce::String::fromUTF8 (data + s + 2, (int) (e - s - 2)) : juce::String());

        // e is at or after i, so the scan always moves on.
        i = e + 1;
    }

    return fields;
}

juce::String EditorSettingsFile::textOf (const juce::MemoryBlock& content)
{
    // The framework's reader drops a UTF-8 byte-order mark and then looks at the byte after it, even when
    // the mark is all there is: such a file is empty text, read here without that look past its end.
    if (content.getSize() == 3 && juce::CharPointer_UTF8::isByteOrderMark (content.getData()))
        return {};

    return juce::String::createStringFromData (content.getData(), (int) content.getSize());
}

bool EditorSettingsFile::parse (const juce::MemoryBlock& content, juce::StringArray& elements)
{
    auto text = textOf (content);

    if (text.length() < shortestUsableText)
        text.clear();

    const auto fields = splitFields (text);

    if (fields.size() < fewestUsableFields)
    {
        setDefaults (elements);
        return false;
    }

    elements.clear();

    for (int i = 0; i < fields.size() && i < numElements; ++i)
        elements.add (fields[i]);

    while (elements.size() < numElements)
        elements.add ("0");

    return true;
}

EditorSettingsFile::ReadOutcome EditorSettingsFile::readFile (juce::StringArray& elements, const juce::File& file)
{
    juce::MemoryBlock content;
    auto outcome = SettingsFolder::readFile (file, content, maxFileSize);

    if (outcome == SettingsFolder::ReadOutcome::missing)
    {
        // Reading never waits behind another instance: when the folder is busy (or cannot be written) the
        // defaults stay in the list, and the file is written with the list's next write.
        setDefaults (elements);

        {
            const SettingsFolderLock lock (file.getParentDirectory(), 0);

            if (lock.busy())
                return ReadOutcome::usable;

            if (lock.isLocked())
                replaceWithList (elements, file);
        }

        outcome = SettingsFolder::readFile (file, content, maxFileSize);
    }

    // A file that cannot be read, or one too large to be a list of ours, gives the defaults like any
    // damaged file; the caller's writes leave it alone.
    if (outcome == SettingsFolder::ReadOutcome::unreadable)
    {
        setDefaults (elements);
        return ReadOutcome::unreadable;
    }

    return parse (content, elements) ? ReadOutcome::usable : ReadOutcome::damaged;
}

bool EditorSettingsFile::read (juce::StringArray& elements, const juce::File& file)
{
    return readFile (elements, file) == ReadOutcome::usable;
}

bool EditorSettingsFile::write (const juce::StringArray& elements, const juce::File& file, int lockWaitMs)
{
    const SettingsFolderLock lock (file.getParentDirectory(), lockWaitMs);
    return lock.isLocked() && replaceWithList (elements, file);
}

bool EditorSettingsFile::differs (const juce::StringArray& elements, const juce::StringArray& saved)
{
    if (elements.size() > saved.size())
        return true;

    for (int i = 0; i < elements.size(); ++i)
        if (elements[i] != saved[i])
            return true;

    return false;
}

SettingsWrite EditorSettingsFile::writeChanges (const juce::StringArray& elements, const juce::StringArray& saved,
                                                const juce::File& file, int lockWaitMs)
{
    if (! differs (elements, saved))
        return SettingsWrite::written();

    // Held from reading what is on disk until the merged list has replaced it. Without it another instance
    // could write in between and lose its change, so nothing is written: the list stays for a later try.
    const SettingsFolderLock lock (file.getParentDirectory(), lockWaitMs);

    if (! lock.isLocked())
        return SettingsWrite::notLocked (lock);

    juce::MemoryBlock content;
    const auto outcome = SettingsFolder::readFile (file, content, maxFileSize);

    if (outcome == SettingsFolder::ReadOutcome::unreadable)
        return SettingsWrite::refused();

    juce::StringArray merged;

    if (outcome == SettingsFolder::ReadOutcome::missing || ! parse (content, merged))
    {
        merged = elements;
    }
    else
    {
        for (int i = 0; i < elements.size(); ++i)
            if (i >= saved.size() || elements[i] != saved[i])
                setElement (merged, i, elements[i]);
    }

    juce::String whyNot;
    return replaceWithList (merged, file, &whyNot) ? SettingsWrite::written() : SettingsWrite::failed (whyNot);
}

void EditorSettingsFile::setElement (juce::StringArray& elements, int index, const juce::String& text)
{
    if (index < 0)
        return;

    if (index < elements.size())
        elements.set (index, text);
    else
        elements.add (text);
}

int EditorSettingsFile::elementValue (const juce::StringArray& elements, int index)
{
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
