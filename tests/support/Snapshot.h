#pragma once

// Pictures of pages, dialogs and windows as they are drawn, written into the build tree (folder
// "snapshots" beside the test binaries' folder) so that a person can look at them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tessel::test
{
/** The folder the pictures go to; created when missing. */
inline juce::File snapshotFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getParentDirectory()
                      .getChildFile ("snapshots");
    folder.createDirectory();
    return folder;
}

/** Where the picture called NAME is written. */
inline juce::File snapshotFile (const juce::String& name) { return snapshotFolder().getChildFile (name + ".png"); }

/** Writes an image as NAME.png; false when it could not be written. */
inline bool writeSnapshotImage (const juce::Image& image, const juce::String& name)
{
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, bytes) && snapshotFile (name).replaceWithData (bytes.getData(), bytes.getDataSize());
}

/** Renders the component as it would show on screen, writes it as NAME.png and returns the picture. */
inline juce::Image writeSnapshot (juce::Component& component, const juce::String& name)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    writeSnapshotImage (image, name);
    return image;
}
} // namespace tessel::test
