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

/** A picture as drawn, together with the file it was written to. */
struct WrittenSnapshot
{
    juce::Image image;
    juce::File file;

    bool existsAsFile() const { return file.existsAsFile(); }
    bool isValid() const { return image.isValid(); }
    int getWidth() const { return image.getWidth(); }
    int getHeight() const { return image.getHeight(); }
    juce::Colour getPixelAt (int x, int y) const { return image.getPixelAt (x, y); }
    operator const juce::Image&() const { return image; }
};

/** Renders the component as it would show on screen, writes it as NAME.png and returns the picture. */
inline WrittenSnapshot writeSnapshot (juce::Component& component, const juce::String& name)
{
    WrittenSnapshot snapshot { component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), {} };
    if (writeSnapshotImage (snapshot.image, name))
        snapshot.file = snapshotFile (name);
    return snapshot;
}
} // namespace tessel::test
