#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/**
    The display as a user meets it, for the host tests: what the screen shows in a rectangle, read back from
    the X server (windows of the plug-ins included, whichever process or library drew them), and real pointer
    clicks through the server's test extension, delivered to whatever window is under the pointer. Needs the
    display that DISPLAY names.
*/
class ScreenDriver
{
public:
    ScreenDriver();
    ~ScreenDriver();

    /** True when the display could be opened and has the test extension. */
    bool isReady() const noexcept;

    /** The screen's pixels in the rectangle (screen coordinates), one 0xRRGGBB word each, row by row;
        empty when it could not be read. */
    std::vector<juce::uint32> grab (juce::Rectangle<int> area) const;

    /** How many pixels of two grabs of the same rectangle differ. */
    static int countDifferences (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b);

    /** Where the component is on the screen, as the X server places its window (the framework's own idea
        of a window's position can lag behind the window manager's). */
    juce::Rectangle<int> screenBoundsOf (juce::Component& component) const;

    /** How many windows of exactly this size the display shows (viewable: they and every window around them
        mapped), in any process. */
    int countShownWindowsOfSize (int width, int height) const;

    /** Unmaps or maps a window, as another client (a host's toolkit) does with its own windows. */
    void setWindowMapped (unsigned long window, bool shouldBeMapped) const;

    /** Moves the pointer to the screen position and clicks the left button there. */
    void click (juce::Point<int> screenPosition) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
