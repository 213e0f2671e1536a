#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/ProgramRecord.h"

namespace tessel::test
{
/** A record with a name and category whose other bytes follow the seed. */
inline ProgramRecord libraryRecord (const juce::String& name, int category, int seed = 0)
{
    ProgramRecord record;

    for (int i = 0; i < ProgramRecord::size; ++i)
        record.bytes[(size_t) i] = (juce::uint8) ((i * 13 + seed * 7) & 0x7f);

    record.bytes[(size_t) ProgramRecord::categoryByte] = (juce::uint8) category;
    record.setName (name);
    return record;
}

inline juce::MemoryBlock blockOf (const ProgramRecord& record)
{
    return { record.bytes.data(), record.bytes.size() };
}

/** Records back to back. */
inline juce::MemoryBlock blockOf (std::initializer_list<ProgramRecord> records)
{
    juce::MemoryBlock block;

    for (const auto& r : records)
        block.append (r.bytes.data(), r.bytes.size());

    return block;
}

/** Writes a component's picture to <build>/snapshots/<name>.png for a person to look at. */
inline juce::File writeSnapshot (juce::Component& component, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getParentDirectory()
                            .getChildFile ("snapshots");
    folder.createDirectory();

    const auto file = folder.getChildFile (name + ".png");
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat().writeImageToStream (image, bytes);
    file.replaceWithData (bytes.getData(), bytes.getDataSize());
    return file;
}
} // namespace tessel::test
