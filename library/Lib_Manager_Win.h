#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Lib_Manager_Comp;
class TesselAudioProcessor;

/**
    The library manager window: a borderless desktop window of 1000 by 620 pixels, always on top, without
    a title bar of its own; its content (Lib_Manager_Comp) draws the title band, the close button and the
    pages, and moves the window when its band is dragged. The window is built once and afterwards only
    hidden and shown, so its pages keep their state; it is not scaled with the editor.

    Threads: message thread only.
*/
class Lib_Manager_Win : public juce::DocumentWindow
{
public:
    /** Builds the window with its content for the processor (not owned), centred on the main display,
        always on top and visible. The window opens on the PRESET BANK page. */
    explicit Lib_Manager_Win (TesselAudioProcessor* processor);

    /** Deletes the content (and with it both pages), then closes the window. */
    ~Lib_Manager_Win() override;

    /** The content. */
    Lib_Manager_Comp& getManager() const noexcept { return *manager; }

    /** The window paints nothing itself and never re-lays its content out. */
    void paint (juce::Graphics&) override {}
    void resized() override {}

    /** No frame: the content fills the whole window. */
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    juce::BorderSize<int> getContentComponentBorder() override { return {}; }

    /** The window manager's close request does what the close button does: the window is hidden. */
    void closeButtonPressed() override;

    static constexpr int width = 1000;
    static constexpr int height = 620;

private:
    Lib_Manager_Comp* manager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
};
