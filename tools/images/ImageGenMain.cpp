// Draws Tessel's picture set and writes it as PNG files into the folder given on the command line.
// Run by the build; needs no display.

#include "ImagePainters.h"

#include <iostream>

namespace
{
// Encodes the whole PNG into memory first and only then replaces the file, so a failed encode
// leaves any existing file untouched. It returns false if either the encoding or the write fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;

    if (!png.writeImageToStream (image, bytes))
        return false;

    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tessel_imagegen <output folder>\n";
        return 2;
    }

    // A relative argument is resolved against the current working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // A folder that already exists counts as success.
    if (!folder.createDirectory())
    {
        std::cerr << "tessel_imagegen: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& entry : tessel::images::allImages())
    {
        const auto image = entry.paint();

        // Widgets read frames at fixed offsets, so a size mismatch ends the run with exit code 1.
        // Files written before the mismatch are left in place.
        if (image.getWidth() != entry.width || image.getHeight() != entry.height)
        {
            std::cerr << "tessel_imagegen: " << entry.fileName << " drawn at " << image.getWidth() << "x"
                      << image.getHeight() << ", expected " << entry.width << "x" << entry.height << "\n";
            return 1;
        }

        if (!writePng (image, folder.getChildFile (entry.fileName)))
        {
            std::cerr << "tessel_imagegen: cannot write " << entry.fileName << "\n";
            return 1;
        }
    }

    return 0;
}
