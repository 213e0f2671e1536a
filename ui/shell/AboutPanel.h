#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The about box: a modal overlay over the whole editor that darkens it and shows the synthesizer's logo
    picture, the version line "Version: 3.0.0 - Dec 20, 2023" and a second picture with the plug-in maker's
    logo. It asks its owner to close it with a change message: on any click, and, when it was opened with an
    automatic close, once that time has passed.

    The time is read from an injected millisecond clock and checked by a short periodic tick, so a restarted
    or early timer cannot shorten it; tests drive the clock and call timerCallback.

    Threads: message thread only.
*/
class AboutPanel : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    /** The box with both pictures loaded, no automatic close and the given clock. */
    explicit AboutPanel (std::function<juce::uint32()> clock);

    /** Stops the tick and releases the pictures. */
    ~AboutPanel() override;

    /** Starts the automatic close: the box asks to be closed once milliseconds have passed on the clock.
        Nothing for a time of 0 or less. */
    void startAutoClose (int milliseconds);

    /** Any mouse button anywhere on the box: asks to be closed. */
    void mouseDown (const juce::MouseEvent&) override;

    /** Darkens everything, then draws the main picture, the version line and the second picture, at fixed
        places in the owner's coordinates. */
    void paint (juce::Graphics&) override;

    /** Keeps the box over the whole of its owner when the owner is resized. */
    void parentSizeChanged() override;

    /** The periodic tick: once the automatic close is due, stops, notes that the time ran out and asks to
        be closed. */
    void timerCallback() override;

    /** The version line's text. */
    static juce::String versionText();

    /** The period of the tick that checks the automatic close. */
    static constexpr int tickMs = 50;

    //==============================================================================
    /** Set while an automatic close is pending. */
    bool autoClose = false;

    /** Where the main picture goes: x, height, y, width. */
    int pictureX = 365, pictureHeight = 260, pictureY = 100, pictureWidth = 460;

    /** The main picture (460 by 260) and the second picture (389 by 162). */
    juce::Image mainPicture, secondPicture;

    /** Set when the automatic close, not the user, asked for the box to be closed. */
    bool closeRequestedByTimer = false;

private:
    std::function<juce::uint32()> millisecondCounter;
    juce::uint32 openedAt = 0;
    int autoCloseMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
